/*
 * Checks ReadLogFile, which fills a caller's record buffer from a log file and returns a status, a
 * record count, a cut flag and an error text, reporting whole percentages through a callback. The
 * fixture writes each byte image to a new numbered file in a temporary directory. It reads that
 * file into a buffer of maxLogRecords + 1 records, passing maxLogRecords as the limit, and keeps
 * every percentage reported. Parameterised cases vary the file's shape. Further tests cover
 * unopenable paths, random bytes, a small buffer and the texts of NothingLoadedText and
 * LoadingProgressText.
 */
#include "monitor/core/LogReader.h"
#include "../fixtures/LogFixtures.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class LogReaderTest : public testing::Test
{
protected:
    // Each call numbers its file anew (data1.log, data2.log, ...), so files written in one test
    // never overwrite each other; a failed write is reported but the test goes on.
    QString Write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("data%1.log").arg(++files));
        EXPECT_TRUE(WriteLogFile(path, bytes));
        return path;
    }

    LogReadResult Read(const QString& path)
    {
        // Cleared first so the vector holds only the percentages of this one read.
        progress.clear();
        return ReadLogFile(path, buffer.data(), maxLogRecords, [this](int p) { progress.push_back(p); });
    }

    static std::vector<sLogRecord> Numbered(int count)
    {
        // Every record starts as a copy of MakeRecord({}); p10 then carries its index, which is
        // how a test tells which record landed in a buffer slot.
        std::vector<sLogRecord> records(std::size_t(count), MakeRecord({}));
        for (int i = 0; i < count; ++i)
            records[std::size_t(i)].p10 = std::uint16_t(i);
        return records;
    }

    QTemporaryDir dir;
    int files = 0;
    std::vector<sLogRecord> buffer = std::vector<sLogRecord>(maxLogRecords + 1);
    std::vector<int> progress;
};

struct ShapeCase
{
    const char* name;
    int records;       // whole records before the end
    bool marker;       // an end marker (and junk after it) follows
    int trailingBytes; // a partial record at the very end
    // How many records the read must report, and the last percentage the callback must receive.
    int expectedCount;
    int lastPercent;
    bool cut = false; // a record that is not the end marker follows the last one read
};

class LogReaderShapeTest : public LogReaderTest, public testing::WithParamInterface<ShapeCase>
{
};

TEST_P(LogReaderShapeTest, StopsAtTheMarkerTheEndOrTheLimit)
{
    const ShapeCase& c = GetParam();
    std::vector<sLogRecord> records = Numbered(c.records);
    // A plain record goes after the marker; every case counts without it, so reading has to stop
    // at the marker.
    if (c.marker) {
        records.push_back(EndMarkerRecord());
        records.push_back(MakeRecord({})); // never read
    }
    // Filler bytes of 0x11, too few to form a record; the cases expect them to add nothing to the
    // count.
    QByteArray bytes = LogBytes(records) + QByteArray(c.trailingBytes, '\x11');
    LogReadResult result = Read(Write(bytes));
    EXPECT_EQ(result.status, LogReadStatus::Ok);
    ASSERT_EQ(result.recordCount, c.expectedCount);
    EXPECT_EQ(result.cut, c.cut);
    // The last slot filled must hold the record with that index in p10, so records land in file
    // order from slot 0.
    if (c.expectedCount > 0) {
        EXPECT_EQ(buffer[std::size_t(c.expectedCount - 1)].p10, std::uint16_t(c.expectedCount - 1));
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), c.lastPercent);
    // Percentages must run 0, 1, 2, ... without gaps or repeats; with the check above, even an
    // empty file reports 0 once.
    for (std::size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], int(i));
}

// The limit is 524288 records. The cases expect one percent per 5242 records read (524288 / 100,
// rounded down), where the read that meets the end or the marker counts too: 5241 records plus
// that read make 5242, so 1 %, while 5240 records plus a read of 3 stray bytes make 5241, still 0
// %. Only beyond_the_limit sets cut, because a plain record follows the 524288th; a marker or a
// partial record there does not.
INSTANTIATE_TEST_SUITE_P(
    Files, LogReaderShapeTest,
    testing::Values(ShapeCase{"three_then_marker", 3, true, 0, 3, 0},
                    ShapeCase{"marker_first", 0, true, 0, 0, 0}, ShapeCase{"empty", 0, false, 0, 0, 0},
                    ShapeCase{"partial_record_ignored", 5, false, 7, 5, 0},
                    ShapeCase{"marker_at_a_chunk_edge", 8192, true, 0, 8192, 1},
                    ShapeCase{"marker_before_a_chunk_edge", 8191, true, 0, 8191, 1},
                    ShapeCase{"end_read_makes_the_first_percent", 5241, false, 0, 5241, 1},
                    ShapeCase{"one_short_of_the_first_percent", 5240, false, 3, 5240, 0},
                    ShapeCase{"marker_read_makes_the_first_percent", 5241, true, 0, 5241, 1},
                    ShapeCase{"exactly_the_limit", 524288, false, 0, 524288, 100},
                    ShapeCase{"beyond_the_limit", 524288 + 3, false, 0, 524288, 100, true},
                    ShapeCase{"the_limit_then_the_marker", 524288, true, 0, 524288, 100},
                    ShapeCase{"the_limit_then_a_partial_record", 524288, false, 15, 524288, 100}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(LogReaderTest, PathsThatCannotBeOpenedAreReportedNotRead)
{
    // A FIFO would wait in open() for a writer that never comes.
    const QString fifo = dir.filePath("fifo.log");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A missing file, a directory and a FIFO must each give CannotOpen, no records, an error
    // naming the path and no progress call.
    for (const QString& path : {dir.filePath("missing.log"), dir.path(), fifo}) {
        LogReadResult result = Read(path);
        EXPECT_EQ(result.status, LogReadStatus::CannotOpen);
        EXPECT_EQ(result.recordCount, 0);
        EXPECT_TRUE(result.error.contains(path)) << result.error.toStdString();
        EXPECT_TRUE(progress.empty());
    }
}

TEST_F(LogReaderTest, RandomBytesAreReadAsRecordsWithoutHarm)
{
    // The fixed seed makes the junk the same on every run; the count may not exceed 100003 / 16 =
    // 6250.
    QRandomGenerator random(7);
    QByteArray junk(100003, Qt::Uninitialized);
    for (char& c : junk)
        c = char(random.bounded(256));
    LogReadResult result = Read(Write(junk));
    EXPECT_EQ(result.status, LogReadStatus::Ok);
    EXPECT_LE(result.recordCount, 100003 / 16);
}

TEST_F(LogReaderTest, SmallerBufferIsNeverOverrun)
{
    std::vector<sLogRecord> small(4);
    // The limit of 4 matches the buffer, so only four of the ten records are stored; no progress
    // callback is passed here.
    LogReadResult result = ReadLogFile(Write(LogBytes(Numbered(10))), small.data(), 4);
    EXPECT_EQ(result.recordCount, 4);
}

struct NothingLoadedCase
{
    const char* name;
    std::vector<QByteArray> files; // empty: no log was found
    const char* expected;          // "%1", "%2": the files' paths
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const NothingLoadedCase& c, std::ostream* out)
{
    *out << c.name;
}

class NothingLoadedTest : public LogReaderTest, public testing::WithParamInterface<NothingLoadedCase>
{
};

TEST_P(NothingLoadedTest, SaysWhyPlainly)
{
    const NothingLoadedCase& c = GetParam();
    QStringList paths;
    for (const QByteArray& bytes : c.files)
        paths << Write(bytes);
    QString expected = QString::fromUtf8(c.expected);
    // QString::arg fills the lowest-numbered placeholder left, so the first path becomes %1 and
    // the second %2; with no files the text is compared as written.
    for (const QString& path : paths)
        expected = expected.arg(path);
    EXPECT_EQ(NothingLoadedText(paths), expected);
}

// An empty file, records with hour 24 or month 13, 16 bytes of 0xFF and 7 stray bytes all count as
// holding no log records; two files give one line each, joined by a newline.
INSTANTIATE_TEST_SUITE_P(
    Cases, NothingLoadedTest,
    testing::Values(
        NothingLoadedCase{"no_log_on_any_drive", {}, "Журнал data.log не найден ни на одном диске"},
        NothingLoadedCase{"empty_file", {QByteArray()}, "В файле нет записей журнала: %1"},
        NothingLoadedCase{"invalid_records_only",
                          {LogBytes({MakeRecord({.hour = 24}), MakeRecord({.month = 13})})},
                          "В файле нет записей журнала: %1"},
        NothingLoadedCase{"two_files",
                          {QByteArray(16, char(0xFF)), QByteArray(7, 'x')},
                          "В файле нет записей журнала: %1\nВ файле нет записей журнала: %2"}),
    [](const testing::TestParamInfo<NothingLoadedCase>& info) { return std::string(info.param.name); });

TEST_F(LogReaderTest, NothingLoadedNamesWhatCouldNotBeRead)
{
    const QString fifo = dir.filePath("data.log");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.filePath("gone.log");
    // Only the start of the second line is fixed here; what follows the colon for the missing file
    // is left open.
    const QStringList lines = NothingLoadedText({fifo, missing}).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Не удалось открыть файл %1: это не обычный файл").arg(fifo));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Не удалось открыть файл %1: ").arg(missing)))
        << lines[1].toStdString();
}

TEST(LogReaderText, ProgressText)
{
    EXPECT_EQ(LoadingProgressText(7), QStringLiteral("Загрузка данных 7 %, ждите..."));
}

} // namespace
