#pragma once
// "Lora": an empty window; its button on the main window is never enabled.
#include <QWidget>

class TForm10Lora : public QWidget
{
    Q_OBJECT
public:
    explicit TForm10Lora(QWidget* parent = nullptr);
};
