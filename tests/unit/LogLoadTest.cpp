#include "monitor/core/LogLoad.h"
#include "../fixtures/LogFixtures.h"
#include "platform/FormatSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class LogLoadTest : public testing::Test
{
protected:
    QString Write(const QString& name, const std::vector<sLogRecord>& records)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteLogFile(path, LogBytes(records)));
        return path;
    }

    // `count` records a minute apart from 15.03.2024 hh:00:00, then the end marker.
    static std::vector<sLogRecord> Minutes(int hour, int count)
    {
        std::vector<sLogRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(MakeRecord({.hour = hour + i / 60, .minute = i % 60, .code = 0x57}));
        records.push_back(EndMarkerRecord());
        return records;
    }

    LogLoadResult Load(const QStringList& paths) { return Load(loader, paths); }

    LogLoadResult Load(LogLoader& by, const QStringList& paths)
    {
        rows.clear();
        texts.clear();
        filesAnnounced = 0;
        LogLoadCallbacks callbacks;
        callbacks.beforeFile = [this] {
            ++filesAnnounced;
            texts.append(logFillRead);
        };
        callbacks.progress = [this](const QString& text) { texts.append(text); };
        callbacks.row = [this](const DecodedRow& row) {
            rows.push_back(std::string(row.cells.Cell(0)) + " " + std::string(row.cells.Cell(2)));
        };
        return by.Load(paths, 1, ru, {false, 2025}, callbacks);
    }

    static inline const QString logFillRead = QStringLiteral("<log fill read>");
    QTemporaryDir dir;
    const FormatSettings ru{QLocale(QLocale::Russian, QLocale::Russia)};
    LogLoader loader;
    std::vector<std::string> rows;
    QStringList texts;
    int filesAnnounced = 0;
};

TEST_F(LogLoadTest, ThreeRecordsAndAMarker)
{
    LogLoadResult result = Load({Write("data.log", Minutes(10, 3))});
    EXPECT_EQ(result.rowCount, 3);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 10:00:00", "2 10:01:00", "3 10:02:00"}));
    EXPECT_EQ(result.blocks, (std::vector<BlockRange>{{1, 3}}));
    EXPECT_EQ(result.rangeStart, (LogDateTime{2024, 3, 15, 10, 0, 0}));
    EXPECT_EQ(result.rangeStop, (LogDateTime{2024, 3, 15, 10, 2, 0}));
    EXPECT_EQ(texts.first(), QStringLiteral("Загрузка данных 0 %, ждите..."));
    EXPECT_EQ(texts.last(), QStringLiteral("Построение 100 %, ждите..."));
    EXPECT_TRUE(result.skipped.isEmpty());
}

TEST_F(LogLoadTest, FilesFollowEachOtherAndEachFurtherFileStartsABlock)
{
    const QString first = Write("a.log", Minutes(10, 4));
    const QString second = Write("b.log", Minutes(10, 2));
    LogLoadResult result = Load({first, dir.filePath("gone.log"), second});
    // The instrument is asked once per file that opened, right after its loading text is reset.
    EXPECT_EQ(filesAnnounced, 2);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i] == logFillRead) {
            EXPECT_EQ(texts.value(i - 1), QStringLiteral("Загрузка данных 0 %, ждите..."));
        }
    }
    EXPECT_EQ(result.rowCount, 6);
    EXPECT_EQ(rows[4], "5 10:00:00");
    EXPECT_EQ(result.blocks, (std::vector<BlockRange>{{1, 4}, {5, 6}}));
    // Only the first file sets the range.
    EXPECT_EQ(result.rangeStop, (LogDateTime{2024, 3, 15, 10, 3, 0}));
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_TRUE(result.skipped[0].contains("gone.log"));
}

TEST_F(LogLoadTest, EveryLoadStartsFromNothing)
{
    std::vector<sLogRecord> twoRuns = Minutes(10, 3);
    twoRuns.pop_back();
    for (const sLogRecord& r : Minutes(12, 2))
        twoRuns.push_back(r);
    EXPECT_EQ(Load({Write("a.log", twoRuns)}).blocks.size(), 2u);

    LogLoadResult empty = Load({Write("b.log", {EndMarkerRecord()})});
    EXPECT_EQ(empty.rowCount, 0);
    EXPECT_TRUE(empty.blocks.empty());
    EXPECT_FALSE(empty.rangeStart.has_value());
    EXPECT_FALSE(empty.rangeStop.has_value());

    LogLoadResult again = Load({Write("c.log", Minutes(11, 2))});
    EXPECT_EQ(again.blocks, (std::vector<BlockRange>{{1, 2}}));
    EXPECT_EQ(again.rangeStart, (LogDateTime{2024, 3, 15, 11, 0, 0}));
}

// A file without its end marker is read up to the read that meets its end, and that read counts: 5241
// whole records and that read make the first 5242 of loading, one percent. The buffer of a shorter
// file loaded before must have grown for it.
TEST_F(LogLoadTest, ReadThatMeetsTheEndOfALongerFileCountsTowardsItsPercent)
{
    Load({Write("short.log", Minutes(10, 3))});
    const LogLoadResult result =
        Load({Write("long.log", RecordSeries(5241, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), 60))});
    EXPECT_EQ(result.rowCount, 5241);
    EXPECT_TRUE(result.cut.isEmpty());
    QStringList loading = texts.filter(QStringLiteral("Загрузка данных"));
    EXPECT_EQ(loading.last(), QStringLiteral("Загрузка данных 1 %, ждите..."));
}

// Everything the tables, the statistics and the text export read of a load's rows: each row's texts and
// the tenths of each quantity.
std::vector<std::string> StoreReads(const LogRows& store)
{
    std::vector<std::string> reads;
    for (int row = 0; row < store.Count(); ++row) {
        std::string line;
        for (int col = 1; col <= 8; ++col) {
            char text[StringGridRowSource::textCapacity];
            line.append(text, std::size_t(store.Text(col, row, text))).push_back(';');
        }
        reads.push_back(line);
    }
    for (const int col : {3, 4, 5}) {
        TenthsTotals totals;
        store.AddTenths(col, 0, store.Count(), totals);
        reads.push_back("col " + std::to_string(col) + " tenths: max " + std::to_string(totals.maximum) +
                        " min " + std::to_string(totals.minimum) + " sum " + std::to_string(totals.sum) +
                        " of " + std::to_string(totals.count));
    }
    return reads;
}

// A shorter load after a longer one reads as that load by a fresh loader: the store of the load before
// is refilled once no table reads it, and one still read keeps its rows.
class LogLoadAfterALongerLoadTest : public LogLoadTest, public testing::WithParamInterface<bool>
{
};

TEST_P(LogLoadAfterALongerLoadTest, ReadsAsAFreshLoad)
{
    const bool stillRead = GetParam();
    const QString shorter = Write("short.log", Minutes(12, 2));
    LogLoader fresh;
    Load(fresh, {shorter});
    const std::vector<std::string> expected = StoreReads(*fresh.Rows());

    Load({Write("long.log", Minutes(10, 5))});
    const std::vector<std::string> longer = StoreReads(*loader.Rows());
    const std::shared_ptr<const LogRows> before = stillRead ? loader.Rows() : nullptr;
    EXPECT_EQ(Load({shorter}).rowCount, 2);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 12:00:00", "2 12:01:00"}));
    EXPECT_EQ(loader.Rows()->Count(), 2);
    EXPECT_EQ(StoreReads(*loader.Rows()), expected);
    if (before) {
        EXPECT_EQ(StoreReads(*before), longer);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, LogLoadAfterALongerLoadTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "still_read_by_a_table" : "read_by_nobody";
                         });

TEST_F(LogLoadTest, NoFilesNoRows)
{
    LogLoadResult result = Load({});
    EXPECT_EQ(result.rowCount, 0);
    EXPECT_TRUE(result.blocks.empty());
    EXPECT_TRUE(texts.isEmpty());
}

} // namespace
