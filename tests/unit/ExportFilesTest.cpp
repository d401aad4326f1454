#include "monitor/export/ExportFiles.h"
#include "TempDirTest.h"
#include "monitor/export/ExportTexts.h"
#include "platform/FormatSettings.h"

#include <QDir>
#include <QIODevice>
#include <gtest/gtest.h>

namespace {
const QDateTime moment(QDate(2026, 12, 13), QTime(14, 5, 33));

FormatSettings Russian()
{
    return FormatSettings(QLocale(QLocale::Russian, QLocale::Russia));
}

FormatSettings American()
{
    return FormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
}
} // namespace

TEST(ExportNames, EveryCharacterAFileNameCannotHoldIsReplaced)
{
    EXPECT_EQ(SafeFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("a-b-c-d-e-f-g-h-i-j"));
    EXPECT_EQ(SafeFileName(QStringLiteral("#140_35 13.12.2026 (№1)")),
              QStringLiteral("#140_35 13.12.2026 (№1)"));
}

TEST(ExportNames, DefaultSaveNameNamesTheSelectedInstrumentAndTheMoment)
{
    EXPECT_EQ(DefaultSaveName(140, QStringLiteral("35"), moment, Russian()),
              QStringLiteral("#140_35 13.12.2026 14-05-33"));
    // Before any instrument was found: series 0 and no number.
    EXPECT_EQ(DefaultSaveName(0, QString(), moment, Russian()), QStringLiteral("#0_ 13.12.2026 14-05-33"));
    // A short date with "/" would name folders that do not exist.
    EXPECT_EQ(DefaultSaveName(140, QStringLiteral("35"), moment, American()),
              QStringLiteral("#140_35 12-13-26 2-05-33 PM"));
}

TEST(ExportNames, DeviceText)
{
    EXPECT_EQ(DeviceText(140, QStringLiteral("35")), QStringLiteral("140 35"));
    EXPECT_EQ(DeviceText(0, QString()), QStringLiteral("0 "));
}

struct TargetCase
{
    const char* name;
    const char* chosen;
    int filterIndex;
    const char* target; // nullptr: refused
};

class SaveTargetTest : public TempDirTest, public testing::WithParamInterface<TargetCase>
{
};

TEST_P(SaveTargetTest, ExtensionOfTheFilterIsAlwaysAppendedAndAnExistingTargetIsRefused)
{
    const TargetCase& c = GetParam();
    const QByteArray existingBytes("kept");
    const QString existing = Write(existingBytes, QStringLiteral("taken.csv"));
    const SaveTarget target = ChooseSaveTarget(PathOf(QString::fromUtf8(c.chosen)), c.filterIndex);
    if (c.target) {
        EXPECT_EQ(target.path, PathOf(QString::fromUtf8(c.target)));
        EXPECT_EQ(int(target.format), c.filterIndex);
        EXPECT_TRUE(target.refusal.isEmpty());
    } else {
        EXPECT_TRUE(target.path.isEmpty());
        EXPECT_EQ(target.refusal, ExportTexts::FileExists());
    }
    EXPECT_EQ(ReadBack(existing), existingBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTargetTest,
    testing::Values(TargetCase{"bitmap", "a", 1, "a.bmp"}, TargetCase{"jpeg", "a", 2, "a.jpg"},
                    TargetCase{"workbook", "a", 3, "a.xlsx"}, TargetCase{"text", "a", 4, "a.csv"},
                    TargetCase{"extension_given_twice", "b.bmp", 1, "b.bmp.bmp"},
                    TargetCase{"other_extension_kept", "b.csv", 3, "b.csv.xlsx"},
                    TargetCase{"target_exists", "taken", 4, nullptr},
                    TargetCase{"chosen_name_exists_target_not", "taken.csv", 4, "taken.csv.csv"}),
    [](const testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

class StatisticTargetTest : public TempDirTest
{
};

TEST_F(StatisticTargetTest, GetsTheExtensionOnceAndRefusesAnExistingTarget)
{
    EXPECT_EQ(ChooseStatisticTarget(PathOf("s")).path, PathOf("s.xlsx"));
    EXPECT_EQ(ChooseStatisticTarget(PathOf("s.xlsx")).path, PathOf("s.xlsx"));
    const QByteArray bytes("workbook of yesterday");
    Write(bytes, "old.xlsx");
    // The dialog's own question saw "old" only; the file it would write is "old.xlsx".
    const SaveTarget refused = ChooseStatisticTarget(PathOf("old"));
    EXPECT_TRUE(refused.path.isEmpty());
    EXPECT_EQ(refused.refusal, ExportTexts::FileExists());
    EXPECT_EQ(ReadBack(PathOf("old.xlsx")), bytes);
}

namespace {
QStringList Leftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

class WriteFileTest : public TempDirTest
{
};

TEST_F(WriteFileTest, WritesTheWholeFileUnderItsNameAndLeavesNothingElse)
{
    const QString error = WriteFile(PathOf("a.csv"), [](QIODevice& out) {
        out.write("1;2;\r\n");
        return QString();
    });
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(ReadBack(PathOf("a.csv")), QByteArray("1;2;\r\n"));
    EXPECT_EQ(Leftovers(dir.path()), QStringList{"a.csv"});
    EXPECT_TRUE(QFile::permissions(PathOf("a.csv")) & QFile::ReadOther);
}

TEST_F(WriteFileTest, AFailingWriterLeavesNoFileAndNamesThePathAndTheReason)
{
    const QString error = WriteFile(PathOf("a.csv"), [](QIODevice& out) {
        out.write("half a file");
        return QStringLiteral("No space left on device");
    });
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(PathOf("a.csv")))) << error.toStdString();
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_TRUE(Leftovers(dir.path()).isEmpty());
}

TEST_F(WriteFileTest, AFolderThatCannotBeWrittenIsReportedWithThePath)
{
    const QString target = PathOf("missing/a.csv");
    const QString error = WriteFile(target, [](QIODevice&) { return QString(); });
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(target))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(WriteFileTest, AFileThatAppearedMeanwhileIsNeverOverwritten)
{
    const QByteArray theirs("someone else's file");
    const QString error = WriteFile(PathOf("a.csv"), [this, &theirs](QIODevice& out) {
        Write(theirs, "a.csv");
        out.write("ours");
        return QString();
    });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBack(PathOf("a.csv")), theirs);
    EXPECT_EQ(Leftovers(dir.path()), QStringList{"a.csv"});
}
