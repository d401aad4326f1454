// The main window as the instrument link sees it: the device box, the caption, the enabled states and
// the end of a measurement run the user did not end.
#include "monitor/core/main.h"
#include "platform/Chart.h"
#include "platform/Dialogs.h"
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <array>

namespace {
std::array<QAction*, 6> InstrumentMenuItems(const TFormMain& w)
{
    return {w.N1, w.N7, w.N8, w.N9, w.N10, w.N12};
}
} // namespace

sIni& TFormMain::Settings()
{
    return ini;
}

MeasurementTargets TFormMain::Targets()
{
    return {StringGrid,  StringGridFiltr, SeriesT,      SeriesTtr,    SeriesRH, SeriesRHa, SeriesP,
            SeriesTLMin, SeriesTLMax,     SeriesRHLMin, SeriesRHLMax, TrayIcon, tableMmHg};
}

void TFormMain::ShowDevices(const QStringList& items)
{
    bool same = ComboBoxDevices->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = ComboBoxDevices->itemText(i) == items[i];
    if (same)
        return;
    // Two instruments swapped between scans keep the count but change the texts.
    const QSignalBlocker blocker(ComboBoxDevices);
    ComboBoxDevices->clear();
    ComboBoxDevices->addItems(items);
    if (items.isEmpty())
        ComboBoxDevices->setEditText(QString());
}

void TFormMain::SelectDeviceItem(int item)
{
    const QSignalBlocker blocker(ComboBoxDevices);
    ComboBoxDevices->setCurrentIndex(item);
}

void TFormMain::ShowInstrument(const QString& identity)
{
    setWindowTitle(identity.isEmpty() ? MainCaption()
                                      : MainCaption() + QStringLiteral(" (№") + identity + QLatin1Char(')'));
}

void TFormMain::EnableInstrumentCommands()
{
    if (Chart->isHidden())
        return;
    for (QAction* item : InstrumentMenuItems(*this))
        item->setEnabled(true);
}

void TFormMain::DisableInstrumentCommands()
{
    ButtonRead->setEnabled(false);
    for (QAction* item : InstrumentMenuItems(*this))
        item->setEnabled(false);
}

void TFormMain::MeasurementStopped(const QString& why)
{
    if (!measuring)
        return;
    EndMeasuring();
    // The scan goes on meanwhile: the user reads this when back at the desk.
    Dialogs::Notice(this, why, QStringLiteral("Текущие измерения"), Dialogs::Warning);
}

bool TFormMain::ReadAtStartChecked() const
{
    return N14startAuto->isChecked();
}
