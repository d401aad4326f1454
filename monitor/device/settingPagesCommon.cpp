// What the service pages share, and the general page.
#include "monitor/device/setting.h"
#include "platform/FormatSettings.h"
#include "platform/KeyFilters.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The tabs of pages 2 to 6 are hidden from users; a service hot key shows them.
constexpr int firstServiceTab = 1;

// Captions here are UTF-8 literals, so they must be converted as UTF-8 and not Latin-1.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The filter table is indexed by the kind's value minus one, so it lists filters in the order the
// kinds after None follow. The decimal separator is taken from the format settings in force when
// the filter is installed.
void InstallKeyFilter(QLineEdit* edit, KeyFilterKind kind)
{
    static constexpr KeyFilters::Filter filters[] = {
        KeyFilters::Filter::Digits, KeyFilters::Filter::UnsignedDecimal, KeyFilters::Filter::SignedDecimal};
    if (kind != KeyFilterKind::None)
        KeyFilters::Install(edit, filters[static_cast<int>(kind) - 1],
                            FormatSettings::Current().DecimalSeparator());
}

} // namespace

// parameterDefaults must be filled before any default button, FillDefaults or the device
// initialisation uses it.
void TFormSetting::InitParameterDefaults()
{
    parameterDefaults = DefaultParameterValues();
}

// The tabs are created first because each Build call lays out its widgets into its TabSheet.
void TFormSetting::BuildPages()
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    const std::pair<QWidget**, const char*> sheets[] = {
        {&TabSheet1, "Даталоггер"},  {&TabSheet2, "Wi-Fi"},     {&TabSheet3, "Обшие"},
        {&TabSheet4, "Температура"}, {&TabSheet5, "Влажность"}, {&TabSheet6, "Давление"},
    };
    // ++index numbers the sheets from 1, giving the names TabSheet1 to TabSheet6 in table order.
    int index = 0;
    for (const auto& [sheet, caption] : sheets) {
        *sheet = new QWidget;
        (*sheet)->setObjectName(QStringLiteral("TabSheet%1").arg(++index));
        PageControl->addTab(*sheet, Utf8(caption));
    }
    BuildLogPage();
    BuildWiFiPage();
    BuildGeneralPage();
    BuildTempPage();
    BuildHumiPage();
    BuildPressPage();
    // Service tabs start hidden and the whole tab control starts hidden too.
    SetServiceTabsVisible(false);
    PageControl->hide();
}

bool TFormSetting::TabSheet3TabVisible() const
{
    return PageControl->isTabVisible(PageControl->indexOf(TabSheet3));
}

// Every tab from firstServiceTab onward is shown or hidden, which leaves only the first tab, the
// logger page, outside this switch.
void TFormSetting::SetServiceTabsVisible(bool visible)
{
    for (int tab = firstServiceTab; tab < PageControl->count(); ++tab)
        PageControl->setTabVisible(tab, visible);
}

// serviceControls holds every widget made through AddControl, so enabling and disabling covers all
// edits, pickers, lists and buttons on every page.
void TFormSetting::EnableControls()
{
    for (QWidget* control : serviceControls)
        control->setEnabled(true);
}

void TFormSetting::DisableControls()
{
    for (QWidget* control : serviceControls)
        control->setEnabled(false);
}

// The object name set here is what FieldEdit and findChild look up later.
void TFormSetting::AddControl(QWidget* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    serviceControls.push_back(control);
}

QLineEdit* TFormSetting::AddValueEdit(const char* name, KeyFilterKind filter)
{
    auto* edit = new QLineEdit;
    AddControl(edit, name);
    InstallKeyFilter(edit, filter);
    return edit;
}

// The member handler is captured by pointer and called on this form when the button is clicked.
QPushButton* TFormSetting::AddButton(const char* name, const QString& caption,
                                     void (TFormSetting::*handler)())
{
    auto* button = new QPushButton(caption);
    AddControl(button, name);
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

// findChild searches every descendant of the form by object name and returns null if no edit has
// that name.
QLineEdit* TFormSetting::FieldEdit(const ParameterField& field) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(field.name));
}

// at() throws if a field's parameter number is missing from the default table.
void TFormSetting::FillDefaults(std::span<const ParameterField> fields)
{
    for (const ParameterField& field : fields)
        FieldEdit(field)->setText(RawToText(field, parameterDefaults.raw.at(field.param)));
}

// On failure, value is left unchanged and the failure is logged here, so callers only need to
// return.
bool TFormSetting::ReadInto(std::uint16_t number, std::int32_t& value)
{
    const std::optional<std::int32_t> reply = ReadParam(devices.SelectedHandle(), hidReport, number);
    if (!reply) {
        AddLogMessage(NoReplyMessage(QStringLiteral("чтение параметра %1").arg(number)));
        return false;
    }
    value = *reply;
    return true;
}

bool TFormSetting::ReadFields(std::span<const ParameterField> fields)
{
    for (const ParameterField& field : fields) {
        std::int32_t raw = 0;
        if (!ReadInto(field.param, raw))
            return false;
        FieldEdit(field)->setText(RawToText(field, raw));
    }
    return true;
}

// All pairs go to the instrument in one WriteSession. A failure is logged here with a general
// message.
bool TFormSetting::WriteParams(const std::vector<std::pair<std::uint16_t, std::int32_t>>& params)
{
    if (WriteSession(devices.SelectedHandle(), hidReport, params))
        return true;
    AddLogMessage(NoReplyMessage(QStringLiteral("запись параметров")));
    return false;
}

// This sends whatever hidReport currently holds, so the caller must build the report just before
// calling it.
bool TFormSetting::SendAlone(const QString& what)
{
    if (HidLink::Instance().Exchange(devices.SelectedHandle(), hidReport))
        return true;
    AddLogMessage(NoReplyMessage(what));
    return false;
}

void TFormSetting::BuildGeneralPage()
{
    auto* grid = new QGridLayout(TabSheet3);
    grid->addWidget(new QLabel(QStringLiteral("Номер прибора")), 0, 0);
    EditDeviceNumber = AddValueEdit("EditDeviceNumber", KeyFilterKind::Digits);
    grid->addWidget(EditDeviceNumber, 0, 1);
    ButtonDeviceNumberRead = AddButton("ButtonDeviceNumberRead", QStringLiteral("Прочитать"),
                                       &TFormSetting::ButtonDeviceNumberReadClick);
    grid->addWidget(ButtonDeviceNumberRead, 0, 2);
    ButtonDeviceNumberWrite = AddButton("ButtonDeviceNumberWrite", QStringLiteral("Записать"),
                                        &TFormSetting::ButtonDeviceNumberWriteClick);
    grid->addWidget(ButtonDeviceNumberWrite, 0, 3);
    ButtonDeviceInit = AddButton("ButtonDeviceInit", QStringLiteral("Инициализировать"),
                                 &TFormSetting::ButtonDeviceInitClick);
    grid->addWidget(ButtonDeviceInit, 1, 1);
    ButtonNumRecord =
        AddButton("ButtonNumRecord", QStringLiteral("Button1"), &TFormSetting::ButtonNumRecordClick);
    grid->addWidget(ButtonNumRecord, 2, 1);
    grid->setRowStretch(3, 1);
}

void TFormSetting::ButtonDeviceNumberReadClick()
{
    std::int32_t number = 0;
    if (!ReadInto(parDeviceNumber, number))
        return;
    EditDeviceNumber->setText(QString::number(number));
    AddLogMessage(QStringLiteral("Чтение номера прибора успешно выполнено"));
}

void TFormSetting::ButtonDeviceNumberWriteClick()
{
    const WriteCheck check = CheckDeviceNumberWrite(EditDeviceNumber->text());
    if (!check.Ok()) {
        AddLogMessage(check.error);
        return;
    }
    if (WriteParams(check.params))
        AddLogMessage(QStringLiteral("Запись номера прибора успешно выполнена"));
}

void TFormSetting::ButtonDeviceInitClick()
{
    // Parameters 26 and 27 (pressure calibration) stay as the instrument has them.
    std::vector<std::pair<std::uint16_t, std::int32_t>> params;
    // Every parameter number from parDeviceNumber through parHumiOffset inclusive is written with
    // its default in one session.
    for (std::uint16_t number = parDeviceNumber; number <= parHumiOffset; ++number)
        params.emplace_back(number, parameterDefaults.raw.at(number));
    if (WriteParams(params))
        AddLogMessage(QStringLiteral("Инициализация прибора успешно выполнена"));
}

// The button captioned "Button1" reads the used log memory and logs it.
void TFormSetting::ButtonNumRecordClick()
{
    // The loader runs this before every file, with or without an instrument: no instrument is no fault.
    if (!HidLink::Instance().IsOpen(devices.SelectedHandle()))
        return;
    std::int32_t used = 0;
    if (!ReadInto(parLogMemUsed, used))
        return;
    AddLogMessage(QStringLiteral("Чтение log mem %1").arg(used));
    std::int32_t unused = 0;
    // The log options are read but the value is not used. A missing reply is still logged by
    // ReadInto.
    ReadInto(parLogOptions, unused);
}
