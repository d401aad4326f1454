/*
 * Checks how LoadSettings and SaveSettings carry values between an IniFile and an sIni: defaults
 * on a fresh save, hand-written values, foreign keys kept, and every key surviving a save and
 * load. The key lists ZEF_GRAPH_KEYS and ZEF_OTHER_KEYS are expanded with local macros, so each
 * test covers all keys without naming them. The calls always run in one order: IniFile::Load, then
 * LoadSettings or SaveSettings, then IniFile::Save. SettingsFilePath and SettingsSaveFailureText
 * are checked against folders made inside the fixture's temporary directory.
 */
#include "monitor/core/Settings.h"
#include "platform/IniFile.h"
#include "TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Every test uses the one file name, so a path made with PathOf("qarl64.dip") and one returned by
// Write point to the same file.
class SettingsTest : public TempDirTest
{
protected:
    QString Write(const QByteArray& bytes) const
    {
        return TempDirTest::Write(bytes, QStringLiteral("qarl64.dip"));
    }

    // The load is checked with EXPECT, not ASSERT, so a failed load is reported but settings are
    // still read and returned.
    static sIni Loaded(const QString& path)
    {
        IniFile file(path);
        EXPECT_TRUE(file.Load());
        sIni ini;
        LoadSettings(file, ini);
        return ini;
    }
};

// No file exists at the path yet, so Load must succeed on a missing file and LoadSettings must
// leave every member at its default.
TEST_F(SettingsTest, FreshSaveWritesEveryDefaultInFileOrder)
{
    // The expected file was typed from the documented key table, not generated from the code.
    const QString path = PathOf("qarl64.dip");
    sIni ini = Loaded(path);
    IniFile file(path);
    ASSERT_TRUE(file.Load());
    SaveSettings(file, ini);
    ASSERT_TRUE(file.Save());
    EXPECT_EQ(QString::fromUtf8(ReadBack(path)),
              QString::fromUtf8(ReadBack(QStringLiteral(ZEF_FIXTURES "/settings-defaults.dip"))));
}

// "abc" is no number, so tMin reads as -30. GridL=2 reads as true. Hex is accepted: 0xFF gives
// 255, which SettingColor turns into red, and 0x103 gives 259.
TEST_F(SettingsTest, ValuesAsWrittenByHand)
{
    sIni ini = Loaded(Write("[GraphSet]\n"
                            "sprha1=5\n"
                            "sprh1=3\n"
                            "tMin=abc\n"
                            "GridL=2\n"
                            "cList=0xFF\n"
                            "sNInG=0x103\n"
                            "[um]\n"
                            "MMHG=1\n"));
    EXPECT_EQ(ini.graph.sprha1, 5);
    EXPECT_EQ(ini.graph.sprh1, 3);
    EXPECT_EQ(ini.graph.tMin, -30);
    EXPECT_TRUE(ini.graph.GridL);
    EXPECT_EQ(ini.graph.cList, 255);
    EXPECT_EQ(SettingColor(ini.graph.cList), QColor(Qt::red));
    EXPECT_EQ(ini.graph.sNInG, 0x103);
    EXPECT_TRUE(ini.mmHg);
}

// GridL is rewritten in place as 1. The foreign key before it and the comment after it stay in
// their lines, and the unknown section [Mine] is kept.
TEST_F(SettingsTest, SaveNormalisesBooleansAndKeepsForeignKeys)
{
    const QString path = Write("[GraphSet]\n"
                               "Extra=from another tool\n"
                               "GridL=2\n"
                               "; a note\n"
                               "[Mine]\n"
                               "x=1\n");
    IniFile file(path);
    ASSERT_TRUE(file.Load());
    sIni ini;
    LoadSettings(file, ini);
    SaveSettings(file, ini);
    ASSERT_TRUE(file.Save());
    const QStringList lines = QString::fromUtf8(ReadBack(path)).split(u'\n');
    EXPECT_EQ(lines.mid(0, 4), QStringList({"[GraphSet]", "Extra=from another tool", "GridL=1", "; a note"}));
    EXPECT_TRUE(lines.contains("[Mine]"));
    EXPECT_TRUE(lines.contains("x=1"));
}

// Index 1 gives -1007 and index 2 gives -2007. Booleans alternate, and strings carry Cyrillic and
// a running number, so each key's value is unlike any other and must survive the file's encoding.
TEST_F(SettingsTest, EveryKeyRoundTripsWithItsOwnType)
{
    // Distinct values per key catch a key wired to the wrong member or read with the wrong type.
    sIni written;
    // Counts keys across both lists, so graph keys and other keys never share an index.
    int n = 0;
#define ZEF_DISTINCT_GRAPH(section, key, member, type, def) Distinct(written.graph.member, ++n);
#define ZEF_DISTINCT_OTHER(section, key, member, type, def) Distinct(written.member, ++n);
    auto Distinct = [](auto& member, int index) {
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, bool>)
            member = index % 2 == 0;
        else if constexpr (std::is_same_v<T, int>)
            member = -1000 * index - 7;
        else
            member = QStringLiteral("Текст №%1 ёЁ").arg(index);
    };
    // The macros expand here, after Distinct exists, although they were defined above it.
    ZEF_GRAPH_KEYS(ZEF_DISTINCT_GRAPH)
    ZEF_OTHER_KEYS(ZEF_DISTINCT_OTHER)
    const QString path = PathOf("qarl64.dip");
    IniFile file(path);
    ASSERT_TRUE(file.Load());
    SaveSettings(file, written);
    ASSERT_TRUE(file.Save());

    // Read back through a new IniFile, so nothing carries over from the object that saved.
    sIni read = Loaded(path);
// Streaming the key names the failing key in the message.
#define ZEF_COMPARE_GRAPH(section, key, member, type, def)                                                   \
    EXPECT_EQ(read.graph.member, written.graph.member) << key;
#define ZEF_COMPARE_OTHER(section, key, member, type, def) EXPECT_EQ(read.member, written.member) << key;
    ZEF_GRAPH_KEYS(ZEF_COMPARE_GRAPH)
    ZEF_OTHER_KEYS(ZEF_COMPARE_OTHER)
#undef ZEF_DISTINCT_GRAPH
#undef ZEF_DISTINCT_OTHER
#undef ZEF_COMPARE_GRAPH
#undef ZEF_COMPARE_OTHER
}

// Each line is read in its own encoding and the file goes back in one: whatever it held, the settings
// read from it are the settings read after the save.
struct SurvivalCase
{
    // Also used as the test's name suffix.
    const char* name;
    // Raw bytes written to the file as they are, with no encoding applied.
    QByteArray file;
};

// Lets gtest print a case by its name instead of dumping the byte array.
void PrintTo(const SurvivalCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsSurvivalTest : public SettingsTest, public testing::WithParamInterface<SurvivalCase>
{
};

TEST_P(SettingsSurvivalTest, EveryValueSurvivesLoadSaveLoad)
{
    // Whatever the file held, the test only asks that a second load agrees with the first.
    const QString path = Write(GetParam().file);
    IniFile file(path);
    ASSERT_TRUE(file.Load());
    sIni first;
    LoadSettings(file, first);
    SaveSettings(file, first);
    // On failure, the IniFile's own error text is shown.
    ASSERT_TRUE(file.Save()) << file.Error().toStdString();
    const sIni again = Loaded(path);
#define ZEF_SAME_GRAPH(section, key, member, type, def)                                                      \
    EXPECT_EQ(again.graph.member, first.graph.member) << key;
#define ZEF_SAME_OTHER(section, key, member, type, def) EXPECT_EQ(again.member, first.member) << key;
    ZEF_GRAPH_KEYS(ZEF_SAME_GRAPH)
    ZEF_OTHER_KEYS(ZEF_SAME_OTHER)
#undef ZEF_SAME_GRAPH
#undef ZEF_SAME_OTHER
}

// The third case has two [GraphSet] sections with different tMax values; the test asks only that
// whichever wins on load also wins after the save.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSurvivalTest,
    testing::Values(
        // "Рў" and a no-break space in the code page; without the blank the bytes are UTF-8 "Т".
        SurvivalCase{"cp1251_title_whose_trimmed_bytes_are_utf8", "[GraphSet]\nnOL=\xD0\xA2\xA0"},
        SurvivalCase{"cp1251_title_beside_a_utf8_one",
                     "[GraphSet]\nnOL=\xD2\xE5\xEA\xF1\xF2\nnOR=\xD0\x94\n"},
        // After the signature, a line of the code page whose own first bytes are the signature's.
        SurvivalCase{"code_page_text_that_starts_like_the_utf8_signature",
                     "\xEF\xBB\xBF\xEF\xBB\xBF[GraphSet]\xC0\ntMax=5\n[GraphSet]\ntMax=7\n"}),
    [](const testing::TestParamInfo<SurvivalCase>& info) { return std::string(info.param.name); });

// limitTMin in the file is ignored on load, and limits set in memory are not written.
TEST_F(SettingsTest, LimitsAreNeverStored)
{
    const QString path = Write("[GraphSet]\nlimitTMin=5\n");
    IniFile file(path);
    ASSERT_TRUE(file.Load());
    sIni ini;
    LoadSettings(file, ini);
    EXPECT_EQ(ini.limitTMin, 0.0f);
    ini.limitTMin = -12.375f;
    ini.limitRHMax = 77.25f;
    SaveSettings(file, ini);
    ASSERT_TRUE(file.Save());
    const QString text = QString::fromUtf8(ReadBack(path));
    EXPECT_EQ(text.count(u'='), 124); // the 123 keys and the foreign line that was there
    // Both decimal separators are checked, so a value written in either locale's format still
    // fails the test.
    EXPECT_FALSE(text.contains("12.375") || text.contains("12,375"));
    EXPECT_FALSE(text.contains("77.25") || text.contains("77,25"));
}

TEST_F(SettingsTest, LongTitleIsCut)
{
    // 3000 characters come back as 2047.
    sIni ini = Loaded(Write("[GraphSet]\ntNInG=" + QByteArray(3000, 'T') + "\n"));
    EXPECT_EQ(ini.graph.tNInG.size(), 2047);
}

TEST_F(SettingsTest, FileBesideAWritableProgramDirectory)
{
    // When the program folder can take the file, the user folder is not even created.
    EXPECT_EQ(SettingsFilePath(dir.path(), PathOf("config")), PathOf("qarl64.dip"));
    EXPECT_FALSE(QFileInfo::exists(PathOf("config")));
}

TEST_F(SettingsTest, FileInTheUserDirectoryWhenTheProgramDirectoryCannotTakeIt)
{
    const QString config = PathOf("home/.config/zef");
    // The program folder does not exist, so the file goes into the user folder, which is created
    // on the way.
    EXPECT_EQ(SettingsFilePath(PathOf("no-such-program-dir"), config), QDir(config).filePath("qarl64.dip"));
    EXPECT_TRUE(QFileInfo(config).isDir());
}

TEST_F(SettingsTest, FailedSaveGivesAPlainMessageWithThePath)
{
    // A plain file named blocker makes blocker/qarl64.dip impossible to create.
    QFile blocker(PathOf("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = PathOf("blocker/qarl64.dip");
    IniFile file(path);
    // Load still succeeds because the file is simply missing; only Save fails.
    ASSERT_TRUE(file.Load());
    SaveSettings(file, sIni{});
    ASSERT_FALSE(file.Save());
    const QString message = SettingsSaveFailureText(file);
    EXPECT_TRUE(message.startsWith("Настройки не сохранены.")) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

} // namespace
