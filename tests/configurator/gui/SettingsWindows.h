#pragma once
// One settings window opened by its main-window button on simulated instruments, with what it sent
// and logged since it opened: the tests of the logger, RS-485, Wi-Fi and LAN windows.
#include "ConfiguratorForms.h"
#include "protocol/Encodings.h"
#include <array>

namespace ConfiguratorTest {

// "6 N V" for the eight parameters of a name from `base` on.
inline QStringList NameWrites(int base, const QByteArray& bytes)
{
    QStringList writes;
    const std::vector<std::int32_t> values = EncodeTextParams(bytes, 8);
    for (int k = 0; k < 8; ++k)
        writes << QStringLiteral("6 %1 %2").arg(base + k).arg(values[std::size_t(k)]);
    return writes;
}

// "5 N" for each parameter, each `times` times (a verified read asks twice).
inline QStringList Reads(std::initializer_list<int> params, int times = 1)
{
    QStringList reads;
    for (int param : params)
        for (int i = 0; i < times; ++i)
            reads << QStringLiteral("5 %1").arg(param);
    return reads;
}

inline QStringList ReadRange(int base, int count, int times = 1)
{
    QStringList reads;
    for (int k = 0; k < count; ++k)
        reads << Reads({base + k}, times);
    return reads;
}

template <typename Form> class WindowOn
{
public:
    // The devices are scenario text; the first instrument is selected and the window opened on it.
    WindowOn(Form*& window, QToolButton* TmainForm1::*button, const QString& devices) : window(window)
    {
        forms.Start(devices);
        (mainForm1->*button)->click();
        Clear();
    }

    Form& Window() { return *window; }
    SimInstrument& Instrument(int interfaceIndex = 0) { return forms.sim->bus.InstrumentAt(interfaceIndex); }

    // Requests to an instrument since the window opened or the last Clear().
    QStringList Requests(int interfaceIndex = 0) const
    {
        return Describe(forms.RequestsSince(interfaceIndex, marks[std::size_t(interfaceIndex)]));
    }
    // The window's lines since then, without their time of day.
    QStringList Messages() const { return ConfiguratorForms::Lines(window->ListBox1).mid(messageMark); }
    void Clear()
    {
        for (std::size_t i = 0; i < marks.size(); ++i)
            marks[i] = i < forms.sim->bus.interfaces.size() ? forms.Requests(int(i)).size() : 0;
        messageMark = window->ListBox1->count();
        Dialogs::ClearShownMessages();
    }

    // The selected instrument is unplugged and two scans select the next one, if any; the open window
    // stays with the unplugged one until it is opened again.
    void UnplugSelected()
    {
        forms.sim->bus.Unplug(0);
        forms.Scan(2);
    }
    // Closes the window and opens it again with its button.
    void Reopen(QToolButton* TmainForm1::*button)
    {
        window->close();
        (mainForm1->*button)->click();
    }

    ConfiguratorForms forms;

private:
    Form*& window;
    std::array<std::size_t, 2> marks{};
    int messageMark = 0;
};

} // namespace ConfiguratorTest
