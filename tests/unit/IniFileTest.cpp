#include "platform/IniFile.h"
#include "platform/Cp1251.h"
#include "TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public TempDirTest
{
protected:
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        return TempDirTest::Write(bytes, name);
    }
};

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
    IniFile ini(Write(profile));
    ASSERT_TRUE(ini.Load());
    const IntegerCase& c = GetParam();
    EXPECT_EQ(ini.ReadInteger(QString::fromUtf8(c.section), QString::fromUtf8(c.key), -999), c.expected);
}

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
    EXPECT_TRUE(ini.ReadBool("Other", "Neg", false));
    EXPECT_TRUE(ini.ReadBool("Other", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("Other", "Bad", false));
    EXPECT_EQ(ini.ReadString("Other", "Text", "x"), "padded value");
    EXPECT_EQ(ini.ReadString("Other", "Empty", "x"), "");
    EXPECT_EQ(ini.ReadString("Other", "Missing", "x"), "x");
}

TEST_F(IniFileTest, WritesReplaceInPlaceAndAppendWhatIsMissing)
{
    QString path = Write(profile);
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    ini.WriteInteger("GRAPHSET", "tmax", 75);
    ini.WriteBool("GraphSet", "GridL", true);
    ini.WriteString("Other", "Text", "line1\nline2");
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
                              "Text=line1 line2\n"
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
    EXPECT_EQ(ReadBack(path), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST_F(IniFileTest, Cp1251FileIsReadAndWrittenBackInCp1251)
{
    const QString old = QStringLiteral("Давление, кПа");
    QString path = Write("[GraphSet]\r\nnOR=" + Cp1251::FromUnicode(old) + "\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadString("GraphSet", "nOR", ""), old);
    ini.WriteString("GraphSet", "nOL", QStringLiteral("Температура, °C"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBack(path), "[GraphSet]\r\nnOR=" + Cp1251::FromUnicode(old) + "\r\nnOL=" +
                                  Cp1251::FromUnicode(QStringLiteral("Температура, °C")) + "\r\n");
}

TEST_F(IniFileTest, NewFileIsUtf8WithLfAndKeepsCyrillic)
{
    QString path = PathOf("new.ini");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    ini.WriteString("GraphSet", "nOL", QStringLiteral("Влажность от., %"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBack(path), QStringLiteral("[GraphSet]\nnOL=Влажность от., %\n").toUtf8());
    IniFile again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.ReadString("GraphSet", "nOL", ""), QStringLiteral("Влажность от., %"));
}

TEST_F(IniFileTest, Utf8SignatureIsKept)
{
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
    EXPECT_EQ(ini.ReadString("A", "x", ""), QString(2047, u'z'));
}

struct DamagedCase
{
    const char* name;
    QByteArray bytes;
};

QByteArray RandomJunk()
{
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
    QString path = Write(c.bytes + "\n[Good]\nkey=42");
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadInteger("Good", "key", 0), 42);
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadBack(path), c.bytes + "\n[Good]\nkey=42\n");
}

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
    EXPECT_FALSE(ini.Load());
    EXPECT_TRUE(ini.Error().contains(path));
    EXPECT_EQ(ini.ReadInteger("A", "x", 3), 3);
    ini.WriteInteger("A", "x", 1);
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
