#include "configurator/Unit3.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TForm2Registrator::TForm2Registrator(QWidget* parent)
    : TSettingsForm(parent, "Form2Registrator", QStringLiteral("Регистратор"))
{
    LabelInterval = new QLabel(QStringLiteral("Интервал записи"), this);
    LabelInterval->setObjectName(QStringLiteral("LabelInterval"));
    ComboBoxLogInterval = new QComboBox(this);
    ComboBoxLogInterval->setObjectName(QStringLiteral("ComboBoxLogInterval"));
    ComboBoxLogInterval->addItems({QStringLiteral("10 секунд"), QStringLiteral("30 секунд"),
                                   QStringLiteral("1 минута"), QStringLiteral("5 минут"),
                                   QStringLiteral("15 минут"), QStringLiteral("30 минут"),
                                   QStringLiteral("1 час"), QStringLiteral("5 часов"),
                                   QStringLiteral("10 часов"), QStringLiteral("24 часа")});
    ComboBoxLogInterval->setMaxVisibleItems(12);
    auto* interval = new QHBoxLayout;
    interval->addWidget(LabelInterval);
    interval->addWidget(ComboBoxLogInterval);
    interval->addStretch();
    Body()->addLayout(interval);
}

void TForm2Registrator::EnableControls()
{
    LabelInterval->setEnabled(true);
    ComboBoxLogInterval->setEnabled(true);
}

void TForm2Registrator::DisableControls()
{
    LabelInterval->setEnabled(false);
    ComboBoxLogInterval->setEnabled(false);
}
