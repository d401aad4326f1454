// The monitor's seven windows, created in the order the program relies on: the main window loads
// the settings that every later window reads when it is made. Only here do all the layers meet.
#include "monitor/MonitorForms.h"
#include "monitor/core/BlocksData.h"
#include "monitor/core/ReportsLink.h"
#include "monitor/core/main.h"
#include "monitor/device/Read.h"
#include "monitor/device/setting.h"
#include "monitor/reports/SaveCommands.h"
#include "monitor/reports/filter.h"
#include "monitor/reports/graphSet.h"
#include "monitor/reports/statistic.h"

namespace {
void ToggleWindow(QWidget* window)
{
    window->setVisible(!window->isVisible());
}

// The main window's menu opens the analysis windows through this.
class ReportWindows final : public ReportsLink
{
public:
    void ToggleStatistics() override
    {
        if (FormStatistic->isVisible()) {
            FormStatistic->hide();
            return;
        }
        FormStatistic->show();
        FormStatistic->ComputeStatistics();
    }
    void ToggleFilter() override { ToggleWindow(FormFilter); }
    void ToggleGraphSet() override { ToggleWindow(FormGraphSet); }
    void Save() override { SaveCommands::Save(*FormMain); }
    void Print(bool withStatistics) override { SaveCommands::Print(*FormMain, withStatistics); }
    void ShownRowsChanged() override { FormStatistic->ShownRowsChanged(); }
};

ReportWindows reportWindows;
} // namespace

void CreateMonitorForms()
{
    FormMain = new TFormMain;
    FormRead = new TFormRead;
    FormSetting = new TFormSetting;
    FormStatistic = new TFormStatistic;
    FormFilter = new TFormFilter;
    FormGraphSet = new TFormGraphSet;
    Form1 = new TForm1;
    reportsLink = &reportWindows;
}

void DestroyMonitorForms()
{
    reportsLink = nullptr;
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
