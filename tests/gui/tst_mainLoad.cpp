// The load road: opened, dropped and found logs, the block list and the block choice.
#include "GuiTestSupport.h"
#include "monitor/device/setting.h"
#include "platform/Chart.h"
#include "platform/StringGrid.h"
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <sys/stat.h>

using GuiTest::MonitorForms;

namespace {
const QDateTime start(QDate(2024, 3, 12), QTime(10, 0, 0));

// Two stretches of one-minute records with a gap of an hour between them: two blocks.
std::vector<sLogRecord> TwoBlocks(int first, int second)
{
    // The first stretch starts at the fixed start time with one record every 60 seconds; for first
    // = 3 its records are at 10:00, 10:01 and 10:02.
    auto records = GuiTest::Series(first, start, 60);
    // The second stretch starts first * 60 + 3600 seconds after the start; for first = 3 that is
    // 180 + 3600 = 3780 seconds, so 11:03:00. This matches the second entry the block list is
    // expected to show.
    auto more = GuiTest::Series(second, start.addSecs(first * 60 + 3600), 60);
    // Raising p10 in the second stretch makes its values differ from the first, so a test can tell
    // which block a table shows.
    for (auto& r : more)
        r.p10 += 30;
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

// Every cell of a table, row by row.
QStringList Texts(const StringGrid* grid)
{
    // The cells are read column by column within each row, so two grids give equal lists only when
    // their cells and their order are the same.
    QStringList texts;
    for (int row = 0; row < grid->RowCount(); ++row)
        for (int col = 0; col < grid->ColCount(); ++col)
            texts << grid->Cells(col, row);
    return texts;
}

// Holds the texts of the three tables and the messages one load leaves, so a load can be compared
// with another load made on fresh forms.
struct LoadedTables
{
    QStringList master, shown, pressure, messages;
};

// The tables a load leaves; with "Читать блоки" on, "Все блоки" is chosen, which fills the pressure
// table too.
LoadedTables LoadAllBlocks(GuiTest::MonitorForms& forms, const QString& path)
{
    GuiTest::AnswerBlockChoice(-1);
    // The message list is emptied first, so `messages` holds only what this load showed.
    Dialogs::ClearShownMessages();
    forms.Load(path);
    // The tables are read only after `Load` returns, so they show the finished load.
    return {Texts(FormMain->StringGrid), Texts(FormMain->StringGridFiltr), Texts(FormMain->StringGridPress),
            Dialogs::ShownMessages()};
}

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
} // namespace

class TestMainLoad : public QObject
{
    Q_OBJECT
private slots:
    void openedThroughTheMenu_data();
    void openedThroughTheMenu();
    void loadFillsTablesAndBlockList();
    void blockChoice_data();
    void blockChoice();
    void blockBoxSwitchesBlocks();
    void lastDroppedFileIsLoaded();
    void dropRefusedWhileBusy_data();
    void dropRefusedWhileBusy();
    void volumesAreReadInOrderEachFileABlock();
    void limitLinesFollowTheFirstFile_data();
    void limitLinesFollowTheFirstFile();
    void everyLoadStartsAfresh();
    void loadsInSequenceEqualFreshLoads_data();
    void loadsInSequenceEqualFreshLoads();
    void serviceLoadAfterSourceSwitchKeepsTheHeader();
    void badFilesLoseNothing_data();
    void badFilesLoseNothing();
    void loadThatGivesNothingSaysSoOnce_data();
    void loadThatGivesNothingSaysSoOnce();
    void fileBeyondTheTableIsCutWithAWord();
};

void TestMainLoad::openedThroughTheMenu_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addRow("a file is chosen") << true;
    QTest::addRow("the dialog is cancelled") << false;
}

// One data row opens a file from the menu and runs the load; the other cancels the dialog and
// expects no load to start.
void TestMainLoad::openedThroughTheMenu()
{
    QFETCH(bool, chosen);
    MonitorForms forms;
    const QString log = GuiTest::WriteLog(forms.File("saved.log"), TwoBlocks(3, 2));
    // `std::nullopt` makes the file dialog answer as if cancelled.
    Dialogs::SetNextFileName(chosen ? std::optional<QString>(log) : std::nullopt);
    FormMain->N14->trigger(); // "Открыть" in the "..." menu
    // The load timer is started only when the dialog gave a file name.
    QCOMPARE(FormMain->TimerLoad->isActive(), chosen);
    if (!chosen)
        return;
    QVERIFY(FormMain->Loading());
    FormMain->TimerLoad->stop(); // its tick, at once
    FormMain->TimerLoadTimer();
    QVERIFY(!FormMain->Loading());
    // For TwoBlocks(3, 2) that is 1 + 3 + 2 + 1 = 7 rows.
    QCOMPARE(FormMain->StringGrid->RowCount(), 1 + 3 + 2 + 1); // header, rows, the blank row
    QCOMPARE(FormMain->StringGridFiltr->Cells(3, 1), QStringLiteral("20"));
    // Two blocks plus "Все блоки" make three items.
    QCOMPARE(Items(FormMain->ComboBox2).size(), 3);
    QVERIFY(!FormMain->Chart->isHidden());
}

void TestMainLoad::loadFillsTablesAndBlockList()
{
    MonitorForms forms;
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), TwoBlocks(3, 2)));
    // The row count is 7: a header, 3 + 2 record rows and the blank row.
    QCOMPARE(FormMain->StringGrid->RowCount(), 7);
    // Row 5 is the last record, and it is numbered 5: numbering runs on across the gap.
    QCOMPARE(FormMain->StringGrid->Cells(0, 5), QStringLiteral("5"));
    QCOMPARE(FormMain->StringGrid->Cells(1, 1), QStringLiteral("12.03.2024"));
    QCOMPARE(FormMain->StringGrid->Cells(2, 1), QStringLiteral("10:00:00"));
    QCOMPARE(FormMain->StringGrid->Cells(3, 1), QStringLiteral("20"));
    // Numbers are shown with a decimal comma.
    QCOMPARE(FormMain->StringGrid->Cells(5, 2), QStringLiteral("100,1"));
    // The shown table has no blank row: a header plus 5 records.
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 6);
    QCOMPARE(FormMain->SeriesT->Count(), 5);
    // Each block is a pair of first and last row numbers, both included: rows 1–3 hold the first
    // stretch and rows 4–5 the second.
    QCOMPARE(FormMain->blocks, (std::vector<std::pair<int, int>>{{1, 3}, {4, 5}}));
    QCOMPARE(Items(FormMain->ComboBox2),
             (QStringList{"12.03.2024 10:00:00 - 12.03.2024  10:02:00",
                          "12.03.2024 11:03:00 - 12.03.2024 11:04:00", "Все блоки"}));
    QVERIFY(FormMain->Chart->isVisibleTo(FormMain));
    QVERIFY(!FormMain->ButtonLoadPercent->isVisibleTo(FormMain));
    QVERIFY(!FormMain->Loading());
}

void TestMainLoad::blockChoice_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("shownRows");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("firstPressure");
    // The second block is renumbered from 1. Its first pressure reads 103,0 rather than 100,0
    // because of the +30 applied in TwoBlocks.
    QTest::addRow("first block") << 0 << 3 << "1"
                                 << "100,0";
    QTest::addRow("second block, renumbered") << 1 << 2 << "1"
                                              << "103,0";
    QTest::addRow("all blocks") << 2 << 5 << "1"
                                << "100,0";
}

void TestMainLoad::blockChoice()
{
    QFETCH(int, item);
    QFETCH(int, shownRows);
    QFETCH(QString, firstNumber);
    QFETCH(QString, firstPressure);
    // `Blocks=1` turns block reading on, so the load asks which block to show. `AnswerBlockChoice`
    // gives the dialog's answer in advance.
    MonitorForms forms("[Log]\nBlocks=1\n");
    GuiTest::AnswerBlockChoice(item);
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), TwoBlocks(3, 2)));
    QCOMPARE(FormMain->selectedBlock, item);
    // The shown table and the pressure table each get one header row above the rows of the chosen
    // block.
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), shownRows + 1);
    QCOMPARE(FormMain->StringGridFiltr->Cells(0, 1), firstNumber);
    QCOMPARE(FormMain->StringGridPress->RowCount(), shownRows + 1);
    QCOMPARE(FormMain->StringGridPress->Cells(0, 1), firstPressure);
    // The last pressure cell equals column 5 of the last shown row, so the pressure table follows
    // the shown table row for row.
    QCOMPARE(FormMain->StringGridPress->Cells(0, shownRows), FormMain->StringGridFiltr->Cells(5, shownRows));
    QCOMPARE(FormMain->SeriesP->Count(), shownRows);
    QVERIFY(FormMain->ComboBox2->isVisibleTo(FormMain));
    // After the choice the block dialog's list is expected to be left empty.
    QCOMPARE(Form1->ComboBox1->count(), 0);
}

void TestMainLoad::blockBoxSwitchesBlocks()
{
    MonitorForms forms;
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), TwoBlocks(3, 2)));
    // The handler is called by hand after setting the index, so the switch does not depend on a
    // signal connection.
    FormMain->ComboBox2->setCurrentIndex(1);
    FormMain->ComboBox2Change();
    // Block 1 has 2 records, so the table has 3 rows with the header. Its rows are numbered from
    // 1, which puts "2" and 11:04:00 on row 2.
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 3);
    QCOMPARE(FormMain->StringGridFiltr->Cells(0, 2), QStringLiteral("2"));
    QCOMPARE(FormMain->StringGridFiltr->Cells(2, 2), QStringLiteral("11:04:00"));
    QCOMPARE(FormMain->SeriesT->Count(), 2);
    QVERIFY(FormMain->ComboBox2->isEnabled());
    // Index 2 is "Все блоки", which brings back all 5 rows plus the header.
    FormMain->ComboBox2->setCurrentIndex(2);
    FormMain->ComboBox2Change();
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 6);
}

void TestMainLoad::lastDroppedFileIsLoaded()
{
    MonitorForms forms;
    QStringList paths;
    // The three files hold 1, 2 and 3 records, so the row count shows which one was read.
    for (int n : {1, 2, 3})
        paths << GuiTest::WriteLog(forms.File(QString("log%1.log").arg(n)), GuiTest::Series(n, start, 60));
    FormMain->WMDropFiles(paths);
    QVERIFY(FormMain->Loading());
    FormMain->TimerLoadTimer();
    // Only the last dropped file, with 3 records, is loaded: 3 rows plus the header and the blank
    // row.
    QCOMPARE(FormMain->StringGrid->RowCount(), 3 + 2);
    QVERIFY(Dialogs::ShownMessages().isEmpty());
}

void TestMainLoad::dropRefusedWhileBusy_data()
{
    QTest::addColumn<bool>("measuring");
    QTest::addRow("while a load runs") << false;
    QTest::addRow("while current measurements run") << true;
}

void TestMainLoad::dropRefusedWhileBusy()
{
    QFETCH(bool, measuring);
    MonitorForms forms;
    const QString first = GuiTest::WriteLog(forms.File("first.log"), GuiTest::Series(2, start, 60));
    const QString second = GuiTest::WriteLog(forms.File("second.log"), GuiTest::Series(5, start, 60));
    // In the measuring case the source is switched to index 1 and reading is started. In the other
    // case a load of the first file is left running.
    if (measuring) {
        FormMain->ComboBoxSourceData->setCurrentIndex(1);
        FormMain->ComboBoxSourceDataChange();
        FormMain->ButtonReadClick(); // "Старт"
        QVERIFY(FormMain->Measuring());
    } else
        FormMain->OpenDataFile(first);
    // A drop made while busy is expected to be refused with exactly one message.
    FormMain->WMDropFiles({second});
    QCOMPARE(Dialogs::ShownMessages().size(), 1);
    QVERIFY(Dialogs::ShownMessages().first().contains(QStringLiteral("Файл не открыт")));
    if (measuring) {
        QVERIFY(!FormMain->TimerLoad->isActive());
        // While measuring no load is started, and the table keeps only its header and blank row.
        QCOMPARE(FormMain->StringGrid->RowCount(), 2);
    } else {
        // The refused drop leaves the running load alone: its tick still loads the first file's 2
        // records.
        FormMain->TimerLoadTimer();
        QCOMPARE(FormMain->StringGrid->RowCount(), 2 + 2);
    }
}

void TestMainLoad::volumesAreReadInOrderEachFileABlock()
{
    MonitorForms forms;
    QDir(forms.dir.path()).mkpath("a");
    QDir(forms.dir.path()).mkpath("b");
    GuiTest::WriteLog(forms.File("a/data.log"), GuiTest::Series(3, start, 60));
    // The second log continues the first in time: only the file boundary separates the blocks.
    GuiTest::WriteLog(forms.File("b/DATA.LOG"), GuiTest::Series(2, start.addSecs(180), 60));
    // The provider captures `forms` by reference. This is fine here because `forms` outlives every
    // call made in this test.
    Volumes::SetProvider([&] {
        return std::vector<Volume>{{forms.File("a"), "ZEF1"}, {forms.File("b"), "ZEF2"}};
    });
    FormMain->GoClick();
    // There are 3 + 2 records, a header and a blank row, and the numbering runs on across the
    // files: row 4 is "4".
    QCOMPARE(FormMain->StringGrid->RowCount(), 3 + 2 + 2);
    QCOMPARE(FormMain->StringGrid->Cells(0, 4), QStringLiteral("4"));
    QCOMPARE(FormMain->blocks, (std::vector<std::pair<int, int>>{{1, 3}, {4, 5}}));
    // One result line is written per file that was read.
    QCOMPARE(FormMain->MemoFileRes->toPlainText().split('\n').size(), 2);
    QCOMPARE(logCount, 2);
}

void TestMainLoad::limitLinesFollowTheFirstFile_data()
{
    QTest::addColumn<int>("firstFileRecords");
    QTest::addColumn<bool>("linesOn");
    QTest::addRow("first file has rows") << 2 << true;
    QTest::addRow("first file empty, second has rows") << 0 << false;
}

void TestMainLoad::limitLinesFollowTheFirstFile()
{
    QFETCH(int, firstFileRecords);
    QFETCH(bool, linesOn);
    // The settings turn on only the tLMin and rhLMax lines; tLMax is not set, so it must stay off
    // in every row.
    MonitorForms forms("[GraphSet]\ntLMin=1\nrhLMax=1\n");
    QDir(forms.dir.path()).mkpath("a");
    QDir(forms.dir.path()).mkpath("b");
    GuiTest::WriteLog(forms.File("a/data.log"), GuiTest::Series(firstFileRecords, start, 60));
    GuiTest::WriteLog(forms.File("b/data.log"), GuiTest::Series(3, start, 60));
    Volumes::SetProvider([&] {
        return std::vector<Volume>{{forms.File("a"), "ZEF1"}, {forms.File("b"), "ZEF2"}};
    });
    FormMain->GoClick();
    // The row count is the records of both files plus the header and blank row: 2 + 3 + 2 = 7 or 0
    // + 3 + 2 = 5.
    QCOMPARE(FormMain->StringGrid->RowCount(), firstFileRecords + 3 + 2);
    // The limit lines go by the first file alone: when it is empty they stay off, even though the
    // second file has rows.
    QCOMPARE(FormMain->SeriesTLMin->Active(), linesOn);
    QCOMPARE(FormMain->SeriesRHLMax->Active(), linesOn);
    QVERIFY(!FormMain->SeriesTLMax->Active());
}

void TestMainLoad::serviceLoadAfterSourceSwitchKeepsTheHeader()
{
    MonitorForms forms;
    GuiTest::WriteLog(forms.File("data.log"), GuiTest::Series(2, start, 60));
    Volumes::SetProvider([&] { return std::vector<Volume>{{forms.dir.path(), "ZEF"}}; });
    // Switching to source 1 and back to 0 empties the tables, header included, before the load.
    FormMain->ComboBoxSourceData->setCurrentIndex(1); // empties the tables
    FormMain->ComboBoxSourceDataChange();
    FormMain->ComboBoxSourceData->setCurrentIndex(0);
    FormMain->ComboBoxSourceDataChange();
    FormMain->GoClick(); // the service panel's button, without the read button's preparation
    // Even though GoClick skips the read button's preparation, the header comes back and the first
    // record is numbered 1.
    QCOMPARE(FormMain->StringGrid->Cells(0, 0), QStringLiteral("#"));
    QCOMPARE(FormMain->StringGrid->Cells(0, 1), QStringLiteral("1"));
    QCOMPARE(FormMain->StringGrid->RowCount(), 4);
}

void TestMainLoad::everyLoadStartsAfresh()
{
    MonitorForms forms;
    forms.Load(GuiTest::WriteLog(forms.File("two.log"), TwoBlocks(3, 2)));
    QCOMPARE(FormMain->blocks.size(), std::size_t(2));
    const QDateTime later(QDate(2025, 1, 5), QTime(8, 0, 0));
    forms.Load(GuiTest::WriteLog(forms.File("one.log"), GuiTest::Series(4, later, 60)));
    // The second load replaces the block list completely; no block is left over from the two-block
    // file.
    QCOMPARE(FormMain->blocks, (std::vector<std::pair<int, int>>{{1, 4}}));
    // One block plus "Все блоки" makes two items.
    QCOMPARE(FormMain->ComboBox2->count(), 2);
    QCOMPARE(rangeDateStart.date(), later.date());
    // Four records from 08:00 at one-minute steps end at 08:03, so the range ends there.
    QCOMPARE(rangeTimeStop.time(), QTime(8, 3, 0));
}

void TestMainLoad::loadsInSequenceEqualFreshLoads_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addRow("blocks not read") << QString();
    QTest::addRow("all blocks chosen") << "[Log]\nBlocks=1\n";
}

// A load reuses the buffers of the one before: a longer file after a shorter one must neither be cut to
// the shorter one's length nor show rows the shorter one left behind.
void TestMainLoad::loadsInSequenceEqualFreshLoads()
{
    QFETCH(QString, settings);
    QTemporaryDir dir;
    const struct
    {
        int records;
        bool endMarker;
        QDateTime from;
    } logs[] = {{3, false, start}, {10, true, start.addDays(40)}, {5, false, start.addDays(-400)}};
    QStringList paths;
    std::vector<LoadedTables> fresh;
    for (const auto& log : logs) {
        paths << GuiTest::WriteLog(dir.filePath(QString::number(log.records) + ".log"),
                                   GuiTest::Series(log.records, log.from, 60), log.endMarker);
        // Each log is first loaded on fresh forms, which gives the tables a load leaves when
        // nothing came before it.
        MonitorForms forms(settings);
        fresh.push_back(LoadAllBlocks(forms, paths.last()));
        QCOMPARE(FormMain->StringGrid->RowCount(), log.records + 2);
    }
    MonitorForms forms(settings);
    // One set of forms then loads 3, 10 and 5 records in turn: a longer file after a shorter one,
    // then a shorter one after a longer one.
    for (qsizetype k = 0; k < paths.size(); ++k) {
        const LoadedTables loaded = LoadAllBlocks(forms, paths[k]);
        const LoadedTables& expected = fresh[std::size_t(k)];
        QCOMPARE(loaded.master, expected.master);
        QCOMPARE(loaded.shown, expected.shown);
        QCOMPARE(loaded.pressure, expected.pressure);
        // A load in sequence must also show no message.
        QCOMPARE(loaded.messages, QStringList());
    }
}

void TestMainLoad::badFilesLoseNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");
    QTest::addRow("empty file") << QByteArray() << 0;
    // A file of sixteen 0xFF bytes is expected to give no rows.
    QTest::addRow("end marker first") << QByteArray(16, char(0xFF)) << 0;
    // A file cut after 25 bytes of a two-record log is expected to yield one row.
    QTest::addRow("truncated record") << LogBytes(GuiTest::Series(2, start, 60)).left(16 + 9) << 1;
    QByteArray noise(4096, 0);
    // The bytes come from a fixed formula, so every run sees the same noise.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    // A row count of -1 skips the row check: for noise only a finished load and a restored read
    // button are required.
    QTest::addRow("random bytes") << noise << -1;
}

void TestMainLoad::badFilesLoseNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    MonitorForms forms;
    const QString path = forms.File("bad.log");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    forms.Load(path);
    // Every expected count adds 2 for the header and the blank row.
    if (rows >= 0)
        QCOMPARE(FormMain->StringGrid->RowCount(), rows + 2);
    QVERIFY(!FormMain->Loading());
    QVERIFY(FormMain->ButtonRead->text() == QStringLiteral("Прочитать"));
    // Loading a missing file after a bad one leaves only the header and the blank row.
    forms.Load(forms.File("missing.log"));
    QCOMPARE(FormMain->StringGrid->RowCount(), 2);
    QVERIFY(!FormMain->Loading());
}

void TestMainLoad::loadThatGivesNothingSaysSoOnce_data()
{
    QTest::addColumn<QString>("source"); // "drive": "Прочитать" searches the drives; "open": "Открыть"
    QTest::addColumn<QString>("file"); // "", "empty", "invalid" or "fifo"
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("blocks"); // "Читать блоки": the block dialog waits while the drives are searched
    QTest::addRow("no log on any drive") << "drive"
                                         << ""
                                         << "Журнал data.log не найден ни на одном диске" << false;
    QTest::addRow("opened file without records") << "open"
                                                 << "empty"
                                                 << "В файле нет записей журнала: %1" << false;
    QTest::addRow("opened file of invalid records") << "open"
                                                    << "invalid"
                                                    << "В файле нет записей журнала: %1" << false;
    QTest::addRow("opened FIFO") << "open"
                                 << "fifo"
                                 << "Не удалось открыть файл %1: это не обычный файл" << false;
    QTest::addRow("FIFO named data.log on a drive")
        << "drive"
        << "fifo"
        << "Не удалось открыть файл %1: это не обычный файл" << false;
    QTest::addRow("opened file without records, blocks read") << "open"
                                                              << "empty"
                                                              << "В файле нет записей журнала: %1" << true;
}

void TestMainLoad::loadThatGivesNothingSaysSoOnce()
{
    QFETCH(QString, source);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(bool, blocks);
    QTemporaryDir drive;
    MonitorForms forms;
    if (blocks) {
        // Turning on "Читать блоки" makes the block dialog wait. The hook answers it by running
        // the menu timer's tick and pressing Button1.
        FormMain->N1231->setChecked(true);
        FormMain->N1231Click();
        TForm1::SetAnswerHook([](TForm1& dialog) {
            FormMain->TimerMenuTimer();
            dialog.Button1Click();
        });
    }
    const QString path = drive.filePath("data.log");
    if (file == "fifo") {
        // `mkfifo` returns 0 on success. The FIFO is not a regular file, which is what its row
        // expects the load to report.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (file == "empty") {
        GuiTest::WriteLog(path, {}, false);
    } else if (file == "invalid") {
        auto records = GuiTest::Series(3, start, 60);
        // Month 13 makes each of the three records invalid.
        for (auto& r : records)
            r.month = 13;
        GuiTest::WriteLog(path, records);
    }
    if (source == "drive") {
        // The drive folder is offered only when a file was made in it. For the "no log" row no
        // provider is set here.
        if (!file.isEmpty())
            Volumes::SetProvider([&drive] { return std::vector<Volume>{{drive.path(), QString()}}; });
        FormMain->ButtonReadClick();
    } else {
        Dialogs::SetNextFileName(path);
        FormMain->N14->trigger();
    }
    // The load timer's tick is run at once instead of waiting for the timer.
    FormMain->TimerLoadTimer();
    // Exactly one message is expected: the window title, ": " and the row's text with the path put
    // in.
    QCOMPARE(Dialogs::ShownMessages(), QStringList{FormMain->windowTitle() + ": " + message.arg(path)});
    QVERIFY(!FormMain->Loading());
    QVERIFY(FormMain->ButtonRead->isEnabled());
    // After a load that gave nothing, the read button must be enabled again and the percent button
    // hidden.
    QVERIFY(!FormMain->ButtonLoadPercent->isVisible());
}

// The reader's own tests show where a file counts as cut; here the load says so, once.
void TestMainLoad::fileBeyondTheTableIsCutWithAWord()
{
    MonitorForms forms;
    const QString path =
        GuiTest::WriteLog(forms.File("big.log"), GuiTest::Series(maxLogRecords + 1, start, 60), false);
    forms.Load(path);
    // The table holds maxLogRecords rows plus the header and the blank row; the extra record is
    // dropped.
    QCOMPARE(FormMain->StringGrid->RowCount(), maxLogRecords + 2);
    QCOMPARE(
        Dialogs::ShownMessages(),
        QStringList{FormMain->windowTitle() + ": Прочитаны только первые 524288 записей файла: " + path});
}

// Runs every private slot of TestMainLoad as a test, feeding each `_data` slot's rows to the test
// of the same name.
QTEST_MAIN(TestMainLoad)
#include "tst_mainLoad.moc"
