#pragma once
// The window of the time-interval filter of the shown rows: created hidden at start, shown and hidden from
// the main menu.
#include <QWidget>

class TFormFilter : public QWidget
{
    Q_OBJECT
public:
    explicit TFormFilter(QWidget* parent = nullptr);
    ~TFormFilter() override;
};

extern TFormFilter* FormFilter;
