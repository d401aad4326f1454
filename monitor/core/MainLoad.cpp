// The load road: the drive search, opened and dropped files, the one-shot load tick, the block
// choice and the shown table.
#include "BlocksData.h"
#include "Chart.h"
#include "Dialogs.h"
#include "MainRules.h"
#include "StringGrid.h"
#include "Volumes.h"
#include "main.h"
#include "setting.h"
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QUrl>

bool openFileFlag = false;
QString openFilePath;
QStringList logPaths;
int fileCount = 0;
int logCount = 0;
QDateTime rangeDateStart;
QDateTime rangeTimeStart;
QDateTime rangeDateStop;
QDateTime rangeTimeStop;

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
    SetProgress(MainRules::ProgressText(QStringLiteral("Загрузка данных"), 0));
    ClearData();
    TimerLoad->start();
}

void TFormMain::WMDropFiles(const QStringList& paths)
{
    // Each dropped name replaces the one before, so only the last one is loaded.
    if (!paths.isEmpty())
        OpenDataFile(paths.last());
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    WMDropFiles(paths);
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
    for (int row = 1; row <= rows - 2; ++row) {
        for (int col = 0; col < StringGrid->ColCount(); ++col)
            StringGridFiltr->SetCellUtf8(col, row, StringGrid->CellUtf8(col, row));
        if (withPress)
            StringGridPress->SetCellUtf8(0, row, StringGrid->CellUtf8(5, row));
    }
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
        const int source = first + j - 1;
        const int length = std::snprintf(number, sizeof number, "%d", j);
        StringGridFiltr->SetCellUtf8(0, j, std::string_view(number, std::size_t(length)));
        for (int col = 1; col < StringGrid->ColCount(); ++col)
            StringGridFiltr->SetCellUtf8(col, j, StringGrid->CellUtf8(col, source));
        StringGridPress->SetCellUtf8(0, j, StringGrid->CellUtf8(5, source));
    }
    StringGridFiltr->EndUpdate();
    StringGridPress->EndUpdate();
}

void TFormMain::GoClick()
{
    QElapsedTimer phase;
    loadPhases.clear();
    ComboBox2->clear();
    blocks.clear();
    // Nothing of an earlier load may leak into this one's ranges or block boundaries.
    rangeDateStart = rangeTimeStart = rangeDateStop = rangeTimeStop = QDateTime();
    blockFirstRow = 1;
    DriveSearch(false);
    if (openFileFlag) {
        openFileFlag = false;
        logPaths = QStringList{openFilePath};
        logCount = 1;
    }
    tableMmHg = ini.mmHg;
    readNs = decodeNs = 0;
    StringGrid->BeginUpdate();
    for (int k = 0; k < logPaths.size(); ++k)
        ReadAndDecodeFile(logPaths[k], k == 0);
    StringGrid->EndUpdate();
    loadPhases.emplace_back(QStringLiteral("read"), readNs);
    loadPhases.emplace_back(QStringLiteral("decode into the master table"), decodeNs);

    phase.start();
    CompleteBlocks();
    loadPhases.emplace_back(QStringLiteral("blocks and shown table"), phase.nsecsElapsed());
    Chart->setEnabled(StringGrid->RowCount() != 2);
    phase.restart();
    ApplyGraphSettings();
    loadPhases.emplace_back(QStringLiteral("series build"), phase.nsecsElapsed());
}

QString TFormMain::BlockItemText(int index) const
{
    const auto [first, last] = blocks[std::size_t(index)];
    // The first block's text has always carried two blanks before its end time.
    const QString gap = index == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
    return StringGrid->Cells(1, first) + u' ' + StringGrid->Cells(2, first) + QStringLiteral(" - ") +
           StringGrid->Cells(1, last) + gap + StringGrid->Cells(2, last);
}

void TFormMain::CompleteBlocks()
{
    const int lastRow = StringGrid->RowCount() - 2;
    if (lastRow >= blockFirstRow)
        blocks.emplace_back(blockFirstRow, lastRow);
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

void TFormMain::ReadAndDecodeFile(const QString& path, bool first)
{
    QFile file(path);
    // A log that vanished or is locked since the search adds no rows; the load goes on.
    if (!file.open(QIODevice::ReadOnly))
        return;
    SetProgress(MainRules::ProgressText(QStringLiteral("Загрузка данных"), 0));
    if (FormSetting)
        FormSetting->ButtonNumRecordClick();
    // Each further file starts a block of its own rather than extending the last one of the file before.
    if (!first && StringGrid->RowCount() - 2 >= blockFirstRow) {
        blocks.emplace_back(blockFirstRow, StringGrid->RowCount() - 2);
        blockFirstRow = StringGrid->RowCount() - 1;
    }
    DecodeLog(file, first);
}
