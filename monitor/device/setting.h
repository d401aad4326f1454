#pragma once
// The device-link window: never shown, it carries the instrument link's state, its timers,
// its message list and the service pages. Its link state lives at unit level, as other windows
// read it directly.
#include "monitor/core/DeviceLink.h"
#include "monitor/device/ParameterFields.h"
#include "protocol/DeviceDiscovery.h"
#include "protocol/DeviceSelection.h"
#include "protocol/HidLink.h"
#include "protocol/HidReport.h"
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

// Link state (unit level): the device table, the selection and its handle (hDevice).
extern DeviceSelection devices;
extern bool autoStartPending;
extern std::uint16_t msgCount;
extern sHidReport hidReport;

void AddLogMessage(const QString& text);
// Reads the selected instrument's four alarm levels into ini.limit*; false when an exchange failed.
bool ReadLimitParameters();
void ReadCurrentMeasurement();

class TFormSetting : public QWidget, public DeviceLink
{
    Q_OBJECT
public:
    explicit TFormSetting(QWidget* parent = nullptr);
    ~TFormSetting() override;

    // --- what the main window asks of the link (DeviceLink) ---
    bool ReadLimitParameters() override;
    void ReadCurrentMeasurement() override;
    void StartMeasurementTimer() override;
    void StopMeasurementTimer() override;
    void SetMeasurementInterval(int ms) override;
    void ReadLogFill() override;
    void SelectDevice(int k) override;
    void CancelAutomaticRead() override;
    std::uint16_t SelectedSeries() const override;
    QString SelectedNumber() const override;
    void ToggleServiceTabs() override;
    void ToggleRegisterButton() override;

    // --- link (discovery, selection, measurements) ---
    QListWidget* ListBox1 = nullptr; // message list
    QListWidget* ListBoxDevices = nullptr;
    QTimer* Timer1 = nullptr; // the one-second scan
    // The scan's 500 ms pause once it has found the selection: the scan goes on from this single
    // shot, with Timer1 still stopped, and the window keeps working meanwhile.
    QTimer* TimerScanPause = nullptr;
    QTimer* Timer2 = nullptr; // current measurements
    void Timer1Timer();
    void TimerScanPauseTimer();
    void Timer2Timer();
    void ListBoxDevicesClick();
    void FormCreate();
    void FormDestroy();

    // --- pages ---
    QTabWidget* PageControl = nullptr;
    QWidget* TabSheet1 = nullptr; // "Даталоггер"
    QWidget* TabSheet2 = nullptr; // "Wi-Fi"
    QWidget* TabSheet3 = nullptr; // "Обшие"
    QWidget* TabSheet4 = nullptr; // "Температура"
    QWidget* TabSheet5 = nullptr; // "Влажность"
    QWidget* TabSheet6 = nullptr; // "Давление"
    // Hot key 14 flips the tab visibility of pages 2 to 6 together, following TabSheet3.
    bool TabSheet3TabVisible() const;
    void SetServiceTabsVisible(bool visible);

    QLineEdit* EditDeviceNumber = nullptr;
    QPushButton* ButtonNumRecord = nullptr;
    void ButtonNumRecordClick(); // the log-fill read; the log reader runs it before each file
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

    // Raw defaults of parameters 0 to 27 and the alarm levels, filled by InitParameterDefaults.
    ParameterDefaults parameterDefaults;

    // "Обшие"
    QPushButton* ButtonDeviceNumberRead = nullptr;
    QPushButton* ButtonDeviceNumberWrite = nullptr;
    QPushButton* ButtonDeviceInit = nullptr;
    void ButtonDeviceNumberReadClick();
    void ButtonDeviceNumberWriteClick();
    void ButtonDeviceInitClick();

    // "Температура"
    QLineEdit* EditTempOffset = nullptr;
    QLineEdit* EditTempSlope = nullptr;
    QLineEdit* EditTempCoeffA1 = nullptr;
    QLineEdit* EditTempCoeffB1 = nullptr;
    QLineEdit* EditTempCoeffC1 = nullptr;
    QLineEdit* EditTempCoeffAlfa1 = nullptr;
    QPushButton* ButtonTempOffsetRead = nullptr;
    QPushButton* ButtonTempOffsetWrite = nullptr;
    QPushButton* ButtonTempSlopeRead = nullptr;
    QPushButton* ButtonTempSlopeWrite = nullptr;
    QPushButton* ButtonTempReadAll = nullptr;
    QPushButton* ButtonTempWriteAll = nullptr;
    QPushButton* ButtonTempDefault = nullptr;
    void ButtonTempOffsetReadClick();
    void ButtonTempOffsetWriteClick();
    void ButtonTempSlopeReadClick();
    void ButtonTempSlopeWriteClick();
    void ButtonTempReadAllClick();
    void ButtonTempWriteAllClick();
    void ButtonTempDefaultClick();

    // "Влажность"
    QLineEdit* EditHumiOffset = nullptr;
    QLineEdit* EditHumiSlope = nullptr;
    QLineEdit* EditHumiCoeffA1 = nullptr;
    QLineEdit* EditHumiCoeffB1 = nullptr;
    QLineEdit* EditHumiCoeffC1 = nullptr;
    QLineEdit* EditHumiCoeffAlfa1 = nullptr;
    QLineEdit* EditHumiCoeffA2 = nullptr;
    QLineEdit* EditHumiCoeffB2 = nullptr;
    QLineEdit* EditHumiCoeffC2 = nullptr;
    QLineEdit* EditHumiCoeffAlfa2 = nullptr;
    QPushButton* ButtonHumiOffsetRead = nullptr;
    QPushButton* ButtonHumiOffsetWrite = nullptr;
    QPushButton* ButtonHumiSlopeRead = nullptr;
    QPushButton* ButtonHumiSlopeWrite = nullptr;
    QPushButton* ButtonHumiReadAll = nullptr;
    QPushButton* ButtonHumiWriteAll = nullptr;
    QPushButton* ButtonHumiDefault = nullptr;
    void ButtonHumiOffsetReadClick();
    void ButtonHumiOffsetWriteClick();
    void ButtonHumiSlopeReadClick();
    void ButtonHumiSlopeWriteClick();
    void ButtonHumiReadAllClick();
    void ButtonHumiWriteAllClick();
    void ButtonHumiDefaultClick();

    // "Давление"
    QLineEdit* EditPressOffset = nullptr;
    QLineEdit* EditPressSlope = nullptr;
    QPushButton* ButtonPressOffsetRead = nullptr;
    QPushButton* ButtonPressOffsetWrite = nullptr;
    QPushButton* ButtonPressSlopeRead = nullptr;
    QPushButton* ButtonPressSlopeWrite = nullptr;
    void ButtonPressOffsetReadClick();
    void ButtonPressOffsetWriteClick();
    void ButtonPressSlopeReadClick();
    void ButtonPressSlopeWriteClick();

    // "Даталоггер"
    QDateTimeEdit* DateTimePickerTime = nullptr;
    QDateTimeEdit* DateTimePickerDate = nullptr;
    QComboBox* ComboBoxLogInterval = nullptr;
    QListWidget* CheckListBoxOptionsRec = nullptr; // three checkable items
    QLineEdit* EditTLimitMin = nullptr;
    QLineEdit* EditTLimitMax = nullptr;
    QLineEdit* EditRHLimitMin = nullptr;
    QLineEdit* EditRHLimitMax = nullptr;
    QPushButton* ButtonLogDefault = nullptr;
    QPushButton* ButtonLogReadAll = nullptr;
    QPushButton* ButtonLogWriteAll = nullptr;
    QPushButton* ButtonLogMemErase = nullptr;
    QTimer* TimerDateTime = nullptr;
    void ButtonLogDefaultClick();
    void ButtonLogReadAllClick();
    void ButtonLogWriteAllClick();
    void ButtonLogMemEraseClick();
    void TimerDateTimeTimer();
    void DateTimePickerTimeChange();
    void DateTimePickerDateChange();
    void DateTimePickerTimeClick();
    void DateTimePickerDateClick();

    // "Wi-Fi"
    QLineEdit* EditDeviceName = nullptr;
    QLineEdit* EditDeviceGroup = nullptr;
    QComboBox* ComboBoxWiFiInterval = nullptr;
    QLineEdit* EditNetName = nullptr;
    QLineEdit* EditPassw = nullptr;
    QLineEdit* MaskEditIPAddr = nullptr;
    QLineEdit* MaskEditMask = nullptr;
    QLineEdit* MaskEditGateway = nullptr;
    QPushButton* ButtonWiFiDefault = nullptr;
    QPushButton* ButtonWiFiReadAll = nullptr;
    QPushButton* ButtonWiFiWriteAll = nullptr;
    void ButtonWiFiDefaultClick();
    void ButtonWiFiReadAllClick();
    void ButtonWiFiWriteAllClick();

    // The controls that follow the device state, in the order BuildPages made them.
    const std::vector<QWidget*>& ServiceControls() const { return serviceControls; }

private:
    void BuildGeneralPage();
    void BuildTempPage();
    void BuildHumiPage();
    void BuildPressPage();
    void BuildLogPage();
    void BuildWiFiPage();
    QLineEdit* AddValueEdit(const char* name, KeyFilterKind filter);
    QPushButton* AddButton(const char* name, const QString& caption, void (TFormSetting::*handler)());
    void AddControl(QWidget* control, const char* name);
    std::vector<QLineEdit*> CreateFieldEdits(std::span<const ParameterField> fields);
    QLineEdit* FieldEdit(const ParameterField& field) const;
    void FillDefaults(std::span<const ParameterField> fields);
    // Each step that talks to the instrument reports its own failure and returns false.
    bool ReadFields(std::span<const ParameterField> fields);
    bool ReadInto(std::uint16_t number, std::int32_t& value);
    bool WriteParams(const std::vector<std::pair<std::uint16_t, std::int32_t>>& params);
    bool SendAlone(const QString& what); // a command without a session, already in hidReport
    void ReadSingle(std::string_view fieldName);
    void WriteSingle(std::string_view fieldName);
    void WritePage(std::span<const ParameterField> fields, const char* doneMessage);
    std::optional<QString> ReadTextParams(std::uint16_t base, int count);
    void StopFollowingClock();

    std::vector<QWidget*> serviceControls;
};

extern TFormSetting* FormSetting;
