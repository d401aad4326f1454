/*
 * Tests IniFile, which loads a settings file, reads typed values by section and key, changes
 * values in place and saves the file back with every untouched byte kept. Section and key names
 * match without regard to case or surrounding blanks, Cyrillic included, and only the first
 * section of a name is used. Save keeps the file's line ends and picks CP1251 or UTF-8 by the
 * majority of its lines, with a UTF-8 signature kept. Damaged files are read as far as they can be
 * and written back whole; files that could not be loaded are never written over, and values
 * holding line breaks are refused.
 */
#include "platform/IniFile.h"
#include "platform/Cp1251.h"
#include "TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace {

class IniFileTest : public TempDirTest
{
protected:
    // The file is named test.ini unless a test gives another name.
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        return TempDirTest::Write(bytes, name);
    }
};

// [graphset] and the later [GraphSet] have the same name, and only the first counts. "  TMAX = 50
// " has blanks around both name and value and comes before a second tmax, so the first one is
// read. The other lines hold the edge cases for the integer table.
const QByteArray profile = "; made by hand\n"
                           "[graphset]\n"
                           "  TMAX = 50  \n"
                           "tmax=60\n"
                           "Unknown=keep\n"
                           "\n"
                           "[Other]\n"
                           "a line without equals\n"
                           "Auto=0x1F\n"
                           "Neg=-12\n"
                           "Plus=+7\n"
                           "Bad=12abc\n"
                           "Big=99999999999\n"
                           "AllBits=0XFFFFFFFF\n"
                           "Empty=\n"
                           "Text=  padded value  \n"
                           "[GraphSet]\n"
                           "tMin=7\n";

struct IntegerCase
{
    const char* name;
    const char* section;
    const char* key;
    int expected;
};

class IniIntegerTest : public IniFileTest, public testing::WithParamInterface<IntegerCase>
{
};

TEST_P(IniIntegerTest, ReadsAsTheProfileFunctionsDid)
{
    // Reads use -999 as the default, so any value that is not accepted shows as -999.
    IniFile ini(Write(profile));
    ASSERT_TRUE(ini.Load());
    const IntegerCase& c = GetParam();
    EXPECT_EQ(ini.ReadInteger(QString::fromUtf8(c.section), QString::fromUtf8(c.key), -999), c.expected);
}

// A 0x or 0X prefix reads hexadecimal, and 0XFFFFFFFF fills all 32 bits of an int, giving -1; the
// decimal 99999999999 does not fit in 32 bits and gives the default, as do trailing letters and an
// empty value.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniIntegerTest,
    testing::Values(IntegerCase{"names_ignore_case_and_blanks", "GraphSet", "tMax", 50},
                    IntegerCase{"second_section_of_same_name_is_never_read", "GRAPHSET", "tMin", -999},
                    IntegerCase{"hexadecimal", "Other", "Auto", 31},
                    IntegerCase{"negative", "Other", "Neg", -12},
                    IntegerCase{"plus_sign", "Other", "Plus", 7},
                    IntegerCase{"trailing_letters_give_default", "Other", "Bad", -999},
                    IntegerCase{"beyond_32_bits_gives_default", "Other", "Big", -999},
                    IntegerCase{"hex_reads_all_32_bits", "Other", "AllBits", -1},
                    IntegerCase{"empty_value_gives_default", "Other", "Empty", -999},
                    IntegerCase{"line_without_equals_is_no_key", "Other", "a line without equals", -999},
                    IntegerCase{"missing_section", "Nowhere", "tMax", -999}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, BooleansAndTexts)
{
    IniFile ini(Write(profile));
    ASSERT_TRUE(ini.Load());
    // -12 reads as true; "Bad" is not an integer, so the default comes back whichever it is.
    EXPECT_TRUE(ini.ReadBool("Other", "Neg", false));
    EXPECT_TRUE(ini.ReadBool("Other", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("Other", "Bad", false));
    // Text values lose their surrounding blanks; an empty value comes back empty instead of as the
    // default.
    EXPECT_EQ(ini.ReadString("Other", "Text", "x"), "padded value");
    EXPECT_EQ(ini.ReadString("Other", "Empty", "x"), "");
    EXPECT_EQ(ini.ReadString("Other", "Missing", "x"), "x");
}

TEST_F(IniFileTest, CyrillicNamesIgnoreCaseToo)
{
    IniFile ini(Write(QStringLiteral("[Раздел]\nКлюч=5\n").toUtf8()));
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("РАЗДЕЛ"), QStringLiteral("ключ"), 0), 5);
    // A write through differently cased names changes the same key that was read.
    ini.WriteInteger(QStringLiteral("раздел"), QStringLiteral("КЛЮЧ"), 6);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Раздел"), QStringLiteral("Ключ"), 0), 6);
}

TEST_F(IniFileTest, WritesReplaceInPlaceAndAppendWhatIsMissing)
{
    QString path = Write(profile);
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    // Only the first tmax line is replaced, with the name as written here and without its blanks;
    // the second tmax stays.
    ini.WriteInteger("GRAPHSET", "tmax", 75);
    // A missing key is added at the end of the first [graphset] section, before its blank line,
    // and a missing section goes to the end of the file.
    ini.WriteBool("GraphSet", "GridL", true);
    ini.WriteBool("UM", "mmHg", false);
    ASSERT_TRUE(ini.Save()) << ini.Error().toStdString();
    EXPECT_EQ(ReadBack(path), "; made by hand\n"
                              "[graphset]\n"
                              "tmax=75\n"
                              "tmax=60\n"
                              "Unknown=keep\n"
                              "GridL=1\n"
                              "\n"
                              "[Other]\n"
                              "a line without equals\n"
                              "Auto=0x1F\n"
                              "Neg=-12\n"
                              "Plus=+7\n"
                              "Bad=12abc\n"
                              "Big=99999999999\n"
                              "AllBits=0XFFFFFFFF\n"
                              "Empty=\n"
                              "Text=  padded value  \n"
                              "[GraphSet]\n"
                              "tMin=7\n"
                              "[UM]\n"
                              "mmHg=0\n");
}

TEST_F(IniFileTest, CrLfFileKeepsItsLineEnds)
{
    QString path = Write("[A]\r\nx=1\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
    ini.WriteInteger("A", "y", 2);
    ASSERT_TRUE(ini.Save());
    // The added line gets the CRLF the file already uses.
    EXPECT_EQ(ReadBack(path), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST_F(IniFileTest, Cp1251FileIsReadAndWrittenBackInCp1251)
{
    const QString old = QStringLiteral("Давление, кПа");
    // Cp1251::FromUnicode gives the bytes a CP1251 file would hold for the text.
    QString path = Write("[GraphSet]\r\nnOR=" + Cp1251::FromUnicode(old) + "\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadString("GraphSet", "nOR", ""), old);
    ini.WriteString("GraphSet", "nOL", QStringLiteral("Температура, °C"));
    ASSERT_TRUE(ini.Save());
    // With every line in CP1251, the new value is written in CP1251 too, with CRLF.
    EXPECT_EQ(ReadBack(path), "[GraphSet]\r\nnOR=" + Cp1251::FromUnicode(old) + "\r\nnOL=" +
                                  Cp1251::FromUnicode(QStringLiteral("Температура, °C")) + "\r\n");
}

TEST_F(IniFileTest, NewFileIsUtf8WithLfAndKeepsCyrillic)
{
    // The file does not exist yet; Load still succeeds, with nothing in it.
    QString path = PathOf("new.ini");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    ini.WriteString("GraphSet", "nOL", QStringLiteral("Влажность от., %"));
    ASSERT_TRUE(ini.Save());
    // A new file is written as UTF-8 with LF and no signature.
    EXPECT_EQ(ReadBack(path), QStringLiteral("[GraphSet]\nnOL=Влажность от., %\n").toUtf8());
    IniFile again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.ReadString("GraphSet", "nOL", ""), QStringLiteral("Влажность от., %"));
}

TEST_F(IniFileTest, Utf8SignatureIsKept)
{
    // The file begins with the UTF-8 signature; the value after it is a two-byte UTF-8 letter.
    QString path = Write("\xEF\xBB\xBF[A]\nx=\xD0\x94\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadString("A", "x", ""), QStringLiteral("Д"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBack(path), "\xEF\xBB\xBF[A]\nx=\xD0\x94\n");
}

TEST_F(IniFileTest, LongValueIsCutAt2047Characters)
{
    IniFile ini(Write("[A]\nx=" + QByteArray(3000, 'z') + "\n"));
    ASSERT_TRUE(ini.Load());
    // The 3000-character value is read back as its first 2047 characters.
    EXPECT_EQ(ini.ReadString("A", "x", ""), QString(2047, u'z'));
}

struct DamagedCase
{
    const char* name;
    QByteArray bytes;
};

QByteArray RandomJunk()
{
    // A fixed seed gives the same junk on every run.
    QRandomGenerator random(12345);
    QByteArray junk(4096, Qt::Uninitialized);
    for (char& c : junk)
        c = char(random.bounded(256));
    return junk;
}

class IniDamagedTest : public IniFileTest, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(IniDamagedTest, ReadsWhatItCanAndWritesEverythingBack)
{
    const DamagedCase& c = GetParam();
    // The damaged bytes come before a sound section, which must still be found.
    QString path = Write(c.bytes + "\n[Good]\nkey=42");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadInteger("Good", "key", 0), 42);
    ASSERT_TRUE(ini.Save());
    // Save gives back the input byte for byte, with only a line end added after the last line.
    EXPECT_EQ(ReadBack(path), c.bytes + "\n[Good]\nkey=42\n");
}

// The cases cover an empty file, random bytes, NUL bytes, a 1 MB line, stray carriage returns in
// an LF file and an unclosed section name.
INSTANTIATE_TEST_SUITE_P(Cases, IniDamagedTest,
                         testing::Values(DamagedCase{"empty", QByteArray()},
                                         DamagedCase{"random_bytes", RandomJunk()},
                                         DamagedCase{"nul_bytes", QByteArray("[A]\0\0x=\0", 9)},
                                         DamagedCase{"very_long_line", QByteArray(1 << 20, 'q')},
                                         DamagedCase{"stray_carriage_returns_in_lf_file", "a\nb\rc\r\n"},
                                         DamagedCase{"unclosed_section", "[Broken\nx=1"}),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(IniFileTest, EmptyFileReadsDefaults)
{
    IniFile ini(Write(QByteArray()));
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadInteger("A", "x", 5), 5);
}

TEST_F(IniFileTest, SaveIntoAnImpossibleLocationFailsWithThePath)
{
    // A plain file named blocker stands where the folder should be, so the save cannot create its
    // file.
    Write("not a directory", QStringLiteral("blocker"));
    const QString path = PathOf("blocker/settings.ini");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    ini.WriteInteger("A", "x", 1);
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.Error().contains(path)) << ini.Error().toStdString();
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNeverOverwritten)
{
    const QString path = PathOf("a-directory");
    ASSERT_TRUE(QDir().mkpath(path));
    IniFile ini(path);
    // Load fails on a directory; reads then give defaults and writes are taken, but Save refuses
    // to write.
    EXPECT_FALSE(ini.Load());
    EXPECT_TRUE(ini.Error().contains(path));
    EXPECT_EQ(ini.ReadInteger("A", "x", 3), 3);
    ini.WriteInteger("A", "x", 1);
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Files that exist and could be written, but not read: saving over them would lose what they hold.
enum class Unreadable {
    NoReadPermission,
    Oversized,
    Fifo,
};

struct UnreadableCase
{
    const char* name;
    Unreadable kind;
};

void PrintTo(const UnreadableCase& c, std::ostream* out)
{
    *out << c.name;
}

class IniUnreadableTest : public IniFileTest, public testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(IniUnreadableTest, IsReportedAndLeftAsItWas)
{
    const QByteArray content = "[A]\nx=7\n";
    // The name only has to be one the test can create inside the folder.
    const QString path = PathOf("qarl64.dip");
    switch (GetParam().kind) {
    case Unreadable::NoReadPermission:
        Write(content, "qarl64.dip");
        ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
        // If the file still opens for reading, the user ignores permissions and the case cannot be
        // set up.
        if (QFile file(path); file.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "this user reads files without read permission (root)";
        break;
    case Unreadable::Oversized: {
        Write(content, "qarl64.dip");
        QFile file(path);
        // 300 MB of holes makes a file larger than any settings file, which Load refuses.
        ASSERT_TRUE(file.resize(qint64(300) << 20)); // sparse: takes no room on the disk
        break;
    }
    case Unreadable::Fifo:
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    }
    // The size is taken before Load so the test can show the file was not written.
    const qint64 size = QFileInfo(path).size();

    IniFile ini(path);
    EXPECT_FALSE(ini.Load());
    EXPECT_TRUE(ini.Error().contains(path)) << ini.Error().toStdString();
    EXPECT_EQ(ini.ReadInteger("A", "x", 3), 3);
    ini.WriteInteger("A", "x", 1);
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.Error().contains(path)) << ini.Error().toStdString();

    const QFileInfo after(path);
    EXPECT_EQ(after.size(), size);
    // A FIFO must still be a FIFO afterwards; it is not opened for reading, since that would wait
    // for a writer.
    if (GetParam().kind == Unreadable::Fifo) {
        EXPECT_FALSE(after.isFile());
        return;
    }
    // Read permission is given back so the test can check that the contents are unchanged.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(content.size()), content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniUnreadableTest,
    testing::Values(UnreadableCase{"no_read_permission", Unreadable::NoReadPermission},
                    UnreadableCase{"larger_than_any_settings_file", Unreadable::Oversized},
                    UnreadableCase{"fifo", Unreadable::Fifo}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

// Each line is read in its own encoding, and the file goes back in the one most of its lines used.
struct EncodingCase
{
    const char* name;
    QByteArray file;       // nOL, nOR, tNInG as the file holds them
    QString written;       // a new value for fNInG
    QByteArray savedAfter; // the whole file after the save
};

void PrintTo(const EncodingCase& c, std::ostream* out)
{
    *out << c.name;
}

const QString tl = QStringLiteral("Температура");
const QString pr = QStringLiteral("Давление");
// The first three characters, nm.left(3), fit in CP1251; the whole of nm does not.
const QString nm = QStringLiteral("Имя ≈ графика"); // "≈" has no place in CP1251

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

QByteArray Ansi(const QString& text)
{
    return Cp1251::FromUnicode(text);
}

class IniEncodingTest : public IniFileTest, public testing::WithParamInterface<EncodingCase>
{
};

TEST_P(IniEncodingTest, LineByLine)
{
    const EncodingCase& c = GetParam();
    const QString path = Write(c.file);
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    // Each line is read in its own encoding, so values come back right whichever encoding their
    // line used.
    EXPECT_EQ(ini.ReadString("GraphSet", "nOL", {}), tl);
    EXPECT_EQ(ini.ReadString("GraphSet", "nOR", {}), pr);
    EXPECT_EQ(ini.ReadString("GraphSet", "tNInG", {}), nm.left(3));
    ini.WriteString("GraphSet", "fNInG", c.written);
    ASSERT_TRUE(ini.Save()) << ini.Error().toStdString();
    EXPECT_EQ(ReadBack(path), c.savedAfter);
}

// Two UTF-8 lines against one CP1251 line save every line as UTF-8; a CP1251 majority turns the
// UTF-8 line into CP1251. A CP1251 majority that cannot hold the new "≈" saves the whole file as
// UTF-8, and a UTF-8 signature keeps UTF-8 despite a CP1251 line. Unchanged lines are rewritten in
// the chosen encoding too.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniEncodingTest,
    testing::Values(EncodingCase{"one_cp1251_line_among_utf8_lines",
                                 "[GraphSet]\nnOL=" + Utf8(tl) + "\nnOR=" + Utf8(pr) +
                                     "\ntNInG=" + Ansi(nm.left(3)) + "\n",
                                 pr,
                                 "[GraphSet]\nnOL=" + Utf8(tl) + "\nnOR=" + Utf8(pr) +
                                     "\ntNInG=" + Utf8(nm.left(3)) + "\nfNInG=" + Utf8(pr) + "\n"},
                    EncodingCase{"one_utf8_line_among_cp1251_lines",
                                 "[GraphSet]\r\nnOL=" + Ansi(tl) + "\r\nnOR=" + Utf8(pr) +
                                     "\r\ntNInG=" + Ansi(nm.left(3)) + "\r\n",
                                 pr,
                                 "[GraphSet]\r\nnOL=" + Ansi(tl) + "\r\nnOR=" + Ansi(pr) +
                                     "\r\ntNInG=" + Ansi(nm.left(3)) + "\r\nfNInG=" + Ansi(pr) + "\r\n"},
                    EncodingCase{"cp1251_majority_that_cannot_hold_a_new_value",
                                 "[GraphSet]\nnOL=" + Ansi(tl) + "\nnOR=" + Ansi(pr) +
                                     "\ntNInG=" + Utf8(nm.left(3)) + "\n",
                                 nm,
                                 "[GraphSet]\nnOL=" + Utf8(tl) + "\nnOR=" + Utf8(pr) +
                                     "\ntNInG=" + Utf8(nm.left(3)) + "\nfNInG=" + Utf8(nm) + "\n"},
                    EncodingCase{"utf8_signature_stays_with_utf8",
                                 "\xEF\xBB\xBF[GraphSet]\nnOL=" + Utf8(tl) + "\nnOR=" + Ansi(pr) +
                                     "\ntNInG=" + Utf8(nm.left(3)) + "\n",
                                 "Arial",
                                 "\xEF\xBB\xBF[GraphSet]\nnOL=" + Utf8(tl) + "\nnOR=" + Utf8(pr) +
                                     "\ntNInG=" + Utf8(nm.left(3)) + "\nfNInG=Arial\n"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// A carriage return inside a value survives the save and the next read; one the next read would
// trim, or a line break, is refused with a message and the key keeps its old value.
struct LineBreakCase
{
    const char* name;
    QByteArray lineEnd;
    QString value;
    bool kept;
};

void PrintTo(const LineBreakCase& c, std::ostream* out)
{
    *out << c.name;
}

class IniLineBreakTest : public IniFileTest, public testing::WithParamInterface<LineBreakCase>
{
};

TEST_P(IniLineBreakTest, ValueIsKeptOrRefused)
{
    const LineBreakCase& c = GetParam();
    const QString path = Write("[GraphSet]" + c.lineEnd + "tNInG=old" + c.lineEnd);
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    // WriteString returns false when it refuses the value, and the key keeps "old".
    EXPECT_EQ(ini.WriteString("GraphSet", "tNInG", c.value), c.kept);
    ini.WriteInteger("GraphSet", "hNInG", 9);
    // Even when it returns false, Save still writes the other change: hNInG=9 reads back in every
    // case, and the error names the section, the key and the path.
    EXPECT_EQ(ini.Save(), c.kept);
    if (!c.kept) {
        EXPECT_TRUE(ini.Error().contains("[GraphSet] tNInG") && ini.Error().contains(path))
            << ini.Error().toStdString();
    }

    IniFile again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.ReadString("GraphSet", "tNInG", {}), c.kept ? c.value : QStringLiteral("old"));
    EXPECT_EQ(again.ReadInteger("GraphSet", "hNInG", 0), 9);
}

// A carriage return inside the value is kept in both LF and CRLF files. One at the start or end of
// the value is refused, since the next read would trim it, and a line feed anywhere is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLineBreakTest,
    testing::Values(LineBreakCase{"carriage_return_inside_lf_file", "\n", "a\rb", true},
                    LineBreakCase{"carriage_return_inside_crlf_file", "\r\n", "a\rb", true},
                    LineBreakCase{"carriage_return_at_the_end", "\r\n", "ab\r", false},
                    LineBreakCase{"carriage_return_first", "\n", "\rab", false},
                    LineBreakCase{"line_feed_inside", "\n", "a\nb", false}),
    [](const testing::TestParamInfo<LineBreakCase>& info) { return std::string(info.param.name); });

} // namespace
