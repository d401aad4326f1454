// The logger and clock page on a simulated instrument.
#include "protocol/Encodings.h"
#include "tst_pagesSupport.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTimeEdit>
#include <QTimer>

class TestPagesLogger : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PinRussianLocale(); }

    // These are the page's values before any read: a 1 second interval, the first two record
    // options checked, and the limit fields in the comma format.
    void defaults()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        QCOMPARE(form.ComboBoxLogInterval->currentText(), QStringLiteral("1 секунда"));
        QCOMPARE(form.CheckListBoxOptionsRec->item(0)->checkState(), Qt::Checked);
        QCOMPARE(form.CheckListBoxOptionsRec->item(1)->checkState(), Qt::Checked);
        QCOMPARE(form.CheckListBoxOptionsRec->item(2)->checkState(), Qt::Unchecked);
        QCOMPARE(form.EditTLimitMin->text(), QStringLiteral("-29,5"));
        QCOMPARE(form.EditTLimitMax->text(), QStringLiteral("55,7"));
        QCOMPARE(form.EditRHLimitMin->text(), QStringLiteral("5,5"));
        QCOMPARE(form.EditRHLimitMax->text(), QStringLiteral("99,2"));
    }

    // Options value 5 has bits 0 and 2 set, so items 0 and 2 come out checked and item 1
    // unchecked. Limits are held in tenths, so -300 shows as "-30" and 992 as "99,2".
    void readShowsTheSettings()
    {
        PagesBench bench;
        bench.SetParam(parLogInterval, 6); // 5 minutes
        bench.SetParam(parLogOptions, 5);
        bench.SetParam(parTLimitMin, -300);
        bench.SetParam(parTLimitMax, EncodeTempLimit(557, false));
        bench.SetParam(parRHLimitMin, EncodeHumiLimit(55, false));
        bench.SetParam(parRHLimitMax, 992);
        TFormSetting& form = bench.Form();
        form.ButtonLogReadAllClick();
        QCOMPARE(form.ComboBoxLogInterval->currentText(), QStringLiteral("5 минут"));
        QCOMPARE(form.CheckListBoxOptionsRec->item(0)->checkState(), Qt::Checked);
        QCOMPARE(form.CheckListBoxOptionsRec->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(form.CheckListBoxOptionsRec->item(2)->checkState(), Qt::Checked);
        QCOMPARE(form.EditTLimitMin->text(), QStringLiteral("-30"));
        QCOMPARE(form.EditTLimitMax->text(), QStringLiteral("55,7"));
        QCOMPARE(form.EditRHLimitMin->text(), QStringLiteral("5,5"));
        QCOMPARE(form.EditRHLimitMax->text(), QStringLiteral("99,2"));
        std::vector<std::uint16_t> read;
        for (const Request& r : bench.Requests())
            read.push_back(r.param);
        // Each of the six parameters is read once, in this order, and a successful read adds no
        // message.
        QCOMPARE(read, (std::vector<std::uint16_t>{30, 31, 39, 36, 45, 42}));
        QVERIFY(bench.Messages().isEmpty());
    }

    void intervalCodeWithoutItemSelectsNothing()
    {
        PagesBench bench;
        bench.SetParam(parLogInterval, 3); // 10 seconds: the list has no such item
        bench.Form().ButtonLogReadAllClick();
        // An interval code with no list item clears the selection rather than keeping the default
        // one.
        QCOMPARE(bench.Form().ComboBoxLogInterval->currentIndex(), -1);
    }

    // One set-clock report is sent: byte 1 is the command, then seconds 3, minutes 5, hour 9, two
    // 7s for the 7th and for its weekday (a Sunday), month 1, and the year as its last two digits.
    void clockForASunday()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        form.DateTimePickerDate->setDate(QDate(2024, 1, 7));
        form.DateTimePickerTime->setTime(QTime(9, 5, 3));
        form.ButtonLogWriteAllClick();
        const std::vector<Request> requests = bench.Requests();
        QCOMPARE(requests.size(), std::size_t{1});
        const auto& b = requests[0].report.bytes;
        QCOMPARE(b[1], std::uint8_t{cmdSetClock});
        QCOMPARE((std::vector<int>{b[2], b[3], b[4], b[5], b[6], b[7], b[8]}),
                 (std::vector<int>{3, 5, 9, 7, 7, 1, 24}));
        QCOMPARE(bench.Messages(), QStringList{QStringLiteral("Запись времени в прибор успешно выполнена")});
    }

    void clockWithoutReply()
    {
        PagesBench bench;
        // A muted instrument never answers, so the clock write ends in the no-reply error message.
        bench.FailExchanges();
        bench.Form().ButtonLogWriteAllClick();
        QCOMPARE(bench.Messages(),
                 QStringList{QStringLiteral("ОШИБКА! Нет ответа от прибора (установка часов)")});
    }

    // Erasing sends only the one erase command with no reads around it, leaves the simulated log
    // empty and adds no message.
    void eraseIsOneCommand()
    {
        PagesBench bench;
        bench.SetLogBytes(4096);
        bench.Form().ButtonLogMemEraseClick();
        QCOMPARE(Commands(bench.Requests()), std::vector<std::uint8_t>{cmdEraseLog});
        QCOMPARE(bench.Param(parLogMemUsed), 0);
        QVERIFY(bench.Messages().isEmpty());
    }

    // The pickers copy the clock on each one-second tick until the user clicks into one. The tick
    // handler is called directly with a fixed time so that the copy can be checked at once.
    void pickersFollowTheClockUntilTouched()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        QVERIFY(form.TimerDateTime->isActive());
        QCOMPARE(form.TimerDateTime->interval(), 1000);
        Clock::SetNow([] { return QDateTime(QDate(2025, 3, 4), QTime(10, 11, 12)); });
        form.TimerDateTimeTimer();
        QCOMPARE(form.DateTimePickerDate->date(), QDate(2025, 3, 4));
        QCOMPARE(form.DateTimePickerTime->time(), QTime(10, 11, 12));
        QVERIFY(form.TimerDateTime->isActive());

        // The click reaches the date editor only once controls are enabled and the page control is
        // shown. It stops the timer and leaves the date as it was copied.
        form.EnableControls();
        form.PageControl->show();
        QTest::mouseClick(form.DateTimePickerDate->findChild<QLineEdit*>(), Qt::LeftButton);
        QVERIFY(!form.TimerDateTime->isActive());
        QCOMPARE(form.DateTimePickerDate->date(), QDate(2025, 3, 4));
    }

    // Any change to the time picker stops the following, even a change made through setTime.
    void userChangeStopsFollowing()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        form.DateTimePickerTime->setTime(QTime(1, 2, 3));
        QVERIFY(!form.TimerDateTime->isActive());
    }
};

QTEST_MAIN(TestPagesLogger)
#include "tst_pagesLogger.moc"
