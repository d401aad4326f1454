// Construction of the main window, its start and its close.
#include "platform/Chart.h"
#include "platform/Dialogs.h"
#include "monitor/core/CellNumbers.h"
#include "platform/FileDrop.h"
#include "platform/GlobalHotKeys.h"
#include "platform/IniFile.h"
#include "monitor/core/LogReader.h"
#include "monitor/core/MainRules.h"
#include "monitor/core/MainTexts.h"
#include "platform/StringGrid.h"
#include "platform/TrayIcon.h"
#include "monitor/core/main.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

// Points at the live main window. The constructor sets it, and the destructor clears it only while
// it still points at that window.
TFormMain* FormMain = nullptr;
const QString version = QStringLiteral("v1.5.9");
// Settings that FormCreate loads and clamps and that FormClose saves back.
sIni ini;
// Created in FormCreate, which the constructor always calls, so FormClose can dereference it.
std::unique_ptr<IniFile> iniFile;

QString MainCaption()
{
    return QStringLiteral("ZEF USB Монитор ") + version;
}

namespace {
// When not empty, SettingsPath returns it. It must be set before the window is built, because
// FormCreate reads the path.
QString settingsPathOverride;
// Columns of every table grid. ColumnTitles must give at least this many texts, as FormCreate
// indexes it up to 8.
constexpr int ColumnCount = 9;

// Read-only text panes for the service panel; Memo1 is made directly and so stays editable.
QPlainTextEdit* NewMemo(QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    return memo;
}

// A timer parented to the window, so it is deleted with it; started at once only when on is true.
QTimer* NewTimer(QObject* parent, int intervalMs, bool on)
{
    auto* timer = new QTimer(parent);
    timer->setInterval(intervalMs);
    if (on)
        timer->start();
    return timer;
}
} // namespace

void TFormMain::SetSettingsPathOverride(const QString& path)
{
    settingsPathOverride = path;
}

// The override wins; otherwise the path comes from the application directory and the per-user
// config location.
QString TFormMain::SettingsPath()
{
    if (!settingsPathOverride.isEmpty())
        return settingsPathOverride;
    return SettingsFilePath(QCoreApplication::applicationDirPath(),
                            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

// The Build steps create every widget before KeepCellNumbers and FormCreate use the grids, series,
// menu items and hot keys. FormCreate therefore runs last.
TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent)
{
    FormMain = this;
    mainWindowLink = this;
    setObjectName(QStringLiteral("FormMain"));
    setStyleSheet(QStringLiteral("QMainWindow { background: white; }"));
    setCentralWidget(new QWidget(this));
    BuildTopBar();
    BuildTables();
    BuildServicePanel();
    KeepCellNumbers({StringGrid, StringGridFiltr});
    BuildMenus();
    BuildTimers();

    auto* layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelMainMenu);
    layout->addWidget(Splitter1, 1);
    // Keeps the top bar at the top while the chart and table are hidden.
    layout->addStretch(0);

    // The two progress buttons are children of the central widget but not of its layout, so they
    // float above the tables. They stay hidden until needed, and FormResize centres them.
    ButtonLoadPercent = new QPushButton(LoadingProgressText(0), centralWidget());
    ButtonLoadPercent->resize(300, 40);
    ButtonLoadPercent->hide();
    ButtonSaveXLS = new QPushButton(QStringLiteral("Сохранение данных, ждите..."), centralWidget());
    ButtonSaveXLS->resize(300, 40);
    ButtonSaveXLS->hide();

    // The global qualifier names the class, because the member TrayIcon hides it.
    TrayIcon = new ::TrayIcon(this);
    TrayIcon->SetHint(QStringLiteral("ZEF USB Monitor"));
    connect(TrayIcon, &::TrayIcon::Click, this, &TFormMain::TrayIconClick);
    HotKeys = new GlobalHotKeys(this);
    connect(HotKeys, &GlobalHotKeys::Activated, this, &TFormMain::ApplicationEventsMessage);

    // Centres the window on the available screen area. Example: an area of 1920x1040 at 0,0 has
    // its centre at (959,519), the window's rect centre is (662,346), so the window moves to
    // (297,173).
    resize(1326, 694);
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());
    FormCreate();
}

TFormMain::~TFormMain()
{
    if (FormMain == this)
        FormMain = nullptr;
    if (mainWindowLink == this)
        mainWindowLink = nullptr;
}

// A top strip of fixed height 34. The block label and ComboBox2 start hidden and are not shown
// here.
void TFormMain::BuildTopBar()
{
    PanelMainMenu = new QWidget(centralWidget());
    PanelMainMenu->setFixedHeight(34);
    auto* bar = new QHBoxLayout(PanelMainMenu);
    bar->setContentsMargins(8, 4, 8, 4);

    LabelDevice = new QLabel(QStringLiteral("Прибор:"), PanelMainMenu);
    ComboBoxDevices = new QComboBox(PanelMainMenu);
    ComboBoxDevices->setMinimumWidth(160);
    ComboBoxDevices->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    LabelSourceData = new QLabel(QStringLiteral("Источник данных:"), PanelMainMenu);
    ComboBoxSourceData = new QComboBox(PanelMainMenu);
    // Index 0 reads the instrument's memory and index 1 takes current measurements; FormCreate
    // treats startMode 1 as the latter.
    ComboBoxSourceData->addItems({QStringLiteral("Память прибора"), QStringLiteral("Текущие измерения")});
    ButtonRead = new QPushButton(MainTexts::Read(), PanelMainMenu);
    LabelInterval = new QLabel(QStringLiteral("Интервал:"), PanelMainMenu);
    ComboBoxInterval = new QComboBox(PanelMainMenu);
    ComboBoxInterval->addItems(MainRules::PollingIntervalTexts());
    LabelBlocks = new QLabel(QStringLiteral("Блоки:"), PanelMainMenu);
    ComboBox2 = new QComboBox(PanelMainMenu);
    ComboBox2->setMinimumWidth(330);
    LabelBlocks->hide();
    ComboBox2->hide();
    ButtonMinimize = new QPushButton(QStringLiteral("_"), PanelMainMenu);
    ButtonMinimize->setToolTip(QStringLiteral("Снести к часам"));
    ButtonMinimize->setFixedWidth(27);
    Button3P = new QPushButton(QStringLiteral("..."), PanelMainMenu);
    Button3P->setToolTip(QStringLiteral("Меню"));
    Button3P->setFixedWidth(27);

    // The order of this list is the left-to-right order of the bar. The stretch after it pushes
    // the minimise and menu buttons to the right edge.
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelDevice, ComboBoxDevices, LabelSourceData, ComboBoxSourceData,
                                         ButtonRead, LabelInterval, ComboBoxInterval, LabelBlocks, ComboBox2})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(ButtonMinimize);
    bar->addWidget(Button3P);

    connect(ComboBoxSourceData, &QComboBox::activated, this, &TFormMain::ComboBoxSourceDataChange);
    connect(ComboBoxInterval, &QComboBox::activated, this, &TFormMain::ComboBoxIntervalChange);
    connect(ComboBoxDevices, &QComboBox::activated, this, &TFormMain::ComboBoxDevicesChange);
    connect(ComboBox2, &QComboBox::activated, this, &TFormMain::ComboBox2Change);
    connect(ButtonRead, &QPushButton::clicked, this, &TFormMain::ButtonReadClick);
    connect(ButtonMinimize, &QPushButton::clicked, this, &TFormMain::ButtonMinimizeClick);
    connect(Button3P, &QPushButton::clicked, this, &TFormMain::Button3PClick);
}

// Builds the chart above the filtered table in a vertical splitter. Pressure and the RHa series
// use the right axis and the rest the left. The four limit series have no title, stay out of the
// legend and start inactive, as do RHa and Ttr.
void TFormMain::BuildTables()
{
    Splitter1 = new QSplitter(Qt::Vertical, centralWidget());
    Chart = new ::Chart(Splitter1);
    SeriesT = Chart->AddSeries(MainTexts::LegendT(), VerticalAxis::Left);
    SeriesRH = Chart->AddSeries(MainTexts::LegendRH(), VerticalAxis::Left);
    SeriesP = Chart->AddSeries(MainTexts::LegendPkPa(), VerticalAxis::Right);
    SeriesRHa = Chart->AddSeries(MainTexts::LegendRHa(), VerticalAxis::Right);
    SeriesTtr = Chart->AddSeries(MainTexts::LegendTtr(), VerticalAxis::Left);
    SeriesRHLMax = Chart->AddSeries(QString(), VerticalAxis::Left);
    SeriesRHLMin = Chart->AddSeries(QString(), VerticalAxis::Left);
    SeriesTLMax = Chart->AddSeries(QString(), VerticalAxis::Left);
    SeriesTLMin = Chart->AddSeries(QString(), VerticalAxis::Left);
    SeriesT->SetPointStyle(PointStyle::None);
    for (LineSeries* s : {SeriesRH, SeriesP, SeriesRHa, SeriesTtr})
        s->SetPointStyle(PointStyle::Circle);
    for (LineSeries* s : {SeriesRHa, SeriesTtr, SeriesRHLMax, SeriesRHLMin, SeriesTLMax, SeriesTLMin})
        s->SetActive(false);
    for (LineSeries* s : {SeriesRHLMax, SeriesRHLMin, SeriesTLMax, SeriesTLMin}) {
        s->SetShowInLegend(false);
        s->SetPointStyle(PointStyle::None);
    }
    // The title holds "#" but stays hidden; both vertical axes are set by hand rather than
    // automatically.
    Chart->Title().lines = QStringList{QStringLiteral("#")};
    Chart->Title().visible = false;
    Chart->LeftAxis().automatic = false;
    Chart->RightAxis().automatic = false;
    connect(Chart, &::Chart::ChartMouseMove, this, &TFormMain::ChartMouseMove);

    auto* tableArea = new QWidget(Splitter1);
    auto* tableLayout = new QVBoxLayout(tableArea);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    // A two-row grid with no scroll bars, fixed 24 pixels high, that carries the column titles
    // above StringGridFiltr. Both grids send SelectCell to the same handler.
    StringGridFiltrLabel = new ::StringGrid(tableArea, ColumnCount, 2);
    StringGridFiltrLabel->setFixedHeight(24);
    StringGridFiltrLabel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridFiltrLabel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridFiltr = new ::StringGrid(tableArea, ColumnCount, 2);
    // Keeps several rows in view whatever room the chart takes.
    StringGridFiltr->setMinimumHeight(160);
    tableLayout->addWidget(StringGridFiltrLabel);
    tableLayout->addWidget(StringGridFiltr, 1);
    Splitter1->addWidget(Chart);
    Splitter1->addWidget(tableArea);
    // The chart gets three parts of the height and the table area one.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 1);

    connect(StringGridFiltr, &::StringGrid::SelectCell, this, &TFormMain::StringGridFiltrSelectCell);
    connect(StringGridFiltrLabel, &::StringGrid::SelectCell, this, &TFormMain::StringGridFiltrSelectCell);
    connect(StringGridFiltr, &::StringGrid::MouseDown, this, &TFormMain::StringGridFiltrMouseDown);
}

// A hidden panel placed by fixed geometry outside the layout. It holds the text panes, the Go
// button and the full StringGrid with its one-column StringGridPress, so the master table is out
// of sight unless the panel is shown.
void TFormMain::BuildServicePanel()
{
    PanelSystem = new QWidget(centralWidget());
    PanelSystem->setAutoFillBackground(true);
    PanelSystem->setGeometry(500, 500, 1000, 560);
    PanelSystem->hide();
    auto* grid = new QHBoxLayout(PanelSystem);
    auto* lists = new QVBoxLayout;
    MemoDisc = NewMemo(PanelSystem);
    MemoFile = NewMemo(PanelSystem);
    MemoFileRes = NewMemo(PanelSystem);
    Memo4 = NewMemo(PanelSystem);
    Memo5 = NewMemo(PanelSystem);
    Memo1 = new QPlainTextEdit(PanelSystem);
    Go = new QPushButton(QStringLiteral("Go"), PanelSystem);
    for (QWidget* w :
         std::initializer_list<QWidget*>{MemoDisc, MemoFile, MemoFileRes, Memo4, Memo5, Go, Memo1})
        lists->addWidget(w);
    StringGrid = new ::StringGrid(PanelSystem, ColumnCount, 2);
    StringGridPress = new ::StringGrid(PanelSystem, 1, 2);
    StringGridPress->setFixedWidth(90);
    grid->addLayout(lists);
    grid->addWidget(StringGrid, 1);
    grid->addWidget(StringGridPress);
    connect(Go, &QPushButton::clicked, this, &TFormMain::GoClick);
    connect(StringGrid, &::StringGrid::SelectCell, this, &TFormMain::StringGridSelectCell);
}

// The helper connects an action only when a handler is given. The menu is laid out right to left.
void TFormMain::BuildMenus()
{
    PopupMenu3P = new QMenu(this);
    PopupMenu3P->setLayoutDirection(Qt::RightToLeft);
    auto item = [this](QMenu* menu, const char* caption, void (TFormMain::*handler)()) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    N8 = item(PopupMenu3P, "Сохранить", &TFormMain::N8Click);
    N14 = item(PopupMenu3P, "Открыть", &TFormMain::N14Click);
    N7 = item(PopupMenu3P, "Печать графика", &TFormMain::N7Click);
    N15 = item(PopupMenu3P, "Печать графика + статистика", &TFormMain::N15Click);
    N12 = item(PopupMenu3P, "Вид", &TFormMain::N12Click);
    N9 = item(PopupMenu3P, "Статистика", &TFormMain::N9Click);
    // The humidity submenu is hidden through its menu action. Its two checkable items start with
    // relative humidity checked, and FormCreate then sets both from the settings.
    auto* humidity = PopupMenu3P->addMenu(QStringLiteral("График влажности"));
    N1 = humidity->menuAction();
    N1->setVisible(false);
    N2 = item(humidity, "Относительной", &TFormMain::N2Click);
    N3 = item(humidity, "Абсолютной", &TFormMain::N3Click);
    N10 = item(PopupMenu3P, "Интервалы", &TFormMain::N10Click);
    N13 = PopupMenu3P->addSeparator();
    N14startAuto = item(PopupMenu3P, "Читать при старте", &TFormMain::N14startAutoClick);
    N13startTray = item(PopupMenu3P, "Скрывать при старте", &TFormMain::N13startTrayClick);
    N14loger = item(PopupMenu3P, "Логирование", &TFormMain::N14logerClick);
    N1231 = item(PopupMenu3P, "Читать блоки", &TFormMain::N1231Click);
    for (QAction* a : {N2, N3, N14startAuto, N13startTray, N14loger, N1231})
        a->setCheckable(true);
    N2->setChecked(true);

    // The table's context menu starts with only Copy visible; the separator and both highlight
    // items are hidden.
    PopupMenuSG = new QMenu(this);
    N4 = item(PopupMenuSG, "Копировать", &TFormMain::N4Click);
    N5 = PopupMenuSG->addSeparator();
    N6 = item(PopupMenuSG, "Выделить на графике", &TFormMain::N6Click);
    N11 = item(PopupMenuSG, "Убрать выделение", &TFormMain::N11Click);
    for (QAction* a : {N5, N6, N11})
        a->setVisible(false);
}

// TimerMenu and TimerStart run from the start. TimerLoad and TimerSaveXLS are created stopped and
// must be started by other code.
void TFormMain::BuildTimers()
{
    TimerMenu = NewTimer(this, 1000, true);
    TimerLoad = NewTimer(this, 1000, false);
    TimerStart = NewTimer(this, 100, true);
    TimerSaveXLS = NewTimer(this, 1000, false);
    connect(TimerMenu, &QTimer::timeout, this, &TFormMain::TimerMenuTimer);
    connect(TimerLoad, &QTimer::timeout, this, &TFormMain::TimerLoadTimer);
    connect(TimerStart, &QTimer::timeout, this, &TFormMain::TimerStartTimer);
    connect(TimerSaveXLS, &QTimer::timeout, this, &TFormMain::TimerSaveXLSTimer);
}

// The settings are loaded and clamped before any value of ini is used. tableMmHg keeps the
// pressure unit the tables are built in.
void TFormMain::FormCreate()
{
    iniFile = std::make_unique<IniFile>(SettingsPath());
    iniFile->Load();
    LoadSettings(*iniFile, ini);
    ClampSettings(ini);
    tableMmHg = ini.mmHg;

    setWindowTitle(MainCaption());

    // All three service hot keys use Ctrl+Alt+Shift, with F12, F11 and F10.
    const auto modifiers = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    HotKeys->Register(MainTexts::HotKeyServicePanel, modifiers, Qt::Key_F12);
    HotKeys->Register(MainTexts::HotKeyServicePages, modifiers, Qt::Key_F11);
    HotKeys->Register(MainTexts::HotKeyRegistrar, modifiers, Qt::Key_F10);

    // The pressure legend follows the unit in the settings.
    SeriesP->SetTitle(ini.mmHg ? MainTexts::LegendPmmHg() : MainTexts::LegendPkPa());
    Chart->RightAxis().title.lines = QStringList{ini.graph.nOR};

    const QStringList titles = MainTexts::ColumnTitles();
    // The same titles go into row 0 of all three grids. In mm Hg, column 5 of the title strip then
    // takes the mm Hg legend instead.
    for (int col = 0; col < ColumnCount; ++col) {
        StringGrid->SetCells(col, 0, titles[col]);
        StringGridFiltr->SetCells(col, 0, titles[col]);
        StringGridFiltrLabel->SetCells(col, 0, titles[col]);
    }
    if (ini.mmHg)
        StringGridFiltrLabel->SetCells(5, 0, MainTexts::LegendPmmHg());
    StringGridFiltr->SetRowHeights(0, -1);
    StringGridFiltrLabel->SetRowHeights(1, -1);
    StringGridFiltr->SetColWidths(6, -1);
    StringGridFiltrLabel->SetColWidths(6, -1);

    DisableReadControls();
    N2->setChecked(!ini.rhAbsoluteOn);
    N3->setChecked(ini.rhAbsoluteOn);
    SeriesRHa->SetActive(false);
    SeriesTtr->SetActive(false);

    // startMode 1 switches the read button to its start text and shows the polling interval
    // controls; IntervalReq picks the interval.
    ComboBoxSourceData->setCurrentIndex(ini.startMode);
    const bool current = ini.startMode == 1;
    ButtonRead->setText(current ? MainTexts::Start() : MainTexts::Read());
    LabelInterval->setVisible(current);
    ComboBoxInterval->setVisible(current);
    ComboBoxInterval->setCurrentIndex(ini.IntervalReq);

    N13startTray->setChecked(ini.startTray);
    N14startAuto->setChecked(ini.startAuto);
    N14loger->setChecked(ini.logFile);
    N1231->setChecked(ini.logBlocks);

    // The drop watcher is parented to the window, and dropped files reach WMDropFiles.
    connect(new FileDrop(this), &FileDrop::FilesDropped, this, &TFormMain::WMDropFiles);
    // The chart, the filtered table and their splitter stay hidden until data is shown.
    Chart->hide();
    StringGridFiltr->hide();
    Splitter1->hide();
}

// The closed flag makes a second call do nothing, so settings are saved and hot keys released
// once. A failed save is reported in a message box, and closing goes on.
void TFormMain::FormClose()
{
    if (closed)
        return;
    closed = true;
    // A close within the start-up delay (a SIGTERM at once) must not be followed by the hide to the
    // tray, which would bring the closed window back minimised.
    TimerStart->stop();
    SaveSettings(*iniFile, ini);
    if (!iniFile->Save())
        Dialogs::MessageBox(this, SettingsSaveFailureText(*iniFile), QStringLiteral("Ошибка"), Dialogs::Ok,
                            Dialogs::Error);
    HotKeys->UnregisterAll();
}

// The close is always accepted after FormClose.
void TFormMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

// Both progress buttons get the same centred position and are raised above the other widgets
// before the columns are laid out again.
void TFormMain::FormResize()
{
    const QPoint pos = MainRules::CentredProgressPos(size(), ButtonLoadPercent->size());
    ButtonLoadPercent->move(pos);
    ButtonSaveXLS->move(pos);
    ButtonLoadPercent->raise();
    ButtonSaveXLS->raise();
    LayoutColumns();
}

// The base handler runs first, so FormResize sees the new size.
void TFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}
