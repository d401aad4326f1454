/*
 * Draws a raised frame filled with a colour and a centred caption. It reports left-button presses
 * and releases, and reports a click only when the release is inside the panel.
 */
#include "monitor/reports/ColorPanel.h"

#include <QMouseEvent>
#include <QPainter>

ColorPanel::ColorPanel(const QString& caption, QWidget* parent) : QFrame(parent), caption(caption)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void ColorPanel::SetColor(const QColor& value)
{
    color = value;
    update();
}

void ColorPanel::paintEvent(QPaintEvent* event)
{
    {
        // The painter ends with this block, before the frame's own painting draws the border over
        // the fill.
        QPainter painter(this);
        // A disabled panel is drawn in a lighter shade of its colour.
        painter.fillRect(contentsRect(), isEnabled() ? color : color.lighter(130));
        // The caption stays legible on a dark colour as on a light one.
        painter.setPen(color.lightness() < 128 ? Qt::white : Qt::black);
        if (!isEnabled())
            painter.setPen(Qt::gray);
        painter.drawText(contentsRect(), Qt::AlignCenter, caption);
    }
    QFrame::paintEvent(event);
}

void ColorPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit MouseDown();
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit MouseUp();
    if (rect().contains(event->position().toPoint()))
        emit Click();
}

QSize ColorPanel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Caption width plus 16 pixels, and text height plus 8.
    return {metrics.horizontalAdvance(caption) + 16, metrics.height() + 8};
}
