/*
 * The statistics window shows a two-column grid of labels and values, with copy, save and close
 * buttons under it. At construction and each time it is shown, it fills the labels of the current
 * layout with empty values. ComputeStatistics fills in the values from the main window's filtered
 * grid, and ShownRowsChanged recomputes only while the window is visible. ShowLines is the one
 * path to the grid: it stores the lines that copying later uses, and sizes the grid, the buttons
 * and the window to them. The layout depends on the main window's data source, on whether the
 * instrument has pressure, and on the pressure unit.
 */
#include "monitor/reports/statistic.h"

#include "monitor/core/main.h"
#include "monitor/export/Statistics.h"
#include "monitor/reports/SaveCommands.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/StringGrid.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

TFormStatistic* FormStatistic = nullptr;

namespace {
constexpr int gridRows = 13;
constexpr int rowHeight = 18; // rows of 17 px and a grid line of 1 px
constexpr int buttonHeight = 25;
constexpr int designButtonWidth = 73;
constexpr int designColumnWidth = 180;
constexpr int cellPadding = 10;
// Under the grid: the buttons and a margin of 7 px.
constexpr int belowGrid = 32;

// True when the first entry of the main window's source combo box is chosen; the labels and values
// of the layout depend on it.
bool MemorySource()
{
    return FormMain->ComboBoxSourceData->currentIndex() == 0;
}
} // namespace

TFormStatistic::TFormStatistic(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    // Other code reaches the window through this global.
    FormStatistic = this;
    setObjectName(QStringLiteral("FormStatistic"));
    setWindowTitle(QStringLiteral("Статистика"));
    setStyleSheet(QStringLiteral("TFormStatistic { background: white; }"));
    setAttribute(Qt::WA_StyledBackground);

    StringGridStatistic = new StringGrid(this, 2, gridRows);
    StringGridStatistic->SetFixedRows(0);
    StringGridStatistic->SetFixedCols(1);
    StringGridStatistic->SetDefaultRowHeight(rowHeight);
    StringGridStatistic->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridStatistic->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridStatistic->setFrameShape(QFrame::NoFrame);
    StringGridStatistic->setFocusPolicy(Qt::NoFocus);

    ButtonCopy = new QPushButton(QStringLiteral("Копировать"), this);
    Button1 = new QPushButton(QStringLiteral("Сохранить"), this);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("Закрыть"));
    close->setAutoRaise(true);
    SpeedButtonClose = close;
    connect(ButtonCopy, &QPushButton::clicked, this, &TFormStatistic::ButtonCopyClick);
    connect(Button1, &QPushButton::clicked, this, &TFormStatistic::Button1Click);
    connect(SpeedButtonClose, &QAbstractButton::clicked, this, &TFormStatistic::SpeedButtonCloseClick);
    FormCreate();
}

TFormStatistic::~TFormStatistic()
{
    // The global is cleared only while it still points here, so a newer window stays reachable.
    if (FormStatistic == this)
        FormStatistic = nullptr;
}

void TFormStatistic::FormCreate()
{
    FillStatisticLabels();
}

void TFormStatistic::showEvent(QShowEvent* event)
{
    FormShow();
    QWidget::showEvent(event);
}

void TFormStatistic::FormShow()
{
    FillStatisticLabels();
    // This must run after FillStatisticLabels: rect() then reflects the fixed size just set, so
    // the window is centred on the main window at its new size.
    move(FormMain->frameGeometry().center() - rect().center());
}

void TFormStatistic::FillStatisticLabels()
{
    std::vector<StatisticLine> labelled;
    // The values are left empty, so the columns are sized from the labels and the design width
    // alone.
    for (const QString& label :
         StatisticLabels(MemorySource(), !FormMain->InstrumentWithoutPressure(), FormMain->tableMmHg))
        labelled.push_back({label, QString()});
    ShowLines(std::move(labelled));
}

void TFormStatistic::ComputeStatistics()
{
    // It passes the filtered grid together with the row count of the main grid.
    ShowLines(ComputeStatisticLines(*FormMain->StringGridFiltr, FormMain->StringGrid->RowCount(),
                                    MemorySource(), !FormMain->InstrumentWithoutPressure(),
                                    FormMain->tableMmHg));
}

// Rows the layout leaves unused keep what they held; they lie below the grid's height, which shows
// every used row whole (13 rows 234 px, 12 rows 216, 10 rows 180, 9 rows 162). The three buttons go
// along under the used rows, so that copying and saving stay in reach in every layout. Columns and
// buttons are as wide as the window was designed, or as their texts need in the user's font.
void TFormStatistic::ShowLines(std::vector<StatisticLine> shown)
{
    lines = std::move(shown);
    const QFontMetrics metrics(StringGridStatistic->font());
    int labelWidth = designColumnWidth;
    int valueWidth = designColumnWidth;
    for (int row = 0; row < int(lines.size()); ++row) {
        const StatisticLine& line = lines[std::size_t(row)];
        StringGridStatistic->SetCells(0, row, line.label);
        StringGridStatistic->SetCells(1, row, line.value);
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(line.label) + cellPadding);
        valueWidth = std::max(valueWidth, metrics.horizontalAdvance(line.value) + cellPadding);
    }
    StringGridStatistic->SetColWidths(0, labelWidth);
    StringGridStatistic->SetColWidths(1, valueWidth);
    // With both columns at the design width, the window is 180 + 180 + 3 = 363 px wide; the grid
    // sits at x = 1 and is 362 px wide.
    const int width = labelWidth + valueWidth + 3;
    const int gridHeight = int(lines.size()) * rowHeight;
    StringGridStatistic->setGeometry(1, 0, width - 1, gridHeight);
    // Each button is at least 73 px wide, and the close button takes the rest: 363 − 73 − 73 = 217
    // px.
    const int copyWidth = std::max(designButtonWidth, ButtonCopy->sizeHint().width());
    const int saveWidth = std::max(designButtonWidth, Button1->sizeHint().width());
    ButtonCopy->setGeometry(0, gridHeight, copyWidth, buttonHeight);
    Button1->setGeometry(copyWidth, gridHeight, saveWidth, buttonHeight);
    SpeedButtonClose->setGeometry(copyWidth + saveWidth, gridHeight, width - copyWidth - saveWidth,
                                  buttonHeight);
    // With 13 rows the window is 234 + 32 = 266 px high.
    setFixedSize(width, gridHeight + belowGrid);
}

void TFormStatistic::ButtonCopyClick()
{
    QApplication::clipboard()->setText(StatisticsClipboardText(lines));
}

void TFormStatistic::Button1Click()
{
    const auto name = Dialogs::GetSaveFileName(this, QStringLiteral("*.xlsx|*.xlsx"),
                                               StatisticsWorkbookName(Clock::Now().date()));
    // When the dialog gives no name, nothing is saved.
    if (name)
        SaveCommands::SaveStatisticToExcel(*FormMain, *name);
}

void TFormStatistic::ShownRowsChanged()
{
    // A hidden window skips the work; showing it again refills the labels with empty values
    // anyway.
    if (isVisible())
        ComputeStatistics();
}

void TFormStatistic::SpeedButtonCloseClick()
{
    // The window is hidden rather than closed, so it and the global pointer to it remain for the
    // next showing.
    hide();
}
