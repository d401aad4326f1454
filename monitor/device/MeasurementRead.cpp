#include "monitor/core/DeviceLink.h"
#include "monitor/core/Settings.h"
#include "monitor/device/Measurement.h"
#include "monitor/device/setting.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include "platform/TrayIcon.h"
#include <QDir>
#include <QPushButton>
#include <QTimer>

namespace {
LastGoodValues lastGood;
// Told once per measurement run, so a full disk does not drown the user in message boxes.
bool logFileFailureShown = false;

const QString LogFileName = QStringLiteral("logFile.csv");

std::optional<RawReading> ReadChannels()
{
    RawReading raw;
    for (auto [channel, value] : {std::pair{chTemp, &raw.t}, std::pair{chHumi, &raw.rh},
                                  std::pair{chPress, &raw.p}, std::pair{chExtra, &raw.x}}) {
        const auto reply = ReadChannel(devices.SelectedHandle(), hidReport, channel);
        if (!reply)
            return std::nullopt;
        *value = *reply;
    }
    // The instrument expects this read after the channels; its value means nothing to us.
    if (!ReadParam(devices.SelectedHandle(), hidReport, parMeasureExtra))
        return std::nullopt;
    return raw;
}

bool LastRowBlank(const StringGrid* grid)
{
    const int last = grid->RowCount() - 1;
    return last >= 1 && grid->Cells(0, last).isEmpty() && grid->Cells(1, last).isEmpty();
}

// An emptied table keeps one blank row under its header; the first reading fills it, every
// later one adds a row.
int PlaceLiveRow(StringGrid* grid, const QDateTime& now, const LiveValues& values)
{
    const int r = LiveRowIndex(grid->RowCount(), LastRowBlank(grid));
    if (grid->RowCount() < r + 1)
        grid->SetRowCount(r + 1);
    const QStringList cells = LiveRowCells(r, now, values, FormatSettings::Current());
    for (int col = 0; col < cells.size(); ++col)
        grid->SetCells(col, r, cells.at(col));
    return r;
}

void AddChartPoints(const MeasurementTargets& to, const sGraphSet& g, const LiveValues& v,
                    const QString& label)
{
    to.SeriesT->Add(v.t, label, SettingColor(g.ct1));
    to.SeriesTtr->Add(v.DewPoint(), label, SettingColor(g.cttr));
    to.SeriesRH->Add(v.rh, label, SettingColor(g.crh1));
    to.SeriesRHa->Add(v.AbsoluteHumidity(), label, SettingColor(g.crha1));
    to.SeriesP->Add(v.pShown, label, SettingColor(g.cpr1));
}

void AddLimitPoints(const MeasurementTargets& to, const sIni& ini, const QString& label)
{
    const sGraphSet& g = ini.graph;
    const struct
    {
        LineSeries* series;
        float value;
        int color;
        bool shown;
    } limits[] = {{to.SeriesTLMin, ini.limitTMin, g.ct1, g.tLMin},
                  {to.SeriesTLMax, ini.limitTMax, g.ct1, g.tLMax},
                  {to.SeriesRHLMin, ini.limitRHMin, g.crh1, g.rhLMin},
                  {to.SeriesRHLMax, ini.limitRHMax, g.crh1, g.rhLMax}};
    for (const auto& limit : limits) {
        limit.series->Add(limit.value, label, SettingColor(limit.color));
        limit.series->SetActive(limit.shown);
    }
}

void AppendLogLine(const QDateTime& now, const LiveValues& values)
{
    // The line names the instrument it was read from, not merely the first one connected.
    const QByteArray line = LogFileLine(devices.SelectedSeries(), devices.SelectedNumber(), now, values,
                                        FormatSettings::Current());
    QString reason;
    if (AppendTextToFile(LogFileName, line, reason) || logFileFailureShown)
        return;
    logFileFailureShown = true;
    Dialogs::MessageBox(mainWindowLink->Window(),
                        QStringLiteral("Не удалось дописать строку в файл ") +
                            QDir::toNativeSeparators(QDir::current().absoluteFilePath(LogFileName)) +
                            QStringLiteral(": ") + reason +
                            QStringLiteral(".\nИзмерения продолжаются без записи в файл."),
                        QStringLiteral("Ошибка"), Dialogs::Ok, Dialogs::Warning);
}
} // namespace

bool ReadLimitParameters()
{
    std::int32_t raw[4] = {};
    const ParamNumber numbers[4] = {parTLimitMin, parTLimitMax, parRHLimitMin, parRHLimitMax};
    for (int i = 0; i < 4; ++i) {
        const auto value = ReadParam(devices.SelectedHandle(), hidReport, numbers[i]);
        if (!value)
            return false; // the last levels read stay in force
        raw[i] = *value;
    }
    const LimitLevels levels = DecodeLimitLevels(raw[0], raw[1], raw[2], raw[3]);
    sIni& ini = mainWindowLink->Settings();
    ini.limitTMin = levels.tMin;
    ini.limitTMax = levels.tMax;
    ini.limitRHMin = levels.rhMin;
    ini.limitRHMax = levels.rhMax;
    return true;
}

void ReadCurrentMeasurement()
{
    QTimer* timer = FormSetting->Timer2;
    // The main window's "Старт" calls this with the timer still off: a new run begins.
    if (!timer->isActive())
        logFileFailureShown = false;
    timer->stop();

    const std::optional<RawReading> raw = ReadChannels();
    if (!raw) {
        // A failed exchange is no reading: no row, no point, and the channels keep their last
        // good values. The scan stops polling when the instrument is really gone.
        AddLogMessage(QStringLiteral("Нет ответа прибора: ") + HidLink::Instance().LastError());
        if (devices.SelectedHandle() != InvalidHandle)
            timer->start();
        return;
    }
    const MeasurementTargets to = mainWindowLink->Targets();
    const sIni& ini = mainWindowLink->Settings();
    const LiveValues values = ComputeLiveValues(AcceptReading(*raw, lastGood), to.tableMmHg);
    const QDateTime now = Clock::Now();
    const FormatSettings& fs = FormatSettings::Current();
    const QString label = fs.TimeToStr(now.time());

    AddChartPoints(to, ini.graph, values, label);
    to.TrayIcon->SetHint(TrayHintText(now, values, fs));
    if (LimitPointsDue(to.StringGrid->RowCount()))
        AddLimitPoints(to, ini, label);
    PlaceLiveRow(to.StringGrid, now, values);
    const int r = PlaceLiveRow(to.StringGridFiltr, now, values);
    to.StringGridFiltr->SetRow(r);
    mainWindowLink->ShownRowsChanged();
    if (ini.logFile)
        AppendLogLine(now, values);
    timer->start();
}

void TFormSetting::Timer2Timer()
{
    ReadCurrentMeasurement();
}
