#pragma once
// The window of the statistics of the shown rows: created hidden at start, shown and hidden from the main
// menu.
#include <QWidget>

class TFormStatistic : public QWidget
{
    Q_OBJECT
public:
    explicit TFormStatistic(QWidget* parent = nullptr);
    ~TFormStatistic() override;
    // Recomputes the statistics of the shown table; filled in with the window's content.
    void ComputeStatistics();
};

extern TFormStatistic* FormStatistic;
