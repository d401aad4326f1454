#pragma once
// The window of the statistics of the shown rows: created hidden at start, shown and hidden from
// the main menu; the exports and the printout have it recompute its values without showing it.
#include "monitor/export/StatisticLine.h"
#include <QWidget>
#include <vector>

class QAbstractButton;
class QPushButton;
class StringGrid;

class TFormStatistic : public QWidget
{
    Q_OBJECT
public:
    explicit TFormStatistic(QWidget* parent = nullptr);
    ~TFormStatistic() override;

    StringGrid* StringGridStatistic = nullptr;
    QPushButton* ButtonCopy = nullptr;
    QPushButton* Button1 = nullptr;
    QAbstractButton* SpeedButtonClose = nullptr;

    void FormCreate();
    void FormShow();
    // Labels of the current layout with empty values, and the window's size for it.
    void FillStatisticLabels();
    // Labels and values of the current layout, computed from the main window's shown table.
    void ComputeStatistics();
    void ButtonCopyClick();
    void Button1Click();
    void SpeedButtonCloseClick();
    // While shown, the window follows the main window's shown rows and their pressure unit, so
    // that what it shows and copies is never of rows that are gone.
    void ShownRowsChanged();

    // What the table shows now, label and value of each used row.
    const std::vector<StatisticLine>& Lines() const { return lines; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowLines(std::vector<StatisticLine> shown);

    std::vector<StatisticLine> lines;
};

extern TFormStatistic* FormStatistic;
