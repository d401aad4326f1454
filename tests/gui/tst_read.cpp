// The live readings window: its caption decides whether pressure is shown, its start button
// toggles the polling timer, its interval list sets the timer's interval.
#include "platform/Chart.h"
#include "platform/FormatSettings.h"
#include "monitor/device/Read.h"
#include "monitor/device/setting.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestRead : public QObject
{
    Q_OBJECT
    TFormSetting* setting = nullptr;

private slots:
    void initTestCase()
    {
        // The Russian format gives the comma separators the label texts below expect.
        FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
        // FormRead is a global object that the form's code reaches; it is created here and set
        // back to null in cleanupTestCase.
        FormRead = new TFormRead;
        // Timer2 of the settings form is the polling timer that the readings form starts and
        // stops.
        setting = new TFormSetting;
        setting->Timer1->stop(); // no main window here to scan for
    }
    void cleanupTestCase()
    {
        delete setting;
        // Nulling the global after the delete leaves no dangling pointer for anything run later.
        delete FormRead;
        FormRead = nullptr;
    }

    void pressureFollowsTheCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("pressure");
        // The series number after "№" decides: 261 hides pressure, while 262, 26 and a caption
        // with no number show it.
        QTest::addRow("series 261 has no barometer") << QStringLiteral("Мониторинг: № 261 1234") << false;
        QTest::addRow("series 262") << QStringLiteral("Мониторинг: № 262 1234") << true;
        QTest::addRow("series 26") << QStringLiteral("Мониторинг: № 26 1234") << true;
        QTest::addRow("no instrument") << QStringLiteral("Мониторинг:") << true;
    }
    void pressureFollowsTheCaption()
    {
        QFETCH(QString, caption);
        QFETCH(bool, pressure);
        // Each case first applies the opposite caption, so the check shows a change rather than a
        // state left by an earlier row.
        const QString opposite =
            pressure ? QStringLiteral("Мониторинг: № 261 1") : QStringLiteral("Мониторинг:");
        // Both FormShow and FormResize must apply the rule.
        for (const bool byShow : {false, true}) {
            FormRead->setWindowTitle(opposite);
            FormRead->ApplyPressureRule();
            FormRead->setWindowTitle(caption);
            if (byShow)
                FormRead->FormShow();
            else
                FormRead->FormResize();
            // Pressure shown means the panel, the third series and the right axis, all three
            // together.
            QCOMPARE(!FormRead->Panel3->isHidden(), pressure);
            QCOMPARE(FormRead->Series3->Active(), pressure);
            QCOMPARE(FormRead->ChartRead->RightAxis().visible, pressure);
        }
    }

    void startButtonTogglesPolling()
    {
        setting->Timer2->stop();
        // The first click starts polling and the second stops it, with the button text following
        // each time.
        FormRead->ButtonStartMonClick();
        QVERIFY(setting->Timer2->isActive());
        QCOMPARE(FormRead->ButtonStartMon->text(), QStringLiteral("Стоп"));
        FormRead->ButtonStartMonClick();
        QVERIFY(!setting->Timer2->isActive());
        QCOMPARE(FormRead->ButtonStartMon->text(), QStringLiteral("Старт"));
    }

    void registratorButtonStopsPolling()
    {
        FormRead->ButtonStartMonClick();
        // The registrator button stops polling that is running.
        FormRead->ButtonRegClick();
        QVERIFY(!setting->Timer2->isActive());
        QCOMPARE(FormRead->ButtonStartMon->text(), QStringLiteral("Старт"));
    }

    void intervalItemsSetThePollingInterval_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("ms");
        QTest::addRow("2 s") << 0 << 2000;
        QTest::addRow("1 min") << 4 << 60000;
        QTest::addRow("30 min, the item with two blanks") << 7 << 1800000;
        QTest::addRow("24 h") << 11 << 86400000;
    }
    void intervalItemsSetThePollingInterval()
    {
        QFETCH(int, item);
        QFETCH(int, ms);
        // The interval is set to 1 first, so the comparison shows the combo box changed it.
        setting->Timer2->setInterval(1);
        FormRead->ComboBoxInterval->setCurrentIndex(item);
        FormRead->ComboBoxIntervalChange();
        QCOMPARE(setting->Timer2->interval(), ms);
    }

    void noChosenIntervalKeepsTheTimer()
    {
        setting->Timer2->setInterval(1234);
        // Index -1 means no item is chosen, and the timer's interval is left as it was.
        FormRead->ComboBoxInterval->setCurrentIndex(-1);
        FormRead->ComboBoxIntervalChange();
        QCOMPARE(setting->Timer2->interval(), 1234);
        // Index 0 is set back for the tests that follow.
        FormRead->ComboBoxInterval->setCurrentIndex(0);
    }

    void valueLabelFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // One decimal, rounded, with no zero before the separator when the whole part is 0,
        // including after a minus sign.
        QTest::addRow("no leading zero") << 0.5 << QStringLiteral(",5");
        QTest::addRow("zero") << 0.0 << QStringLiteral(",0");
        QTest::addRow("negative below one") << -0.5 << QStringLiteral("-,5");
        QTest::addRow("rounded") << 23.46 << QStringLiteral("23,5");
        QTest::addRow("whole") << 100.0 << QStringLiteral("100,0");
    }
    void valueLabelFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatOneDecimal(value), text);
    }

    void valueLabelShowsThePointUnderTheMouse()
    {
        FormRead->resize(1000, 600);
        FormRead->Series2->Clear();
        FormRead->Series1->Clear();
        // Twenty equal values give flat lines, so the hit test reads the same value at any x.
        for (int i = 0; i < 20; ++i) {
            FormRead->Series2->Add(21.5, QString::number(i));
            FormRead->Series1->Add(45.0, QString::number(i));
        }
        // Rendering to an image lays the plot out, so PlotRect and Clicked give real positions.
        FormRead->ChartRead->ToImage(FormRead->ChartRead->size()); // lays the plot out
        const QRect plot = FormRead->ChartRead->PlotRect();
        QPoint hit(-1, -1);
        // The centre column is scanned from the top down to the first y that Series2 reports as a
        // hit.
        for (int y = plot.top(); y <= plot.bottom() && hit.x() < 0; ++y)
            if (FormRead->Series2->Clicked(plot.center().x(), y) >= 0)
                hit = QPoint(plot.center().x(), y);
        QVERIFY(hit.x() >= 0);
        FormRead->ChartReadMouseMove(hit.x(), hit.y());
        QCOMPARE(FormRead->LabelV->text(), QStringLiteral("t = 21,5 °C"));
        QVERIFY(!FormRead->LabelV->isHidden());
        // The label sits 5 pixels right of the point and 15 above it.
        QCOMPARE(FormRead->LabelV->pos(), QPoint(hit.x() + 5, hit.y() - 15));

        // Moving to a point away from the line hides the label and empties it.
        FormRead->ChartReadMouseMove(plot.left() + 1, plot.bottom() - 1);
        QVERIFY(FormRead->LabelV->isHidden());
        QVERIFY(FormRead->LabelV->text().isEmpty());
    }
};

QTEST_MAIN(TestRead)
#include "tst_read.moc"
