#pragma once
// One current reading of an instrument, from raw channel values to the texts the tables, the tray
// hint and "logFile.csv" show. No windows here: the polling code feeds these functions and puts
// their results where they belong.
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

class FormatSettings;

// Channel values as the instrument sends them, in tenths.
struct RawReading
{
    std::int32_t t = 0;
    std::int32_t rh = 0;
    std::int32_t p = 0;
    std::int32_t x = 0;
};

// The instrument now and then reports garbage on a single channel (a sensor still warming up,
// a disturbed bus); such a value is replaced by the channel's last accepted one. Before any
// accepted value that is 0.
struct LastGoodValues
{
    std::int32_t rh = 0;
    std::int32_t t = 0;
    std::int32_t p = 0;
    std::int32_t x = 0;
};

// Returns the values to use and remembers the accepted ones in lastGood.
RawReading AcceptReading(const RawReading& raw, LastGoodValues& lastGood);

// Nearest tenth, ties to the even tenth.
double RoundToTenth(double value);

struct LiveValues
{
    double t = 0;                    // °C, rounded to a tenth
    double rh = 0;                   // %, rounded to a tenth
    double pKPa = 0;                 // kPa, rounded to a tenth
    double pShown = 0;               // in the unit the tables hold, rounded to a tenth
    std::uint16_t ahTenths = 0;      // absolute humidity, tenths of g/m³
    std::int16_t dewPointTenths = 0; // tenths of °C
    double AbsoluteHumidity() const { return ahTenths / 10.0; }
    double DewPoint() const { return dewPointTenths / 10.0; }
};

// Derived quantities come from the same code the log reader uses, so a live row and a logged
// row of the same climate never differ.
LiveValues ComputeLiveValues(const RawReading& accepted, bool mmHg);

// Cells 0 to 8 of a table row; column 6 (seconds since the previous row) stays empty for live rows.
QStringList LiveRowCells(int row, const QDateTime& now, const LiveValues& values, const FormatSettings& fs);

// Pressure is always in kPa here, whatever unit the tables show.
QString TrayHintText(const QDateTime& now, const LiveValues& values, const FormatSettings& fs);

// One line of "logFile.csv" in the Windows Cyrillic code page, CR LF at the end.
QByteArray LogFileLine(std::uint16_t series, const QString& number, const QDateTime& now,
                       const LiveValues& values, const FormatSettings& fs);

// The row a live reading goes to, given the table's row count and whether its last row is the
// blank row an emptied table keeps. Row 0 is the header and is never written.
int LiveRowIndex(int rowCount, bool lastRowBlank);

// The limit series get a point only at these master-table sizes (header row included, before the
// reading's row is added), which is enough to draw each level as a line.
bool LimitPointsDue(int masterRowCount);

// The four alarm levels in the order they are read: T min, T max, RH min, RH max (raw tenths).
struct LimitLevels
{
    float tMin = 0;
    float tMax = 0;
    float rhMin = 0;
    float rhMax = 0;
};
LimitLevels DecodeLimitLevels(std::int32_t tMinRaw, std::int32_t tMaxRaw, std::int32_t rhMinRaw,
                              std::int32_t rhMaxRaw);

// Appends 8-bit text to a file, creating it when missing; on failure reason says why.
bool AppendTextToFile(const QString& fileName, const QByteArray& bytes, QString& reason);
