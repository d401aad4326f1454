#pragma once
// The monitor's main window. Windows above it reach its components by these names; the instrument
// link reaches it only through MainWindowLink.
#include "monitor/core/DeviceLink.h"
#include "monitor/core/RowLabel.h"
#include "monitor/core/Settings.h"
#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSplitter;
class QTimer;
class Chart;
class GlobalHotKeys;
class IniFile;
class LineSeries;
class LogLoader;
class StringGrid;
class TrayIcon;

class TFormMain : public QMainWindow, public MainWindowLink
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // Components other windows use (the owner of this window adds the rest).
    QComboBox* ComboBoxDevices = nullptr;
    QComboBox* ComboBoxSourceData = nullptr;
    QComboBox* ComboBoxInterval = nullptr;
    QPushButton* ButtonRead = nullptr;
    QPushButton* Button3P = nullptr;
    QAction* N1 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* N10 = nullptr;
    QAction* N12 = nullptr;
    QAction* N14startAuto = nullptr;
    QAction* N1231 = nullptr;
    ::Chart* Chart = nullptr;
    LineSeries* SeriesT = nullptr;
    LineSeries* SeriesRH = nullptr;
    LineSeries* SeriesP = nullptr;
    LineSeries* SeriesRHa = nullptr;
    LineSeries* SeriesTtr = nullptr;
    LineSeries* SeriesRHLMax = nullptr;
    LineSeries* SeriesRHLMin = nullptr;
    LineSeries* SeriesTLMax = nullptr;
    LineSeries* SeriesTLMin = nullptr;
    ::StringGrid* StringGrid = nullptr;
    ::StringGrid* StringGridFiltr = nullptr;
    ::StringGrid* StringGridPress = nullptr;
    ::StringGrid* StringGridFiltrLabel = nullptr;
    ::TrayIcon* TrayIcon = nullptr;

    void EnableReadControls() override;
    void DisableReadControls() override;
    void ButtonReadClick() override;
    void ComboBoxIntervalChange() override;
    void ClearData();
    void ApplyGraphSettings();
    void LayoutColumns();

    // --- the rest of the window ---
    QWidget* PanelMainMenu = nullptr;
    QLabel* LabelDevice = nullptr;
    QLabel* LabelSourceData = nullptr;
    QLabel* LabelInterval = nullptr;
    QLabel* LabelBlocks = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* ButtonMinimize = nullptr;
    QSplitter* Splitter1 = nullptr;
    QPushButton* ButtonLoadPercent = nullptr;
    QPushButton* ButtonSaveXLS = nullptr;

    QWidget* PanelSystem = nullptr;
    QPlainTextEdit* MemoDisc = nullptr;
    QPlainTextEdit* MemoFile = nullptr;
    QPlainTextEdit* MemoFileRes = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QPlainTextEdit* Memo5 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Go = nullptr;

    QMenu* PopupMenu3P = nullptr;
    QAction* N14 = nullptr;
    QAction* N15 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N13 = nullptr;
    QAction* N13startTray = nullptr;
    QAction* N14loger = nullptr;
    QMenu* PopupMenuSG = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr; // the hidden separator
    QAction* N6 = nullptr;
    QAction* N11 = nullptr;

    QTimer* TimerMenu = nullptr;
    QTimer* TimerLoad = nullptr;
    QTimer* TimerStart = nullptr;
    QTimer* TimerSaveXLS = nullptr;
    GlobalHotKeys* HotKeys = nullptr;

    // Start and end of the window's life.
    void FormCreate();
    void FormClose();
    void FormResize();

    // Menu, tray, service keys.
    void ComboBoxSourceDataChange();
    void ComboBoxDevicesChange();
    void Button3PClick();
    void ButtonMinimizeClick();
    void TrayIconClick();
    void N14Click();
    void N9Click();
    void N10Click();
    void N12Click();
    void N2Click();
    void N3Click();
    void N13startTrayClick();
    void N14startAutoClick();
    void N14logerClick();
    void N1231Click();
    void N8Click();
    void N7Click();
    void N15Click();
    void N4Click();
    void ApplicationEventsMessage(int hotKeyId); // the service key combinations
    void TimerStartTimer();
    void TimerSaveXLSTimer();

    // The save dialog's and the printer set-up's state, which the save and print commands
    // (monitor/reports/SaveCommands) keep between uses.
    int saveFilterIndex = 1;   // the save dialog keeps the user's last choice of format
    QPrinter& Printer();       // one printer for the run, so its set-up is kept between prints

    // Load road.
    void TimerMenuTimer();
    void TimerLoadTimer();
    void GoClick();
    void OpenDataFile(const QString& path);
    void WMDropFiles(const QStringList& paths);
    void ShowBlock(int index);
    void ComboBox2Change();
    static int IntervalSeconds(unsigned char code);

    // Presentation.
    void BuildSeries();
    // The same rebuild for the interval filter, whose points read the time above the date and
    // colour absolute humidity like relative humidity.
    void BuildIntervalSeries();
    void StringGridSelectCell(int col, int row, bool& canSelect);
    void StringGridFiltrSelectCell(int col, int row, bool& canSelect);
    void StringGridFiltrMouseDown(Qt::MouseButton button, int x, int y);
    void ChartMouseMove(int x, int y);
    void N6Click();
    void N11Click();

    struct file_atr
    {
        QString name;
        QString drive;
        QString label;
    };

    std::vector<std::pair<int, int>> blocks; // (first row, last row) of the master table
    int selectedBlock = 0;
    std::vector<file_atr> files; // entries 1 .. fileCount used, as the service lists count
    int recordCount = 0;

    // How long each phase of the last load took, in nanoseconds, for the benchmark.
    const std::vector<std::pair<QString, qint64>>& LoadPhaseTimes() const { return loadPhases; }

    // True from the start of a load until its end; a drop meanwhile is refused.
    bool Loading() const override { return loading; }
    // True from "Старт" of current measurements until "Стоп" or the instrument is gone.
    bool Measuring() const override { return measuring; }
    // Whether the tables hold pressure in mm Hg: the unit in force when they were filled.
    bool tableMmHg = false;
    // Whether the caption names an instrument without pressure.
    bool InstrumentWithoutPressure() const;

    // Where the settings live; tests point it at a temporary directory before the window is made.
    static void SetSettingsPathOverride(const QString& path);
    static QString SettingsPath();

    // The instrument link's view of this window (MainDeviceLink.cpp).
    QWidget* Window() override { return this; }
    sIni& Settings() override;
    MeasurementTargets Targets() override;
    void ShowDevices(const QStringList& items) override;
    void SelectDeviceItem(int item) override;
    void ShowInstrument(const QString& identity) override;
    void EnableInstrumentCommands() override;
    void DisableInstrumentCommands() override;
    void MeasurementStopped(const QString& why) override;
    // Every change of the shown rows or of their pressure unit ends here (a load, a block, the
    // filter, a reading, the unit switch through ApplyGraphSettings).
    void ShownRowsChanged() override;
    bool ReadAtStartChecked() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildTopBar();
    void BuildTables();
    void BuildServicePanel();
    void BuildMenus();
    void BuildTimers();
    void DriveSearch(bool withLabels);
    void CompleteBlocks();
    QString BlockItemText(int index) const;
    void FillShownAll(bool withPress);
    void FillShownBlock(int first, int last);
    void SetProgress(const QString& text);
    std::vector<LineSeries*> AllSeries() const;
    void PlotShownRows(bool intervalStyle);
    void RestorePointSymbols(int point);
    void EnlargePointSymbols(int point, bool ownColours);
    void SelectPoint(int point, bool ownColours);
    bool RefuseDrop();
    // The end of a run of current measurements: the read button and the boxes return to their rest.
    void EndMeasuring();


    std::vector<std::pair<QString, qint64>> loadPhases;
    std::shared_ptr<LogLoader> logLoader; // its buffers serve the next load again
    TableRowLabels rowLabels;
    std::unique_ptr<QPrinter> printer;
    bool loading = false;
    bool measuring = false;
    int blockFirstRow = 1; // where the block being split began
    qint64 readNs = 0;
    qint64 decodeNs = 0;
    bool closed = false;
};

extern TFormMain* FormMain;
extern const QString version; // "v1.5.9"
// The caption without an instrument: "ZEF USB Монитор " and the version.
QString MainCaption();
extern sIni ini;
extern std::unique_ptr<IniFile> iniFile;

// Loader state shared with the filter and the service panel.
extern bool openFileFlag;
extern QString openFilePath;
extern QStringList logPaths;
extern int fileCount;
extern int logCount;
extern QDateTime rangeDateStart;
extern QDateTime rangeTimeStart;
extern QDateTime rangeDateStop;
extern QDateTime rangeTimeStop;

// Presentation state.
extern int selectedRow; // -1: no point is enlarged
extern QString clipLine;
// The workbook whose file the wait notice watches, and the wait ticks counted in the whole run.
extern QString xlsxFileName;
extern int xlsxTicks;

