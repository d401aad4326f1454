#pragma once
// The live readings window: created hidden and never shown, but the device scan keeps its
// caption and buttons current and a service key toggles ButtonReg.
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class Chart;
class LineSeries;

class TFormRead : public QWidget
{
    Q_OBJECT
public:
    explicit TFormRead(QWidget* parent = nullptr);
    QPushButton* ButtonReg = nullptr;
    QPushButton* ButtonStartMon = nullptr;

    Chart* ChartRead = nullptr;
    LineSeries* Series2 = nullptr; // temperature, index 0
    LineSeries* Series1 = nullptr; // humidity, index 1
    LineSeries* Series3 = nullptr; // pressure, index 2, right axis
    QLabel* LabelV = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* LabelInterval = nullptr;
    QComboBox* ComboBoxInterval = nullptr;

    void FormCreate();
    void FormResize();
    void FormShow();
    void FormClose();
    void ButtonRegClick();
    void ButtonStartMonClick();
    void ComboBoxIntervalChange();
    void ChartReadMouseMove(int x, int y);
    // Series 261 has no barometer: its pressure panel, series and axis are hidden.
    void ApplyPressureRule();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern TFormRead* FormRead;

// Polling interval of the live window's interval items, in ms; 0 for an index outside the list.
int LiveIntervalMs(int itemIndex);
// The value label's number: one decimal, no leading zero before the separator ("#.0").
QString FormatOneDecimal(double value);
