// The temperature, humidity and pressure calibration pages.
#include "monitor/device/setting.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Labels for the coefficient rows, used in order after the single rows: the temperature page's
// four coefficients take the first four, the humidity page's eight take all eight, and the
// pressure page takes none.
const char* const coefficientLabels[] = {"A1", "B1", "C1", "Alfa1", "A2", "B2", "C2", "Alfa2"};

// A row with its own read and write buttons beside the edit; the label is UTF-8 text.
struct SingleRow
{
    const char* label;
    QPushButton* read;
    QPushButton* write;
};

// Offset and gain rows carry their own buttons; the coefficients follow below them.
QGridLayout* PlaceFieldRows(QWidget* page, const std::vector<QLineEdit*>& edits,
                            std::span<const SingleRow> rows)
{
    // The grid is created with the page as parent, so it becomes the page's layout and the page
    // owns every widget placed in it.
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (const SingleRow& single : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(single.label)), row, 0);
        // The first rows.size() edits belong to the single rows in order, so the edits vector must
        // hold at least as many entries as there are rows.
        grid->addWidget(edits[static_cast<std::size_t>(row)], row, 1);
        grid->addWidget(single.read, row, 2);
        grid->addWidget(single.write, row, 3);
        ++row;
    }
    // The remaining edits continue on the next grid rows with coefficient labels. For humidity,
    // with 2 rows and 10 edits, edits 2 to 9 get A1 to Alfa2 on grid rows 2 to 9.
    for (std::size_t i = rows.size(); i < edits.size(); ++i, ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(coefficientLabels[i - rows.size()])), row, 0);
        grid->addWidget(edits[i], row, 1);
    }
    return grid;
}

// The buttons go on a row after everything already in the grid and span all four columns. The
// stretch on the following row keeps the page packed at the top.
void PlacePageButtons(QGridLayout* grid, std::initializer_list<QPushButton*> buttons)
{
    auto* line = new QHBoxLayout;
    for (QPushButton* button : buttons)
        line->addWidget(button);
    line->addStretch(1);
    const int row = grid->rowCount();
    grid->addLayout(line, row, 0, 1, 4);
    grid->setRowStretch(row + 1, 1);
}

} // namespace

// Edits are created in field order and named after each field, so FieldEdit can find them later by
// object name. Each edit is also registered as a service control.
std::vector<QLineEdit*> TFormSetting::CreateFieldEdits(std::span<const ParameterField> fields)
{
    std::vector<QLineEdit*> edits;
    for (const ParameterField& field : fields)
        edits.push_back(AddValueEdit(field.name, field.filter));
    return edits;
}

void TFormSetting::BuildTempPage()
{
    // The indices follow the order of TempFields: offset, slope, then the four coefficients. The
    // edits vector keeps that same order.
    const std::vector<QLineEdit*> edits = CreateFieldEdits(TempFields());
    EditTempOffset = edits[0];
    EditTempSlope = edits[1];
    EditTempCoeffA1 = edits[2];
    EditTempCoeffB1 = edits[3];
    EditTempCoeffC1 = edits[4];
    EditTempCoeffAlfa1 = edits[5];
    const QString read = QStringLiteral("Чтение");
    const QString write = QStringLiteral("Запись");
    ButtonTempOffsetRead = AddButton("ButtonTempOffsetRead", read, &TFormSetting::ButtonTempOffsetReadClick);
    ButtonTempOffsetWrite =
        AddButton("ButtonTempOffsetWrite", write, &TFormSetting::ButtonTempOffsetWriteClick);
    ButtonTempSlopeRead = AddButton("ButtonTempSlopeRead", read, &TFormSetting::ButtonTempSlopeReadClick);
    ButtonTempSlopeWrite = AddButton("ButtonTempSlopeWrite", write, &TFormSetting::ButtonTempSlopeWriteClick);
    ButtonTempReadAll =
        AddButton("ButtonTempReadAll", QStringLiteral("Прочитать"), &TFormSetting::ButtonTempReadAllClick);
    ButtonTempWriteAll =
        AddButton("ButtonTempWriteAll", QStringLiteral("Записать"), &TFormSetting::ButtonTempWriteAllClick);
    ButtonTempDefault =
        AddButton("ButtonTempDefault", QStringLiteral("По умолчанию"), &TFormSetting::ButtonTempDefaultClick);
    // The two rows match edits 0 and 1, which are the offset and the slope.
    const SingleRow rows[] = {{"Смещение", ButtonTempOffsetRead, ButtonTempOffsetWrite},
                              {"Усиление", ButtonTempSlopeRead, ButtonTempSlopeWrite}};
    PlacePageButtons(PlaceFieldRows(TabSheet4, edits, rows),
                     {ButtonTempReadAll, ButtonTempWriteAll, ButtonTempDefault});
}

void TFormSetting::BuildHumiPage()
{
    const std::vector<QLineEdit*> edits = CreateFieldEdits(HumiFields());
    EditHumiOffset = edits[0];
    EditHumiSlope = edits[1];
    EditHumiCoeffA1 = edits[2];
    EditHumiCoeffB1 = edits[3];
    EditHumiCoeffC1 = edits[4];
    EditHumiCoeffAlfa1 = edits[5];
    EditHumiCoeffA2 = edits[6];
    EditHumiCoeffB2 = edits[7];
    EditHumiCoeffC2 = edits[8];
    EditHumiCoeffAlfa2 = edits[9];
    const QString read = QStringLiteral("Чтение");
    const QString write = QStringLiteral("Запись");
    ButtonHumiOffsetRead = AddButton("ButtonHumiOffsetRead", read, &TFormSetting::ButtonHumiOffsetReadClick);
    ButtonHumiOffsetWrite =
        AddButton("ButtonHumiOffsetWrite", write, &TFormSetting::ButtonHumiOffsetWriteClick);
    ButtonHumiSlopeRead = AddButton("ButtonHumiSlopeRead", read, &TFormSetting::ButtonHumiSlopeReadClick);
    ButtonHumiSlopeWrite = AddButton("ButtonHumiSlopeWrite", write, &TFormSetting::ButtonHumiSlopeWriteClick);
    ButtonHumiDefault =
        AddButton("ButtonHumiDefault", QStringLiteral("По умолчанию"), &TFormSetting::ButtonHumiDefaultClick);
    ButtonHumiReadAll =
        AddButton("ButtonHumiReadAll", QStringLiteral("Прочитать"), &TFormSetting::ButtonHumiReadAllClick);
    ButtonHumiWriteAll =
        AddButton("ButtonHumiWriteAll", QStringLiteral("Записать"), &TFormSetting::ButtonHumiWriteAllClick);
    const SingleRow rows[] = {{"Смещение", ButtonHumiOffsetRead, ButtonHumiOffsetWrite},
                              {"Усиление", ButtonHumiSlopeRead, ButtonHumiSlopeWrite}};
    PlacePageButtons(PlaceFieldRows(TabSheet5, edits, rows),
                     {ButtonHumiReadAll, ButtonHumiWriteAll, ButtonHumiDefault});
}

void TFormSetting::BuildPressPage()
{
    const std::vector<QLineEdit*> edits = CreateFieldEdits(PressFields());
    EditPressOffset = edits[0];
    EditPressSlope = edits[1];
    const QString read = QStringLiteral("Чтение");
    const QString write = QStringLiteral("Запись");
    ButtonPressOffsetRead =
        AddButton("ButtonPressOffsetRead", read, &TFormSetting::ButtonPressOffsetReadClick);
    ButtonPressOffsetWrite =
        AddButton("ButtonPressOffsetWrite", write, &TFormSetting::ButtonPressOffsetWriteClick);
    ButtonPressSlopeRead = AddButton("ButtonPressSlopeRead", read, &TFormSetting::ButtonPressSlopeReadClick);
    ButtonPressSlopeWrite =
        AddButton("ButtonPressSlopeWrite", write, &TFormSetting::ButtonPressSlopeWriteClick);
    const SingleRow rows[] = {{"Смещение", ButtonPressOffsetRead, ButtonPressOffsetWrite},
                              {"Усиление", ButtonPressSlopeRead, ButtonPressSlopeWrite}};
    // The pressure page has no page-wide buttons, so the stretch goes straight onto row 2, just
    // below its two field rows.
    PlaceFieldRows(TabSheet6, edits, rows)->setRowStretch(2, 1);
}

// The defaults come from parameterDefaults, which InitParameterDefaults must have filled before
// any of these run.
void TFormSetting::SetDefaultsTemp()
{
    FillDefaults(TempFields());
}
void TFormSetting::SetDefaultsHumi()
{
    FillDefaults(HumiFields());
}
void TFormSetting::SetDefaultsPress()
{
    FillDefaults(PressFields());
}
void TFormSetting::ButtonTempDefaultClick()
{
    SetDefaultsTemp();
}
void TFormSetting::ButtonHumiDefaultClick()
{
    SetDefaultsHumi();
}

// The name given here is the edit's object name, which is also the field's name. If the read
// fails, ReadInto has already logged it, and the edit keeps its old text.
void TFormSetting::ReadSingle(std::string_view fieldName)
{
    const ParameterField& field = *FieldNamed(fieldName);
    std::int32_t raw = 0;
    if (!ReadInto(field.param, raw))
        return;
    FieldEdit(field)->setText(RawToText(field, raw));
    AddLogMessage(QString::fromUtf8(SingleValueFor(fieldName)->readDone));
}

// The edit text is checked before anything is sent. A rejected value only logs the check's error.
// A failed write is logged inside WriteParams, so the success message appears only after a
// confirmed write.
void TFormSetting::WriteSingle(std::string_view fieldName)
{
    const SingleValueButtons& buttons = *SingleValueFor(fieldName);
    const WriteCheck check = CheckSingleWrite(buttons, FieldEdit(*FieldNamed(fieldName))->text());
    if (!check.Ok()) {
        AddLogMessage(check.error);
        return;
    }
    if (WriteParams(check.params))
        AddLogMessage(QString::fromUtf8(buttons.writeDone));
}

// Every field on the page is checked before any write. One bad value stops the whole page from
// being written, so the instrument never receives only part of a page.
void TFormSetting::WritePage(std::span<const ParameterField> fields, const char* doneMessage)
{
    const WriteCheck check =
        CheckPageWrite(fields, [this](const ParameterField& field) { return FieldEdit(field)->text(); });
    if (!check.Ok()) {
        AddLogMessage(check.error);
        return;
    }
    if (WriteParams(check.params))
        AddLogMessage(QString::fromUtf8(doneMessage));
}

// Each button handler names the edit it serves. The single read and write helpers find the field
// and its messages from that name.
void TFormSetting::ButtonTempOffsetReadClick()
{
    ReadSingle("EditTempOffset");
}
void TFormSetting::ButtonTempOffsetWriteClick()
{
    WriteSingle("EditTempOffset");
}
void TFormSetting::ButtonTempSlopeReadClick()
{
    ReadSingle("EditTempSlope");
}
void TFormSetting::ButtonTempSlopeWriteClick()
{
    WriteSingle("EditTempSlope");
}
void TFormSetting::ButtonHumiOffsetReadClick()
{
    ReadSingle("EditHumiOffset");
}
void TFormSetting::ButtonHumiOffsetWriteClick()
{
    WriteSingle("EditHumiOffset");
}
void TFormSetting::ButtonHumiSlopeReadClick()
{
    ReadSingle("EditHumiSlope");
}
void TFormSetting::ButtonHumiSlopeWriteClick()
{
    WriteSingle("EditHumiSlope");
}
void TFormSetting::ButtonPressOffsetReadClick()
{
    ReadSingle("EditPressOffset");
}
void TFormSetting::ButtonPressOffsetWriteClick()
{
    WriteSingle("EditPressOffset");
}
void TFormSetting::ButtonPressSlopeReadClick()
{
    ReadSingle("EditPressSlope");
}
void TFormSetting::ButtonPressSlopeWriteClick()
{
    WriteSingle("EditPressSlope");
}

// ReadFields stops at the first parameter that gets no reply. Edits read before that point already
// show their new values, and the success message appears only when all of them were read.
void TFormSetting::ButtonTempReadAllClick()
{
    if (ReadFields(TempFields()))
        AddLogMessage(QStringLiteral("Чтение всех коэффициентов для температуры успешно выполнено"));
}

void TFormSetting::ButtonTempWriteAllClick()
{
    WritePage(TempFields(), "Запись всех коэффициентов для температуры выполнена");
}

void TFormSetting::ButtonHumiReadAllClick()
{
    if (ReadFields(HumiFields()))
        AddLogMessage(QStringLiteral("Чтения всех коэффициентов для влажности успешно выполнено"));
}

void TFormSetting::ButtonHumiWriteAllClick()
{
    WritePage(HumiFields(), "Запись всех коэффициентов для влажности успешно выполнена");
}
