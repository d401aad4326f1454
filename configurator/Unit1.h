#pragma once
// The configurator's main window: binds the HID library, scans for the family's instruments once a
// second, keeps the selected one across scans, and opens the settings windows that fit its series,
// handing each the instrument's handle.
#include "protocol/DeviceSelection.h"
#include "protocol/HidReport.h"
#include <QMainWindow>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QTimer;
class QToolButton;

class TmainForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TmainForm1(QWidget* parent = nullptr);
    ~TmainForm1() override;

    QComboBox* ComboBoxDevices = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* SpeedButton1Registrator = nullptr;
    QToolButton* SpeedButton2WiFi = nullptr;
    QToolButton* SpeedButton3Lora = nullptr;
    QToolButton* SpeedButton4Time = nullptr;
    QToolButton* SpeedButton5Levels = nullptr;
    QToolButton* SpeedButton6Memory = nullptr;
    QToolButton* SpeedButtonLAN = nullptr;
    QToolButton* SpeedButton485 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The table of the latest scan and the selection (hDevice, selSeries, selNumber), with the handles
    // that the table and the settings windows hold.
    DeviceSelection devices;
    std::uint16_t msgCount = 0;
    sHidReport hidReport{}; // discovery's own buffer
    // What the latest scan found, and how many scans have run.
    DeviceSelection::Outcome lastScan = DeviceSelection::Outcome::NoInstrument;
    int scanCount = 0;

    void Timer1Timer();
    void ComboBoxDevicesChange();
    void AddLogMessage(const QString& text);
    void EnableControls();
    void DisableControls();
    void FormDestroy();

    void SpeedButton1RegistratorClick();
    void SpeedButton2WiFiClick();
    void SpeedButton3LoraClick();
    void SpeedButton4TimeClick();
    void SpeedButton5LevelsClick();
    void SpeedButton6MemoryClick();
    void SpeedButtonLANClick();
    void SpeedButton485Click();

    static QString Caption();

private:
    void BuildButtons(QGridLayout* grid);
    void LogScanNotes(bool setUnavailable, const QStringList& notes);
    void SyncDeviceBox();
    void SelectDeviceItem(int k);
    void SelectionFound();
    // Every settings window is handed the latest scan; each takes the handle that fits it (Form8Memory
    // included: a pending erase keeps its own).
    void HandToWindows();
    void AdjustLogIntervals();

    bool setWasUnavailable = false;
    QStringList lastScanNotes;
};
