// "Стирание памяти": the erase runs tick by tick; the test is its clock.
#include "SettingsWindows.h"
#include "configurator/Unit8.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace ConfiguratorTest;

namespace {
// Opens the memory window on one series 26 instrument, number 1234, whose log holds 30 records.
class MemoryOnInstrument : public WindowOn<TForm8Memory>
{
public:
    MemoryOnInstrument()
        : WindowOn(Form8Memory, &TmainForm1::SpeedButton6Memory,
                   ConfiguratorForms::Instrument(Series26, 1234) + QStringLiteral("logRecords = 30\n"))
    {
    }
};

// The one line logged when an erase completes.
const QString success = QStringLiteral("Стирание памяти успешно выполнено");

// Calls the timer handler directly, so the test sets the pace of the erase instead of the real
// timer.
void Tick(int times)
{
    for (int i = 0; i < times; ++i)
        Form8Memory->TimerLoadTimer();
}
} // namespace

class TestConfiguratorMemory : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with a one-second reply timeout.
    void init() { HidLink::Instance().SetReplyTimeoutMs(1000); }

    // Tick 1 only shows the panel and disables the button; tick 2 sends the single request "9",
    // empties the log and stretches the interval from 100 to 1000 ms; ticks 3 to 28 change nothing
    // visible; tick 29 logs success and resets the window.
    void eraseTickSequence()
    {
        MemoryOnInstrument window;
        QVERIFY(!Form8Memory->PanelLoad->isVisible());
        Form8Memory->ButtonLogMemErase->click();
        QVERIFY(Form8Memory->TimerLoad->isActive());
        QCOMPARE(Form8Memory->TimerLoad->interval(), 100);

        Form8Memory->TimerLoadTimer();
        QVERIFY(Form8Memory->PanelLoad->isVisible());
        QVERIFY(!Form8Memory->ButtonLogMemErase->isEnabled());
        QCOMPARE(window.Requests(), QStringList());

        Form8Memory->TimerLoadTimer();
        QCOMPARE(window.Requests(), QStringList{QStringLiteral("9")});
        QCOMPARE(window.Instrument().log.size(), std::size_t(0));
        QCOMPARE(Form8Memory->TimerLoad->interval(), 1000);

        // Ticks 3 to 28: 26 ticks with no message and the button still disabled.
        for (int tick = 3; tick < 29; ++tick)
            Form8Memory->TimerLoadTimer();
        QVERIFY(!Form8Memory->ButtonLogMemErase->isEnabled());
        QCOMPARE(window.Messages(), QStringList());

        Form8Memory->TimerLoadTimer();
        QCOMPARE(window.Messages(), QStringList{success});
        QVERIFY(!Form8Memory->PanelLoad->isVisible());
        QVERIFY(Form8Memory->ButtonLogMemErase->isEnabled());
        QVERIFY(!Form8Memory->TimerLoad->isActive());
        // eraseTicks back at zero, so a new press starts counting from the first tick.
        QCOMPARE(Form8Memory->eraseTicks, 0);
        QCOMPARE(window.Requests(), QStringList{QStringLiteral("9")});
        // A second erase in the same run keeps the long interval from its first tick on.
        QCOMPARE(Form8Memory->TimerLoad->interval(), 1000);
    }

    void eraseFailsAtOnce_data()
    {
        QTest::addColumn<bool>("unplugged");
        QTest::addRow("no reply") << false;
        QTest::addRow("unplugged") << true;
    }

    // Either no reply or an unplugged instrument: the request goes out on the second tick, so the
    // failure shows there as one error line and the window resets at once.
    void eraseFailsAtOnce()
    {
        QFETCH(bool, unplugged);
        MemoryOnInstrument window;
        if (unplugged)
            window.forms.sim->bus.Unplug(0);
        else
            window.Instrument().mute = true;
        Form8Memory->ButtonLogMemEraseClick();
        Form8Memory->TimerLoadTimer();
        Form8Memory->TimerLoadTimer();

        const QStringList lines = window.Messages();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Ошибка! Нет ответа от прибора")), qPrintable(lines[0]));
        QVERIFY(!Form8Memory->TimerLoad->isActive());
        QVERIFY(!Form8Memory->PanelLoad->isVisible());
        QVERIFY(Form8Memory->ButtonLogMemErase->isEnabled());
        QCOMPARE(Form8Memory->eraseTicks, 0);
    }

    void eraseWithTheInstrumentGone_data()
    {
        QTest::addColumn<QString>("besides"); // scenario text of an instrument that stays
        QTest::addRow("the only instrument") << QString();
        QTest::addRow("another of equal series and number stays")
            << ConfiguratorForms::Instrument("1AA0002", 1234) + QStringLiteral("logRecords = 30\n");
    }

    // The window's instrument went while it was open: the press says so at once, and neither the wait
    // nor the command starts, not even on an instrument of the same label.
    void eraseWithTheInstrumentGone()
    {
        // UnplugSelected takes the window's handle away, so the press must stop before any timer
        // starts.
        QFETCH(QString, besides);
        WindowOn<TForm8Memory> window(Form8Memory, &TmainForm1::SpeedButton6Memory,
                                      ConfiguratorForms::Instrument(Series26, 1234) + besides);
        window.UnplugSelected();
        QCOMPARE(Form8Memory->hDevice, InvalidHandle);
        Form8Memory->ButtonLogMemErase->click();

        QCOMPARE(window.Messages(), QStringList{QStringLiteral("Ошибка! Прибор не подключен.")});
        QVERIFY(!Form8Memory->TimerLoad->isActive());
        QVERIFY(!Form8Memory->PanelLoad->isVisible());
        QVERIFY(Form8Memory->ButtonLogMemErase->isEnabled());
        QCOMPARE(Form8Memory->eraseTicks, 0);
        // When a second instrument with the same series and number stays, it must get no "9" and
        // keep its 30 records.
        if (!besides.isEmpty()) {
            QCOMPARE(window.Requests(1).count(QStringLiteral("9")), 0);
            QCOMPARE(window.Instrument(1).log.size(), std::size_t(30));
        }
    }

    // Closing the window doesn't stop the erase: the ticks go on and success is still logged on
    // tick 29.
    void closingDuringTheWaitDoesNotStopIt()
    {
        MemoryOnInstrument window;
        Form8Memory->ButtonLogMemEraseClick();
        Form8Memory->TimerLoadTimer();
        Form8Memory->TimerLoadTimer();
        Form8Memory->close();
        QVERIFY(!Form8Memory->isVisible());
        for (int tick = 3; tick <= 29; ++tick)
            Form8Memory->TimerLoadTimer();
        QCOMPARE(window.Messages(), QStringList{success});
    }

    // The window is closed right after the press; the handle it was handed stays open through
    // three scans, so there are two open handles: the scan's own and the handed one.
    void closedAtOnceTheEraseKeepsItsHandleUntilItEnds()
    {
        MemoryOnInstrument window;
        const DeviceHandle handed = Form8Memory->hDevice;
        Form8Memory->ButtonLogMemEraseClick();
        Form8Memory->close();
        window.forms.Scan(3); // every scan opens the instrument anew
        QVERIFY(HidLink::Instance().IsOpen(handed));
        QCOMPARE(window.forms.sim->bus.OpenHandleCount(), 2);

        // Ticks 1 and 2: the "9" reaches the instrument once, through the handed handle.
        Form8Memory->TimerLoadTimer();
        Form8Memory->TimerLoadTimer();
        // The scans' reads went to their own handles, the erase to the one handed over.
        QCOMPARE(window.Requests().count(QStringLiteral("9")), 1);
        QCOMPARE(window.Instrument().log.size(), std::size_t(0));
        for (int tick = 3; tick <= 29; ++tick)
            Form8Memory->TimerLoadTimer();
        QCOMPARE(window.Messages(), QStringList{success});
        // When the erase ends the handed handle is closed, leaving only the scan's handle.
        QVERIFY(!HidLink::Instance().IsOpen(handed));
        QCOMPARE(window.forms.sim->bus.OpenHandleCount(), 1);
    }

    void pendingEraseStaysWithItsInstrument_data()
    {
        // In the "second erase" row a full erase runs first, and the pending one is the second
        // erase of the run.
        QTest::addColumn<bool>("secondErase"); // its command goes out 2 s after the press
        QTest::addRow("first erase of the run") << false;
        QTest::addRow("second erase of the run") << true;
    }

    // The window is closed before the command goes out, the other instrument chosen and the window
    // opened again: the erase still goes to the instrument it was started for.
    void pendingEraseStaysWithItsInstrument()
    {
        // Two instruments of series 26, numbers 1111 and 2222, each with 30 log records.
        QFETCH(bool, secondErase);
        WindowOn<TForm8Memory> window(Form8Memory, &TmainForm1::SpeedButton6Memory,
                                      ConfiguratorForms::Instrument(Series26, 1111) + "logRecords = 30\n" +
                                          ConfiguratorForms::Instrument(Series26, 2222) +
                                          "logRecords = 30\n");
        if (secondErase) {
            // 29 ticks take the first erase to its end; then the log of instrument 0 is refilled
            // so the second erase has something to clear.
            Form8Memory->ButtonLogMemEraseClick();
            Tick(29);
            window.Instrument(0).FillLog(30, 5, 0);
        }
        Form8Memory->ButtonLogMemEraseClick();
        // One tick shows the panel, but the command isn't sent yet when the window closes.
        Tick(1);
        Form8Memory->close();
        // Selects entry 1 (2222) through the change handler, then scans so the selection takes
        // effect.
        mainForm1->ComboBoxDevices->setCurrentIndex(1);
        mainForm1->ComboBoxDevicesChange();
        window.forms.Scan();
        QCOMPARE(mainForm1->devices.SelectedNumber(), QStringLiteral("2222"));
        window.Clear();
        mainForm1->SpeedButton6Memory->click();

        // Opened again on 2222, the window still shows the pending erase: panel visible and button
        // disabled.
        QVERIFY(Form8Memory->PanelLoad->isVisible());
        QVERIFY(!Form8Memory->ButtonLogMemErase->isEnabled());
        // 28 more ticks complete this erase (29 in all since the press), then the counts show
        // which instrument was erased.
        Tick(28);
        QCOMPARE(window.Instrument(0).eraseCount, secondErase ? 2 : 1);
        QCOMPARE(window.Instrument(1).eraseCount, 0);
        QCOMPARE(window.Instrument(0).log.size(), std::size_t(0));
        QCOMPARE(window.Instrument(1).log.size(), std::size_t(30));
        // On reopening, the window names the instrument the erase belongs to, then logs success.
        QCOMPARE(window.Messages(),
                 (QStringList{QStringLiteral("Идёт стирание памяти прибора серии 26 номер 1111, ждите"),
                              success}));
    }
};

QTEST_MAIN(TestConfiguratorMemory)
#include "tst_configMemory.moc"
