// A failed exchange ends every operation of the logger, RS-485, Wi-Fi and LAN windows with one failure
// line, never with a success text, and gives the controls back.
#include "SettingsWindows.h"
#include "configurator/Unit3.h"
#include "configurator/Unit4.h"
#include "configurator/Unit5.h"
#include "configurator/Unit6.h"
#include "configurator/Unit7.h"
#include "configurator/Unit9.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

using namespace ConfiguratorTest;

namespace {
// Records what one pressed operation left behind, read right after the button's click returns.
struct Outcome
{
    QStringList messages;
    // Dialogs shown since the marks were cleared, counted from the test-mode dialog record.
    int boxes = 0;
    // Whether the pressed button is enabled again once the operation has ended.
    bool buttonEnabled = false;
    bool instrumentUntouched = false; // no parameter changed
    std::int64_t elapsedMs = 0;       // on the simulated bus's clock, from the press to the end
    // The instrument's requests since the marks, in the short form of Describe: "3", "5 N" or "6 N
    // V".
    QStringList requests;
};

// Mute: silent from the press on; SilentMidway: silent once it has answered `answered` requests.
enum class Fault { Mute, Unplugged, SilentMidway };

// Opens the window on one instrument numbered 1234, copies its parameters, lets prepare fill
// fields and pick the button, and arms the fault. It then clears the marks so that only the
// press's own requests, lines and dialogs are counted.
template <typename Form>
Outcome Run(Form*& form, QToolButton* TmainForm1::*button, const char* serial, Fault fault, int answered,
            const std::function<QPushButton*(Form&)>& prepare)
{
    WindowOn<Form> window(form, button, ConfiguratorForms::Instrument(serial, 1234));
    const auto paramsBefore = window.Instrument().params;
    QPushButton* operation = prepare(window.Window());
    SimBus& bus = window.forms.sim->bus;
    if (fault == Fault::Mute) {
        window.Instrument().mute = true;
    } else if (fault == Fault::Unplugged) {
        // The selected instrument is unplugged and two scans run; the window keeps its old handle,
        // so its exchanges reach no device.
        window.UnplugSelected();
    } else {
        // Each reply takes a millisecond, so the clock counts the answered requests.
        window.Instrument().latencyMs = 1;
        // Example: answered 3 makes the instrument silent from virtualNowMs + 3, so three requests
        // get replies and the fourth gets none.
        window.Instrument().muteAtMs = bus.virtualNowMs + answered;
    }
    // Clearing after the fault is armed keeps the scans of UnplugSelected out of the counted
    // requests and lines.
    window.Clear();
    // Elapsed time is measured on the bus's virtual clock, not the wall clock.
    const std::int64_t pressedAt = bus.virtualNowMs;
    operation->click();
    return {window.Messages(),
            int(Dialogs::ShownMessages().size()),
            operation->isEnabled(),
            window.Instrument().params == paramsBefore,
            bus.virtualNowMs - pressedAt,
            window.Requests()};
}

// Maps an operation name to its window, button, serial series and preparation. A name that matches
// none, such as "LAN write" in the tables below, falls through to the last return: the LAN write
// in the mode the window opened with.
Outcome RunOperation(const QString& operation, Fault fault, int answered = 0)
{
    if (operation == "logger read")
        return Run<TForm2Registrator>(Form2Registrator, &TmainForm1::SpeedButton1Registrator, Series26, fault,
                                      answered, [](TForm2Registrator& f) { return f.ButtonLogReadAll; });
    if (operation == "logger write")
        return Run<TForm2Registrator>(Form2Registrator, &TmainForm1::SpeedButton1Registrator, Series26, fault,
                                      answered, [](TForm2Registrator& f) {
                                          // The logger write has temperature logging checked
                                          // before the press, and the RS-485 write gets a network
                                          // address and a baud rate.
                                          f.CheckBoxTemperatureLog->setChecked(true);
                                          return f.ButtonLogWriteAll;
                                      });
    if (operation == "RS-485 read")
        return Run<TForm5RS485>(Form5RS485, &TmainForm1::SpeedButton485, Series30, fault, answered,
                                [](TForm5RS485& f) { return f.ButtonRead; });
    if (operation == "RS-485 write")
        return Run<TForm5RS485>(Form5RS485, &TmainForm1::SpeedButton485, Series30, fault, answered,
                                [](TForm5RS485& f) {
                                    f.EditNetAddress->setText("1");
                                    f.ComboBoxBaudrate->setCurrentIndex(2);
                                    return f.ButtonWrite;
                                });
    if (operation == "Wi-Fi read")
        return Run<TForm4WiFi>(Form4WiFi, &TmainForm1::SpeedButton2WiFi, Series26, fault, answered,
                               [](TForm4WiFi& f) { return f.ButtonWiFiReadAll; });
    if (operation == "Wi-Fi write")
        return Run<TForm4WiFi>(Form4WiFi, &TmainForm1::SpeedButton2WiFi, Series26, fault, answered,
                               [](TForm4WiFi& f) { return f.ButtonWiFiWriteAll; });
    if (operation == "LAN read")
        return Run<TForm9LAN>(Form9LAN, &TmainForm1::SpeedButtonLAN, Series28, fault, answered,
                              [](TForm9LAN& f) { return f.ButtonWiFiReadAll; });
    if (operation == "LAN static write")
        return Run<TForm9LAN>(Form9LAN, &TmainForm1::SpeedButtonLAN, Series28, fault, answered,
                              [](TForm9LAN& f) {
                                  // Static addressing is chosen before the press; the unmatched
                                  // "LAN write" leaves the mode as opened, which the data rows
                                  // call automatic mode.
                                  f.RadioButtonIPStatic->setChecked(true);
                                  return f.ButtonWiFiWriteAll;
                              });
    if (operation == "alarm levels read")
        return Run<TForm7Levels>(Form7Levels, &TmainForm1::SpeedButton5Levels, Series26, fault, answered,
                                 [](TForm7Levels& f) { return f.ButtonLimitsRead; });
    if (operation == "alarm levels write")
        return Run<TForm7Levels>(Form7Levels, &TmainForm1::SpeedButton5Levels, Series26, fault, answered,
                                 [](TForm7Levels& f) { return f.ButtonLimitsWrite; });
    if (operation == "clock read")
        return Run<TForm6Time>(Form6Time, &TmainForm1::SpeedButton4Time, Series26, fault, answered,
                               [](TForm6Time& f) { return f.ButtonReadDClock; });
    if (operation == "clock write")
        return Run<TForm6Time>(Form6Time, &TmainForm1::SpeedButton4Time, Series26, fault, answered,
                               [](TForm6Time& f) { return f.ButtonTimeWrite; });
    return Run<TForm9LAN>(Form9LAN, &TmainForm1::SpeedButtonLAN, Series28, fault, answered,
                          [](TForm9LAN& f) { return f.ButtonWiFiWriteAll; });
}
} // namespace

class TestConfiguratorExchangeFailures : public QObject
{
    Q_OBJECT
private slots:
    // Only the start of each expected line is kept, because the no-answer line goes on after its
    // bracket; the test therefore compares with startsWith.
    void failedExchangeEndsTheOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("boxes"); // the verified read's box
        const QString mute = "Ошибка! Нет ответа от прибора (";
        const QString writeBroken =
            "Ошибка! Запись прервана, настройки могли записаться частично. Повторите запись.";
        const QString gone = "Ошибка! Прибор не подключен.";
        // Reads on a mute instrument end with the no-answer line, and writes end with the
        // broken-write line; LAN read differs only in its one dialog.
        for (const char* operation : {"logger read", "RS-485 read", "Wi-Fi read"})
            QTest::addRow("%s, mute instrument", operation) << operation << int(Fault::Mute) << mute << 0;
        for (const char* operation : {"logger write", "RS-485 write", "Wi-Fi write", "LAN write"})
            QTest::addRow("%s, mute instrument", operation)
                << operation << int(Fault::Mute) << writeBroken << 0;
        QTest::addRow("LAN read, mute instrument") << "LAN read" << int(Fault::Mute) << mute << 1;
        // An unplugged instrument gives the not-connected line instead.
        QTest::addRow("Wi-Fi write, instrument gone") << "Wi-Fi write" << int(Fault::Unplugged) << gone << 0;
        QTest::addRow("logger read, instrument gone") << "logger read" << int(Fault::Unplugged) << gone << 0;
    }

    // Checks for exactly one line that starts as expected, the expected number of dialogs, the
    // button enabled again and no parameter changed.
    void failedExchangeEndsTheOperation()
    {
        QFETCH(QString, operation);
        QFETCH(int, fault);
        QFETCH(QString, line);
        QFETCH(int, boxes);
        const Outcome outcome = RunOperation(operation, Fault(fault));
        QCOMPARE(outcome.messages.size(), 1);
        QVERIFY2(outcome.messages[0].startsWith(line), qPrintable(outcome.messages[0]));
        QCOMPARE(outcome.boxes, boxes);
        QVERIFY(outcome.buttonEnabled);
        QVERIFY(outcome.instrumentUntouched);
    }

    void silentInstrumentEndsTheOperationWithinThreeSeconds_data()
    {
        QTest::addColumn<QString>("operation");
        // Covers all twelve operations, including the alarm levels and clock windows that the
        // fault table above leaves out.
        for (const char* operation : {"logger read", "logger write", "RS-485 read", "RS-485 write",
                                      "Wi-Fi read", "Wi-Fi write", "LAN read", "LAN write",
                                      "alarm levels read", "alarm levels write", "clock read", "clock write"})
            QTest::addRow("%s", operation) << operation;
    }

    // The verified reads of the alarm levels and LAN windows once took 24 waits for one parameter.
    void silentInstrumentEndsTheOperationWithinThreeSeconds()
    {
        QFETCH(QString, operation);
        const Outcome outcome = RunOperation(operation, Fault::Mute);
        // The bound applies to virtual milliseconds, and the elapsed count is printed on failure.
        QVERIFY2(outcome.elapsedMs <= 3000, qPrintable(QString::number(outcome.elapsedMs)));
        QCOMPARE(outcome.messages.size(), 1);
    }

    void writeBrokenOffMidSession_data()
    {
        QTest::addColumn<QString>("operation");
        // With a latency of 1 ms per reply, "RS-485" with 1 means that only the opening command 3
        // is answered.
        QTest::addColumn<int>("answered"); // requests of the session that got their reply
        QTest::addRow("LAN static mode: 104 stored, the address not") << "LAN static write" << 3;
        QTest::addRow("Wi-Fi: network name stored, passphrase not") << "Wi-Fi write" << 10;
        QTest::addRow("LAN automatic mode, last parameter") << "LAN write" << 12;
        QTest::addRow("logger") << "logger write" << 2;
        QTest::addRow("alarm levels") << "alarm levels write" << 5;
        QTest::addRow("RS-485") << "RS-485 write" << 1;
    }

    // The session is closed behind the failure, nothing is applied, and the line says to write again.
    void writeBrokenOffMidSession()
    {
        QFETCH(QString, operation);
        QFETCH(int, answered);
        // Example: Wi-Fi with 10 answered gives 12 requests: the ten answered ones, the one left
        // unanswered and the closing command 4.
        const Outcome outcome = RunOperation(operation, Fault::SilentMidway, answered);
        QCOMPARE(
            outcome.messages,
            QStringList{"Ошибка! Запись прервана, настройки могли записаться частично. Повторите запись."});
        QCOMPARE(outcome.requests.size(), answered + 2); // the failed request and command 4
        // However many requests were answered, the session opens with 3 and closes with 4, and no
        // 10 is sent.
        QCOMPARE(outcome.requests.first(), QStringLiteral("3"));
        QCOMPARE(outcome.requests.last(), QStringLiteral("4"));
        QVERIFY(!outcome.requests.contains(QStringLiteral("10")));
    }
};

QTEST_MAIN(TestConfiguratorExchangeFailures)
#include "tst_configExchangeFailures.moc"
