#pragma once
// The main window and the instrument link above it (the hidden device-link window, the live readings
// window) reach each other only through these two interfaces, never through each other's form header.
// Each side registers itself here while its window lives.
#include <QString>
#include <QStringList>
#include <cstdint>

class LineSeries;
class QWidget;
class StringGrid;
class TrayIcon;
struct sIni;

// What the main window asks of the instrument link.
class DeviceLink
{
public:
    virtual ~DeviceLink() = default;
    // The selected instrument's four alarm levels into the settings' limit values; false when an
    // exchange failed (the last levels read stay).
    virtual bool ReadLimitParameters() = 0;
    // One reading of current measurements into the tables and chart; the first of a run.
    virtual void ReadCurrentMeasurement() = 0;
    virtual void StartMeasurementTimer() = 0;
    virtual void StopMeasurementTimer() = 0;
    virtual void SetMeasurementInterval(int ms) = 0;
    // The instrument's log fill, read before each file of a load.
    virtual void ReadLogFill() = 0;
    // The user chose item k of the device box.
    virtual void SelectDevice(int k) = 0;
    // "Читать при старте" was changed: no automatic read in this run.
    virtual void CancelAutomaticRead() = 0;
    virtual std::uint16_t SelectedSeries() const = 0;
    virtual QString SelectedNumber() const = 0;
    // Service keys: the tabs of the service pages, the live window's register button.
    virtual void ToggleServiceTabs() = 0;
    virtual void ToggleRegisterButton() = 0;
};

// The tables, series and tray icon a reading of current measurements goes to.
struct MeasurementTargets
{
    ::StringGrid* StringGrid = nullptr; // the master table
    ::StringGrid* StringGridFiltr = nullptr;
    LineSeries* SeriesT = nullptr;
    LineSeries* SeriesTtr = nullptr;
    LineSeries* SeriesRH = nullptr;
    LineSeries* SeriesRHa = nullptr;
    LineSeries* SeriesP = nullptr;
    LineSeries* SeriesTLMin = nullptr;
    LineSeries* SeriesTLMax = nullptr;
    LineSeries* SeriesRHLMin = nullptr;
    LineSeries* SeriesRHLMax = nullptr;
    ::TrayIcon* TrayIcon = nullptr;
    bool tableMmHg = false; // the pressure unit the tables hold
};

// What the instrument link asks of the main window.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;
    virtual QWidget* Window() = 0;
    virtual sIni& Settings() = 0;
    virtual MeasurementTargets Targets() = 0;

    // The device box: one item per instrument, rebuilt only when an item text differs; the chosen item.
    virtual void ShowDevices(const QStringList& items) = 0;
    virtual void SelectDeviceItem(int item) = 0;
    // The caption names the selected instrument ("261 1234"), or no instrument when empty.
    virtual void ShowInstrument(const QString& identity) = 0;

    // Enabled states. The read controls stay off while a load runs; the source and device boxes also
    // while measurements run.
    virtual void EnableReadControls() = 0;
    virtual void DisableReadControls() = 0;
    // The read button and the chart's menu commands, as the instrument comes and goes; the commands
    // only while the chart is shown.
    virtual void EnableInstrumentCommands() = 0;
    virtual void DisableInstrumentCommands() = 0;

    virtual bool Loading() const = 0;
    virtual bool Measuring() const = 0;
    // Polling ended without the user's "Стоп": the window returns to "Старт" and says why.
    virtual void MeasurementStopped(const QString& why) = 0;
    // A reading added a row to the shown table.
    virtual void ShownRowsChanged() = 0;

    // The automatic read at start: the option, and the read button's handler.
    virtual bool ReadAtStartChecked() const = 0;
    virtual void ButtonReadClick() = 0;
    // The interval box's handler, which sets the measurement interval.
    virtual void ComboBoxIntervalChange() = 0;
};

extern DeviceLink* deviceLink;         // while the device-link window lives
extern MainWindowLink* mainWindowLink; // while the main window lives
