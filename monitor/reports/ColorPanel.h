#pragma once
// A panel that shows a colour as its background with a caption over it, pressed like a button.
#include <QFrame>

class ColorPanel : public QFrame
{
    Q_OBJECT
public:
    ColorPanel(const QString& caption, QWidget* parent);

    QColor Color() const { return color; }
    void SetColor(const QColor& value);
    QString Caption() const { return caption; }

signals:
    void MouseDown();
    void MouseUp();
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

private:
    QString caption;
    QColor color = Qt::white;
};
