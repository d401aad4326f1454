/*
 * Checks how a raw reading in tenths becomes what the program shows and stores. It covers the
 * per-channel range check that falls back to the last accepted value, rounding to tenths, the
 * derived dew point and absolute humidity, and the table cells, tray hint and log line. It also
 * covers the live table row a reading goes to, the decoding of alarm limit levels and appending
 * text to the log file. Tests that format text set Russian settings first, so decimals use a
 * comma, and use FixedNow as the time.
 */
#include "monitor/core/DerivedQuantities.h"
#include "platform/FormatSettings.h"
#include "monitor/device/Measurement.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QDateTime FixedNow(QDate(2024, 3, 15), QTime(13, 45, 30));

class MeasurementValues : public ::testing::Test
{
protected:
    // FormatSettings holds one global setting read through Current(), so it is set anew before
    // each test of this fixture.
    void SetUp() override { FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia)); }
};

// T 23.5 °C, RH 45 %, P 101.3 kPa: the example reading the instrument's manual uses.
const RawReading Example{235, 450, 1013, 7};
} // namespace

// --- range checks -------------------------------------------------------------------------------

struct RangeCase
{
    const char* name;
    RawReading raw;
    RawReading expected;
};

class MeasurementRangeCheck : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(MeasurementRangeCheck, ReplacesOnlyTheOutOfRangeChannel)
{
    LastGoodValues lastGood;
    // Accepting this reading first stores 200, 400, 1000 and 5 as the last good values, which
    // rejected channels then return.
    AcceptReading({200, 400, 1000, 5}, lastGood);
    const RangeCase& c = GetParam();
    const RawReading got = AcceptReading(c.raw, lastGood);
    EXPECT_EQ(got.t, c.expected.t);
    EXPECT_EQ(got.rh, c.expected.rh);
    EXPECT_EQ(got.p, c.expected.p);
    EXPECT_EQ(got.x, c.expected.x);
}

// The edges accept T from -300 to 1000, RH from 0 to 1000, P from 0 to 150000 and X up to 1000. In
// RhNegative, rh -5 fails and comes back as 400, while 210, 1001 and 6 pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Edges, MeasurementRangeCheck,
    ::testing::Values(RangeCase{"RhNegative", {210, -5, 1001, 6}, {210, 400, 1001, 6}},
                      RangeCase{"RhFullScale", {210, 1000, 1001, 6}, {210, 1000, 1001, 6}},
                      RangeCase{"RhAboveFullScale", {210, 1001, 1001, 6}, {210, 400, 1001, 6}},
                      RangeCase{"RhZero", {210, 0, 1001, 6}, {210, 0, 1001, 6}},
                      RangeCase{"TLowest", {-300, 410, 1001, 6}, {-300, 410, 1001, 6}},
                      RangeCase{"TBelowLowest", {-301, 410, 1001, 6}, {200, 410, 1001, 6}},
                      RangeCase{"THighest", {1000, 410, 1001, 6}, {1000, 410, 1001, 6}},
                      RangeCase{"TAboveHighest", {1001, 410, 1001, 6}, {200, 410, 1001, 6}},
                      RangeCase{"PHighest", {210, 410, 150000, 6}, {210, 410, 150000, 6}},
                      RangeCase{"PAboveHighest", {210, 410, 150001, 6}, {210, 410, 1000, 6}},
                      RangeCase{"PNegative", {210, 410, -1, 6}, {210, 410, 1000, 6}},
                      RangeCase{"XAboveHighest", {210, 410, 1001, 1001}, {210, 410, 1001, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeasurementLastGood, IsZeroBeforeAnyAcceptedValueAndSurvivesRepeatedRejects)
{
    LastGoodValues lastGood;
    // With nothing accepted yet, a rejected channel reads 0; after one accepted reading, two
    // rejects in a row both return it, so a reject never replaces a last good value.
    EXPECT_EQ(AcceptReading({-400, -5, 200000, -1}, lastGood).rh, 0);
    AcceptReading({100, 300, 1000, 0}, lastGood);
    AcceptReading({-400, -5, 200000, -1}, lastGood);
    const RawReading got = AcceptReading({-400, -5, 200000, -1}, lastGood);
    EXPECT_EQ(got.t, 100);
    EXPECT_EQ(got.rh, 300);
    EXPECT_EQ(got.p, 1000);
    EXPECT_EQ(got.x, 0);
}

// --- values, cells, hint, log line --------------------------------------------------------------

TEST(MeasurementRounding, TiesGoToTheEvenTenth)
{
    // 0.25 and 0.75 are exact halves in binary, so these lines test the tie rule itself: 0.25 goes
    // down to 0.2, 0.75 up to 0.8.
    EXPECT_DOUBLE_EQ(RoundToTenth(0.25), 0.2);
    EXPECT_DOUBLE_EQ(RoundToTenth(0.75), 0.8);
    EXPECT_DOUBLE_EQ(RoundToTenth(101.3 * mmHgPerKPa), 759.8);
    EXPECT_DOUBLE_EQ(RoundToTenth(-29.54), -29.5);
}

TEST_F(MeasurementValues, ExampleReadingFillsEveryColumn)
{
    const LiveValues v = ComputeLiveValues(Example, false);
    // Tenths 235, 450 and 1013 show as 23,5, 45 and 101,3; the seventh cell stays empty and the
    // last two are derived, 9,5 being the absolute humidity the tray hint also shows.
    EXPECT_EQ(LiveRowCells(1, FixedNow, v, FormatSettings::Current()),
              (QStringList{"1", "15.03.2024", "13:45:30", "23,5", "45", "101,3", "", "9,5", "10,8"}));
}

TEST_F(MeasurementValues, MmHgChangesOnlyTheTableAndChartPressure)
{
    // With the flag set, only the pressure cell and pShown switch to 759,8 mm Hg; the tray hint
    // and the log line keep 101,3 kPa.
    const LiveValues v = ComputeLiveValues(Example, true);
    const FormatSettings& fs = FormatSettings::Current();
    EXPECT_EQ(LiveRowCells(2, FixedNow, v, fs).at(5), "759,8");
    EXPECT_DOUBLE_EQ(v.pShown, 759.8);
    EXPECT_EQ(TrayHintText(FixedNow, v, fs), "15.03.2024 13:45:30\nt=23,5C RH=45% RHa=9,5г/m3 P=101,3кПа");
    EXPECT_EQ(LogFileLine(261, "1234", FixedNow, v, fs),
              QByteArray("261 1234;15.03.2024;13:45:30;23,5;45;101,3;9,5\r\n"));
}

TEST(MeasurementDerived, DryAirGivesNoDewPointAndNoCrash)
{
    const LiveValues v = ComputeLiveValues({235, 0, 1013, 0}, false);
    EXPECT_EQ(v.dewPointTenths, 0);
    EXPECT_EQ(v.ahTenths, 0);
}

TEST(MeasurementDerived, AbsoluteHumidityIsZeroAboveSixtyDegrees)
{
    // 601 tenths (60,1 °C) gives no absolute humidity while the dew point is still computed; 600
    // still gives one, so the cutoff lies strictly above 60,0.
    const LiveValues hot = ComputeLiveValues({601, 450, 1013, 0}, false);
    EXPECT_EQ(hot.ahTenths, 0);
    EXPECT_GT(hot.dewPointTenths, 0);
    EXPECT_GT(ComputeLiveValues({600, 450, 1013, 0}, false).ahTenths, 0);
}

// --- where a reading goes -----------------------------------------------------------------------

TEST(MeasurementRows, HeaderIsNeverWrittenAndTheBlankRowIsFilledFirst)
{
    struct Case
    {
        const char* name;
        int rowCount;
        bool lastRowBlank;
        int expected;
    };
    const Case cases[] = {{"header only", 1, false, 1},         {"no rows at all", 0, false, 1},
                          {"emptied table", 2, true, 1},        {"one data row", 2, false, 2},
                          {"blank row after data", 5, true, 4}, {"four data rows", 5, false, 5}};
    // Index 0 is the header. Five rows with a blank last row put the reading at 4, reusing the
    // blank; five full rows give 5; one row or none gives 1.
    for (const Case& c : cases)
        EXPECT_EQ(LiveRowIndex(c.rowCount, c.lastRowBlank), c.expected) << c.name;
}

TEST(MeasurementRows, LimitPointsOnlyAtThreeAndFiveRows)
{
    for (int rows = 0; rows <= 7; ++rows)
        EXPECT_EQ(LimitPointsDue(rows), rows == 3 || rows == 5) << rows;
}

TEST(MeasurementLimits, DisabledLevelsAreDecodedBackToTheirValue)
{
    // Each disabled level is its tenths moved 4096 away from zero: -295 - 4096 = -4391, 557 + 4096
    // = 4653, 450 + 4096 = 4546. They decode to -29,5, 55,7 and 45, just as a plain 800 decodes to
    // 80.
    const LimitLevels l = DecodeLimitLevels(-4391, 4653, 450 + 4096, 800);
    EXPECT_FLOAT_EQ(l.tMin, -29.5f);
    EXPECT_FLOAT_EQ(l.tMax, 55.7f);
    EXPECT_FLOAT_EQ(l.rhMin, 45.0f);
    EXPECT_FLOAT_EQ(l.rhMax, 80.0f);
    EXPECT_FLOAT_EQ(DecodeLimitLevels(-295, 557, 0, 1000).tMin, -29.5f);
}

// --- the log file -------------------------------------------------------------------------------

TEST(MeasurementLogFile, AppendsToAFileItCreates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("logFile.csv");
    QString reason;
    // The first call creates the file and the second appends; both texts, CRLF included, come back
    // in order unchanged.
    ASSERT_TRUE(AppendTextToFile(path, "a;1\r\n", reason));
    ASSERT_TRUE(AppendTextToFile(path, "b;2\r\n", reason));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a;1\r\nb;2\r\n"));
}

TEST(MeasurementLogFile, UnwritablePlaceGivesAReason)
{
    QTemporaryDir dir;
    // The folder does not exist, so the append fails and must say why in reason.
    const QString path = dir.filePath("missing-folder/logFile.csv");
    QString reason;
    EXPECT_FALSE(AppendTextToFile(path, "x\r\n", reason));
    EXPECT_FALSE(reason.isEmpty());
}
