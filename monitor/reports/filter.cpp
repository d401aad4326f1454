/*
 * Builds and runs the interval tool window. It has a chart page and a table page, and the tab bar
 * between them is hidden. Each page has start and stop pickers, quick buttons that set an interval
 * ending now and apply it at once, and buttons that apply the picked interval or show every
 * record. Applying reads FormMain's master grid through RowsWithin, fills StringGridFiltr with
 * ShowRows, and notifies FormMain. The chart page also rebuilds the interval series, and the table
 * page also filters by the value edits. The global FormFilter points at the window last
 * constructed.
 */
#include "monitor/reports/filter.h"

#include "monitor/core/main.h"
#include "monitor/reports/IntervalFilter.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include "platform/KeyFilters.h"
#include "platform/StringGrid.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

// Set by the constructor. Cleared by the destructor only while it still points at that window.
TFormFilter* FormFilter = nullptr;

namespace {
// "Час" is 1/24 of a day held in single precision, as the old buttons held it.
constexpr float hourInDays = 1.0f / 24;
// 24 x 60 x 60 x 1000, the same unit as a Moment's day.
constexpr qint64 msPerDay = 86400000;

QDateEdit* NewDatePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    // The pickers show a two-digit year and open a calendar.
    picker->setDisplayFormat(QStringLiteral("dd.MM.yy"));
    picker->setCalendarPopup(true);
    return picker;
}

QTimeEdit* NewTimePicker(QWidget* parent)
{
    auto* picker = new QTimeEdit(parent);
    // 24-hour time with seconds.
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return picker;
}

QDateTime Picked(const QDateEdit* date, const QTimeEdit* time)
{
    // A local QDateTime, whose date and time MomentOf takes as they are.
    return QDateTime(date->date(), time->time());
}

void Pick(const QDateTime& when, QDateEdit* date, QTimeEdit* time)
{
    date->setDate(when.date());
    time->setTime(when.time());
}

std::optional<double> EditNumber(const QLineEdit* edit)
{
    // An empty or unreadable edit gives nullopt, which leaves that limit unset.
    return FormatSettings::Current().TryStrToFloat(edit->text());
}

// A row of the pickers of one end of the interval: its label, the date and the time.
void AddPickerRow(QGridLayout* grid, int row, const QString& label, QDateEdit* date, QTimeEdit* time)
{
    // The label belongs to the same page as the date picker.
    grid->addWidget(new QLabel(label, date->parentWidget()), row, 0);
    grid->addWidget(date, row, 1);
    grid->addWidget(time, row, 2);
}
} // namespace

// A Qt::Tool window, registered in FormFilter before any page is built.
TFormFilter::TFormFilter(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    FormFilter = this;
    setObjectName(QStringLiteral("FormFilter"));
    setWindowTitle(QStringLiteral("Интервалы"));
    PageControlFilter = new QTabWidget(this);
    TabSheetGraph = BuildChartPage();
    TabSheetTable = BuildTablePage();
    PageControlFilter->addTab(TabSheetGraph, QString());
    PageControlFilter->addTab(TabSheetTable, QString());
    // The pages are not switched from the tab bar, because it is hidden.
    PageControlFilter->tabBar()->hide();
    PageControlFilter->setCurrentWidget(TabSheetGraph);
    PageControlFilter->setDocumentMode(true);
    // Its focus would go to the hidden tab bar, where the keyboard is lost.
    PageControlFilter->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControlFilter);
    // The window takes the chart page's preferred size and cannot be resized.
    setFixedSize(TabSheetGraph->sizeHint());
}

TFormFilter::~TFormFilter()
{
    if (FormFilter == this)
        FormFilter = nullptr;
}

QWidget* TFormFilter::BuildChartPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    DateTimePickerDFStart = NewDatePicker(page);
    DateTimePickerTFStart = NewTimePicker(page);
    DateTimePickerDFStop = NewDatePicker(page);
    DateTimePickerTFStop = NewTimePicker(page);
    AddPickerRow(grid, 0, QStringLiteral("с"), DateTimePickerDFStart, DateTimePickerTFStart);
    AddPickerRow(grid, 1, QStringLiteral("по"), DateTimePickerDFStop, DateTimePickerTFStop);

    // Each entry holds a reference to the member pointer, so the loop both creates the button and
    // stores it in its member.
    const struct
    {
        QPushButton*& button;
        const char* caption;
        void (TFormFilter::*handler)();
    } quick[] = {{ButtonFiltrG1h, "Час", &TFormFilter::ButtonFiltrG1hClick},
                 {ButtonFiltrG12h, "12 часов", &TFormFilter::ButtonFiltrG12hClick},
                 {ButtonFiltrG1d, "Сутки", &TFormFilter::ButtonFiltrG1dClick},
                 {ButtonFiltrG7d, "Неделя", &TFormFilter::ButtonFiltrG7dClick},
                 {Button1, "2 недели", &TFormFilter::Button1Click},
                 {Button2, "Месяц", &TFormFilter::Button2Click},
                 {Button3, "Квартал", &TFormFilter::Button3Click},
                 {Button4, "Год", &TFormFilter::Button4Click}};
    auto* buttons = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        quick[i].button = new QPushButton(QString::fromUtf8(quick[i].caption), page);
        connect(quick[i].button, &QPushButton::clicked, this, quick[i].handler);
        // Three buttons to a row: the 8 buttons fill rows 0 to 2, and the last row has two.
        buttons->addWidget(quick[i].button, i / 3, i % 3);
    }
    grid->addLayout(buttons, 2, 0, 1, 3);

    ButtonFiltr = new QPushButton(QStringLiteral("Выбрать"), page);
    ButtonFilterClear = new QPushButton(QStringLiteral("Сбросить"), page);
    connect(ButtonFiltr, &QPushButton::clicked, this, &TFormFilter::ButtonFiltrClick);
    connect(ButtonFilterClear, &QPushButton::clicked, this, &TFormFilter::ButtonFilterClearClick);
    auto* actions = new QHBoxLayout;
    actions->addWidget(ButtonFiltr);
    actions->addWidget(ButtonFilterClear);
    grid->addLayout(actions, 3, 0, 1, 3);
    return page;
}

QWidget* TFormFilter::BuildTablePage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("по дате/времени:"), page), 0, 0, 1, 3);
    DateTimePickerDFStartS = NewDatePicker(page);
    DateTimePickerTFStartS = NewTimePicker(page);
    DateTimePickerDFStopS = NewDatePicker(page);
    DateTimePickerTFStopS = NewTimePicker(page);
    AddPickerRow(grid, 1, QStringLiteral("с"), DateTimePickerDFStartS, DateTimePickerTFStartS);
    AddPickerRow(grid, 2, QStringLiteral("по"), DateTimePickerDFStopS, DateTimePickerTFStopS);

    grid->addWidget(new QLabel(QStringLiteral("по значениям:"), page), 3, 0, 1, 3);
    const struct
    {
        QLineEdit*& edit;
        const char* label;
        void (TFormFilter::*change)();
    } edits[] = {{EditTMax, "tmax", &TFormFilter::EditTMaxChange},
                 {EditTMin, "tmin", &TFormFilter::EditTMinChange},
                 {EditRHMax, "RHmax", &TFormFilter::EditRHMaxChange},
                 {EditRHMin, "RHmin", &TFormFilter::EditRHMinChange}};
    auto* values = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        edits[i].edit = new QLineEdit(page);
        // Only decimal input is accepted, with the current locale's separator.
        KeyFilters::Install(edits[i].edit, KeyFilters::Filter::Decimal,
                            FormatSettings::Current().DecimalSeparator());
        // Every edit of the text runs that edit's range check.
        connect(edits[i].edit, &QLineEdit::textChanged, this, edits[i].change);
        // Two label-and-edit pairs to a row. tmax sits in columns 0 and 1, tmin in 2 and 3, and
        // the RH pair in the row below.
        values->addWidget(new QLabel(QString::fromUtf8(edits[i].label), page), i / 2, (i % 2) * 2);
        values->addWidget(edits[i].edit, i / 2, (i % 2) * 2 + 1);
    }
    grid->addLayout(values, 4, 0, 1, 3);

    const struct
    {
        QPushButton*& button;
        const char* caption;
        void (TFormFilter::*handler)();
    } quick[] = {{ButtonFiltrT1h, "За час", &TFormFilter::ButtonFiltrT1hClick},
                 {ButtonFiltrT12h, "За 12 часов", &TFormFilter::ButtonFiltrT12hClick},
                 {ButtonFiltrT1d, "За сутки", &TFormFilter::ButtonFiltrT1dClick},
                 {ButtonFiltrT7d, "За неделю", &TFormFilter::ButtonFiltrT7dClick}};
    auto* buttons = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        quick[i].button = new QPushButton(QString::fromUtf8(quick[i].caption), page);
        connect(quick[i].button, &QPushButton::clicked, this, quick[i].handler);
        // The four buttons form a 2 x 2 grid.
        buttons->addWidget(quick[i].button, i / 2, i % 2);
    }
    grid->addLayout(buttons, 5, 0, 1, 3);
    ButtonFiltrS = new QPushButton(QStringLiteral("Выбрать"), page);
    ButtonFilterClearS = new QPushButton(QStringLiteral("Сбросить"), page);
    connect(ButtonFiltrS, &QPushButton::clicked, this, &TFormFilter::ButtonFiltrSClick);
    connect(ButtonFilterClearS, &QPushButton::clicked, this, &TFormFilter::ButtonFilterClearSClick);
    auto* actions = new QHBoxLayout;
    actions->addWidget(ButtonFiltrS);
    actions->addWidget(ButtonFilterClearS);
    grid->addLayout(actions, 6, 0, 1, 3);
    return page;
}

void TFormFilter::showEvent(QShowEvent* event)
{
    FormShow();
    // The pickers are filled first, then the window is centred over the main window.
    move(FormMain->frameGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void TFormFilter::FormShow()
{
    ShowRecordRange();
}

void TFormFilter::ShowRecordRange()
{
    const StringGrid& master = *FormMain->StringGrid;
    const int last = LastRecordRow(master);
    // With no record rows, the pickers keep their values.
    if (last < 1)
        return;
    CellMoments moments(FormatSettings::Current(), Clock::Now().date().year());
    // Both pages get the moment of the first record. A row that cannot be read leaves its pickers
    // unchanged.
    if (const auto first = moments(master.CellUtf8(1, 1), master.CellUtf8(2, 1))) {
        Pick(DateTimeOf(*first), DateTimePickerDFStart, DateTimePickerTFStart);
        Pick(DateTimeOf(*first), DateTimePickerDFStartS, DateTimePickerTFStartS);
    }
    // Both pages' stop pickers get the moment of the last record.
    if (const auto stop = moments(master.CellUtf8(1, last), master.CellUtf8(2, last))) {
        Pick(DateTimeOf(*stop), DateTimePickerDFStop, DateTimePickerTFStop);
        Pick(DateTimeOf(*stop), DateTimePickerDFStopS, DateTimePickerTFStopS);
    }
}

void TFormFilter::SelectLastDays(float days, bool tablePage)
{
    // Days back on the calendar and the clock face, as the pickers show them: a change to or from
    // summer time on the way moves no picker by an hour.
    Pick(DateTimeOf(MomentOf(Clock::Now()) - qRound64(double(days) * msPerDay)),
         tablePage ? DateTimePickerDFStartS : DateTimePickerDFStart,
         tablePage ? DateTimePickerTFStartS : DateTimePickerTFStart);
    // The stop is the clock's time now, read separately from the one used for the start.
    Pick(Clock::Now(), tablePage ? DateTimePickerDFStopS : DateTimePickerDFStop,
         tablePage ? DateTimePickerTFStopS : DateTimePickerTFStop);
    // The new interval is applied at once on the page it belongs to.
    if (tablePage)
        ButtonFiltrSClick();
    else
        ButtonFiltrClick();
}

void TFormFilter::ButtonFiltrG1hClick()
{
    // The float 1/24 times msPerDay gives 3600000.1, which qRound64 rounds to exactly 3600000 ms.
    SelectLastDays(hourInDays, false);
}

void TFormFilter::ButtonFiltrG12hClick()
{
    SelectLastDays(0.5f, false);
}

void TFormFilter::ButtonFiltrG1dClick()
{
    SelectLastDays(1, false);
}

void TFormFilter::ButtonFiltrG7dClick()
{
    SelectLastDays(7, false);
}

void TFormFilter::Button1Click()
{
    SelectLastDays(14, false);
}

void TFormFilter::Button2Click()
{
    // Month, quarter and year are fixed counts of days: 30, 91 and 365.
    SelectLastDays(30, false);
}

void TFormFilter::Button3Click()
{
    SelectLastDays(91, false);
}

void TFormFilter::Button4Click()
{
    SelectLastDays(365, false);
}

// The rows are chosen before anything is changed, so the shown table and every series are rebuilt
// together from them.
void TFormFilter::ButtonFiltrClick()
{
    // Rows from the chart page's pickers, both ends included.
    const RowRuns rows =
        RowsWithin(*FormMain->StringGrid, MomentOf(Picked(DateTimePickerDFStart, DateTimePickerTFStart)),
                   MomentOf(Picked(DateTimePickerDFStop, DateTimePickerTFStop)));
    // The shown table is renumbered from 1.
    ShowRows(*FormMain->StringGrid, rows, *FormMain->StringGridFiltr);
    // The series are rebuilt before FormMain is told the shown rows changed.
    FormMain->BuildIntervalSeries();
    FormMain->ShownRowsChanged();
}

// Every record, whichever files, blocks or readings they came from.
void TFormFilter::ButtonFilterClearClick()
{
    // The chart and table pickers are reset to the first and last records.
    ShowRecordRange();
    ShowRows(*FormMain->StringGrid, AllRecordRows(*FormMain->StringGrid), *FormMain->StringGridFiltr);
    FormMain->BuildIntervalSeries();
    FormMain->ShownRowsChanged();
}

void TFormFilter::ButtonFiltrT1hClick()
{
    SelectLastDays(hourInDays, true);
}

void TFormFilter::ButtonFiltrT12hClick()
{
    SelectLastDays(0.5f, true);
}

void TFormFilter::ButtonFiltrT1dClick()
{
    SelectLastDays(1, true);
}

void TFormFilter::ButtonFiltrT7dClick()
{
    SelectLastDays(7, true);
}

// The table page leaves the chart alone and keeps the master's row numbers.
void TFormFilter::ButtonFiltrSClick()
{
    const StringGrid& master = *FormMain->StringGrid;
    // The limits in the struct's order: tMax, tMin, rhMax, rhMin.
    const ValueLimits limits{EditNumber(EditTMax), EditNumber(EditTMin), EditNumber(EditRHMax),
                             EditNumber(EditRHMin)};
    RowRuns rows;
    // Rows within the interval are filtered again by value. Add keeps the surviving rows as runs.
    RowsWithin(master, MomentOf(Picked(DateTimePickerDFStartS, DateTimePickerTFStartS)),
               MomentOf(Picked(DateTimePickerDFStopS, DateTimePickerTFStopS)))
        .ForEach([&](int row) {
            // Columns 3 and 4 are read as t and RH. A cell that does not read as a number counts
            // as 0.
            if (WithinValueLimits(master.CellNumber(3, row).value_or(0),
                                  master.CellNumber(4, row).value_or(0), limits))
                rows.Add(row);
        });
    // The master's row numbers are kept in column 0.
    ShowRows(master, rows, *FormMain->StringGridFiltr, true);
    // The chart series are not rebuilt from this page.
    FormMain->ShownRowsChanged();
}

void TFormFilter::ButtonFilterClearSClick()
{
    ShowRecordRange();
    ShowRows(*FormMain->StringGrid, AllRecordRows(*FormMain->StringGrid), *FormMain->StringGridFiltr, true);
    FormMain->ShownRowsChanged();
    // The edits are cleared after the rows are shown. Each clear fires textChanged, which leaves
    // the empty text as it is.
    for (QLineEdit* edit : {EditTMax, EditTMin, EditRHMax, EditRHMin})
        edit->clear();
}

void TFormFilter::CheckLimitText(QLineEdit* edit, double limit, int replacement)
{
    // setText fires textChanged again. The replacement already lies from 0 to the limit, so the
    // second check keeps it.
    if (const auto text = LimitedText(edit->text(), limit, replacement))
        edit->setText(*text);
}

void TFormFilter::EditTMaxChange()
{
    // Temperature edits accept 0 to 55. A maximum out of range becomes 55, and a minimum becomes
    // 0.
    CheckLimitText(EditTMax, 55, 55);
}

void TFormFilter::EditTMinChange()
{
    CheckLimitText(EditTMin, 55, 0);
}

void TFormFilter::EditRHMaxChange()
{
    // RH edits accept 0 to 99. A maximum out of range becomes 99, and a minimum becomes 0.
    CheckLimitText(EditRHMax, 99, 99);
}

void TFormFilter::EditRHMinChange()
{
    CheckLimitText(EditRHMin, 99, 0);
}
