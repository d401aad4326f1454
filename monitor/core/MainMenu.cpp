// The main window's controls, menu, tray and service keys.
#include "platform/Chart.h"
#include "platform/Dialogs.h"
#include "monitor/core/LogReader.h"
#include "monitor/core/MainRules.h"
#include "monitor/device/Read.h"
#include "platform/StringGrid.h"
#include "platform/TrayIcon.h"
#include "monitor/reports/filter.h"
#include "monitor/reports/graphSet.h"
#include "monitor/core/main.h"
#include "monitor/device/setting.h"
#include "monitor/reports/statistic.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

namespace {
// FormRead's ButtonReg remembers in its tag that the service key enabled it.
constexpr int RegistrarEnabledTag = 788;
const char* const tagProperty = "Tag";

void ToggleWindow(QWidget* window)
{
    window->setVisible(!window->isVisible());
}
} // namespace

void TFormMain::EnableReadControls()
{
    ButtonRead->setEnabled(true);
    if (ButtonRead->text() != QStringLiteral("Стоп"))
        Button3P->setEnabled(true);
    ComboBoxSourceData->setEnabled(true);
}

void TFormMain::DisableReadControls()
{
    ButtonRead->setEnabled(false);
    ComboBoxSourceData->setEnabled(false);
}

void TFormMain::ButtonReadClick()
{
    if (ComboBoxSourceData->currentIndex() == 0) {
        ComboBoxDevices->setEnabled(false);
        ComboBoxSourceData->setEnabled(false);
        ButtonRead->setEnabled(false);
        Button3P->setEnabled(false);
        Chart->hide();
        StringGridFiltr->hide();
        Splitter1->hide();
        ClearData();
        loading = true;
        SetProgress(LoadingProgressText(0));
        ReadLimitParameters();
        TimerLoad->start();
        return;
    }

    Chart->show();
    StringGridFiltr->show();
    Splitter1->show();
    if (ButtonRead->text() == QStringLiteral("Старт")) {
        ComboBoxDevices->setEnabled(false);
        ComboBoxSourceData->setEnabled(false);
        ButtonRead->setText(QStringLiteral("Стоп"));
        Button3P->setEnabled(false);
        ReadLimitParameters();
        const bool withPressure = !InstrumentWithoutPressure();
        SeriesP->SetActive(withPressure);
        SeriesP->SetShowInLegend(withPressure);
        LayoutColumns();
        ReadCurrentMeasurement();
        if (FormSetting)
            FormSetting->Timer2->start();
    } else {
        ComboBoxDevices->setEnabled(true);
        ComboBoxSourceData->setEnabled(true);
        ButtonRead->setText(QStringLiteral("Старт"));
        Button3P->setEnabled(true);
        if (FormSetting)
            FormSetting->Timer2->stop();
    }
    ApplyGraphSettings();
}

bool TFormMain::Measuring() const
{
    return ButtonRead->text() == QStringLiteral("Стоп");
}

void TFormMain::ComboBoxSourceDataChange()
{
    const int item = ComboBoxSourceData->currentIndex();
    const bool current = item == 1;
    ButtonRead->setText(current ? QStringLiteral("Старт") : QStringLiteral("Прочитать"));
    LabelInterval->setVisible(current);
    ComboBoxInterval->setVisible(current);
    if (current) {
        ComboBox2->hide();
        LabelBlocks->hide();
    }
    // Both tables keep the emptied state (header and one blank row), so the first reading of
    // a measurement run lands in row 1 and never on the header.
    if (item != ini.startMode)
        ClearData();
    ini.startMode = item;
}

void TFormMain::ComboBoxIntervalChange()
{
    const int item = ComboBoxInterval->currentIndex();
    if (const auto ms = MainRules::PollingIntervalMs(item); ms && FormSetting)
        FormSetting->Timer2->setInterval(*ms);
    ini.IntervalReq = item;
}

void TFormMain::ComboBoxDevicesChange()
{
    // A list left without a selection names no instrument of the table; the selection stays.
    const int k = ComboBoxDevices->currentIndex();
    if (k >= 0 && k < MaxDevices) {
        hDevice = deviceHandles[std::size_t(k)];
        selSeries = deviceSeries[std::size_t(k)];
        selNumber = deviceNumbers[std::size_t(k)];
    }
    Chart->hide();
    StringGridFiltr->hide();
    Splitter1->hide();
}

void TFormMain::Button3PClick()
{
    PopupMenu3P->popup(QCursor::pos());
}

void TFormMain::ButtonMinimizeClick()
{
    TrayIcon->SetVisible(true);
    TrayIcon->HideWindowToTray();
}

void TFormMain::TrayIconClick()
{
    TrayIcon->SetVisible(false);
    TrayIcon->RestoreWindow();
}

void TFormMain::TimerStartTimer()
{
    if (ini.startTray)
        ButtonMinimizeClick();
    TimerStart->stop();
}

void TFormMain::N14Click()
{
    const auto path = Dialogs::GetOpenFileName(this, QStringLiteral("*.log (*.log);;Все (*)"));
    if (path)
        OpenDataFile(*path);
}

void TFormMain::N9Click()
{
    if (StringGridFiltr->RowCount() < 3)
        return;
    if (FormStatistic->isVisible()) {
        FormStatistic->hide();
        return;
    }
    FormStatistic->show();
    FormStatistic->ComputeStatistics();
}

void TFormMain::N10Click()
{
    if (StringGridFiltr->RowCount() >= 3)
        ToggleWindow(FormFilter);
}

void TFormMain::N12Click()
{
    ToggleWindow(FormGraphSet);
}

void TFormMain::N2Click()
{
    ini.rhAbsoluteOn = false;
    N2->setChecked(true);
    N3->setChecked(false);
    LayoutColumns();
}

void TFormMain::N3Click()
{
    ini.rhAbsoluteOn = true;
    N2->setChecked(false);
    N3->setChecked(true);
    LayoutColumns();
}

void TFormMain::N13startTrayClick()
{
    ini.startTray = N13startTray->isChecked();
}

void TFormMain::N14startAutoClick()
{
    ini.startAuto = N14startAuto->isChecked();
    autoStartPending = false;
}

void TFormMain::N14logerClick()
{
    ini.logFile = N14loger->isChecked();
}

void TFormMain::N1231Click()
{
    ini.logBlocks = N1231->isChecked();
    ComboBox2->setVisible(ini.logBlocks);
    LabelBlocks->setVisible(ini.logBlocks);
}

void TFormMain::N4Click()
{
    QApplication::clipboard()->setText(clipLine);
}

void TFormMain::ApplicationEventsMessage(int hotKeyId)
{
    switch (hotKeyId) {
    case 15:
        if (PanelSystem->isVisible()) {
            PanelSystem->hide();
            PanelSystem->move(500, 500);
        } else {
            PanelSystem->move(10, 40);
            PanelSystem->show();
            PanelSystem->raise();
        }
        break;
    case 14:
        if (FormSetting)
            FormSetting->SetServiceTabsVisible(!FormSetting->TabSheet3TabVisible());
        break;
    case 13:
        if (FormRead && FormRead->ButtonReg) {
            QPushButton* reg = FormRead->ButtonReg;
            const bool enabledByKey = reg->property(tagProperty).toInt() == RegistrarEnabledTag;
            reg->setEnabled(!enabledByKey);
            reg->setProperty(tagProperty, enabledByKey ? 0 : RegistrarEnabledTag);
        }
        break;
    default:
        break;
    }
}
