// The load road: the drive search, opened and dropped files, the one-shot load tick, the block
// choice and the shown table.
#include "monitor/core/Blocks.h"
#include "monitor/core/BlocksData.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "monitor/core/LogLoad.h"
#include "monitor/core/LogReader.h"
#include "monitor/core/MainRules.h"
#include "platform/StringGrid.h"
#include "platform/Volumes.h"
#include "monitor/core/main.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

bool openFileFlag = false;
QString openFilePath;
QStringList logPaths;
int fileCount = 0;
int logCount = 0;
QDateTime rangeDateStart;
QDateTime rangeTimeStart;
QDateTime rangeDateStop;
QDateTime rangeTimeStop;

namespace {
// The range values keep the date at midnight apart from the time of day.
std::pair<QDateTime, QDateTime> ToDateAndTime(const LogDateTime& when)
{
    const QDate date(when.year, when.month, when.day);
    return {QDateTime(date, QTime(0, 0)),
            QDateTime(QDate(1899, 12, 30), QTime(when.hour, when.minute, when.second))};
}
} // namespace

void TFormMain::SetProgress(const QString& text)
{
    ButtonLoadPercent->setText(text);
    ButtonLoadPercent->show();
    ButtonLoadPercent->raise();
    // The load keeps the event loop waiting; only an immediate repaint shows the progress.
    ButtonLoadPercent->repaint();
}

void TFormMain::DriveSearch(bool withLabels)
{
    const std::vector<Volume> volumes = Volumes::List();
    MemoDisc->clear();
    MemoFile->clear();
    MemoFileRes->clear();
    files.assign(1, file_atr{});
    logPaths.clear();
    fileCount = 0;
    logCount = 0;
    for (const Volume& volume : volumes)
        MemoDisc->appendPlainText(volume.root);
    for (const Volume& volume : volumes) {
        const QString path = Volumes::FindDataLog(volume.root);
        if (path.isEmpty())
            continue;
        const QString base = QFileInfo(path).completeBaseName();
        MemoFile->appendPlainText(base);
        ++fileCount;
        files.push_back(file_atr{base, volume.root, withLabels ? volume.label : QString()});
        MemoFileRes->appendPlainText(path);
        logPaths.append(path);
        ++logCount;
    }
}

void TFormMain::TimerMenuTimer()
{
    TimerMenu->stop();
    DriveSearch(true);
    TimerMenu->start();
}

bool TFormMain::RefuseDrop()
{
    QString reason;
    if (loading)
        reason = QStringLiteral("идёт загрузка данных");
    else if (Measuring())
        reason = QStringLiteral("идут текущие измерения; нажмите «Стоп» и повторите");
    if (reason.isEmpty())
        return false;
    Dialogs::MessageBox(this, QStringLiteral("Файл не открыт: ") + reason + u'.', QStringLiteral("Открыть"),
                        Dialogs::Ok, Dialogs::Warning);
    return true;
}

void TFormMain::OpenDataFile(const QString& path)
{
    // A second file arriving mid-load or during measurements would mix into the running tables.
    if (RefuseDrop())
        return;
    openFilePath = path;
    openFileFlag = true;
    loading = true;
    SetProgress(LoadingProgressText(0));
    ClearData();
    TimerLoad->start();
}

void TFormMain::WMDropFiles(const QStringList& paths)
{
    // Each dropped name replaces the one before, so only the last one is loaded.
    if (!paths.isEmpty())
        OpenDataFile(paths.last());
}

void TFormMain::TimerLoadTimer()
{
    TimerLoad->stop();
    GoClick();
    ButtonLoadPercent->hide();
    LayoutColumns();
    ComboBoxDevices->setEnabled(true);
    ComboBoxSourceData->setEnabled(true);
    ButtonRead->setEnabled(true);
    Button3P->setEnabled(true);
    Chart->show();
    StringGridFiltr->show();
    Splitter1->show();
    loading = false;
}

void TFormMain::ComboBox2Change()
{
    ShowBlock(ComboBox2->currentIndex());
}

void TFormMain::ShowBlock(int index)
{
    const int blockCount = int(blocks.size());
    if (index == blockCount && blockCount > 0)
        FillShownAll(true);
    else if (index >= 0 && index < blockCount)
        FillShownBlock(blocks[std::size_t(index)].first, blocks[std::size_t(index)].second);
    else
        return; // no item selected: no block to show
    ComboBox2->setEnabled(false);
    ApplyGraphSettings();
    ComboBox2->setEnabled(true);
}

void TFormMain::FillShownAll(bool withPress)
{
    const int rows = StringGrid->RowCount();
    StringGridFiltr->BeginUpdate();
    StringGridFiltr->SetRowCount(rows - 1);
    if (withPress) {
        StringGridPress->BeginUpdate();
        StringGridPress->SetRowCount(rows - 1);
    }
    StringGridFiltr->CopyCells(*StringGrid, 0, 1, 0, 1, StringGrid->ColCount(), rows - 2);
    if (withPress)
        StringGridPress->CopyCells(*StringGrid, 5, 1, 0, 1, 1, rows - 2);
    StringGridFiltr->EndUpdate();
    if (withPress)
        StringGridPress->EndUpdate();
}

void TFormMain::FillShownBlock(int first, int last)
{
    const int count = last - first + 1;
    StringGridFiltr->BeginUpdate();
    StringGridPress->BeginUpdate();
    StringGridFiltr->SetRowCount(count + 1);
    StringGridPress->SetRowCount(count + 1);
    char number[16];
    for (int j = 1; j <= count; ++j) {
        const int length = std::snprintf(number, sizeof number, "%d", j);
        StringGridFiltr->SetCellUtf8(0, j, std::string_view(number, std::size_t(length)));
    }
    StringGridFiltr->CopyCells(*StringGrid, 1, first, 1, 1, StringGrid->ColCount() - 1, count);
    StringGridPress->CopyCells(*StringGrid, 5, first, 0, 1, 1, count);
    StringGridFiltr->EndUpdate();
    StringGridPress->EndUpdate();
}

void TFormMain::GoClick()
{
    QElapsedTimer phase;
    phase.start();
    loadPhases.clear();
    ComboBox2->clear();
    blocks.clear();
    DriveSearch(false);
    if (openFileFlag) {
        openFileFlag = false;
        logPaths = QStringList{openFilePath};
        logCount = 1;
    }
    // The periodic drive search rebuilds logPaths, also while the block dialog waits for the user:
    // what is said after the load names the files of this load.
    const QStringList paths = logPaths;
    // Rows are appended behind whatever the master table holds (the service button may run
    // a load over a filled table).
    const int firstRow = StringGrid->RowCount() - 1;
    LogLoadCallbacks callbacks;
    callbacks.beforeFile = [] {
        if (deviceLink)
            deviceLink->ReadLogFill();
    };
    callbacks.progress = [this](const QString& text) { SetProgress(text); };
    callbacks.row = [this](const DecodedRow& row) {
        const int at = StringGrid->RowCount() - 1;
        for (int col = 0; col < RowCells::columnCount; ++col)
            StringGrid->SetCellUtf8(col, at, row.cells.Cell(col));
        StringGrid->SetRowCount(at + 2);
    };
    DecodeOptions options;
    // New rows take the unit the table holds, so a column never mixes units.
    options.mmHg = tableMmHg;
    options.currentYear = Clock::Now().date().year();
    StringGrid->BeginUpdate();
    LogLoader loader;
    const LogLoadResult result = loader.Load(paths, firstRow, FormatSettings::Current(), options, callbacks);
    StringGrid->EndUpdate();
    loadPhases.emplace_back(QStringLiteral("read and decode"), phase.nsecsElapsed());

    for (const BlockRange& block : result.blocks)
        blocks.emplace_back(block.first, block.last);
    rangeDateStart = rangeTimeStart = rangeDateStop = rangeTimeStop = QDateTime();
    if (result.rangeStart && result.rangeStop) {
        const auto [startDate, startTime] = ToDateAndTime(*result.rangeStart);
        const auto [stopDate, stopTime] = ToDateAndTime(*result.rangeStop);
        rangeDateStart = startDate;
        rangeTimeStart = startTime;
        rangeDateStop = stopDate;
        rangeTimeStop = stopTime;
    }
    for (const QString& message : result.skipped)
        Memo5->appendPlainText(message);
    // The limit lines follow the settings once the first file has given a row; further files
    // have no say.
    if (result.rangeStart) {
        const bool limits[] = {ini.graph.tLMin, ini.graph.tLMax, ini.graph.rhLMin, ini.graph.rhLMax};
        LineSeries* lines[] = {SeriesTLMin, SeriesTLMax, SeriesRHLMin, SeriesRHLMax};
        for (int i = 0; i < 4; ++i)
            lines[i]->SetActive(limits[i]);
    }

    phase.restart();
    CompleteBlocks();
    loadPhases.emplace_back(QStringLiteral("blocks and shown table"), phase.nsecsElapsed());
    Chart->setEnabled(StringGrid->RowCount() != 2);
    phase.restart();
    ApplyGraphSettings();
    loadPhases.emplace_back(QStringLiteral("series build"), phase.nsecsElapsed());
    // An empty chart alone does not tell the user that nothing was found or read, nor a full one
    // that a file went on beyond what was read.
    QStringList notices = result.cut;
    if (result.rowCount == 0)
        notices.prepend(NothingLoadedText(paths));
    if (!notices.isEmpty()) {
        ButtonLoadPercent->hide();
        Dialogs::MessageBox(this, notices.join(u'\n'), windowTitle(), Dialogs::Ok, Dialogs::Warning);
    }
}

QString TFormMain::BlockItemText(int index) const
{
    const auto [first, last] = blocks[std::size_t(index)];
    return ::BlockItemText(StringGrid->Cells(1, first), StringGrid->Cells(2, first),
                           StringGrid->Cells(1, last), StringGrid->Cells(2, last), index == 0);
}

void TFormMain::CompleteBlocks()
{
    Form1->ComboBox1->clear();
    QStringList items;
    for (int i = 0; i < int(blocks.size()); ++i)
        items << BlockItemText(i);
    items << QStringLiteral("Все блоки");
    Form1->ComboBox1->addItems(items);
    ComboBox2->addItems(items);
    Form1->ComboBox1->setCurrentIndex(0);

    if (N1231->isChecked()) {
        Form1->Execute();
        ComboBox2->setVisible(true);
        LabelBlocks->setVisible(true);
        if (selectedBlock >= int(blocks.size())) {
            // "Все блоки", or a choice left from a longer list of an earlier load.
            FillShownAll(true);
        } else {
            const auto [first, last] = blocks[std::size_t(selectedBlock)];
            FillShownBlock(first, last);
            ComboBox2->setCurrentIndex(selectedBlock);
        }
    } else {
        FillShownAll(false);
    }
    Form1->ComboBox1->clear();
}
