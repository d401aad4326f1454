// The monitor's seven windows, created in the order the program relies on: the main window loads
// the settings that every later window reads when it is made.
#include "monitor/core/BlocksData.h"
#include "monitor/device/Read.h"
#include "monitor/reports/filter.h"
#include "monitor/reports/graphSet.h"
#include "monitor/core/main.h"
#include "monitor/device/setting.h"
#include "monitor/reports/statistic.h"

void CreateMonitorForms()
{
    FormMain = new TFormMain;
    FormRead = new TFormRead;
    FormSetting = new TFormSetting;
    FormStatistic = new TFormStatistic;
    FormFilter = new TFormFilter;
    FormGraphSet = new TFormGraphSet;
    Form1 = new TForm1;
}

void DestroyMonitorForms()
{
    delete Form1;
    delete FormGraphSet;
    delete FormFilter;
    delete FormStatistic;
    delete FormSetting;
    FormSetting = nullptr;
    delete FormRead;
    FormRead = nullptr;
    delete FormMain;
}
