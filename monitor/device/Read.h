#pragma once
// The live readings window: created hidden and never shown, but the device scan keeps its
// caption and buttons current and a service key toggles ButtonReg.
#include <QWidget>

class QPushButton;

class TFormRead : public QWidget
{
    Q_OBJECT
public:
    explicit TFormRead(QWidget* parent = nullptr);
    QPushButton* ButtonReg = nullptr;
    QPushButton* ButtonStartMon = nullptr;
    // the owner of this window adds the rest
};

extern TFormRead* FormRead;
