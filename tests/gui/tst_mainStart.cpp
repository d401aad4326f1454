// The main window's start, its settings across a close, the menu switches, the tray and the
// service keys.
#include "platform/Application.h"
#include "platform/Chart.h"
#include "platform/GlobalHotKeys.h"
#include "GuiTestSupport.h"
#include "platform/IniFile.h"
#include "monitor/device/Read.h"
#include "platform/StringGrid.h"
#include "platform/TrayIcon.h"
#include "monitor/device/setting.h"
#include "monitor/reports/statistic.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <csignal>

using GuiTest::MonitorForms;

class TestMainStart : public QObject
{
    Q_OBJECT
private slots:
    void startsFromSettings_data();
    void startsFromSettings();
    void sourceSwitchEmptiesTables();
    void statisticsNeedsTwoDataRows_data();
    void statisticsNeedsTwoDataRows();
    void hidesToTrayAtStartAndComesBack();
    void readAtStartToggleCancelsPendingRead();
    void menuSwitchesAndIntervalSurviveRestart();
    void savesEveryKeyOnClose();
    void failedSaveIsReportedOnce();
    void terminationSignalClosesTheWindow_data();
    void terminationSignalClosesTheWindow();
    void serviceKeys();
};

// An empty ini string is the "no settings file" row, and it expects combo index 0. With startMode
// 0 the read button reads "Прочитать" and the interval controls are hidden. With startMode 1 it
// reads "Старт" and they are shown. The interval column is the combo index expected from
// IntervalReq.
void TestMainStart::startsFromSettings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("intervalShown");
    QTest::addColumn<int>("interval");
    QTest::addRow("no settings file") << QString() << "Прочитать" << false << 0;
    QTest::addRow("memory source") << "[Start]\nstartMode=0\n[IR]\nIntervalReq=4\n"
                                   << "Прочитать" << false << 4;
    QTest::addRow("current measurements") << "[Start]\nstartMode=1\n[IR]\nIntervalReq=10\n"
                                          << "Старт" << true << 10;
}

// Title, size and centring are fixed in every row. The read button starts disabled, and Chart,
// ComboBox2 and PanelSystem start hidden whatever the start mode.
void TestMainStart::startsFromSettings()
{
    QFETCH(QString, ini);
    QFETCH(QString, button);
    QFETCH(bool, intervalShown);
    QFETCH(int, interval);
    MonitorForms forms(ini);
    FormMain->show();
    QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9"));
    QCOMPARE(FormMain->size(), QSize(1326, 694));
    // Centred before the window manager adds its frame, so the frame may shift it a little.
    const QPoint offCentre = FormMain->geometry().center() - FormMain->screen()->availableGeometry().center();
    // manhattanLength adds |x| and |y|, so an offset of (5,3) gives 8 and still passes. On failure
    // the message prints both parts.
    QVERIFY2(offCentre.manhattanLength() <= 8,
             qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QCOMPARE(FormMain->ButtonRead->text(), button);
    QCOMPARE(FormMain->ComboBoxInterval->isVisible(), intervalShown);
    QCOMPARE(FormMain->LabelInterval->isVisible(), intervalShown);
    QCOMPARE(FormMain->ComboBoxInterval->currentIndex(), interval);
    QVERIFY(!FormMain->ButtonRead->isEnabled());
    QVERIFY(!FormMain->Chart->isVisible());
    QVERIFY(!FormMain->ComboBox2->isVisible());
    QVERIFY(!FormMain->PanelSystem->isVisible());
}

// Loads a log first so there is data for the source switch to clear, then switches to current
// measurements and back.
void TestMainStart::sourceSwitchEmptiesTables()
{
    MonitorForms forms("[Log]\nBlocks=1\n");
    FormMain->show();
    // Set before Load, so the answer is already in place if the load asks for a block choice under
    // Blocks=1.
    GuiTest::AnswerBlockChoice(-1);
    // Four records 60 apart; the filtered grid then holds the header plus 4 rows, which is 5.
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), GuiTest::Series(4, GuiTest::FixedNow(), 60)));
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 5);
    QVERIFY(FormMain->ComboBox2->isVisible());

    // The test calls the change handler itself right after setting the index.
    FormMain->ComboBoxSourceData->setCurrentIndex(1);
    FormMain->ComboBoxSourceDataChange();
    QCOMPARE(FormMain->ButtonRead->text(), QStringLiteral("Старт"));
    QVERIFY(!FormMain->ComboBox2->isVisible());
    QVERIFY(!FormMain->LabelBlocks->isVisible());
    // Emptied as a load empties them: the header and one blank row.
    QCOMPARE(FormMain->StringGrid->RowCount(), 2);
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 2);
    QCOMPARE(FormMain->StringGrid->Cells(0, 1), QString());
    QCOMPARE(FormMain->SeriesT->Count(), 0);
    // The switch is also written to ini.startMode: index 1 gives 1, the same value that the
    // "current measurements" row of startsFromSettings reads at start.
    QCOMPARE(ini.startMode, 1);

    // Going back to the memory source leaves the tables at 2 rows, so the earlier load does not
    // come back.
    FormMain->ComboBoxSourceData->setCurrentIndex(0);
    FormMain->ComboBoxSourceDataChange();
    QCOMPARE(FormMain->ButtonRead->text(), QStringLiteral("Прочитать"));
    QVERIFY(!FormMain->ComboBoxInterval->isVisible());
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 2);
}

void TestMainStart::statisticsNeedsTwoDataRows_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("opens");
    QTest::addRow("one data row") << 1 << false;
    QTest::addRow("two data rows") << 2 << true;
}

// N9Click toggles the statistics form. The second click closes it if it opened and leaves it
// hidden if it did not.
void TestMainStart::statisticsNeedsTwoDataRows()
{
    QFETCH(int, records);
    QFETCH(bool, opens);
    MonitorForms forms;
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), GuiTest::Series(records, GuiTest::FixedNow(), 60)));
    FormMain->N9Click();
    QCOMPARE(FormStatistic->isVisible(), opens);
    FormMain->N9Click();
    QVERIFY(!FormStatistic->isVisible());
}

void TestMainStart::hidesToTrayAtStartAndComesBack()
{
    MonitorForms forms("[Start]\nstartTray=1\n");
    FormMain->show();
    // The timer handler is called directly instead of waiting for it. After one run the timer must
    // be stopped so the window is not hidden again.
    FormMain->TimerStartTimer();
    QVERIFY(!FormMain->TimerStart->isActive());
    QVERIFY(FormMain->TrayIcon->Visible());
    // The tray icon object reports Visible either way. Without a system tray the window is
    // minimized instead of hidden.
    if (TrayIcon::Available())
        QVERIFY(!FormMain->isVisible());
    else
        QVERIFY(FormMain->isMinimized());

    FormMain->TrayIconClick();
    QVERIFY(!FormMain->TrayIcon->Visible());
    QVERIFY(FormMain->isVisible());
    QVERIFY(!FormMain->isMinimized());
}

void TestMainStart::readAtStartToggleCancelsPendingRead()
{
    MonitorForms forms;
    // autoStartPending is set before each pass, so checking and unchecking each have to clear it
    // as well as storing ini.startAuto.
    for (bool checked : {true, false}) {
        autoStartPending = true;
        FormMain->N14startAuto->setChecked(checked);
        FormMain->N14startAutoClick();
        QCOMPARE(ini.startAuto, checked);
        QVERIFY(!autoStartPending);
    }
}

void TestMainStart::menuSwitchesAndIntervalSurviveRestart()
{
    MonitorForms forms;
    // Index 10 is the "1 час" entry; 3600000 ms is 60 × 60 × 1000.
    FormMain->ComboBoxInterval->setCurrentIndex(10); // "1 час"
    FormMain->ComboBoxIntervalChange();
    QCOMPARE(FormSetting->Timer2->interval(), 3600000);
    for (QAction* item : {FormMain->N13startTray, FormMain->N14loger, FormMain->N1231})
        item->trigger(); // checkable items: each toggles on and calls its handler
    // isVisibleTo is used because FormMain is never shown in this test, so plain isVisible would
    // stay false.
    QVERIFY(FormMain->ComboBox2->isVisibleTo(FormMain));

    // After Restart the combo index, its text, the three checked items and the matching ini flags
    // must all come back.
    forms.Restart();
    QCOMPARE(FormMain->ComboBoxInterval->currentIndex(), 10);
    QCOMPARE(FormMain->ComboBoxInterval->currentText(), QStringLiteral("1 час"));
    QVERIFY(FormMain->N13startTray->isChecked());
    QVERIFY(FormMain->N14loger->isChecked());
    QVERIFY(FormMain->N1231->isChecked());
    QVERIFY(ini.startTray && ini.logFile && ini.logBlocks);
}

// No settings file exists before the close, so everything read back was written by the close
// itself.
void TestMainStart::savesEveryKeyOnClose()
{
    MonitorForms forms;
    QVERIFY(!QFile::exists(forms.settingsPath));
    FormMain->close();
    QVERIFY(Dialogs::ShownMessages().isEmpty());
    IniFile saved(forms.settingsPath);
    QVERIFY(saved.Load());
    // The fallbacks 0 and 7 differ from the expected values, so a key missing from the file fails
    // the check instead of passing by default.
    QCOMPARE(saved.ReadInteger("GraphSet", "tMin", 0), -30);
    QCOMPARE(saved.ReadString("GraphSet", "nOR", {}), QStringLiteral("Давление, кПа / Влажность аб., г/м3"));
    QCOMPARE(saved.ReadInteger("UM", "mmHg", 7), 0);
}

void TestMainStart::failedSaveIsReportedOnce()
{
    QTemporaryDir dir;
    // A settings path below a plain file can never be written, whoever runs the test.
    const QString blocker = dir.filePath("blocker");
    MonitorForms::WriteText(blocker, "x");
    // The path's parent is the plain file "blocker", so the save cannot succeed.
    const QString path = blocker + "/qarl64.dip";
    // Test mode lets Registered report which hot keys are held.
    GlobalHotKeys::SetTestMode(true);
    MonitorForms forms({}, path);
    QVERIFY(FormMain->HotKeys->Registered(15));
    // Closing twice must still show only one message.
    FormMain->close();
    FormMain->close();
    const QStringList shown = Dialogs::ShownMessages();
    QCOMPARE(shown, QStringList{QStringLiteral("Ошибка: ") + SettingsSaveFailureText(*iniFile)});
    // The failure text names the path exactly once.
    QCOMPARE(shown.first().count(path), 1);
    QVERIFY(!FormMain->isVisible());
    // All three service hot keys are released even though the save failed.
    for (int id : {15, 14, 13})
        QVERIFY(!FormMain->HotKeys->Registered(id));
    GlobalHotKeys::SetTestMode(false);
}

void TestMainStart::terminationSignalClosesTheWindow_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("inTheTray");
    QTest::addRow("SIGTERM") << SIGTERM << false;
    QTest::addRow("SIGINT") << SIGINT << false;
    QTest::addRow("SIGTERM while in the tray") << SIGTERM << true;
}

void TestMainStart::terminationSignalClosesTheWindow()
{
    QFETCH(int, signal);
    QFETCH(bool, inTheTray);
    GlobalHotKeys::SetTestMode(true);
    MonitorForms forms;
    // Installed on FormMain before any signal is raised.
    new TerminationSignals(FormMain);
    FormMain->show();
    // Turns startTray on, so the saved file can show that the signal-driven close wrote the
    // settings.
    FormMain->N13startTray->trigger();
    if (inTheTray) {
        // Forcing the tray to count as available makes the minimize button go to the tray.
        // Resetting to nullopt restores the real availability for later code.
        TrayIcon::SetAvailableOverride(true);
        FormMain->ButtonMinimizeClick();
        TrayIcon::SetAvailableOverride(std::nullopt);
    }
    QVERIFY(FormMain->HotKeys->Registered(15));

    // raise returns 0 when the signal was sent. The close runs later, so QTRY_VERIFY keeps the
    // event loop running until hot key 15 is released.
    QCOMPARE(raise(signal), 0);
    QTRY_VERIFY(!FormMain->HotKeys->Registered(15));
    QVERIFY(!FormMain->isVisible());
    IniFile saved(forms.settingsPath);
    QVERIFY(saved.Load());
    QCOMPARE(saved.ReadInteger("Start", "startTray", 0), 1);
    GlobalHotKeys::SetTestMode(false);
}

// Hot key 15 toggles PanelSystem between shown at (10,40) and hidden at (500,500). Key 14 toggles
// the TabSheet3 page of the settings form. Key 13 toggles whether ButtonReg is enabled.
void TestMainStart::serviceKeys()
{
    MonitorForms forms;
    FormMain->show();
    FormMain->HotKeys->Trigger(15);
    QVERIFY(FormMain->PanelSystem->isVisible());
    QCOMPARE(FormMain->PanelSystem->pos(), QPoint(10, 40));
    FormMain->HotKeys->Trigger(15);
    QVERIFY(!FormMain->PanelSystem->isVisible());
    QCOMPARE(FormMain->PanelSystem->pos(), QPoint(500, 500));

    // Compared with the state before the key, not a fixed value, so the test does not depend on
    // the page's starting state.
    const bool pagesBefore = FormSetting->TabSheet3TabVisible();
    FormMain->HotKeys->Trigger(14);
    QCOMPARE(FormSetting->TabSheet3TabVisible(), !pagesBefore);
    FormMain->HotKeys->Trigger(14);
    QCOMPARE(FormSetting->TabSheet3TabVisible(), pagesBefore);

    QPushButton* reg = FormRead->ButtonReg;
    // Starts from disabled, so three presses must give enabled, disabled, enabled.
    reg->setEnabled(false);
    FormMain->HotKeys->Trigger(13);
    QVERIFY(reg->isEnabled());
    FormMain->HotKeys->Trigger(13);
    QVERIFY(!reg->isEnabled());
    FormMain->HotKeys->Trigger(13);
    QVERIFY(reg->isEnabled());
}

QTEST_MAIN(TestMainStart)
#include "tst_mainStart.moc"
