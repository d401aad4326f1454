// Current measurements against a simulated instrument: rows, points, hint and "logFile.csv" of a
// reading, the limit levels, the pressure unit, and readings whose exchange fails.
#include "platform/Chart.h"
#include "platform/StringGrid.h"
#include "platform/TrayIcon.h"
#include "protocol/Encodings.h"
#include "protocol/InstrumentLock.h"
#include "tst_deviceFixture.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Tables as an emptied table leaves them: the header and one blank row.
void EmptyTables()
{
    // Both grids go back to the header row plus one cleared row, the baseline every test below
    // starts from and the state a first reading is expected to fill rather than append to.
    for (StringGrid* grid : {FormMain->StringGrid, FormMain->StringGridFiltr}) {
        grid->SetRowCount(2);
        grid->ClearRow(1);
    }
}

QStringList RowCells(const StringGrid* grid, int row)
{
    QStringList cells;
    // Nine columns, matching the nine cells each expected row in the tests lists, including the
    // empty seventh one.
    for (int col = 0; col < 9; ++col)
        cells << grid->Cells(col, row);
    return cells;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing log compares unequal to
    // any expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestDeviceMeasurement : public QObject
{
    Q_OBJECT
    std::unique_ptr<DeviceForms> forms;
    SimInstrument* instrument = nullptr;
    // Made the current directory in init, so the relative "logFile.csv" the program writes lands
    // here and is read back through workDir.filePath.
    QTemporaryDir workDir;
    // Saved once for the whole class and restored after each test in cleanup.
    QString previousDir;

private slots:
    void initTestCase() { previousDir = QDir::currentPath(); }
    void init()
    {
        // Set before the windows are created, so any log the readings write goes into the
        // temporary folder.
        QVERIFY(QDir::setCurrent(workDir.path()));
        // The folder is shared by all tests of the class, so a log left by an earlier test is
        // removed before any content is compared.
        QFile::remove(workDir.filePath("logFile.csv"));
        forms = std::make_unique<DeviceForms>();
        // The reference points into the simulated bus and is only valid while forms lives; each
        // init takes a fresh one.
        instrument = &forms->sim->bus.AddInstrument(L"1A0042", 1234, 1);
        // The tests expect these steady values to read back as 23,5 °C, 45 % and 101,3 kPa.
        instrument->channels[chTemp].steady = 235;
        instrument->channels[chHumi].steady = 450;
        instrument->channels[chPress].steady = 1013;
        forms->Create();
        // Two scans must leave an instrument selected; the check below fails the test early if
        // they do not.
        forms->Scan(2);
        QVERIFY(devices.SelectedHandle() != InvalidHandle);
        // The ini settings outlive a test, so the unit and logging are reset to kPa and off before
        // each one.
        ini.mmHg = false;
        ini.logFile = false;
        EmptyTables();
    }
    void cleanup()
    {
        // The fixture goes first, deleting the windows and the simulator while the temporary
        // folder is still current.
        forms.reset();
        QDir::setCurrent(previousDir);
    }

    void firstReadingFillsTheBlankRowAndEverythingElse()
    {
        ini.logFile = true;
        // The chart may already hold points after Create and the scans, so the new point is
        // located by this count.
        const int points = FormMain->SeriesT->Count();
        ReadCurrentMeasurement();
        // Date and time come from the fixture's fixed clock, the decimal commas from the Russian
        // locale; 9,5 and 10,8 are derived by the program from the steady values.
        const QStringList expected{"1", "15.03.2024", "13:45:30", "23,5", "45", "101,3", "", "9,5", "10,8"};
        // Still two rows: the first reading writes into the blank row instead of appending.
        QCOMPARE(FormMain->StringGrid->RowCount(), 2);
        QCOMPARE(RowCells(FormMain->StringGrid, 1), expected);
        QCOMPARE(RowCells(FormMain->StringGridFiltr, 1), expected);
        QCOMPARE(FormMain->StringGridFiltr->Row(), 1);
        QCOMPARE(FormMain->StringGrid->Cells(0, 0), QStringLiteral("#"));
        QCOMPARE(FormMain->SeriesT->Count(), points + 1);
        QCOMPARE(float(FormMain->SeriesT->Value(points)), 23.5f);
        QCOMPARE(FormMain->SeriesT->Label(points), QStringLiteral("13:45:30"));
        QCOMPARE(float(FormMain->SeriesRHa->Value(points)), 9.5f);
        QCOMPARE(float(FormMain->SeriesTtr->Value(points)), 10.8f);
        QCOMPARE(FormMain->TrayIcon->Hint(),
                 QStringLiteral("15.03.2024 13:45:30\nt=23,5C RH=45% RHa=9,5г/m3 P=101,3кПа"));
        // Fields are separated by semicolons and the line ends in CRLF; only RHa of the derived
        // values is logged.
        QCOMPARE(ReadFile(workDir.filePath("logFile.csv")),
                 QByteArray("261 1234;15.03.2024;13:45:30;23,5;45;101,3;9,5\r\n"));
        QVERIFY(FormSetting->Timer2->isActive());

        // The second reading appends: row 2, numbered "2", with the selection in the filtered grid
        // moving to it.
        ReadCurrentMeasurement();
        QCOMPARE(FormMain->StringGrid->RowCount(), 3);
        QCOMPARE(FormMain->StringGridFiltr->Cells(0, 2), QStringLiteral("2"));
        QCOMPARE(FormMain->StringGridFiltr->Row(), 2);
    }

    void everyRunAfterASourceSwitchStartsInRowOne()
    {
        // Taken before the switches, to show that neither the leftover rows nor the source change
        // alter the header.
        const QStringList header = RowCells(FormMain->StringGrid, 0);
        for (int run = 0; run < 2; ++run) {
            // A log shown before leaves data rows behind; the user goes back to current measurements.
            for (StringGrid* grid : {FormMain->StringGrid, FormMain->StringGridFiltr}) {
                grid->SetRowCount(4);
                for (int row = 1; row < 4; ++row)
                    grid->SetCells(0, row, QString::number(row));
            }
            // The change handler is called directly after each index change; leaving index 1 and
            // coming back is the switch the test means.
            FormMain->ComboBoxSourceData->setCurrentIndex(0);
            FormMain->ComboBoxSourceDataChange();
            FormMain->ComboBoxSourceData->setCurrentIndex(1);
            FormMain->ComboBoxSourceDataChange();
            FormMain->ButtonReadClick(); // "Старт": one reading at once
            QCOMPARE(FormMain->ButtonRead->text(), QStringLiteral("Стоп"));
            for (const StringGrid* grid : {FormMain->StringGrid, FormMain->StringGridFiltr}) {
                QCOMPARE(grid->RowCount(), 2);
                QCOMPARE(RowCells(grid, 0), header);
                QCOMPARE(grid->Cells(0, 1), QStringLiteral("1"));
                QCOMPARE(grid->Cells(3, 1), QStringLiteral("23,5"));
            }
            FormMain->ButtonReadClick(); // "Стоп"
            // The second click stops polling, so the next run starts from a stopped link.
            QVERIFY(!FormSetting->Timer2->isActive());
        }
    }

    void limitPointsOnlyAtThreeAndFiveRows()
    {
        QList<int> counts;
        // The series may already hold points, so only the growth from here is counted.
        const int before = FormMain->SeriesTLMin->Count();
        for (int i = 0; i < 6; ++i) {
            ReadCurrentMeasurement();
            counts << FormMain->SeriesTLMin->Count() - before;
        }
        // Row counts before each reading: 2, 2, 3, 4, 5, 6.
        QCOMPARE(counts, (QList<int>{0, 0, 1, 1, 2, 2}));
    }

    void limitLevelsAreDecoded()
    {
        instrument->SetParam(parTLimitMin, -4391); // -29.5 stored as disabled
        instrument->SetParam(parTLimitMax, 557);
        instrument->SetParam(parRHLimitMin, 200 + LimitOffMarker);
        instrument->SetParam(parRHLimitMax, 800);
        QVERIFY(ReadLimitParameters());
        QCOMPARE(ini.limitTMin, -29.5f);
        QCOMPARE(ini.limitTMax, 55.7f);
        QCOMPARE(ini.limitRHMin, 20.0f);
        QCOMPARE(ini.limitRHMax, 80.0f);

        // With the instrument mute, the read reports failure and the limits read before are kept.
        instrument->mute = true;
        instrument->SetParam(parTLimitMax, 300);
        QVERIFY(!ReadLimitParameters());
        QCOMPARE(ini.limitTMax, 55.7f);
    }

    void mmHgShowsInTablesOnly()
    {
        ini.mmHg = true;
        ini.logFile = true;
        FormMain->ClearData(); // emptied tables take the unit in force
        ReadCurrentMeasurement();
        // 101,3 kPa × 7,50062 mmHg per kPa ≈ 759,8 mmHg, in both the grid and the pressure series.
        QCOMPARE(FormMain->StringGrid->Cells(5, 1), QStringLiteral("759,8"));
        QCOMPARE(float(FormMain->SeriesP->Value(FormMain->SeriesP->Count() - 1)), 759.8f);
        // The hint and the log keep kPa whatever the setting.
        QVERIFY(FormMain->TrayIcon->Hint().endsWith(QStringLiteral("P=101,3кПа")));
        QVERIFY(ReadFile(workDir.filePath("logFile.csv")).contains(";101,3;"));
    }

    void newRowsKeepTheUnitTheTableHolds()
    {
        FormMain->ClearData(); // the table is emptied while kPa is in force
        ini.mmHg = true;       // a later change of the setting must not mix units in one column
        ReadCurrentMeasurement();
        // The unit is fixed when the table is emptied, so rows stay in kPa until the next clear.
        QCOMPARE(FormMain->StringGrid->Cells(5, 1), QStringLiteral("101,3"));
    }

    void failedExchangeAddsNothingAndKeepsLastGoodValues()
    {
        ReadCurrentMeasurement();
        // Baseline taken after one good reading, so the failed one below must add nothing to it.
        const int rows = FormMain->StringGrid->RowCount();
        const int points = FormMain->SeriesT->Count();

        instrument->mute = true;
        ReadCurrentMeasurement();
        QCOMPARE(FormMain->StringGrid->RowCount(), rows);
        QCOMPARE(FormMain->StringGridFiltr->RowCount(), rows);
        QCOMPARE(FormMain->SeriesT->Count(), points);
        QVERIFY(FormSetting->Timer2->isActive()); // a mute moment is no reason to stop polling

        instrument->mute = false;
        // Advances the simulated clock by 10000 ms.
        forms->sim->bus.sleep(10000);                 // the next reading comes a polling interval later
        instrument->channels[chTemp].script = {-400}; // out of range: the last good 23.5 stays
        ReadCurrentMeasurement();
        // The new row sits at index rows, the count taken before; column 3 is temperature.
        QCOMPARE(FormMain->StringGrid->Cells(3, rows), QStringLiteral("23,5"));
    }

    // Another program stopped while it holds the instrument: the measurement is skipped after one reply
    // wait and said why, the scan keeps the instrument, and the next one after the other program goes
    // on is taken.
    void busyInstrumentSkipsTheMeasurementOnly()
    {
        ReadCurrentMeasurement();
        const int rows = FormMain->StringGrid->RowCount();
        // Holds the lock on the first interface's path, standing for another program.
        InstrumentLock other(QByteArray::fromStdString(forms->sim->bus.interfaces[0].path));
        QCOMPARE(other.TryAcquire(), InstrumentLock::Turn::Had);

        // Simulated time, so the bound below measures waits the program made, not real time.
        const auto started = forms->sim->bus.virtualNowMs;
        ReadCurrentMeasurement();
        // The skipped reading costs at most one reply timeout, plus 1 ms, of simulated time.
        QVERIFY(forms->sim->bus.virtualNowMs - started <= HidLink::Instance().ReplyTimeoutMs() + 1);
        QCOMPARE(FormMain->StringGrid->RowCount(), rows);
        // The last list entry gives the reason for the skipped measurement.
        QVERIFY(FormSetting->ListBox1->item(FormSetting->ListBox1->count() - 1)
                    ->text()
                    .endsWith(QStringLiteral("Нет ответа прибора: прибор занят другой программой")));
        const auto scanStarted = forms->sim->bus.virtualNowMs;
        forms->Scan();
        // Even with the lock held, the scan finishes within 1200 ms of simulated time, keeps
        // polling and keeps the selection.
        QVERIFY(forms->sim->bus.virtualNowMs - scanStarted <= 1200);
        QVERIFY(FormSetting->Timer2->isActive());
        QVERIFY(devices.SelectedHandle() != InvalidHandle);

        other.Release();
        // After the release, a polling interval of simulated time passes before the next reading.
        forms->sim->bus.sleep(10000);
        ReadCurrentMeasurement();
        QCOMPARE(FormMain->StringGrid->RowCount(), rows + 1);
    }

    void unplugMidRunStopsPollingAtTheNextScan()
    {
        ReadCurrentMeasurement();
        const int rows = FormMain->StringGrid->RowCount();
        forms->sim->bus.Unplug(0);
        ReadCurrentMeasurement();
        // With the instrument unplugged, the reading adds no row, and polling goes on until the
        // next scan, which stops it.
        QCOMPARE(FormMain->StringGrid->RowCount(), rows);
        forms->Scan();
        QVERIFY(!FormSetting->Timer2->isActive());
    }

    void unwritableLogFileIsReportedOncePerRun()
    {
        ini.logFile = true;
        // A folder with the log's name, so the log cannot be opened for writing.
        QVERIFY(QDir(workDir.path()).mkdir("logFile.csv")); // a folder where the file should be
        // Timer2 is stopped so that only the direct calls below take readings: three in all, with
        // one message expected.
        FormSetting->Timer2->stop();
        ReadCurrentMeasurement();
        FormSetting->Timer2Timer();
        FormSetting->Timer2Timer();
        QCOMPARE(Dialogs::ShownMessages().size(), 1);
        QVERIFY(Dialogs::ShownMessages().first().contains(
            QDir::toNativeSeparators(workDir.filePath("logFile.csv"))));
        // The header plus the three readings: the first filled row 1, the two timer calls appended
        // rows 2 and 3.
        QCOMPARE(FormMain->StringGrid->RowCount(), 4); // the readings went on

        FormSetting->Timer2->stop(); // "Стоп", then "Старт": a new run is told again
        ReadCurrentMeasurement();
        QCOMPARE(Dialogs::ShownMessages().size(), 2);
        QDir(workDir.path()).rmdir("logFile.csv");
    }

    void logLineNamesTheSelectedInstrument()
    {
        // A second instrument that the next scan lists as the second entry in ComboBoxDevices.
        forms->sim->bus.AddInstrument(L"280002", 2222);
        forms->Scan();
        FormMain->ComboBoxDevices->setCurrentIndex(1); // the user picks the second instrument
        FormMain->ComboBoxDevicesChange();
        forms->Scan();
        ini.logFile = true;
        ReadCurrentMeasurement();
        // The log line starts with the identification of the second instrument, not the first.
        QVERIFY(ReadFile(workDir.filePath("logFile.csv")).startsWith("40 2222;"));
    }
};

QTEST_MAIN(TestDeviceMeasurement)
#include "tst_deviceMeasurement.moc"
