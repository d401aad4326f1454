#pragma once
// The window of the chart appearance: created hidden at start, shown and hidden from the main menu.
#include <QWidget>

class TFormGraphSet : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGraphSet(QWidget* parent = nullptr);
    ~TFormGraphSet() override;
};

extern TFormGraphSet* FormGraphSet;
