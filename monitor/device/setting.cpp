#include "monitor/device/setting.h"
#include "monitor/device/Read.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

DeviceSelection devices;
bool autoStartPending = true;
std::uint16_t msgCount = 0;
sHidReport hidReport;

TFormSetting* FormSetting = nullptr;

namespace {
// FormRead's ButtonReg remembers in its tag that the service key enabled it.
constexpr int RegistrarEnabledTag = 788;
const char* const tagProperty = "Tag";
} // namespace

void AddLogMessage(const QString& text)
{
    if (!FormSetting || !FormSetting->ListBox1)
        return;
    const QString line =
        FormatSettings::Current().TimeToStr(Clock::Now().time()) + QStringLiteral(" -> ") + text;
    QListWidget* list = FormSetting->ListBox1;
    // The program runs for weeks beside an instrument and the scan may log every second; only
    // the recent lines are worth keeping.
    constexpr int keptLines = 1000;
    while (list->count() >= keptLines)
        delete list->takeItem(0);
    list->addItem(line);
    // The counter is 16-bit and wraps on a very long run; the new line is always the last one.
    list->setCurrentRow(list->count() - 1);
    ++msgCount;
}

TFormSetting::TFormSetting(QWidget* parent) : QWidget(parent)
{
    // Messages of the construction (the HID binding) go to this form's list already.
    FormSetting = this;
    deviceLink = this;
    setWindowTitle(QStringLiteral("Настройки"));
    ListBox1 = new QListWidget(this);
    ListBoxDevices = new QListWidget(this);
    connect(ListBoxDevices, &QListWidget::itemClicked, this, [this] { ListBoxDevicesClick(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormSetting::Timer1Timer);
    TimerScanPause = new QTimer(this);
    TimerScanPause->setSingleShot(true);
    TimerScanPause->setInterval(500);
    connect(TimerScanPause, &QTimer::timeout, this, &TFormSetting::TimerScanPauseTimer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(10000);
    connect(Timer2, &QTimer::timeout, this, &TFormSetting::Timer2Timer);

    InitParameterDefaults();
    BuildPages();
    FormCreate();
    for (const QString& message : BindFailureMessages(HidLink::Instance().Bind()))
        AddLogMessage(message);
    DisableControls();
    Timer1->start(1000);
    SetDefaultsTemp();
    SetDefaultsHumi();
    SetDefaultsPress();
    SetDefaultsLog();
    SetDefaultsWiFi();
}

TFormSetting::~TFormSetting()
{
    FormDestroy();
    if (FormSetting == this)
        FormSetting = nullptr;
    if (deviceLink == this)
        deviceLink = nullptr;
}

void TFormSetting::FormCreate()
{
    if (mainWindowLink)
        mainWindowLink->ComboBoxIntervalChange();
}

void TFormSetting::FormDestroy()
{
    Timer1->stop();
    TimerScanPause->stop();
    Timer2->stop();
    devices.CloseAll();
    HidLink::Instance().Release();
}

bool TFormSetting::ReadLimitParameters()
{
    return ::ReadLimitParameters();
}

void TFormSetting::ReadCurrentMeasurement()
{
    ::ReadCurrentMeasurement();
}

void TFormSetting::StartMeasurementTimer()
{
    Timer2->start();
}

void TFormSetting::StopMeasurementTimer()
{
    Timer2->stop();
}

void TFormSetting::SetMeasurementInterval(int ms)
{
    Timer2->setInterval(ms);
}

void TFormSetting::ReadLogFill()
{
    ButtonNumRecordClick();
}

void TFormSetting::SelectDevice(int k)
{
    // A list left without a selection names no instrument of the table; the selection stays.
    devices.Select(k);
}

void TFormSetting::CancelAutomaticRead()
{
    autoStartPending = false;
}

std::uint16_t TFormSetting::SelectedSeries() const
{
    return devices.SelectedSeries();
}

QString TFormSetting::SelectedNumber() const
{
    return devices.SelectedNumber();
}

void TFormSetting::ToggleServiceTabs()
{
    SetServiceTabsVisible(!TabSheet3TabVisible());
}

void TFormSetting::ToggleRegisterButton()
{
    if (!FormRead || !FormRead->ButtonReg)
        return;
    QPushButton* reg = FormRead->ButtonReg;
    const bool enabledByKey = reg->property(tagProperty).toInt() == RegistrarEnabledTag;
    reg->setEnabled(!enabledByKey);
    reg->setProperty(tagProperty, enabledByKey ? 0 : RegistrarEnabledTag);
}
