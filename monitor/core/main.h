#pragma once
// The monitor's main window. Other windows reach its components by these names.
#include "Settings.h"
#include <QMainWindow>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTimer;
class Chart;
class LineSeries;
class StringGrid;
class TrayIcon;

class TFormMain : public QMainWindow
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

    void EnableReadControls();
    void DisableReadControls();
    void ButtonReadClick();
    void ComboBoxIntervalChange();
    void ClearData();
    void ApplyGraphSettings();
    void LayoutColumns();
};

extern TFormMain* FormMain;
extern const QString version;   // "v1.5.9"
extern sIni ini;
