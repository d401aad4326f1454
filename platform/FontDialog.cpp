/*
 * Builds a dialog that edits a font's family, point size, bold, italic, underline and strike-out
 * flags and a text colour, starting from the font and colour passed in. Each control change calls
 * ShowSample, which rebuilds the font from the controls through SelectedFont and repaints the
 * sample label and the colour button's swatch with it. The colour lives only in the color field,
 * so ChooseColor updates that field and SelectedColor returns it. OK and Cancel end the dialog
 * through accept and reject.
 */
#include "platform/FontDialog.h"

#include "platform/Dialogs.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

FontDialog::FontDialog(QWidget* parent, const QFont& font, const QColor& color)
    : QDialog(parent), color(color)
{
    setWindowTitle(QStringLiteral("Шрифт"));
    Family = new QFontComboBox(this);
    Family->setCurrentFont(font);
    Size = new QSpinBox(this);
    // QSpinBox clamps to this range, so a starting font above 72 points shows and comes back from
    // SelectedFont as 72.
    Size->setRange(1, 72);
    // pointSize() is -1 for a font sized in pixels, and the spin box then starts at 8.
    Size->setValue(font.pointSize() > 0 ? font.pointSize() : 8);
    Bold = new QCheckBox(QStringLiteral("Жирный"), this);
    Bold->setChecked(font.bold());
    Italic = new QCheckBox(QStringLiteral("Курсив"), this);
    Italic->setChecked(font.italic());
    Underline = new QCheckBox(QStringLiteral("Подчёркнутый"), this);
    Underline->setChecked(font.underline());
    StrikeOut = new QCheckBox(QStringLiteral("Зачёркнутый"), this);
    StrikeOut->setChecked(font.strikeOut());
    ColorButton = new QPushButton(QStringLiteral("Цвет..."), this);
    Sample = new QLabel(QStringLiteral("АаБбВв AaBbCc 0123"), this);
    Sample->setMinimumHeight(48);
    Sample->setAlignment(Qt::AlignCenter);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Шрифт:"), Family);
    form->addRow(QStringLiteral("Размер:"), Size);
    auto* styles = new QVBoxLayout;
    for (QCheckBox* box : {Bold, Italic, Underline, StrikeOut})
        styles->addWidget(box);
    form->addRow(QStringLiteral("Начертание:"), styles);
    form->addRow(QStringLiteral("Цвет:"), ColorButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Sample);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ColorButton, &QPushButton::clicked, this, &FontDialog::ChooseColor);
    connect(Family, &QFontComboBox::currentFontChanged, this, &FontDialog::ShowSample);
    // The int argument of valueChanged is dropped; ShowSample reads every control itself.
    connect(Size, &QSpinBox::valueChanged, this, &FontDialog::ShowSample);
    for (QCheckBox* box : {Bold, Italic, Underline, StrikeOut})
        connect(box, &QCheckBox::toggled, this, &FontDialog::ShowSample);
    // Called once here so the sample and the swatch show the starting font and colour before the
    // first change.
    ShowSample();
}

QFont FontDialog::SelectedFont() const
{
    // Only the family comes from the combo box's font; size and the four flags are set from the
    // other controls.
    QFont font = Family->currentFont();
    font.setPointSize(Size->value());
    font.setBold(Bold->isChecked());
    font.setItalic(Italic->isChecked());
    font.setUnderline(Underline->isChecked());
    font.setStrikeOut(StrikeOut->isChecked());
    return font;
}

void FontDialog::ChooseColor()
{
    // A cancelled colour dialog yields no value, and the previous colour and sample stay as they
    // are.
    if (const auto chosen = Dialogs::ChooseColor(this, color)) {
        color = *chosen;
        ShowSample();
    }
}

void FontDialog::ShowSample()
{
    Sample->setFont(SelectedFont());
    // QLabel draws its text in the palette's WindowText colour, so the colour goes there rather
    // than into the font.
    QPalette palette = Sample->palette();
    palette.setColor(QPalette::WindowText, color);
    Sample->setPalette(palette);
    // A 16 by 16 pixmap filled with the colour serves as the button's icon.
    QPixmap swatch(16, 16);
    swatch.fill(color);
    ColorButton->setIcon(swatch);
}
