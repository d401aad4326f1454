#include "monitor/device/setting.h"
#include "monitor/core/main.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include <QListWidget>
#include <QTimer>

DeviceSelection devices;
bool autoStartPending = true;
std::uint16_t msgCount = 0;
sHidReport hidReport;

TFormSetting* FormSetting = nullptr;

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
    setWindowTitle(QStringLiteral("Настройки"));
    ListBox1 = new QListWidget(this);
    ListBoxDevices = new QListWidget(this);
    connect(ListBoxDevices, &QListWidget::itemClicked, this, [this] { ListBoxDevicesClick(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormSetting::Timer1Timer);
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
}

void TFormSetting::FormCreate()
{
    if (FormMain)
        FormMain->ComboBoxIntervalChange();
}

void TFormSetting::FormDestroy()
{
    Timer1->stop();
    Timer2->stop();
    devices.CloseAll();
    HidLink::Instance().Release();
}
