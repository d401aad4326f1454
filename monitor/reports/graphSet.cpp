#include "monitor/reports/graphSet.h"

TFormGraphSet* FormGraphSet = nullptr;

TFormGraphSet::TFormGraphSet(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    FormGraphSet = this;
    setObjectName(QStringLiteral("FormGraphSet"));
    setWindowTitle(QStringLiteral("Вид"));
}

TFormGraphSet::~TFormGraphSet()
{
    if (FormGraphSet == this)
        FormGraphSet = nullptr;
}
