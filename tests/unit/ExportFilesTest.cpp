/*
 * Tests the export side's file handling: turning names into ones a file system accepts, building
 * default save names from the instrument and a moment, picking save targets and refusing files
 * that already exist, Russian texts for system errors, the gathering FileSink, and WriteFile and
 * TemporaryTarget, which write a temporary file and rename it into place. Most cases run inside
 * the TempDirTest folder and use Leftovers to check that only the intended file remains. The
 * size-limit cases lower the file-size limit through FileSizeLimit, or in a forked child, and
 * expect a Russian reason wrapped by FileErrorText.
 */
#include "monitor/export/ExportFiles.h"
#include "../fixtures/FileSizeLimit.h"
#include "TempDirTest.h"
#include "monitor/export/ExportTexts.h"
#include "monitor/export/FileSink.h"
#include "monitor/export/PictureExport.h"
#include "monitor/export/SystemErrors.h"
#include "platform/FileSizeSignal.h"
#include "platform/FormatSettings.h"

#include <QDir>
#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// One fixed moment for every name test, so the expected names can be written out exactly.
const QDateTime moment(QDate(2026, 12, 13), QTime(14, 5, 33));

// Russian formats give a day-first dotted date and a 24-hour clock, which DefaultSaveName puts
// into the name.
FormatSettings Russian()
{
    return FormatSettings(QLocale(QLocale::Russian, QLocale::Russia));
}

// The American short date holds "/" and the time a 12-hour clock with ":", so the name test shows
// both characters turned into "-".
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
    // The name has the form "#<series>_<number> <short date> <long time>", with the time's ':'
    // already turned into '-'.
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
    // Series and number are joined by one space, so an empty number still leaves the space at the
    // end.
    EXPECT_EQ(DeviceText(140, QStringLiteral("35")), QStringLiteral("140 35"));
    EXPECT_EQ(DeviceText(0, QString()), QStringLiteral("0 "));
}

// One row of the save-target table: the name typed in the dialog, the chosen filter, and the
// expected path or nullptr for a refusal.
struct TargetCase
{
    const char* name;
    const char* chosen;
    // 1 is bitmap, 2 JPEG, 3 workbook and 4 text, as the cases show; the test also checks that the
    // target's format converts back to this index.
    int filterIndex;
    const char* target; // nullptr: refused
};

class SaveTargetTest : public TempDirTest, public testing::WithParamInterface<TargetCase>
{
};

TEST_P(SaveTargetTest, ExtensionOfTheFilterIsAlwaysAppendedAndAnExistingTargetIsRefused)
{
    const TargetCase& c = GetParam();
    // taken.csv exists before every case, so the refusal case has something to collide with; its
    // bytes must still be there after any case, accepted or refused.
    const QByteArray existingBytes("kept");
    const QString existing = Write(existingBytes, QStringLiteral("taken.csv"));
    // PathOf places the chosen name inside the test's temporary folder.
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

// The filter's extension is appended whatever the name already ends with. "b.bmp" becomes
// "b.bmp.bmp", and "taken.csv" with filter 4 becomes "taken.csv.csv", which does not exist, so it
// is accepted even though the chosen name does.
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
    // Unlike ChooseSaveTarget, ".xlsx" is added only when the name lacks it, compared without
    // case, and the existence check is made on the final name.
    EXPECT_EQ(ChooseStatisticTarget(PathOf("s")).path, PathOf("s.xlsx"));
    EXPECT_EQ(ChooseStatisticTarget(PathOf("s.xlsx")).path, PathOf("s.xlsx"));
    EXPECT_EQ(ChooseStatisticTarget(PathOf("s.XLSX")).path, PathOf("s.XLSX"));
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
    // Hidden files are listed too, so a temporary file left behind by a failed save would show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

using FileStatus = struct stat;

mode_t ModeOf(const QString& path)
{
    // A failing stat fails the test, and masking with 07777 drops the file-type bits so only the
    // permissions are compared.
    FileStatus info{};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 07777;
}

// A writer that hands the whole block over at once, as the text export does with its chunks.
QString WriteBlock(QIODevice& out, qsizetype bytes)
{
    const QByteArray block(bytes, 'x');
    // The whole block goes through one write call; a short count returns the device's errorString,
    // and an empty string means success, which is the writer contract WriteFile expects.
    return out.write(block) == block.size() ? QString() : out.errorString();
}
} // namespace

TEST(SystemErrors, EveryReasonReadsInRussian)
{
    // Checks a few known numbers, then every error number from 1 to 133 for a non-empty text with
    // no ASCII letter.
    EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("Недостаточно места на диске"));
    EXPECT_EQ(SystemErrorText(ENAMETOOLONG), QStringLiteral("Слишком длинное имя файла"));
    EXPECT_EQ(SystemErrorText(EEXIST), ExportTexts::FileExists());
    // Where the system has no Russian text for a number, the user still reads no English.
    for (int number = 1; number < 134; ++number) {
        const QString text = SystemErrorText(number);
        EXPECT_FALSE(text.isEmpty()) << number;
        EXPECT_TRUE(std::none_of(text.begin(), text.end(),
                                 [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); }))
            << number << ": " << text.toStdString();
    }
}

TEST(FileSinkTest, AFullDiskGivesTheSystemsReason)
{
    // /dev/full opens normally but fails every write with ENOSPC, so the failure shows only when
    // Finish flushes the gathered bytes.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileSink sink(fd);
    EXPECT_EQ(sink.write("a few bytes"), 11); // gathered: the disk is asked at the end
    EXPECT_FALSE(sink.Finish(false));
    EXPECT_EQ(sink.ErrorNumber(), ENOSPC);
    EXPECT_EQ(sink.errorString(), QStringLiteral("Недостаточно места на диске"));
    // After a failure the sink refuses further data with -1 instead of gathering it.
    EXPECT_EQ(sink.write("more"), -1);
}

// A write() that takes nothing of what it is given and says no reason leaves the bytes unwritten: the
// save fails as on a full disk, at once or after part of the file went out.
TEST(FileSinkTest, AWriteThatTakesNothingFailsAsAFullDisk)
{
    // Runs twice: once with a write that takes nothing at once, and once with a write that takes 4
    // bytes and then nothing.
    for (const std::size_t firstTaken : {std::size_t(0), std::size_t(4)}) {
        SCOPED_TRACE(firstTaken);
        const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        int calls = 0;
        // The function passed to FileSink takes the place of the system write: it gets the
        // descriptor, the data and the size, and its return value counts as bytes written.
        FileSink sink(fd, [&calls, firstTaken](int, const void*, std::size_t size) {
            return ssize_t(++calls == 1 ? std::min(firstTaken, size) : 0);
        });
        EXPECT_EQ(sink.write("a few bytes"), 11);
        EXPECT_FALSE(sink.Finish(false));
        EXPECT_EQ(sink.ErrorNumber(), ENOSPC);
        EXPECT_EQ(sink.errorString(), QStringLiteral("Недостаточно места на диске"));
        // With 4 bytes taken the sink asks again for the other 7, gets 0 and stops; with 0 taken
        // it stops after the first call.
        EXPECT_EQ(calls, firstTaken > 0 ? 2 : 1); // given up at the first write that takes nothing
    }
}

// The system writes less than it was given, once, and then all it is given: what was written stays,
// the rest follows it.
struct ShortWriteCase
{
    const char* name;
    // Numbering starts at 1 to match the counter in the test's write function.
    int shortCall; // the write() call that comes back short, from 1
};

void PrintTo(const ShortWriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileSinkShortWriteTest : public TempDirTest, public testing::WithParamInterface<ShortWriteCase>
{
};

TEST_P(FileSinkShortWriteTest, TheFileHoldsEachByteOnce)
{
    // Each byte is set to i % 251, so a repeated or lost stretch changes the bytes read back.
    QByteArray large(200 * 1024, Qt::Uninitialized); // past the gathering buffer: written at once
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i % 251);
    const QByteArray small("and a few bytes gathered for the end");
    const QString path = PathOf("a.bin");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    int calls = 0;
    FileSink sink(fd, [&calls](int to, const void* data, std::size_t size) {
        // Only the call numbered shortCall is cut to a third of its size; every other call writes
        // all it is given.
        const bool cut = ++calls == GetParam().shortCall;
        return ::write(to, data, cut ? size / 3 : size);
    });
    EXPECT_EQ(sink.write(large), large.size());
    EXPECT_EQ(sink.write(small), small.size());
    EXPECT_TRUE(sink.Finish(false)) << sink.errorString().toStdString();
    // More calls than shortCall shows that the short call was followed by another one for the
    // rest.
    EXPECT_GT(calls, GetParam().shortCall);
    // Comparing the whole file shows that every byte arrived once and in order.
    EXPECT_TRUE(ReadBack(path) == large + small);
}

// Call 1 is the large block written at once; call 2 is the gathered end flushed by Finish.
INSTANTIATE_TEST_SUITE_P(Cases, FileSinkShortWriteTest,
                         testing::Values(ShortWriteCase{"in_a_large_block", 1},
                                         ShortWriteCase{"in_the_gathered_end", 2}),
                         [](const testing::TestParamInfo<ShortWriteCase>& info) { return info.param.name; });

class WriteFileTest : public TempDirTest
{
};

TEST_F(WriteFileTest, WritesTheWholeFileUnderItsNameAndLeavesNothingElse)
{
    // A writer returning an empty string means success.
    const QString error = WriteFile(PathOf("a.csv"), [](QIODevice& out) {
        out.write("1;2;\r\n");
        return QString();
    });
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(ReadBack(PathOf("a.csv")), QByteArray("1;2;\r\n"));
    EXPECT_EQ(Leftovers(dir.path()), QStringList{"a.csv"});
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(PathOf("a.csv")), 0666 & ~mask); // an ordinary file, not a private temporary one
}

TEST_F(WriteFileTest, AFailingWriterLeavesNoFileAndNamesThePathAndTheReason)
{
    // A non-empty string from the writer makes WriteFile fail: the partial temporary file is
    // removed and the reason comes back joined with the native path.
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
    // The parent folder does not exist, so not even the temporary file can be created; the error
    // still names the target.
    const QString target = PathOf("missing/a.csv");
    const QString error = WriteFile(target, [](QIODevice&) { return QString(); });
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(target))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(WriteFileTest, AFileThatAppearedMeanwhileIsNeverOverwritten)
{
    const QByteArray theirs("someone else's file");
    // The writer creates the target itself while WriteFile is running; the final step must not
    // replace it, so the other file's bytes stay and the temporary file is removed.
    const QString error = WriteFile(PathOf("a.csv"), [this, &theirs](QIODevice& out) {
        Write(theirs, "a.csv");
        out.write("ours");
        return QString();
    });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBack(PathOf("a.csv")), theirs);
    EXPECT_EQ(Leftovers(dir.path()), QStringList{"a.csv"});
}

// The disk fills up during the write: the first write is short and says nothing, the next one says why.
TEST_F(WriteFileTest, AShortWriteIsAFailureWithTheSystemsReason)
{
    const QString target = PathOf("a.csv");
    QString error;
    {
        // The limit applies only inside this block, so later tests write without it.
        const FileSizeLimit limit(100000);
        error = WriteFile(target, [](QIODevice& out) { return WriteBlock(out, 256 * 1024); });
    }
    // The 256 KB block passes the 100000-byte limit, and the error is the path joined with the
    // system's text for a file that is too large.
    EXPECT_EQ(error, FileErrorText(target, QStringLiteral("Файл слишком велик")));
    EXPECT_TRUE(Leftovers(dir.path()).isEmpty());
}

// A process past its file-size limit is ended by the system unless it says otherwise, as the programs
// do first thing: the saves of a picture and of the text then fail with their reason, and the process
// goes on. The child has the limit, so the test process keeps its own.
TEST_F(WriteFileTest, PastTheFileSizeLimitASaveFailsAndTheProgramGoesOn)
{
    const QString picture = PathOf("chart.bmp");
    const QString text = PathOf("table.csv");
    // The limit and the ignored signal stay in the child, and the parent reads the results from
    // the exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Without this call, the child would be ended by the file-size signal at the first write
        // past the limit instead of seeing an error.
        IgnoreFileSizeSignal();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered; the hard limit read by getrlimit stays as it was.
        limit.rlim_cur = 100 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QImage chart(400, 300, QImage::Format_RGB32); // 360 KB as a bitmap
        chart.fill(Qt::white);
        const QString tooLarge = QStringLiteral("Файл слишком велик");
        // Each failed check sets its own bit, so the parent can report which of the three went
        // wrong.
        int failures = 0;
        if (WriteFile(picture, [&chart](QIODevice& out) { return WriteBitmap(out, chart); }) !=
            FileErrorText(picture, tooLarge))
            failures |= 1;
        if (WriteFile(text, [](QIODevice& out) { return WriteBlock(out, 256 * 1024); }) !=
            FileErrorText(text, tooLarge))
            failures |= 2;
        // The child ends with _exit, which skips exit handlers and the test framework's own
        // teardown in the forked copy.
        if (!Leftovers(dir.path()).isEmpty())
            failures |= 4;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An end by signal means the child was killed instead of getting an error back from the write.
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the picture's save did not fail with its reason";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the text's save did not fail with its reason";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "a file was left behind";
}

TEST_F(WriteFileTest, AFailedFinalRenameIsReportedAndLeavesNothing)
{
    // The temporary file has a short name of its own; only the rename meets the limit of a name.
    const QString target = PathOf(QString(300, u'a') + ".csv");
    const QString error = WriteFile(target, [](QIODevice& out) { return WriteBlock(out, 10); });
    // The 10-byte write succeeds; only the rename fails, and its text is the one SystemErrorText
    // gives for ENAMETOOLONG.
    EXPECT_EQ(error, FileErrorText(target, QStringLiteral("Слишком длинное имя файла")));
    EXPECT_TRUE(Leftovers(dir.path()).isEmpty());
}

struct ModeCase
{
    const char* name;
    mode_t umask;
    mode_t mode;
};

class NewFileModeTest : public TempDirTest, public testing::WithParamInterface<ModeCase>
{
};

TEST_P(NewFileModeTest, ANewFileGetsTheModeTheUmaskGives)
{
    // The umask is changed only around WriteFile and put back before any assertion can leave the
    // test early.
    const mode_t before = ::umask(GetParam().umask);
    const QString error = WriteFile(PathOf("a.csv"), [](QIODevice& out) { return WriteBlock(out, 10); });
    ::umask(before);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(ModeOf(PathOf("a.csv")), GetParam().mode);
}

// 0666 with the umask bits 077, 022 or 002 removed gives 0600, 0644 and 0664.
INSTANTIATE_TEST_SUITE_P(Cases, NewFileModeTest,
                         testing::Values(ModeCase{"private", 077, 0600}, ModeCase{"usual", 022, 0644},
                                         ModeCase{"group_writes", 002, 0664}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

class ReplaceTest : public TempDirTest
{
};

// A TemporaryTarget is used in three steps: Open, writing to File(), then Commit, which returns an
// empty string on success or the error text.
TEST_F(ReplaceTest, AFileIsReplacedOnlyWholeAndKeepsItsMode)
{
    const QByteArray old("yesterday's printout");
    const QString path = Write(old, "chart.pdf");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    {
        const FileSizeLimit limit(100000);
        // Both the limit and this target end with the block, so the leftover check below also
        // covers what the target left after a failed Commit.
        TemporaryTarget failing(path, TemporaryTarget::Existing::Replace);
        ASSERT_EQ(failing.Open(), QString());
        WriteBlock(failing.File(), 256 * 1024);
        EXPECT_EQ(failing.Commit(), FileErrorText(path, QStringLiteral("Файл слишком велик")));
    }
    // A commit that failed leaves the previous contents whole.
    EXPECT_EQ(ReadBack(path), old);
    EXPECT_EQ(Leftovers(dir.path()), QStringList{"chart.pdf"});

    TemporaryTarget replacing(path, TemporaryTarget::Existing::Replace);
    ASSERT_EQ(replacing.Open(), QString());
    replacing.File().write("today's");
    EXPECT_EQ(replacing.Commit(), QString());
    EXPECT_EQ(ReadBack(path), QByteArray("today's"));
    // The replaced file keeps the 0640 set on the file it replaced, not the mode the umask would
    // give.
    EXPECT_EQ(ModeOf(path), mode_t(0640));
    EXPECT_EQ(Leftovers(dir.path()), QStringList{"chart.pdf"});
}
