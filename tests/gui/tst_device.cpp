// The one-second scan: the device table, the selection across unplugs, the captions and enabled
// states it writes into the other windows, the automatic read, and the handles it keeps.
#include "../fixtures/LogFixtures.h"
#include "monitor/core/BlocksData.h"
#include "platform/StringGrid.h"
#include "tst_deviceFixture.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {
// Collects the device box's item texts in display order, so a test can compare the whole list in
// one check; an empty box gives an empty list.
QStringList BoxItems()
{
    QStringList items;
    for (int i = 0; i < FormMain->ComboBoxDevices->count(); ++i)
        items << FormMain->ComboBoxDevices->itemText(i);
    return items;
}

// "Старт" of current measurements, as the user starts them.
void StartMeasuring()
{
    // The source box index is set first, then its change handler is called, then the read button
    // is clicked. Later tests treat index 1 as current measurements, so the click here starts
    // them.
    FormMain->ComboBoxSourceData->setCurrentIndex(1);
    FormMain->ComboBoxSourceDataChange();
    FormMain->ButtonReadClick();
}

// Only the end of each line is matched, " -> " followed by the text, so any prefix a message line
// carries is ignored. The first match returns true; an empty list returns false.
bool MessageListHas(const QString& text)
{
    for (int i = 0; i < FormSetting->ListBox1->count(); ++i)
        if (FormSetting->ListBox1->item(i)->text().endsWith(QStringLiteral(" -> ") + text))
            return true;
    return false;
}
} // namespace

// Each slot builds its own DeviceForms with a simulated bus, creates the windows and then drives
// scans by hand. Every test therefore starts from fresh fixture state and checks what the
// one-second scan writes into the windows.
class TestDevice : public QObject
{
    Q_OBJECT

private slots:
    void oneInstrumentIsNamedSelectedThenFound()
    {
        DeviceForms forms;
        forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        forms.Create();

        forms.Scan(); // no selection yet: entry 0 becomes the selection, the handle follows next scan
        // With one instrument plugged in, the box holds exactly one label, and the first scan
        // takes that entry's series and number as the selection.
        QCOMPARE(BoxItems(), QStringList{QStringLiteral("серия 261 номер 1234")});
        QCOMPARE(devices.SelectedSeries(), std::uint16_t(261));
        QCOMPARE(devices.SelectedNumber(), QStringLiteral("1234"));
        // After the first scan the handle is still invalid, so the main title stays bare and
        // monitoring cannot be started yet.
        QCOMPARE(devices.SelectedHandle(), InvalidHandle);
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9"));
        QVERIFY(!FormRead->ButtonStartMon->isEnabled());

        // The second scan finds the selected instrument and opens it. Both window titles then name
        // it, and registration, monitoring and read become enabled.
        forms.Scan();
        QVERIFY(devices.SelectedHandle() != InvalidHandle);
        QCOMPARE(FormMain->ComboBoxDevices->currentIndex(), 0);
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9 (№261 1234)"));
        QCOMPARE(FormRead->windowTitle(), QStringLiteral("Мониторинг: № 261 1234"));
        QVERIFY(FormRead->ButtonReg->isEnabled());
        QVERIFY(FormRead->ButtonStartMon->isEnabled());
        QVERIFY(FormMain->ButtonRead->isEnabled());
    }

    void messageListKeepsOnlyRecentLines()
    {
        DeviceForms forms;
        forms.Create();
        for (int i = 0; i < 1005; ++i)
            AddLogMessage(QStringLiteral("line %1").arg(i));
        QCOMPARE(FormSetting->ListBox1->count(), 1000);
        QVERIFY(FormSetting->ListBox1->item(999)->text().endsWith(QStringLiteral(" -> line 1004")));
        QCOMPARE(FormSetting->ListBox1->currentRow(), 999);
    }

    void automaticReadHappensOnceWhenAsked_data()
    {
        // Two rows: with the auto-start option on, four scans lead to exactly one read; with it
        // off, they lead to none.
        QTest::addColumn<bool>("startAuto");
        QTest::addColumn<int>("reads");
        QTest::addRow("option on") << true << 1;
        QTest::addRow("option off") << false << 0;
    }
    void automaticReadHappensOnceWhenAsked()
    {
        QFETCH(bool, startAuto);
        QFETCH(int, reads);
        DeviceForms forms;
        forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        forms.Create();
        FormMain->N14startAuto->setChecked(startAuto);
        // Every read of either source starts with the alarm levels, parameter 39 first.
        forms.Scan(4);
        // Requests for parTLimitMin to instrument 0 stand for reads. With the option on, four
        // scans still produce only one, so the automatic read is not repeated on each scan.
        QCOMPARE(forms.RequestCount(0, cmdReadParam, parTLimitMin), reads);
        // When the option is on, the pending flag must be cleared once the read has been sent;
        // when it is off, the flag is not checked.
        QVERIFY(!autoStartPending || !startAuto);
    }

    void automaticReadWaitsForALoad()
    {
        DeviceForms forms;
        forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        forms.Create();
        FormMain->N14startAuto->setChecked(true);
        // The dialog object lives until the end of the test, because the load needs it while it
        // runs.
        const TForm1 blockDialog; // the load lists its blocks there
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("data.log"));
        // The log written for the load holds one record followed by an end marker.
        QVERIFY(WriteLogFile(log, LogBytes({MakeRecord({}), EndMarkerRecord()})));
        forms.Scan();
        FormMain->OpenDataFile(log); // the load runs until its tick; its block dialog would be open meanwhile
        forms.Scan(2);
        // Two scans during the load send no read request. The automatic start stays pending and
        // the read button stays disabled.
        QCOMPARE(forms.RequestCount(0, cmdReadParam, parTLimitMin), 0);
        QVERIFY(autoStartPending);
        QVERIFY(!FormMain->ButtonRead->isEnabled());

        // Calling the load timer handler directly finishes the load; after that the grid reports 3
        // rows.
        FormMain->TimerLoadTimer();
        QCOMPARE(FormMain->StringGrid->RowCount(), 3);
        // The first scan after the load sends the one pending read and clears the flag.
        forms.Scan();
        QCOMPARE(forms.RequestCount(0, cmdReadParam, parTLimitMin), 1); // the read comes after the load
        QVERIFY(!autoStartPending);
    }

    void scanPauseLeavesTheWindowResponsive()
    {
        DeviceForms forms;
        forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        forms.Create();
        forms.Scan(); // the selection is made; the next scan finds it and pauses
        // The clock tick is read before and after the scan step. Equal values mean the handler
        // returned without sleeping, and the 500 ms wait is left to a single-shot timer instead.
        const std::int64_t tick = Clock::TickMs();
        FormSetting->Timer1Timer();
        QCOMPARE(Clock::TickMs(), tick); // nothing held the thread
        QVERIFY(FormSetting->TimerScanPause->isActive());
        QVERIFY(FormSetting->TimerScanPause->isSingleShot());
        QCOMPARE(FormSetting->TimerScanPause->interval(), 500);
        // The scan timer is stopped for the whole pause. The title is still bare because the rest
        // of the scan has not run yet.
        QVERIFY(!FormSetting->Timer1->isActive()); // no other scan starts within the pause
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9"));

        QCoreApplication::processEvents(); // the window handles its events meanwhile
        QVERIFY(FormSetting->TimerScanPause->isActive());
        // The pause timer is stopped and its handler is called directly, so the test does not
        // wait. The scan then finishes: it writes the title, enables read and restarts the scan
        // timer.
        FormSetting->TimerScanPause->stop();
        FormSetting->TimerScanPauseTimer(); // the pause is over: the scan goes on in its order
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9 (№261 1234)"));
        QVERIFY(FormMain->ButtonRead->isEnabled());
        QVERIFY(FormSetting->Timer1->isActive());
    }

    void slowReplyDuringAScanKeepsMeasuring()
    {
        DeviceForms forms;
        SimInstrument& instrument = forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        forms.Create();
        // Two scans select and open the instrument before measurements are started.
        forms.Scan(2);
        StartMeasuring();
        QVERIFY(FormMain->Measuring());
        QVERIFY(FormSetting->Timer2->isActive());

        int requests = 0; // the scan's first request, the identity's parameter 110, is answered 1.5 s late
        // The counter is captured by reference. Only the first request of this scan gets 1500 ms
        // latency; every later request gets 0.
        forms.sim->bus.beforeRequest = [&] { instrument.latencyMs = ++requests == 1 ? 1500 : 0; };
        forms.Scan();
        // The hook is replaced with one that does nothing, so no later request touches the local
        // counter.
        forms.sim->bus.beforeRequest = [] {};
        // Despite the late reply, the scan keeps the entry and its handle, the measuring state
        // with its "Стоп" caption, the polling timer and the disabled source box, and it shows no
        // message box.
        QCOMPARE(BoxItems(), QStringList{QStringLiteral("серия 261 номер 1234")});
        QVERIFY(devices.SelectedHandle() != InvalidHandle);
        QCOMPARE(FormSetting->EditDeviceNumber->text(), QStringLiteral("1234")); // not the late reply
        QVERIFY(FormMain->Measuring());
        QCOMPARE(FormMain->ButtonRead->text(), QStringLiteral("Стоп"));
        QVERIFY(FormSetting->Timer2->isActive());
        QVERIFY(!FormMain->ComboBoxSourceData->isEnabled());
        QVERIFY(Dialogs::ShownMessages().isEmpty());
    }

    void instrumentGoneEndsMeasuringInTheWindow_data()
    {
        QTest::addColumn<QString>("otherSerial"); // empty: no other instrument
        QTest::addColumn<int>("otherNumber");
        QTest::addColumn<int>("otherDigit");
        // A second instrument with a different series and number, and digit 0.
        QTest::addRow("the selected of two") << "280002" << 2222 << 0;
        // Numbers never set or set back: the same label, yet another instrument.
        QTest::addRow("another of equal series and number") << "1A0099" << 1234 << 1;
        // An empty serial means only the selected instrument is plugged in.
        QTest::addRow("the only one") << "" << 0 << 0;
    }
    void instrumentGoneEndsMeasuringInTheWindow()
    {
        QFETCH(QString, otherSerial);
        QFETCH(int, otherNumber);
        QFETCH(int, otherDigit);
        const bool another = !otherSerial.isEmpty();
        DeviceForms forms;
        forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        if (another)
            forms.sim->bus.AddInstrument(otherSerial.toStdWString(), otherNumber, otherDigit);
        forms.Create();
        forms.Scan(2);
        QCOMPARE(BoxItems().size(), another ? 2 : 1);
        StartMeasuring();
        // Index 0, the measured instrument, is unplugged. Requests to index 1 are counted before
        // the scan, so the later check sees only this scan's requests.
        forms.sim->bus.Unplug(0);
        const std::size_t otherBefore = another ? forms.sim->bus.RequestsTo(1).size() : 0;
        forms.Scan();
        // This scan ends measuring: the caption is back to "Старт", the polling timer is stopped,
        // and exactly one message box names the gone instrument.
        QVERIFY(!FormMain->Measuring());
        QCOMPARE(FormMain->ButtonRead->text(), QStringLiteral("Старт"));
        QVERIFY(!FormSetting->Timer2->isActive());
        QCOMPARE(Dialogs::ShownMessages().size(), 1);
        QVERIFY(Dialogs::ShownMessages().first().startsWith(
            QStringLiteral("Текущие измерения: Прибор №261 1234 отключён или не отвечает")));
        QVERIFY(FormMain->ComboBoxDevices->isEnabled());
        QCOMPARE(FormMain->ComboBoxSourceData->isEnabled(), another); // no instrument: nothing to read
        if (another) // the other instrument was asked who it is, and nothing else
            QCOMPARE(forms.sim->bus.RequestsTo(1).size(), otherBefore + 2);

        // With no other instrument, the same one is plugged in again; otherwise the remaining
        // instrument is used.
        if (!another)
            forms.sim->bus.AddInstrument(L"1A0042", 1234, 1); // plugged in again
        // Two scans, one to select and one to open. After them, read and both boxes are enabled,
        // the polling timer stays off, and no second message box has appeared.
        forms.Scan(2);
        QVERIFY(FormMain->ButtonRead->isEnabled());
        QVERIFY(FormMain->ComboBoxDevices->isEnabled());
        QVERIFY(FormMain->ComboBoxSourceData->isEnabled());
        QVERIFY(!FormSetting->Timer2->isActive());
        QCOMPARE(Dialogs::ShownMessages().size(), 1);
    }

    void withoutTheLibraryNothingIsFound()
    {
        DeviceForms forms;
        // The simulated bus is dropped and a library name that cannot load is set, so window
        // creation takes the real load path. The name is cleared right after Create.
        forms.sim.reset();
        HidLink::SetLibraryNameForTest("libzef-no-such-library.so.0");
        forms.Create();
        HidLink::SetLibraryNameForTest({});
        QVERIFY(
            MessageListHas(QStringLiteral("Не удалось загрузить библиотеку HID (libhidapi-hidraw.so.0)")));
        QVERIFY(MessageListHas(QStringLiteral("Не найдены одна или несколько функций библиотеки HID")));
        // Both failures are logged, and msgCount matches the number of rows in the message list.
        QCOMPARE(msgCount, std::uint16_t(FormSetting->ListBox1->count()));
        // Without the library, two scans find no device, the box stays empty and read stays
        // disabled.
        forms.Scan(2);
        QCOMPARE(devices.Count(), 0);
        QVERIFY(BoxItems().isEmpty());
        QVERIFY(!FormMain->ButtonRead->isEnabled());
    }

    // A silent instrument left plugged in stays selected (a slow moment is no unplug), but no scan
    // waits for it longer than one reply wait, and a service page's read ends at its first failure.
    void silentInstrumentHoldsEachScanOneReplyWaitAtMost()
    {
        DeviceForms forms;
        SimBus& bus = forms.sim->bus;
        SimInstrument& silent = bus.AddInstrument(L"1A0042", 1234, 1);
        bus.AddInstrument(L"280002", 2222);
        forms.Create();
        forms.Scan(2);
        // Muting happens after two scans, so the silent instrument is already selected and opened.
        silent.mute = true;
        for (int scan = 0; scan < 4; ++scan) {
            // sleep only advances the virtual clock, so each scan's duration is measured in
            // virtual milliseconds.
            bus.sleep(1000); // the next scan starts a second after the one before ended
            const std::int64_t started = bus.virtualNowMs;
            forms.Scan();
            // The answering one takes its few milliseconds.
            QVERIFY2(
                bus.virtualNowMs - started <= 1000 + 10 * SimDefaultLatencyMs,
                qPrintable(QStringLiteral("scan %1 held %2 ms").arg(scan).arg(bus.virtualNowMs - started)));
            // Through all four scans the silent instrument stays selected.
            QCOMPARE(devices.SelectedNumber(), QStringLiteral("1234"));
        }

        const std::size_t requests = bus.RequestsTo(0).size();
        const std::int64_t started = bus.virtualNowMs;
        // The service page's read-all on the silent instrument takes at most 1000 ms and adds
        // exactly one request, so it stops at its first failure.
        FormSetting->ButtonTempReadAllClick();
        QVERIFY(bus.virtualNowMs - started <= 1000);
        QCOMPARE(bus.RequestsTo(0).size(), requests + 1);
        const QString last = FormSetting->ListBox1->item(FormSetting->ListBox1->count() - 1)->text();
        QVERIFY2(last.contains(QStringLiteral(" -> ОШИБКА! Нет ответа от прибора (чтение параметра ")),
                 qPrintable(last));
        QVERIFY(MessageListHas(QStringLiteral(
            "Прибор серии 261 номер 1234 не ответил (ответ не получен за 1000 мс), но остаётся в списке")));
        // No message line may contain a Latin letter.
        for (int i = 0; i < FormSetting->ListBox1->count(); ++i) {
            const QString line = FormSetting->ListBox1->item(i)->text();
            QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(line));
        }
    }

    void selectionFollowsUnplugAndReplug()
    {
        DeviceForms forms;
        SimBus& bus = forms.sim->bus;
        bus.AddInstrument(L"1A0001", 1111, 1);
        bus.AddInstrument(L"280002", 2222);
        forms.Create();
        forms.Scan();
        QCOMPARE(BoxItems(), (QStringList{QStringLiteral("серия 261 номер 1111"),
                                          QStringLiteral("серия 40 номер 2222")}));
        // After the index is set, the change handler is called directly, just as the user's pick
        // would cause.
        FormMain->ComboBoxDevices->setCurrentIndex(1); // the user picks the second one
        FormMain->ComboBoxDevicesChange();
        forms.Scan();
        QCOMPARE(FormMain->ComboBoxDevices->currentIndex(), 1);
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9 (№40 2222)"));
        // The polling timer is started by hand so the unplug below can show that it gets stopped.
        FormSetting->Timer2->start();

        // Index 1, the selected instrument, is unplugged. The selection falls back to entry 0
        // without a handle, polling stops, and read, N8 and monitoring are disabled.
        bus.Unplug(1);
        forms.Scan();
        QCOMPARE(BoxItems(), QStringList{QStringLiteral("серия 261 номер 1111")});
        QCOMPARE(devices.SelectedNumber(), QStringLiteral("1111"));
        QCOMPARE(devices.SelectedHandle(), InvalidHandle);
        QVERIFY(!FormSetting->Timer2->isActive());
        QVERIFY(!FormMain->ButtonRead->isEnabled());
        QVERIFY(!FormMain->N8->isEnabled());
        QVERIFY(!FormRead->ButtonStartMon->isEnabled());
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9"));

        // After the replug the box has two items again, but the selection stays on index 0 and
        // 1111 rather than returning to 2222.
        bus.AddInstrument(L"280002", 2222); // plugged in again
        forms.Scan();
        QCOMPARE(BoxItems().size(), 2);
        QCOMPARE(FormMain->ComboBoxDevices->currentIndex(), 0);
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9 (№261 1111)"));
        QVERIFY(FormMain->ButtonRead->isEnabled());
    }

    void boxIsRebuiltWhenAnItemTextDiffers()
    {
        DeviceForms forms;
        SimBus& bus = forms.sim->bus;
        bus.AddInstrument(L"1A0001", 1111, 1);
        bus.AddInstrument(L"280002", 2222);
        forms.Create();
        forms.Scan(2);
        bus.Unplug(1);
        // The box is compared item by item, not only by count. The second label becomes number
        // 3333, and index 0 stays current.
        bus.AddInstrument(L"280003", 3333); // swapped between two scans: the count stays 2
        forms.Scan();
        QCOMPARE(BoxItems(), (QStringList{QStringLiteral("серия 261 номер 1111"),
                                          QStringLiteral("серия 40 номер 3333")}));
        QCOMPARE(FormMain->ComboBoxDevices->currentIndex(), 0);
    }

    void lastInstrumentGoneStopsPollingAndTheLink()
    {
        DeviceForms forms;
        forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        forms.Create();
        forms.Scan(2);
        // Starting monitoring runs the polling timer that the unplug below must stop.
        FormRead->ButtonStartMonClick();
        QVERIFY(FormSetting->Timer2->isActive());

        // Unplugging the only instrument empties the table and invalidates the handle. It also
        // stops polling, resets the monitoring caption to "Старт", disables registration,
        // monitoring and read, empties the box and clears the title.
        forms.sim->bus.Unplug(0);
        forms.Scan();
        QCOMPARE(devices.Count(), 0);
        QCOMPARE(devices.SelectedHandle(), InvalidHandle);
        QVERIFY(!FormSetting->Timer2->isActive());
        QVERIFY(!FormRead->ButtonReg->isEnabled());
        QVERIFY(!FormRead->ButtonStartMon->isEnabled());
        QCOMPARE(FormRead->ButtonStartMon->text(), QStringLiteral("Старт"));
        QVERIFY(BoxItems().isEmpty());
        QVERIFY(!FormMain->ButtonRead->isEnabled());
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("ZEF USB Монитор v1.5.9"));

        // A reading asked for now goes nowhere near the bus.
        const auto sent = forms.sim->bus.RequestsTo(0).size();
        // The call does not restart the polling timer either.
        ReadCurrentMeasurement();
        QCOMPARE(forms.sim->bus.RequestsTo(0).size(), sent);
        QVERIFY(!FormSetting->Timer2->isActive());
    }

    void onlyTheLatestTableHoldsHandles()
    {
        DeviceForms forms;
        SimBus& bus = forms.sim->bus;
        // Two devices that are not instruments come first, so the two instruments sit at indices 2
        // and 3.
        bus.AddOtherDevice(0x1234, 0x0001);
        bus.AddOtherDevice(0x1234, 0x0002);
        bus.AddInstrument(L"1A0001", 1111, 1);
        bus.AddInstrument(L"280002", 2222);
        forms.Create();
        forms.Scan(5);
        // Only the two instruments are counted, and each of them holds one open handle.
        QCOMPARE(devices.Count(), 2);
        QCOMPARE(bus.OpenHandleCount(), 2);
        // Index 3, the second instrument, is unplugged. The next scan's table leaves one open
        // handle, so the gone entry's handle has been closed.
        bus.Unplug(3);
        forms.Scan();
        QCOMPARE(bus.OpenHandleCount(), 1);
    }

    void measuringKeepsSourceAndDeviceBoxesDisabled()
    {
        DeviceForms forms;
        forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        forms.Create();
        forms.Scan(2);
        FormMain->ComboBoxSourceData->setCurrentIndex(1);
        FormMain->ComboBoxSourceDataChange();
        // After the start and two more scans, read stays enabled for stopping, while the device
        // and source boxes stay disabled.
        FormMain->ButtonReadClick(); // "Старт"
        forms.Scan(2);
        QVERIFY(FormMain->ButtonRead->isEnabled());
        QVERIFY(!FormMain->ComboBoxDevices->isEnabled());
        QVERIFY(!FormMain->ComboBoxSourceData->isEnabled());
    }

    void loadKeepsTheReadControlsDisabled()
    {
        DeviceForms forms;
        forms.sim->bus.AddInstrument(L"1A0042", 1234, 1);
        forms.Create();
        forms.Scan(2);
        FormMain->ComboBoxSourceData->setCurrentIndex(0);
        FormMain->ComboBoxSourceDataChange();
        // Index 0 is the file source, so this click starts a load rather than measurements.
        FormMain->ButtonReadClick(); // "Прочитать": the load is under way until its timer runs
        QVERIFY(FormMain->Loading());
        forms.Scan(2);
        // A second click or a switch of source or instrument would start over in the middle of it.
        QVERIFY(!FormMain->ButtonRead->isEnabled());
        QVERIFY(!FormMain->ComboBoxDevices->isEnabled());
        QVERIFY(!FormMain->ComboBoxSourceData->isEnabled());
        // While the load is under way, the scans keep the instrument's handle open.
        QVERIFY(devices.SelectedHandle() != InvalidHandle);
    }
};

QTEST_MAIN(TestDevice)
#include "tst_device.moc"
