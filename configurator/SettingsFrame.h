#pragma once
// The frame of every settings window: its own instrument handle and report buffer, its message list,
// greying its controls during device work, and the operations all of them run on the instrument.
// A failed exchange always ends in a line of the window's list, never in a success text.
#include "protocol/DeviceDiscovery.h"
#include "protocol/HidLink.h"
#include "protocol/HidReport.h"
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DeviceSelection;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

class TSettingsForm : public QDialog
{
    Q_OBJECT
public:
    // The handle of the instrument this window talks to, held open through `devices`. A window that is
    // not working takes the selected instrument; an open one (or one whose work goes on after closing)
    // stays with the instrument it was opened for: it gets that instrument's handle while a scan finds
    // it and none while it is gone, never another instrument's.
    DeviceHandle hDevice = InvalidHandle;
    void SetDevice(DeviceSelection& devices);
    // The series and number of that instrument; series 0 with an empty number before any was selected.
    std::uint16_t InstrumentSeries() const { return instrument.series; }
    const QString& InstrumentNumber() const { return instrument.number; }

    sHidReport hidReport{};
    std::uint16_t msgCount = 0;
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;

    void AddLogMessage(const QString& text);
    virtual void EnableControls() = 0;
    virtual void DisableControls() = 0;
    // An operation runs: the controls are greyed and the window stays open.
    bool Busy() const { return busy; }
    void reject() override; // Escape: ignored while busy, as the close button is

    // One exchange of hidReport with the instrument; a failure is logged.
    bool ExchangeReport();
    // Command 5 and the value of its reply; nullopt after a logged failure.
    std::optional<std::int32_t> ReadParam(std::uint16_t number);
    // Two replies to the same request must agree, at most 12 tries; a failed exchange ends it at once.
    // Failure shows the error box and logs why.
    std::optional<std::int32_t> ReadParamVerified(std::uint16_t number);
    // A write session with the parameters in order (then command 10 when asked). A failure inside the
    // session is logged as a write that may have stored only some of the settings.
    bool WriteParams(const ParamWrites& params, bool applyNetwork = false);
    // Waits with the event loop running, so the main window's scan goes on meanwhile.
    void DelayMs(int ms);

    // Texts of the frame, one place each.
    static QString VerifiedReadBoxText();
    static QString VerifiedReadBoxCaption();
    static QString NotConnectedText();
    static QString NoReplyText();
    static QString WriteBrokenOffText();

protected:
    // The window now stands for another instrument: codes read from the previous one must not reach it.
    virtual void InstrumentChanged() {}
    // Work that goes on after the window closed still needs the handle; the window lets go of it
    // when that work ends.
    virtual bool WorksWhileClosed() const { return false; }
    // While this holds, the scans leave the handle as it is, even one of the same instrument.
    virtual bool KeepsItsHandle() const { return false; }
    void LetGoOfDevice();

    TSettingsForm(QWidget* parent, const char* objectName, const QString& caption,
                  const QString& messagesCaption = QStringLiteral(" Сообщения "));

    // Where the window lays out its controls, above the message list.
    QVBoxLayout* Body() const { return body; }
    // The operation pattern: controls greyed, `work` run (it logs its own failures and its success),
    // controls restored, whatever `work` threw.
    void RunOperation(const std::function<void()>& work);
    void InstallSignedDecimalKeyFilter(QLineEdit* edit);

    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    // Logs the failure line of an exchange and returns false.
    bool ExchangeFailed(const QString& line);
    bool StaysWithItsInstrument() const;

    DeviceSelection* heldThrough = nullptr;
    InstrumentIdentity instrument;
    QVBoxLayout* body = nullptr;
    bool busy = false;
};
