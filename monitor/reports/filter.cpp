#include "monitor/reports/filter.h"

TFormFilter* FormFilter = nullptr;

TFormFilter::TFormFilter(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    FormFilter = this;
    setObjectName(QStringLiteral("FormFilter"));
    setWindowTitle(QStringLiteral("Интервалы"));
}

TFormFilter::~TFormFilter()
{
    if (FormFilter == this)
        FormFilter = nullptr;
}
