#include "monitor/reports/statistic.h"

TFormStatistic* FormStatistic = nullptr;

TFormStatistic::TFormStatistic(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    FormStatistic = this;
    setObjectName(QStringLiteral("FormStatistic"));
    setWindowTitle(QStringLiteral("Статистика"));
}

TFormStatistic::~TFormStatistic()
{
    if (FormStatistic == this)
        FormStatistic = nullptr;
}

void TFormStatistic::ComputeStatistics() {}
