#pragma once
// One settings window of the configurator on one simulated instrument, with what the window sent and
// logged, for the form tests of the windows.
#include "configurator/SettingsFrame.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "protocol/Encodings.h"
#include "protocol/HidLink.h"
#include "simulator/SimulatedHid.h"
#include <QListWidget>
#include <QLocale>
#include <QStringList>
#include <memory>

namespace SettingsTest {

// The moment every test lives in.
inline QDateTime FixedNow()
{
    return QDateTime(QDate(2025, 6, 15), QTime(12, 30, 45));
}

inline void PinEnvironment()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
    Dialogs::SetTestMode(true);
    Clock::SetNow([] { return FixedNow(); });
    Clock::SetFake(true);
}

// A request as the tests compare them: "open", "close", "apply", "read N", "write N=V", "clock", ...
inline QString Describe(const SimRequest& r)
{
    const int param = r[2] | r[3] << 8;
    const auto value = std::int32_t(std::uint32_t(r[4]) | std::uint32_t(r[5]) << 8 |
                                    std::uint32_t(r[6]) << 16 | std::uint32_t(r[7]) << 24);
    switch (r[1]) {
    case cmdWriteOpen:
        return QStringLiteral("open");
    case cmdWriteClose:
        return QStringLiteral("close");
    case cmdApplyNetwork:
        return QStringLiteral("apply");
    case cmdReadParam:
        return QStringLiteral("read %1").arg(param);
    case cmdWriteParam:
        return QStringLiteral("write %1=%2").arg(param).arg(value);
    default:
        return QStringLiteral("command %1").arg(r[1]);
    }
}

// "write N=V" for the eight parameters of a name from `base` on.
inline QStringList NameWrites(int base, const QByteArray& bytes)
{
    QStringList writes;
    const std::vector<std::int32_t> values = EncodeTextParams(bytes, 8);
    for (int k = 0; k < 8; ++k)
        writes << QStringLiteral("write %1=%2").arg(base + k).arg(values[std::size_t(k)]);
    return writes;
}

inline QStringList Reads(std::initializer_list<int> params, int times = 1)
{
    QStringList reads;
    for (int param : params)
        for (int i = 0; i < times; ++i)
            reads << QStringLiteral("read %1").arg(param);
    return reads;
}

inline QStringList ReadRange(int base, int count, int times = 1)
{
    QStringList reads;
    for (int k = 0; k < count; ++k)
        reads << Reads({base + k}, times);
    return reads;
}

template <typename Form> class Bench
{
public:
    explicit Bench(const std::wstring& serial = L"1C00067890")
    {
        PinEnvironment();
        Dialogs::ClearShownMessages();
        sim.bus.AddInstrument(serial, 5678);
        form = std::make_unique<Form>();
        Connect();
    }
    ~Bench()
    {
        form.reset();
        Clock::SetNow({});
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    Form& Window() { return *form; }
    SimInstrument& Instrument() { return sim.bus.InstrumentAt(0); }

    // Hands the window a fresh handle of the instrument, as every scan does.
    void Connect()
    {
        const auto interfaces = HidLink::Instance().Enumerate();
        form->SetDevice(interfaces && !interfaces->empty()
                            ? HidLink::Instance().Open(interfaces->front().path)
                            : InvalidHandle);
    }
    // The instrument went away: the main window hands the window no handle.
    void Lose() { form->SetDevice(InvalidHandle); }

    QStringList Requests() const
    {
        QStringList requests;
        const std::vector<SimRequest> all = sim.bus.RequestsTo(0);
        for (std::size_t i = requestMark; i < all.size(); ++i)
            requests << Describe(all[i]);
        return requests;
    }
    void ClearRequests() { requestMark = sim.bus.RequestsTo(0).size(); }

    // The texts of the lines logged since the last ClearMessages, without their time of day.
    QStringList Messages() const
    {
        QStringList texts;
        for (int i = messageMark; i < form->ListBox1->count(); ++i)
            texts << form->ListBox1->item(i)->text().section(QStringLiteral(" -> "), 1);
        return texts;
    }
    void ClearMessages() { messageMark = form->ListBox1->count(); }
    void Clear()
    {
        ClearRequests();
        ClearMessages();
        Dialogs::ClearShownMessages();
    }

    mutable SimulatedHid sim;

private:
    std::unique_ptr<Form> form;
    std::size_t requestMark = 0;
    int messageMark = 0;
};

} // namespace SettingsTest
