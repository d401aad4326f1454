#pragma once
// The device-link window: never shown, it carries the instrument link's state, its timers,
// its message list and the service pages. Its link state lives at unit level, as other windows
// read it directly.
#include "DeviceDiscovery.h"
#include "HidLink.h"
#include "HidReport.h"
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

// Link state (unit level).
extern DeviceHandle hDevice;
extern std::uint16_t selSeries;
extern QString selNumber;
extern std::array<DeviceHandle, MaxDevices> deviceHandles;
extern std::array<std::uint16_t, MaxDevices> deviceSeries;
extern std::array<QString, MaxDevices> deviceNumbers;
extern int deviceCount;            // valid entries of the latest scan
extern bool autoStartPending;
extern std::uint16_t msgCount;
extern sHidReport hidReport;

void AddLogMessage(const QString& text);
// Reads the selected instrument's four alarm levels into ini.limit*; false when an exchange failed.
bool ReadLimitParameters();
void ReadCurrentMeasurement();
int AppendTextToFile(const QString& fileName, const QByteArray& text8bit);

class TFormSetting : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSetting(QWidget* parent = nullptr);
    ~TFormSetting() override;

    // --- link (discovery, selection, measurements) ---
    QListWidget* ListBox1 = nullptr;        // message list
    QListWidget* ListBoxDevices = nullptr;
    QTimer* Timer1 = nullptr;               // the one-second scan
    QTimer* Timer2 = nullptr;               // current measurements
    void Timer1Timer();
    void Timer2Timer();
    void ListBoxDevicesClick();
    void FormCreate();
    void FormDestroy();

    // --- pages ---
    QTabWidget* PageControl = nullptr;
    QWidget* TabSheet1 = nullptr;   // "Даталоггер"
    QWidget* TabSheet2 = nullptr;   // "Wi-Fi"
    QWidget* TabSheet3 = nullptr;   // "Обшие"
    QWidget* TabSheet4 = nullptr;   // "Температура"
    QWidget* TabSheet5 = nullptr;   // "Влажность"
    QWidget* TabSheet6 = nullptr;   // "Давление"
    // Hot key 14 flips the tab visibility of pages 2 to 6 together, following TabSheet3.
    bool TabSheet3TabVisible() const;
    void SetServiceTabsVisible(bool visible);

    QLineEdit* EditDeviceNumber = nullptr;
    QPushButton* ButtonNumRecord = nullptr;
    void ButtonNumRecordClick();    // the log-fill read; the log reader runs it before each file
    void EnableControls();
    void DisableControls();
    // Construction steps of the pages, called by the constructor in this order:
    // InitParameterDefaults, BuildPages, (link set-up), DisableControls, then the defaults.
    void InitParameterDefaults();
    void BuildPages();
    void SetDefaultsTemp();
    void SetDefaultsHumi();
    void SetDefaultsPress();
    void SetDefaultsLog();
    void SetDefaultsWiFi();
    // the owner of the pages adds their components and handlers below
};

extern TFormSetting* FormSetting;
