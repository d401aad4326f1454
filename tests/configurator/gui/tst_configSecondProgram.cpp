// Another program polls the window's instrument every few milliseconds (as the monitor does beside
// the configurator) while each window reads, writes and reads back: every value the window shows and
// writes is the instrument's, every operation succeeds, and the other program gets only its own replies.
#include "ControlFinder.h"
#include "SettingsWindows.h"
#include "configurator/Unit3.h"
#include "configurator/Unit4.h"
#include "configurator/Unit5.h"
#include "configurator/Unit6.h"
#include "configurator/Unit7.h"
#include "configurator/Unit9.h"
#include "protocol/InstrumentLock.h"
#include "simulator/SimPoller.h"
#include <QAbstractButton>
#include <QComboBox>

using namespace ConfiguratorTest;

namespace {

// One user action in a window, aimed at a control found by its object name.
struct Step
{
    QString control;
    QString text; // empty: press the button; else set the control to it
};

// One window run against a poller: how to open the window, the instruments, the actions, and what
// the controls and the instrument must hold afterwards.
struct WindowCase
{
    // Pointer to the main-window button that opens the window; eachWindowBesideAPoller clicks it
    // through mainForm1->*button.
    QToolButton* TmainForm1::*button;
    QString devices;
    std::vector<Step> steps;
    std::vector<std::pair<QString, QString>> shown; // control and its text after the steps
    // Parameter and value pairs that instrument 0 must hold once the steps are done.
    std::vector<std::pair<std::uint16_t, std::int32_t>> written;
};

} // namespace

// Registers WindowCase as a metatype so that addColumn and QFETCH can carry it whole.
Q_DECLARE_METATYPE(WindowCase)

class TestSecondProgram : public QObject
{
    Q_OBJECT

private slots:
    // Each row reads, changes a control, writes, spoils the same control, then reads again, so the
    // control can only show the written value if the last read reached the instrument while the
    // poller was running.
    void eachWindowBesideAPoller_data()
    {
        QTest::addColumn<WindowCase>("c");
        const QString series26 = ConfiguratorForms::Instrument(Series26, 1234);
        // The window takes limits with a decimal comma; 41,5 is stored as 415 in parameter
        // parTLimitMax, and the humidity limit that was never touched must show what the
        // instrument held.
        QTest::addRow("levels") << WindowCase{&TmainForm1::SpeedButton5Levels,
                                              series26,
                                              {{"ButtonLimitsRead", {}},
                                               {"EditTLimU", "41,5"},
                                               {"ButtonLimitsWrite", {}},
                                               {"EditTLimU", "0"},
                                               {"ButtonLimitsRead", {}}},
                                              {{"EditTLimU", "41,5"}, {"EditRHLimU", "99,2"}},
                                              {{parTLimitMax, 415}}};
        // Series 23 with humidity unchecked sends options 1 (temperature only), and the read then
        // puts the boxes back that way.
        QTest::addRow("logger") << WindowCase{&TmainForm1::SpeedButton1Registrator,
                                              ConfiguratorForms::Instrument(Series23, 1234),
                                              {{"ButtonLogReadAll", {}},
                                               {"CheckBoxHumidityLog", "0"},
                                               {"ButtonLogWriteAll", {}},
                                               {"CheckBoxHumidityLog", "1"},
                                               {"ButtonLogReadAll", {}}},
                                              {{"CheckBoxHumidityLog", "0"}, {"CheckBoxTemperatureLog", "1"}},
                                              {{parLogOptions, 1}}};
        // Series 30 opens the RS-485 window; address 23 goes to parRS485Addr.
        QTest::addRow("RS-485") << WindowCase{&TmainForm1::SpeedButton485,
                                              ConfiguratorForms::Instrument(Series30, 1234),
                                              {{"ButtonRead", {}},
                                               {"EditNetAddress", "23"},
                                               {"ButtonWrite", {}},
                                               {"EditNetAddress", "0"},
                                               {"ButtonRead", {}}},
                                              {{"EditNetAddress", "23"}},
                                              {{parRS485Addr, 23}}};
        // The same actions serve the Wi-Fi window, while LAN, which has no network-name or
        // passphrase fields, uses a shorter list.
        const std::vector<Step> network = {{"ButtonWiFiReadAll", {}},  {"EditDeviceName", "Соседний"},
                                           {"EditNetName", "Сеть"},    {"EditPassw", "passphrase"},
                                           {"ButtonWiFiWriteAll", {}}, {"EditDeviceName", "x"},
                                           {"ButtonWiFiReadAll", {}}};
        // Nothing is checked on the instrument; what shows that the values came back from it is
        // the address field the steps never touched.
        QTest::addRow("Wi-Fi") << WindowCase{
            &TmainForm1::SpeedButton2WiFi,
            series26,
            network,
            {{"EditDeviceName", "Соседний"}, {"EditIPAddr", "192.168.1.101"}},
            {}};
        // The LAN window on series 28 shares the Wi-Fi window's control names and buttons.
        QTest::addRow("LAN") << WindowCase{&TmainForm1::SpeedButtonLAN,
                                           ConfiguratorForms::Instrument(Series28, 1234),
                                           {{"ButtonWiFiReadAll", {}},
                                            {"EditDeviceName", "Соседний"},
                                            {"ButtonWiFiWriteAll", {}},
                                            {"EditDeviceName", "x"},
                                            {"ButtonWiFiReadAll", {}}},
                                           {{"EditDeviceName", "Соседний"}, {"EditServer", "192.168.1.2"}},
                                           {}};
        // Clock actions change no control, so the run only checks the success lines, that no
        // dialogs opened, and the poller's replies.
        QTest::addRow("clock") << WindowCase{
            &TmainForm1::SpeedButton4Time,
            series26,
            {{"ButtonReadDClock", {}}, {"ButtonTimeWrite", {}}, {"ButtonReadDClock", {}}},
            {},
            {}};
    }

    void eachWindowBesideAPoller()
    {
        QFETCH(WindowCase, c);
        ConfiguratorForms forms;
        forms.Start(c.devices);
        // Another client on the same simulated bus keeps reading the device number of instrument 0
        // while the window works; every value it collects has to be the 1234 given in the devices
        // text.
        SimPoller other(forms.sim->bus, 0, parDeviceNumber, 3);
        (mainForm1->*c.button)->click();
        QWidget* window = ControlFinder::OpenWindow();
        QVERIFY(window);
        for (const Step& step : c.steps) {
            QWidget* control = ControlFinder::Find(window, step.control);
            QVERIFY2(control, qPrintable(step.control));
            // An empty text means a button press; otherwise Set returns an error text, and an
            // empty one means the control took the value.
            if (step.text.isEmpty())
                qobject_cast<QAbstractButton*>(control)->click();
            else
                QCOMPARE(ControlFinder::Set(control, step.text), QString());
        }
        // Each button press has to leave exactly one line in the window's message list, so the
        // line count equals the number of steps with no text.
        const QStringList lines = ConfiguratorForms::Lines(window->findChild<QListWidget*>("ListBox1"));
        QCOMPARE(lines.size(), int(std::count_if(c.steps.begin(), c.steps.end(),
                                                 [](const Step& s) { return s.text.isEmpty(); })));
        // Every line has to carry the word for success, and failing lines are printed along with
        // the failure.
        for (const QString& line : lines)
            QVERIFY2(line.contains(QStringLiteral("успешно")), qPrintable(line));
        QVERIFY(Dialogs::ShownMessages().isEmpty());
        for (const auto& [control, text] : c.shown)
            QCOMPARE(ControlFinder::Describe(ControlFinder::Find(window, control)), text);
        const SimInstrument& instrument = forms.sim->bus.InstrumentAt(0);
        for (const auto& [param, value] : c.written)
            QCOMPARE(instrument.Param(param), value);
        // The instrument must not have refused any request while the two clients took turns.
        QVERIFY(instrument.refusals.empty());

        // The poller must have been answered, never timed out, and never been handed a value meant
        // for the window.
        QVERIFY(!other.values.empty());
        QCOMPARE(other.timeouts, 0);
        for (const std::int32_t value : other.values)
            QCOMPARE(value, 1234);
        window->close();
    }

    // The other program is stopped while it holds the instrument: the window's read ends after one reply
    // wait with the reason, the scans keep the instrument for the window, and once the other program
    // goes on the next read works.
    void busyInstrumentEndsTheOperationNotTheWindow()
    {
        ConfiguratorForms forms;
        forms.Start(ConfiguratorForms::Instrument(Series26, 1234));
        mainForm1->SpeedButton5Levels->click();
        QWidget* window = ControlFinder::OpenWindow();
        QVERIFY(window);
        // A lock taken on the same interface path stands in for the other program holding the
        // instrument.
        InstrumentLock other(QByteArray::fromStdString(forms.sim->bus.interfaces[0].path));
        QCOMPARE(other.TryAcquire(), InstrumentLock::Turn::Had);

        auto* read = qobject_cast<QAbstractButton*>(ControlFinder::Find(window, "ButtonLimitsRead"));
        // Virtual bus time: the read must end after a single reply wait (plus 1 ms) rather than
        // retry.
        const auto started = forms.sim->bus.virtualNowMs;
        read->click();
        QVERIFY(forms.sim->bus.virtualNowMs - started <= HidLink::Instance().ReplyTimeoutMs() + 1);
        auto* messages = window->findChild<QListWidget*>("ListBox1");
        // The last line gives the reason: no reply, the instrument is busy with another program.
        QCOMPARE(ConfiguratorForms::Lines(messages).last(),
                 QStringLiteral("Ошибка! Нет ответа от прибора (прибор занят другой программой)"));
        const auto scanStarted = forms.sim->bus.virtualNowMs;
        forms.Scan();
        // A scan while the lock is still held has to finish within 1200 virtual milliseconds and
        // keep the one instrument listed, with its window button enabled.
        QVERIFY(forms.sim->bus.virtualNowMs - scanStarted <= 1200);
        QCOMPARE(mainForm1->ComboBoxDevices->count(), 1);
        QVERIFY(mainForm1->SpeedButton5Levels->isEnabled());

        // Once the lock is released, the same read button works again without reopening the
        // window.
        other.Release();
        read->click();
        QVERIFY2(ConfiguratorForms::Lines(messages).last().contains(QStringLiteral("успешно")),
                 qPrintable(ConfiguratorForms::Lines(messages).last()));
        window->close();
    }
};

QTEST_MAIN(TestSecondProgram)
#include "tst_configSecondProgram.moc"
