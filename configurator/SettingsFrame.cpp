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
}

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

void TSettingsForm::SetDevice(DeviceSelection& devices)
{
    hDevice = devices.SelectedHandle();
    devices.Hold(this, hDevice);
    heldThrough = &devices;
    if (hDevice == InvalidHandle)
        DeviceLost();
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

QString TSettingsForm::ExchangeFailureText() const
{
    if (hDevice == InvalidHandle)
        return QStringLiteral("Ошибка! Прибор не найден: он отключён или выбран другой");
    return QStringLiteral("Ошибка! Нет ответа от прибора: ") + HidLink::Instance().LastError();
}

bool TSettingsForm::ExchangeReport()
{
    if (HidLink::Instance().Exchange(hDevice, hidReport))
        return true;
    AddLogMessage(ExchangeFailureText());
    return false;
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
    HidLink& link = HidLink::Instance();
    bool exchangeFailed = false;
    QString failure;
    for (int attempt = 0; attempt < VerifiedReadTries; ++attempt) {
        // A failed exchange leaves the request in its buffer, and two such buffers would agree.
        sHidReport first = hidReport;
        const bool firstOk = link.Exchange(hDevice, first);
        if (!firstOk)
            failure = ExchangeFailureText();
        sHidReport second = hidReport;
        const bool secondOk = link.Exchange(hDevice, second);
        if (!secondOk)
            failure = ExchangeFailureText();
        exchangeFailed = exchangeFailed || !firstOk || !secondOk;
        if (firstOk && secondOk && first.bytes == second.bytes) {
            hidReport = first;
            return hidReport.Value();
        }
    }
    Dialogs::MessageBox(nullptr, VerifiedReadBoxText(), VerifiedReadBoxCaption(), Dialogs::Ok,
                        Dialogs::Error);
    AddLogMessage(
        exchangeFailed
            ? failure
            : QStringLiteral("Ошибка чтения параметра %1: ответы прибора не совпадают").arg(number));
    return std::nullopt;
}

bool TSettingsForm::WriteParams(const ParamWrites& params, bool applyNetwork)
{
    if (WriteSession(hDevice, hidReport, params, applyNetwork))
        return true;
    AddLogMessage(ExchangeFailureText());
    return false;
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
