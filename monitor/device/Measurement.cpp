/*
 * Turns one raw instrument reading into what a live reading needs. AcceptReading swaps each
 * out-of-range channel for its last accepted value, ComputeLiveValues scales the tenths and adds
 * the derived quantities, and the text functions format the result for the table row, the tray
 * hint and the CSV log. The only state is the LastGoodValues the caller owns and passes back in
 * with each reading.
 */
#include "monitor/device/Measurement.h"
#include "monitor/core/DerivedQuantities.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "protocol/Encodings.h"
#include <QFile>
#include <cmath>

namespace {
bool InRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

// Stores and returns the value when it is inside the inclusive bounds, otherwise returns the
// stored one; e.g. with lastGood 215, a reading of 1500 yields 215 and lastGood stays 215.
std::int32_t Checked(std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t& lastGood)
{
    if (InRange(value, low, high))
        lastGood = value;
    return lastGood;
}
} // namespace

// Each channel is judged on its own, so one bad channel does not discard the good ones of the same
// reading; only t may be negative, down to -300.
RawReading AcceptReading(const RawReading& raw, LastGoodValues& lastGood)
{
    RawReading accepted;
    accepted.rh = Checked(raw.rh, 0, 1000, lastGood.rh);
    accepted.t = Checked(raw.t, -300, 1000, lastGood.t);
    accepted.p = Checked(raw.p, 0, 150000, lastGood.p);
    accepted.x = Checked(raw.x, 0, 1000, lastGood.x);
    return accepted;
}

// Example: 0.25 scales to exactly 2.5, which goes to 2, giving 0.2; 0.75 gives 7.5, which goes to
// 8, giving 0.8.
double RoundToTenth(double value)
{
    // nearbyint follows the default rounding mode, which rounds ties to even.
    return std::nearbyint(value * 10.0) / 10.0;
}

// The shown pressure is converted from the unrounded kPa value and rounded once, not converted
// from the rounded kPa; the derived quantities take the raw tenths, not the rounded values.
LiveValues ComputeLiveValues(const RawReading& accepted, bool mmHg)
{
    const double p = accepted.p / 10.0;
    LiveValues values;
    values.t = RoundToTenth(accepted.t / 10.0);
    values.rh = RoundToTenth(accepted.rh / 10.0);
    values.pKPa = RoundToTenth(p);
    values.pShown = mmHg ? RoundToTenth(p * mmHgPerKPa) : values.pKPa;
    const DerivedQuantities derived = ComputeDerived(accepted.t, accepted.rh);
    values.ahTenths = derived.ahTenths;
    values.dewPointTenths = derived.dewTenths;
    return values;
}

QStringList LiveRowCells(int row, const QDateTime& now, const LiveValues& values, const FormatSettings& fs)
{
    return {QString::number(row),
            fs.DateToStr(now.date()),
            fs.TimeToStr(now.time()),
            fs.FloatToStr(values.t),
            fs.FloatToStr(values.rh),
            fs.FloatToStr(values.pShown),
            QString(),
            fs.FloatToStr(values.AbsoluteHumidity()),
            fs.FloatToStr(values.DewPoint())};
}

QString TrayHintText(const QDateTime& now, const LiveValues& values, const FormatSettings& fs)
{
    return fs.DateToStr(now.date()) + QLatin1Char(' ') + fs.TimeToStr(now.time()) + QLatin1Char('\n') +
           QStringLiteral("t=") + fs.FloatToStr(values.t) + QStringLiteral("C RH=") +
           fs.FloatToStr(values.rh) + QStringLiteral("% RHa=") + fs.FloatToStr(values.AbsoluteHumidity()) +
           QStringLiteral("г/m3 P=") + fs.FloatToStr(values.pKPa) + QStringLiteral("кПа");
}

// The first field joins series and number with a space; fields are split by ';', so a decimal
// comma from FloatToStr stays inside its field.
QByteArray LogFileLine(std::uint16_t series, const QString& number, const QDateTime& now,
                       const LiveValues& values, const FormatSettings& fs)
{
    const QStringList fields{QString::number(series) + QLatin1Char(' ') + number,
                             fs.DateToStr(now.date()),
                             fs.TimeToStr(now.time()),
                             fs.FloatToStr(values.t),
                             fs.FloatToStr(values.rh),
                             fs.FloatToStr(values.pKPa),
                             fs.FloatToStr(values.AbsoluteHumidity())};
    // The file has always been written in text mode on Windows, so readers expect CR LF.
    return Cp1251::FromUnicode(fields.join(QLatin1Char(';'))) + "\r\n";
}

// With only a header, or no rows, the reading goes to row 1; e.g. 2 rows ending blank reuse row 1,
// while 5 filled rows give 5, one past the last.
int LiveRowIndex(int rowCount, bool lastRowBlank)
{
    if (rowCount < 2)
        return 1;
    return lastRowBlank ? rowCount - 1 : rowCount;
}

// While the table grows by one row per reading, sizes 3 and 5 each come up once, giving each limit
// series two points.
bool LimitPointsDue(int masterRowCount)
{
    return masterRowCount == 3 || masterRowCount == 5;
}

LimitLevels DecodeLimitLevels(std::int32_t tMinRaw, std::int32_t tMaxRaw, std::int32_t rhMinRaw,
                              std::int32_t rhMaxRaw)
{
    // A level the configurator stored as disabled carries the off marker; without decoding it
    // would be drawn 409.6 away from where it belongs.
    return {static_cast<float>(DecodeTempLimit(tMinRaw)) / 10.0f,
            static_cast<float>(DecodeTempLimit(tMaxRaw)) / 10.0f,
            static_cast<float>(DecodeHumiLimit(rhMinRaw)) / 10.0f,
            static_cast<float>(DecodeHumiLimit(rhMaxRaw)) / 10.0f};
}

// A short write or a failed flush also counts as failure and reports the error string; on an early
// return, QFile's destructor closes the file.
bool AppendTextToFile(const QString& fileName, const QByteArray& bytes, QString& reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        reason = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        reason = file.errorString();
        return false;
    }
    if (!file.flush()) {
        reason = file.errorString();
        return false;
    }
    file.close();
    return true;
}
