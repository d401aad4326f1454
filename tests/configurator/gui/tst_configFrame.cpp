// The frame every settings window shares: the message list, the operation pattern with failed
// exchanges, the verified read, the pause that keeps the event loop running, and the key filter of
// the level fields.
#include "ConfiguratorForms.h"
#include "configurator/Unit6.h"
#include "configurator/Unit7.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace ConfiguratorTest;

namespace {
// A settings window whose operation pauses, so a test can act while it runs.
class PausingWindow : public TSettingsForm
{
public:
    PausingWindow() : TSettingsForm(nullptr, "PausingWindow", QStringLiteral("Пауза")) {}
    // Counts how often the frame greys the controls; the test expects one call per operation,
    // matched by one EnableControls call.
    void EnableControls() override { ++enables; }
    void DisableControls() override { ++disables; }
    // RunOperation runs the body as one operation; the zero-delay timer queues duringPause, and it
    // runs inside the operation only because DelayMs keeps the event loop turning for its 5 ms;
    // the body then logs its line.
    void PausingOperation(const std::function<void()>& duringPause)
    {
        RunOperation([&] {
            QTimer::singleShot(0, this, duringPause);
            DelayMs(5);
            AddLogMessage(QStringLiteral("готово"));
        });
    }
    int enables = 0, disables = 0;
};
} // namespace

class TestConfiguratorFrame : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function; the 1000 ms timeout is the figure that the expected "не
    // получен за 1000 мс" lines contain.
    void init() { HidLink::Instance().SetReplyTimeoutMs(1000); }

    void messageLines()
    {
        ConfiguratorForms forms;
        forms.Create();
        // Three messages: the list grows to three rows, the current row follows the newest (index
        // 2), and msgCount counts all three.
        for (const char* text : {"один", "два", "три"})
            Form6Time->AddLogMessage(QString::fromUtf8(text));
        QCOMPARE(Form6Time->ListBox1->count(), 3);
        QCOMPARE(Form6Time->ListBox1->currentRow(), 2);
        QCOMPARE(Form6Time->msgCount, std::uint16_t(3));
        // A line is the time, " -> " and the text; the time compared is the one the test clock
        // gives.
        QCOMPARE(Form6Time->ListBox1->item(2)->text(), QStringLiteral("13:45:30 -> три"));
        QCOMPARE(Form6Time->GroupBox1->title(), QStringLiteral(" Сообщения "));
    }

    void verifiedRead_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("requests"); // reaching the instrument in the whole read
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("lastLine"); // its beginning
        // differingReplies counts single replies, two per compared pair: 24 spoil all 12 pairs
        // allowed for parameter 36, so the read stops there after 24 requests and shows the box.
        QTest::addRow("replies differ 12 times") << "differingReplies = 24" << 24 << true
                                                 << "Ошибка чтения параметра 36: ответы прибора не совпадают";
        // 22 spoil 11 pairs and the 12th pair agrees, so parameter 36 takes 24 requests and the
        // other eleven parameters take two each: 24 + 11 * 2 = 46.
        QTest::addRow("replies differ 11 times, then agree")
            << "differingReplies = 22" << 24 + 11 * 2 << false
            << "Чтение настроек критических уровней успешно выполнено";
        // A failed exchange is no differing reply: the read ends at it.
        QTest::addRow("no reply") << "mute = 1" << 1 << true
                                  << "Ошибка! Нет ответа от прибора (ответ не получен за 1000 мс)";
        QTest::addRow("short reply") << "shortReplyBytes = 4" << 1 << true
                                     << "Ошибка! Нет ответа от прибора (ответ неполный: 4 из 9 байт)";
    }

    void verifiedRead()
    {
        QFETCH(QString, fault);
        QFETCH(int, requests);
        QFETCH(bool, box);
        QFETCH(QString, lastLine);
        ConfiguratorForms forms;
        forms.Start(ConfiguratorForms::Instrument(Series26, 1234));
        // "differingReplies = 24" splits into the field name and its number.
        const QStringList setting = fault.split(QStringLiteral(" = "));
        SimInstrument& instrument = forms.sim->bus.InstrumentAt(0);
        const int value = setting[1].toInt();
        if (setting[0] == QLatin1String("differingReplies"))
            instrument.differingReplies = value;
        else if (setting[0] == QLatin1String("mute"))
            instrument.mute = value != 0;
        else
            instrument.shortReplyBytes = value;
        // Start has already sent requests of its own, so only the ones after this count are
        // compared.
        const std::size_t before = forms.Requests(0).size();
        // Kept so the test can show that a failed read leaves the field as it was.
        const QString textBefore = Form7Levels->EditTLimU->text();

        mainForm1->SpeedButton5LevelsClick();
        Form7Levels->ButtonLimitsReadClick();
        QCOMPARE(int(forms.Requests(0).size() - before), requests);
        QCOMPARE(Dialogs::ShownMessages(),
                 box ? QStringList{QStringLiteral("ОШИБКА!: Ошибка чтения, проверьте подключение.")}
                     : QStringList());
        const QStringList lines = ConfiguratorForms::Lines(Form7Levels->ListBox1);
        // The window's list holds only the outcome of this read, whether error or success.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(lastLine), qPrintable(lines[0]));
        if (box)
            QCOMPARE(Form7Levels->EditTLimU->text(), textBefore);
        // The button comes back enabled after a failed read, as after a good one.
        QVERIFY(Form7Levels->ButtonLimitsRead->isEnabled());
    }

    // Each kind of failure gives the same message start, with its own reason in brackets.
    void failedExchangeEndsTheOperation_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("line"); // its beginning
        QTest::addRow("timeout") << "mute"
                                 << "Ошибка! Нет ответа от прибора (ответ не получен за 1000 мс)";
        QTest::addRow("failed write") << "unplugged"
                                      << "Ошибка! Нет ответа от прибора (связь с прибором прервана)";
        QTest::addRow("short read") << "short"
                                    << "Ошибка! Нет ответа от прибора (ответ неполный: 3 из 9 байт)";
    }

    void failedExchangeEndsTheOperation()
    {
        QFETCH(QString, fault);
        QFETCH(QString, line);
        ConfiguratorForms forms;
        forms.Start(ConfiguratorForms::Instrument(Series26, 1234));
        mainForm1->SpeedButton4TimeClick();
        SimInstrument& instrument = forms.sim->bus.InstrumentAt(0);
        if (fault == QLatin1String("mute"))
            instrument.mute = true;
        else if (fault == QLatin1String("unplugged"))
            forms.sim->bus.Unplug(0);
        else
            instrument.shortReplyBytes = 3;

        // The fault stays in place, so both operations fail at their first exchange and each logs
        // one line: two lines with the same start.
        Form6Time->ButtonReadDClockClick();
        Form6Time->ButtonTimeWriteClick();
        const QStringList lines = ConfiguratorForms::Lines(Form6Time->ListBox1);
        QCOMPARE(lines.size(), 2);
        for (const QString& logged : lines)
            QVERIFY2(logged.startsWith(line), qPrintable(logged));
        QVERIFY(Form6Time->Timer3->isActive()); // a failed read leaves the pickers following the PC
        QVERIFY(Form6Time->ButtonReadDClock->isEnabled());
        QVERIFY(Form6Time->ButtonTimeWrite->isEnabled());
    }

    void windowStaysOpenWhileAnOperationRuns()
    {
        ConfiguratorForms forms;
        PausingWindow window;
        window.show();
        // Starts true so that a callback that never runs also fails the check below, just as
        // busyDuringPause starting false does.
        bool closedDuringPause = true;
        bool busyDuringPause = false;
        window.PausingOperation([&] {
            busyDuringPause = window.Busy();
            // Both ways of closing are tried while Busy; the window must stay visible until the
            // operation ends.
            window.close();
            window.reject();
            closedDuringPause = !window.isVisible();
        });
        QVERIFY(busyDuringPause);
        QVERIFY(!closedDuringPause);
        QCOMPARE(ConfiguratorForms::Lines(window.ListBox1), QStringList{QStringLiteral("готово")});
        // The operation greyed and restored the controls exactly once.
        QCOMPARE(window.disables, 1);
        QCOMPARE(window.enables, 1);
        // Once the operation is over, closing works again.
        window.close();
        QVERIFY(!window.isVisible());
    }

    void levelFieldKeyFilter()
    {
        ConfiguratorForms forms;
        forms.Create();
        Form7Levels->show();
        // The field is enabled only while its box is checked, and the filter is tried on an
        // enabled field.
        Form7Levels->CheckBoxTLimU->setChecked(true);
        QLineEdit* edit = Form7Levels->EditTLimU;
        QVERIFY(edit->isEnabled());
        edit->clear();
        // Of "-1-,5.a+" only the leading minus, the digits and the one comma are kept; the second
        // minus, the point, the letter and the plus are dropped, leaving "-1,5".
        QTest::keyClicks(edit, QStringLiteral("-1-,5.a+"));
        QCOMPARE(edit->text(), QStringLiteral("-1,5"));
    }
};

QTEST_MAIN(TestConfiguratorFrame)
#include "tst_configFrame.moc"
