#pragma once
// The font dialog of the old platform: a font's name, size and style together with the colour
// its text is drawn in, which Qt's own font dialog leaves out.
#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class FontDialog : public QDialog
{
    Q_OBJECT
public:
    FontDialog(QWidget* parent, const QFont& font, const QColor& color);

    QFont SelectedFont() const;
    QColor SelectedColor() const { return color; }

    QFontComboBox* Family = nullptr;
    QSpinBox* Size = nullptr;
    QCheckBox* Bold = nullptr;
    QCheckBox* Italic = nullptr;
    QCheckBox* Underline = nullptr;
    QCheckBox* StrikeOut = nullptr;
    QPushButton* ColorButton = nullptr;
    QLabel* Sample = nullptr;

private:
    void ChooseColor();
    void ShowSample();

    QColor color;
};
