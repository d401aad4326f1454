/*
 * Draws the main window's eight button pictures and the program icon with QPainter, so the program
 * needs no image files. DrawButtonGlyph maps each enum value to a drawing function. Icon renders
 * that function through Render at four pixel sizes. Render scales the painter so that one set of
 * 64-unit coordinates serves every size, and QIcon picks among the pixmaps. The drawing functions
 * share the colour constants and can leave the painter's pen, brush and font changed, since each
 * Render uses a fresh painter.
 */
#include "configurator/ButtonGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {
// Every glyph is drawn on a 64 x 64 canvas and scaled by the painter for other sizes.
constexpr int Canvas = 64;
// Ink draws outlines, metal the contacts, warm and cool the accents, and paper the light fills.
const QColor ink(0x2b, 0x45, 0x66);
const QColor metal(0xc9, 0xa2, 0x27);
const QColor warm(0xd2, 0x3b, 0x2f);
const QColor cool(0x2f, 0x7f, 0xd2);
const QColor paper(0xfa, 0xfa, 0xf5);

QPen InkPen(qreal width)
{
    // Round caps and joins keep the strokes' ends smooth when scaled down.
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DrawLan(QPainter& p)
{
    // A network socket: the body, the latch notch and eight contacts.
    p.setPen(InkPen(3));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(8, 12, 48, 40), 4, 4);
    QPainterPath notch;
    notch.moveTo(18, 22);
    notch.lineTo(46, 22);
    notch.lineTo(46, 38);
    notch.lineTo(38, 38);
    notch.lineTo(38, 44);
    notch.lineTo(26, 44);
    notch.lineTo(26, 38);
    notch.lineTo(18, 38);
    notch.closeSubpath();
    p.setBrush(ink);
    p.drawPath(notch);
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    // Contacts start 3.3 units apart from x 20, so the last spans 43.1 to 45.1, inside the notch's
    // 18 to 46.
    for (int i = 0; i < 8; ++i)
        p.drawRect(QRectF(20 + i * 3.3, 23, 2, 7));
}

void DrawWiFi(QPainter& p)
{
    p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF centre(32, 50);
    for (int r : {12, 24, 36})
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(centre, 4.5, 4.5);
}

void DrawLora(QPainter& p)
{
    // A mast with radio waves on both sides.
    p.setPen(InkPen(3));
    p.drawLine(QPointF(32, 22), QPointF(22, 58));
    p.drawLine(QPointF(32, 22), QPointF(42, 58));
    p.drawLine(QPointF(26, 44), QPointF(38, 44));
    p.drawLine(QPointF(24, 52), QPointF(40, 52));
    p.setBrush(warm);
    p.drawEllipse(QPointF(32, 18), 4, 4);
    p.setBrush(Qt::NoBrush);
    for (int r : {10, 17}) {
        const QRectF around(32 - r, 18 - r, 2 * r, 2 * r);
        // Both arcs span 80°: -40° to 40° on the right of the mast tip and 140° to 220° on the
        // left.
        p.drawArc(around, -40 * 16, 80 * 16);
        p.drawArc(around, 140 * 16, 80 * 16);
    }
}

void DrawRs485(QPainter& p)
{
    // A nine-pin connector over the bus name.
    QPainterPath shell;
    shell.moveTo(8, 10);
    shell.lineTo(56, 10);
    shell.lineTo(50, 36);
    shell.lineTo(14, 36);
    shell.closeSubpath();
    p.setPen(InkPen(3));
    p.setBrush(paper);
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    // Five pins in the top row at x 16 to 48 and four in the lower row at x 20 to 44, set between
    // them, make nine.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(16 + i * 8, 18), 2.6, 2.6);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(20 + i * 8, 28), 2.6, 2.6);
    QFont font = p.font();
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    // The text sits in the band below the shell, from y 38 to 62.
    p.drawText(QRectF(0, 38, Canvas, 24), Qt::AlignCenter, QStringLiteral("485"));
}

void DrawRegistrator(QPainter& p)
{
    // A log sheet with a recorded curve.
    p.setPen(InkPen(3));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(10, 6, 44, 52), 3, 3);
    p.setPen(QPen(QColor(0xb8, 0xc4, 0xd4), 1.5));
    // The ruled lines lie at y 18, 28, 38 and 48.
    for (int y = 18; y <= 48; y += 10)
        p.drawLine(QPointF(16, y), QPointF(48, y));
    QPainterPath curve;
    curve.moveTo(16, 42);
    curve.cubicTo(22, 18, 28, 20, 32, 32);
    curve.cubicTo(36, 44, 42, 40, 48, 20);
    p.setPen(QPen(warm, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

void DrawTime(QPainter& p)
{
    p.setPen(InkPen(4));
    p.setBrush(paper);
    p.drawEllipse(QPointF(32, 32), 25, 25);
    p.setPen(InkPen(2.5));
    for (int i = 0; i < 12; ++i) {
        const qreal a = qDegreesToRadians(i * 30.0);
        // The x offset uses sine and the y offset uses minus cosine, so angle 0 points up and
        // angles run clockwise; the ticks at 0, 3, 6 and 9 start nearer the centre and so are
        // longer.
        const qreal inner = i % 3 == 0 ? 16 : 19;
        p.drawLine(QPointF(32 + inner * qSin(a), 32 - inner * qCos(a)),
                   QPointF(32 + 21 * qSin(a), 32 - 21 * qCos(a)));
    }
    p.setPen(InkPen(4));
    p.drawLine(QPointF(32, 32), QPointF(32, 17));
    p.setPen(QPen(warm, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 32), QPointF(44, 38));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(32, 32), 3, 3);
}

void DrawThermometer(QPainter& p, const QColor& outline, const QColor& fill)
{
    QPainterPath tube;
    tube.addRoundedRect(QRectF(26, 6, 12, 40), 6, 6);
    tube.addEllipse(QPointF(32, 50), 9, 9);
    p.setPen(QPen(outline, 3));
    p.setBrush(paper);
    // simplified merges the tube and the bulb into one outline, so no line is drawn where they
    // overlap.
    p.drawPath(tube.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QPointF(32, 50), 6, 6);
    // The column rises from the bulb to y 24.
    p.drawRect(QRectF(30, 24, 4, 24));
}

void DrawLevels(QPainter& p)
{
    DrawThermometer(p, ink, warm);
    // The upper and the lower alarm level across the scale.
    p.setPen(QPen(warm, 3.5, Qt::DashLine, Qt::FlatCap));
    // The two dashed lines cross the scale at y 16 (warm) and y 38 (cool).
    p.drawLine(QPointF(6, 16), QPointF(58, 16));
    p.setPen(QPen(cool, 3.5, Qt::DashLine, Qt::FlatCap));
    p.drawLine(QPointF(6, 38), QPointF(58, 38));
}

void DrawMemory(QPainter& p)
{
    // A memory chip, crossed out.
    p.setPen(InkPen(2.5));
    for (int i = 0; i < 5; ++i) {
        const qreal x = 18 + i * 7;
        p.drawLine(QPointF(x, 8), QPointF(x, 16));
        p.drawLine(QPointF(x, 48), QPointF(x, 56));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(12, 14, 40, 36), 4, 4);
    p.setBrush(paper);
    p.drawEllipse(QPointF(19, 21), 2.5, 2.5);
    p.setPen(QPen(warm, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 22), QPointF(44, 46));
    p.drawLine(QPointF(44, 22), QPointF(20, 46));
}

QPixmap Render(int side, void (*draw)(QPainter&))
{
    QPixmap pixmap(side, side);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 64-unit canvas onto the pixmap: 104 pixels gives 1.625.
    painter.scale(qreal(side) / Canvas, qreal(side) / Canvas);
    draw(painter);
    return pixmap;
}

QIcon Icon(void (*draw)(QPainter&))
{
    QIcon icon;
    for (int side : {32, 52, 64, 104})
        icon.addPixmap(Render(side, draw));
    return icon;
}
} // namespace

QIcon DrawButtonGlyph(ButtonGlyph glyph)
{
    switch (glyph) {
    case ButtonGlyph::LAN:
        return Icon(DrawLan);
    case ButtonGlyph::WiFi:
        return Icon(DrawWiFi);
    case ButtonGlyph::Lora:
        return Icon(DrawLora);
    case ButtonGlyph::RS485:
        return Icon(DrawRs485);
    case ButtonGlyph::Registrator:
        return Icon(DrawRegistrator);
    case ButtonGlyph::Time:
        return Icon(DrawTime);
    case ButtonGlyph::Levels:
        return Icon(DrawLevels);
    case ButtonGlyph::Memory:
        return Icon(DrawMemory);
    }
    // Reached only for a value outside the enum's eight, which gives an empty icon.
    return {};
}

QIcon ConfiguratorIcon()
{
    // A rounded ink square with a thermometer outlined in the paper colour.
    return Icon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        DrawThermometer(p, paper, warm);
    });
}
