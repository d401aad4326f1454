#include "configurator/SettingsFrame.h"

#include "configurator/MessageList.h"
#include "configurator/WindowKeys.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/KeyFilters.h"
#include "protocol/DeviceSelection.h"
#include "protocol/HidLink.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int VerifiedReadTries = 12;

// The handle the latest scan has for this instrument; with equal entries the last, as the selection
// takes it.
DeviceHandle HandleOf(const DeviceTable& table, const InstrumentIdentity& instrument)
{
    DeviceHandle found = InvalidHandle;
    for (const FoundDevice& entry : table)
        if (entry.Identity() == instrument)
            found = entry.handle;
    return found;
}
} // namespace

TSettingsForm::TSettingsForm(QWidget* parent, const char* objectName, const QString& caption,
                             const QString& messagesCaption)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    body = new QVBoxLayout;
    layout->addLayout(body);
    GroupBox1 = CreateMessageFrame(this, messagesCaption, ListBox1);
    KeepKeysToTheLayout(this, ListBox1);
    layout->addWidget(GroupBox1);
}

bool TSettingsForm::StaysWithItsInstrument() const
{
    return isVisible() || WorksWhileClosed();
}

void TSettingsForm::SetDevice(DeviceSelection& devices)
{
    heldThrough = &devices;
    if (KeepsItsHandle())
        return;
    if (StaysWithItsInstrument()) {
        hDevice = HandleOf(devices.Table(), instrument);
    } else {
        if (devices.Selected() != instrument) {
            instrument = devices.Selected();
            InstrumentChanged();
        }
        hDevice = devices.SelectedHandle();
    }
    devices.Hold(this, hDevice);
}

void TSettingsForm::LetGoOfDevice()
{
    // What the window shows stays for its next opening; only the handle goes.
    if (heldThrough)
        heldThrough->Hold(this, InvalidHandle);
    hDevice = InvalidHandle;
}

void TSettingsForm::AddLogMessage(const QString& text)
{
    AddLogLine(ListBox1, msgCount, text);
}

bool TSettingsForm::ExchangeFailed(const QString& line)
{
    AddLogMessage(line);
    return false;
}

bool TSettingsForm::ExchangeReport()
{
    // While the window's instrument is gone nothing is sent: no other instrument may answer in its name.
    if (hDevice == InvalidHandle)
        return ExchangeFailed(NotConnectedText());
    return HidLink::Instance().Exchange(hDevice, hidReport) || ExchangeFailed(NoReplyText());
}

std::optional<std::int32_t> TSettingsForm::ReadParam(std::uint16_t number)
{
    BuildReadParamReport(hidReport, number);
    if (!ExchangeReport())
        return std::nullopt;
    return hidReport.Value();
}

std::optional<std::int32_t> TSettingsForm::ReadParamVerified(std::uint16_t number)
{
    BuildReadParamReport(hidReport, number);
    const sHidReport request = hidReport;
    auto failed = [] {
        Dialogs::MessageBox(nullptr, VerifiedReadBoxText(), VerifiedReadBoxCaption(), Dialogs::Ok,
                            Dialogs::Error);
        return std::nullopt;
    };
    for (int attempt = 0; attempt < VerifiedReadTries; ++attempt) {
        // A failed exchange is no differing reply: a silent instrument would cost every try its wait.
        if (!ExchangeReport())
            return failed();
        const sHidReport first = std::exchange(hidReport, request);
        if (!ExchangeReport())
            return failed();
        if (first.bytes == hidReport.bytes)
            return hidReport.Value();
        hidReport = request;
    }
    AddLogMessage(QStringLiteral("Ошибка чтения параметра %1: ответы прибора не совпадают").arg(number));
    return failed();
}

bool TSettingsForm::WriteParams(const ParamWrites& params, bool applyNetwork)
{
    if (hDevice == InvalidHandle)
        return ExchangeFailed(NotConnectedText());
    // The session ends with command 4 as far as the link allows, and command 10 never follows a failure.
    return WriteSession(hDevice, hidReport, params, applyNetwork) || ExchangeFailed(WriteBrokenOffText());
}

void TSettingsForm::DelayMs(int ms)
{
    const std::int64_t start = Clock::TickMs();
    while (Clock::TickMs() - start < ms) {
        QCoreApplication::processEvents();
        Clock::Sleep(1);
    }
}

QString TSettingsForm::VerifiedReadBoxText()
{
    return QStringLiteral("Ошибка чтения, проверьте подключение.");
}

QString TSettingsForm::VerifiedReadBoxCaption()
{
    return QStringLiteral("ОШИБКА!");
}

QString TSettingsForm::NotConnectedText()
{
    return QStringLiteral("Ошибка! Прибор не подключен.");
}

QString TSettingsForm::NoReplyText()
{
    // The link says why in Russian; what only a developer can use it logs to standard error itself.
    return QStringLiteral("Ошибка! Нет ответа от прибора (%1)").arg(HidLink::Instance().LastError());
}

QString TSettingsForm::WriteBrokenOffText()
{
    return QStringLiteral("Ошибка! Запись прервана, настройки могли записаться частично. Повторите запись.");
}

void TSettingsForm::RunOperation(const std::function<void()>& work)
{
    DisableControls();
    busy = true;
    try {
        work();
    } catch (...) {
        // An exception ends the operation where it stands; the controls come back all the same.
    }
    busy = false;
    EnableControls();
}

void TSettingsForm::InstallSignedDecimalKeyFilter(QLineEdit* edit)
{
    KeyFilters::Install(edit, KeyFilters::Filter::SignedDecimal,
                        FormatSettings::Current().DecimalSeparator());
}

void TSettingsForm::closeEvent(QCloseEvent* event)
{
    // The event loop runs during the pauses of an operation; closing then would leave it half done.
    if (busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TSettingsForm::done(int result)
{
    QDialog::done(result);
    if (!WorksWhileClosed())
        LetGoOfDevice();
}

void TSettingsForm::reject()
{
    if (!busy)
        QDialog::reject();
}
