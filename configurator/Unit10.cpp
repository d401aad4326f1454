/*
 * Sets up an empty top-level Lora window, 320 by 240, whose custom hints give it minimize and
 * close buttons but no maximize button.
 */
#include "configurator/Unit10.h"

TForm10Lora::TForm10Lora(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form10Lora"));
    setWindowTitle(QStringLiteral("Lora"));
    resize(320, 240);
}
