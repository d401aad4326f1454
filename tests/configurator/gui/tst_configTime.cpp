// "Время": the pickers follow the computer's clock until touched or read, and the exact reports of a
// set and a read.
#include "ConfiguratorForms.h"
#include "configurator/Unit6.h"
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace ConfiguratorTest;

namespace {
// Starts the forms with one series-26 instrument and records how many requests it has already
// received, so Sent returns only what the test itself made the window send.
class TimeOnInstrument
{
public:
    TimeOnInstrument()
    {
        forms.Start(ConfiguratorForms::Instrument(Series26, 1234));
        requestsBefore = forms.Requests(0).size();
    }
    // Requests received by instrument 0 from index requestsBefore onward.
    std::vector<SimRequest> Sent() const { return forms.RequestsSince(0, requestsBefore); }
    QStringList Lines() const { return ConfiguratorForms::Lines(Form6Time->ListBox1); }

    ConfiguratorForms forms;
    std::size_t requestsBefore = 0;
};

// The date and time the window would set, combined from its two pickers.
QDateTime Pickers()
{
    return QDateTime(Form6Time->DatePickerRTC->date(), Form6Time->TimePickerRTC->time());
}
} // namespace

class TestConfiguratorTime : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test, so each starts with a reply timeout of 1000 ms.
    void init() { HidLink::Instance().SetReplyTimeoutMs(1000); }

    void saveRightAfterOpening_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QByteArray>("bytes"); // bytes 1 to 8 of the report
        QTest::addRow("Sunday 17 March 2024 10:20:30")
            << QDateTime(QDate(2024, 3, 17), QTime(10, 20, 30)) << QByteArray::fromHex("081e140a07110318");
        QTest::addRow("Monday 6 January 2031 23:59:01")
            << QDateTime(QDate(2031, 1, 6), QTime(23, 59, 1)) << QByteArray::fromHex("08013b170106011f");
    }

    void saveRightAfterOpening()
    {
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, bytes);
        TimeOnInstrument window;
        // The window was made long before; opening it must not send that old moment.
        Now() = now;
        mainForm1->SpeedButton4Time->click();
        Form6Time->ButtonTimeWrite->click();

        const auto sent = window.Sent();
        QCOMPARE(sent.size(), std::size_t(1));
        // Skips byte 0 of the single report and compares the eight bytes after it with the row.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sent[0].data()) + 1, 8), bytes);
        QCOMPARE(window.Lines(),
                 QStringList{QStringLiteral("Запись настроек во внутренние часы успешно выполнена")});
        // Writing leaves the pickers following the computer's clock.
        QVERIFY(Form6Time->Timer3->isActive());
    }

    void pickersFollowThePcUntilTouched()
    {
        TimeOnInstrument window;
        mainForm1->SpeedButton4TimeClick();
        Now() = Now().addSecs(5);
        // Calls the timer's slot directly rather than waiting for a tick, so the pickers must show
        // Now() advanced by five seconds.
        Form6Time->Timer3Timer();
        QCOMPARE(Pickers(), Now());

        // Setting a picker by hand stops the timer, so the value typed is not overwritten.
        Form6Time->TimePickerRTC->setTime(QTime(8, 0, 0));
        QVERIFY(!Form6Time->Timer3->isActive());
        Form6Time->close();
        Now() = Now().addSecs(60);
        // Reopening the window puts the pickers back on the computer's time and starts the timer
        // again.
        mainForm1->SpeedButton4TimeClick();
        QCOMPARE(Pickers(), Now());
        QVERIFY(Form6Time->Timer3->isActive());

        // A mouse click on the date picker alone is enough to stop the following.
        QTest::mouseClick(Form6Time->DatePickerRTC, Qt::LeftButton);
        QVERIFY(!Form6Time->Timer3->isActive());
    }

    void readShowsTheInstrumentsClock()
    {
        TimeOnInstrument window;
        SimInstrument& instrument = window.forms.sim->bus.InstrumentAt(0);
        // The instrument's clock is fixed, so the pickers can be compared with an exact moment.
        instrument.now = [] { return SimCivilSeconds(2031, 7, 4, 6, 7, 8); };
        mainForm1->SpeedButton4TimeClick();
        Form6Time->ButtonReadDClock->click();

        QCOMPARE(Pickers(), QDateTime(QDate(2031, 7, 4), QTime(6, 7, 8)));
        // A read stops the timer, so the instrument's time stays shown.
        QVERIFY(!Form6Time->Timer3->isActive());
        // The read sends one request only, "7".
        QCOMPARE(Describe(window.Sent()), QStringList{QStringLiteral("7")});
        QCOMPARE(window.Lines(),
                 QStringList{QStringLiteral("Чтение настроек из внутренних часов успешно выполнено")});
        // Reopening brings back the computer's time.
        Form6Time->close();
        mainForm1->SpeedButton4TimeClick();
        QCOMPARE(Pickers(), Now());
    }
};

QTEST_MAIN(TestConfiguratorTime)
#include "tst_configTime.moc"
