/*
 * Builds the alarm-level window: four rows of switch, value edit, hold label and hold list, two
 * rows each in a temperature group and a humidity group. Rows() gives the widgets in LevelIndex
 * order, and every loop indexes levelParams and defaultTexts with the same order. A switch enables
 * or greys its own row. Reading fills the values, then the hold codes, then the switches. Writing
 * parses and checks all four values before building one session of parameter writes.
 */
#include "configurator/Unit7.h"

#include "configurator/Named.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace {
// Default texts in Rows order: temperature maximum and minimum, then humidity maximum and minimum.
const char* const defaultTexts[LevelCount] = {"60", "-30", "100", "0"};

QStringList HoldItems()
{
    // The item index is what HoldItemForCode returns and HoldCodeToWrite takes; index 0 is the
    // choice the defaults button restores.
    return {QStringLiteral("0 секунд"), QStringLiteral("10 секунд"), QStringLiteral("30 секунд"),
            QStringLiteral("1 минута")};
}
} // namespace

TForm7Levels::TForm7Levels(QWidget* parent)
    : TSettingsForm(parent, "Form7Levels", QStringLiteral("Критические уровни"))
{
    const QString upper = QStringLiteral("Максимум"), lower = QStringLiteral("Минимум");
    GroupBoxTLim = CreateLevelFrame("GroupBoxTLim", QStringLiteral(" Температура "));
    // AddLevelRow stores the new widgets through the reference arguments, so the members are
    // filled here; grid row 0 holds the maximum and row 1 the minimum.
    AddLevelRow(GroupBoxTLim, 0, QStringLiteral("TLimU"), upper, CheckBoxTLimU, EditTLimU, LabelTLimU,
                ComboBoxTLimU);
    AddLevelRow(GroupBoxTLim, 1, QStringLiteral("TLimD"), lower, CheckBoxTLimD, EditTLimD, LabelTLimD,
                ComboBoxTLimD);
    GroupBoxRHLim = CreateLevelFrame("GroupBoxRHLim", QStringLiteral(" Влажность "));
    AddLevelRow(GroupBoxRHLim, 0, QStringLiteral("RHLimU"), upper, CheckBoxRHLimU, EditRHLimU, LabelRHLimU,
                ComboBoxRHLimU);
    AddLevelRow(GroupBoxRHLim, 1, QStringLiteral("RHLimD"), lower, CheckBoxRHLimD, EditRHLimD, LabelRHLimD,
                ComboBoxRHLimD);
    auto* frames = new QHBoxLayout;
    frames->addWidget(GroupBoxTLim);
    frames->addWidget(GroupBoxRHLim);
    Body()->addLayout(frames);

    ButtonDefaults = Named(new QPushButton(QStringLiteral("По умолчанию"), this), "ButtonDefaults");
    ButtonLimitsRead = Named(new QPushButton(QStringLiteral("Прочитать"), this), "ButtonLimitsRead");
    ButtonLimitsWrite = Named(new QPushButton(QStringLiteral("Записать"), this), "ButtonLimitsWrite");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonDefaults);
    buttons->addStretch();
    buttons->addWidget(ButtonLimitsRead);
    buttons->addWidget(ButtonLimitsWrite);
    Body()->addLayout(buttons);
    connect(ButtonDefaults, &QPushButton::clicked, this, &TForm7Levels::ButtonDefaultsClick);
    connect(ButtonLimitsRead, &QPushButton::clicked, this, &TForm7Levels::ButtonLimitsReadClick);
    connect(ButtonLimitsWrite, &QPushButton::clicked, this, &TForm7Levels::ButtonLimitsWriteClick);

    connect(CheckBoxTLimU, &QCheckBox::toggled, this, &TForm7Levels::CheckBoxTLimUClick);
    connect(CheckBoxTLimD, &QCheckBox::toggled, this, &TForm7Levels::CheckBoxTLimDClick);
    connect(CheckBoxRHLimU, &QCheckBox::toggled, this, &TForm7Levels::CheckBoxRHLimUClick);
    connect(CheckBoxRHLimD, &QCheckBox::toggled, this, &TForm7Levels::CheckBoxRHLimDClick);
    // This must come after the AddLevelRow calls, because Rows() before them would yield null
    // pointers.
    for (int level = 0; level < LevelCount; ++level) {
        const LevelRow row = Rows()[std::size_t(level)];
        row.edit->setText(QString::fromLatin1(defaultTexts[level]));
        InstallSignedDecimalKeyFilter(row.edit);
        // Switches start unchecked without emitting toggled, so the rows are greyed here directly
        // to match.
        SetLevelEnabled(LevelIndex(level), false);
    }
}

QGroupBox* TForm7Levels::CreateLevelFrame(const char* name, const QString& caption)
{
    auto* frame = Named(new QGroupBox(caption, this), name);
    // The grid is kept only as the frame's layout; AddLevelRow gets it back with a static_cast,
    // which relies on this being a QGridLayout.
    new QGridLayout(frame);
    return frame;
}

void TForm7Levels::AddLevelRow(QGroupBox* frame, int row, const QString& suffix, const QString& caption,
                               QCheckBox*& box, QLineEdit*& edit, QLabel*& label, QComboBox*& hold)
{
    // Object names are the kind plus the suffix, for example "Edit" + "TLimU" gives "EditTLimU",
    // matching the member names.
    auto named = [&](QWidget* widget, const char* kind) {
        return Named(widget, QString::fromLatin1(kind) + suffix);
    };
    box = new QCheckBox(caption, frame);
    edit = new QLineEdit(frame);
    label = new QLabel(QStringLiteral("Выдержка"), frame);
    hold = new QComboBox(frame);
    hold->addItems(HoldItems());
    edit->setFixedWidth(60);
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    grid->addWidget(named(box, "CheckBox"), row, 0);
    grid->addWidget(named(edit, "Edit"), row, 1);
    grid->addWidget(named(label, "Label"), row, 2);
    grid->addWidget(named(hold, "ComboBox"), row, 3);
}

// Builds a fresh array of the member pointers on each call; the position in the array is the
// LevelIndex value.
std::array<TForm7Levels::LevelRow, LevelCount> TForm7Levels::Rows() const
{
    return {{
        {CheckBoxTLimU, EditTLimU, LabelTLimU, ComboBoxTLimU},
        {CheckBoxTLimD, EditTLimD, LabelTLimD, ComboBoxTLimD},
        {CheckBoxRHLimU, EditRHLimU, LabelRHLimU, ComboBoxRHLimU},
        {CheckBoxRHLimD, EditRHLimD, LabelRHLimD, ComboBoxRHLimD},
    }};
}

void TForm7Levels::SetLevelEnabled(LevelIndex level, bool enabled)
{
    const LevelRow row = Rows()[std::size_t(level)];
    row.edit->setEnabled(enabled);
    row.label->setEnabled(enabled);
    row.hold->setEnabled(enabled);
}

void TForm7Levels::FollowSwitch(LevelIndex level)
{
    // The switch itself stays enabled; only the edit, label and hold list follow its state.
    SetLevelEnabled(level, Rows()[std::size_t(level)].box->isChecked());
}

void TForm7Levels::CheckBoxTLimUClick()
{
    FollowSwitch(TempMax);
}

void TForm7Levels::CheckBoxTLimDClick()
{
    FollowSwitch(TempMin);
}

void TForm7Levels::CheckBoxRHLimUClick()
{
    FollowSwitch(HumiMax);
}

void TForm7Levels::CheckBoxRHLimDClick()
{
    FollowSwitch(HumiMin);
}

void TForm7Levels::SetControlsEnabled(bool enabled)
{
    // Greying a group box also greys its children while it stays disabled; the per-row calls below
    // keep each row's own state consistent with its switch.
    GroupBoxTLim->setEnabled(enabled);
    GroupBoxRHLim->setEnabled(enabled);
    const auto rows = Rows();
    for (int level = 0; level < LevelCount; ++level) {
        rows[std::size_t(level)].box->setEnabled(enabled);
        // A level comes back only where its switch is on.
        SetLevelEnabled(LevelIndex(level), enabled && rows[std::size_t(level)].box->isChecked());
    }
    ButtonLimitsRead->setEnabled(enabled);
    ButtonLimitsWrite->setEnabled(enabled);
}

void TForm7Levels::EnableControls()
{
    SetControlsEnabled(true);
}

void TForm7Levels::DisableControls()
{
    SetControlsEnabled(false);
}

void TForm7Levels::InstrumentChanged()
{
    // Zeroes the remembered hold codes, so a code read from the previous instrument is not written
    // to the new one.
    holdCodesRead = {};
}

void TForm7Levels::ButtonDefaultsClick()
{
    for (int level = 0; level < LevelCount; ++level) {
        const LevelRow row = Rows()[std::size_t(level)];
        row.hold->setCurrentIndex(0);
        // Unchecking emits toggled for a checked switch, and FollowSwitch then greys that row.
        row.box->setChecked(false);
        row.edit->setText(QString::fromLatin1(defaultTexts[level]));
    }
}

// Reads in three passes: all values, then all hold codes, then all switches. It returns false at
// the first failed read, leaving the rows read so far already updated.
bool TForm7Levels::ReadLevels()
{
    const auto rows = Rows();
    for (int level = 0; level < LevelCount; ++level) {
        const LevelParams& p = levelParams[std::size_t(level)];
        const auto raw = ReadParamVerified(p.value);
        if (!raw)
            return false;
        rows[std::size_t(level)].edit->setText(TenthsToText(DecodeLevel(p.kind, *raw)));
    }
    for (int level = 0; level < LevelCount; ++level) {
        const auto code = ReadParamVerified(levelParams[std::size_t(level)].hold);
        if (!code)
            return false;
        // The raw code is kept so the write can send it back if the list ends up with no item
        // chosen.
        holdCodesRead[std::size_t(level)] = *code;
        rows[std::size_t(level)].hold->setCurrentIndex(HoldItemForCode(*code));
    }
    for (int level = 0; level < LevelCount; ++level) {
        const auto on = ReadParamVerified(levelParams[std::size_t(level)].on);
        if (!on)
            return false;
        // Setting the check emits toggled when the state changes, which re-runs FollowSwitch for
        // that row.
        rows[std::size_t(level)].box->setChecked(*on != 0);
    }
    return true;
}

void TForm7Levels::ButtonLimitsReadClick()
{
    RunOperation([this] {
        if (ReadLevels())
            AddLogMessage(QStringLiteral("Чтение настроек критических уровней успешно выполнено"));
    });
}

void TForm7Levels::ButtonLimitsWriteClick()
{
    const auto rows = Rows();
    // The edits are parsed with the decimal separator from the current format settings.
    const QChar separator = FormatSettings::Current().DecimalSeparator();
    std::array<std::int64_t, LevelCount> tenths{};
    for (int level = 0; level < LevelCount; ++level) {
        const QString text = rows[std::size_t(level)].edit->text();
        const auto value = TextToTenths(text, separator);
        // The first text that does not parse ends the whole write before anything is sent, and it
        // is shown as an exception.
        if (!value) {
            const std::invalid_argument error(NotAFloatText(text).toStdString());
            Application::ShowException(&error);
            return;
        }
        tenths[std::size_t(level)] = *value;
    }
    // CheckLevels returns a message only when it refuses the values; the message is logged and
    // nothing is sent.
    if (const auto refused = CheckLevels(tenths)) {
        AddLogMessage(*refused);
        return;
    }

    ParamWrites values, holds, switches;
    for (int level = 0; level < LevelCount; ++level) {
        const LevelParams& p = levelParams[std::size_t(level)];
        const LevelRow& row = rows[std::size_t(level)];
        const bool on = row.box->isChecked();
        // The value is encoded together with the switch state, as well as the switch being written
        // on its own.
        values.emplace_back(p.value, EncodeLevel(p.kind, std::int32_t(tenths[std::size_t(level)]), on));
        holds.emplace_back(p.hold,
                           HoldCodeToWrite(row.hold->currentIndex(), holdCodesRead[std::size_t(level)]));
        switches.emplace_back(p.on, on ? 1 : 0);
    }
    // The session sends all four values first, then the four holds, then the four switches.
    ParamWrites session = values;
    session.insert(session.end(), holds.begin(), holds.end());
    session.insert(session.end(), switches.begin(), switches.end());
    RunOperation([this, &session] {
        if (WriteParams(session))
            AddLogMessage(QStringLiteral("Запись настроек критических уровней успешно выполнена"));
    });
}
