/*
 * Declares the settings record from two X-macro key tables, where each entry names an INI section,
 * a key, a record member, one of five value types and a default. The same tables expand into the
 * member declarations here and into the reads and writes of LoadSettings and SaveSettings, which
 * turn each type name into the reader and writer of that name. Graph keys land in the nested
 * sGraphSet record and the others directly in sIni, while the alarm levels stand outside both
 * tables. Colours stay packed numbers and become QColor only where they are used.
 */
#pragma once
// The monitor's settings record and its INI file. One key table drives the record's members,
// the load and the save, so the three can never disagree on a key, its type or its default.
#include <QColor>
#include <QString>

// Only references to IniFile appear here, so a declaration is enough and the INI header stays out
// of every file that includes the settings.
class IniFile;

// X(section, key, member, type, default) in file order. Types: Bool, Int, Color, FontStyle, Text.
#define ZEF_GRAPH_KEYS(X)                                                                  \
    X("GraphSet", "Auto", Auto, Bool, true)                                                \
    X("GraphSet", "tMax", tMax, Int, 100)                                                  \
    X("GraphSet", "tMin", tMin, Int, -30)                                                  \
    X("GraphSet", "tStep", tStep, Int, 0)                                                  \
    X("GraphSet", "rhMax", rhMax, Int, 130)                                                \
    X("GraphSet", "rhMin", rhMin, Int, 70)                                                 \
    X("GraphSet", "rhStep", rhStep, Int, 0)                                                \
    X("GraphSet", "cList", cList, Color, 14540253)                                         \
    X("GraphSet", "cFon", cFon, Color, 16777215)                                           \
    X("GraphSet", "ct1", ct1, Color, 4541926)                                              \
    X("GraphSet", "ct2", ct2, Color, 12608511)                                             \
    X("GraphSet", "ct3", ct3, Color, 4691703)                                              \
    X("GraphSet", "ct4", ct4, Color, 9627877)                                              \
    X("GraphSet", "ct5", ct5, Color, 5132480)                                              \
    X("GraphSet", "crh1", crh1, Color, 12623647)                                           \
    X("GraphSet", "crh2", crh2, Color, 12957107)                                           \
    X("GraphSet", "crh3", crh3, Color, 5815195)                                            \
    X("GraphSet", "crh4", crh4, Color, 11190051)                                           \
    X("GraphSet", "crh5", crh5, Color, 9131315)                                            \
    X("GraphSet", "cpr1", cpr1, Color, 5815195)                                            \
    X("GraphSet", "cpr2", cpr2, Color, 5815195)                                            \
    X("GraphSet", "cpr3", cpr3, Color, 5815195)                                            \
    X("GraphSet", "cpr4", cpr4, Color, 5815195)                                            \
    X("GraphSet", "cpr5", cpr5, Color, 5815195)                                            \
    X("GraphSet", "crha1", crha1, Color, 7124735)                                          \
    X("GraphSet", "cttr", cttr, Color, 13606558)                                           \
    X("GraphSet", "st1", st1, Int, 2)                                                      \
    X("GraphSet", "st2", st2, Int, 2)                                                      \
    X("GraphSet", "st3", st3, Int, 2)                                                      \
    X("GraphSet", "st4", st4, Int, 2)                                                      \
    X("GraphSet", "st5", st5, Int, 2)                                                      \
    X("GraphSet", "srh1", srh1, Int, 2)                                                    \
    X("GraphSet", "srh2", srh2, Int, 2)                                                    \
    X("GraphSet", "srh3", srh3, Int, 2)                                                    \
    X("GraphSet", "srh4", srh4, Int, 2)                                                    \
    X("GraphSet", "srh5", srh5, Int, 2)                                                    \
    X("GraphSet", "spr1", spr1, Int, 2)                                                    \
    X("GraphSet", "spr2", spr2, Int, 2)                                                    \
    X("GraphSet", "spr3", spr3, Int, 2)                                                    \
    X("GraphSet", "spr4", spr4, Int, 2)                                                    \
    X("GraphSet", "spr5", spr5, Int, 2)                                                    \
    X("GraphSet", "srha1", srha1, Int, 2)                                                  \
    X("GraphSet", "sttr", sttr, Int, 2)                                                    \
    X("GraphSet", "cpt1", cpt1, Color, 4541926)                                            \
    X("GraphSet", "cpt2", cpt2, Color, 12608511)                                           \
    X("GraphSet", "cpt3", cpt3, Color, 4691703)                                            \
    X("GraphSet", "cpt4", cpt4, Color, 9627877)                                            \
    X("GraphSet", "cpt5", cpt5, Color, 5132480)                                            \
    X("GraphSet", "cprh1", cprh1, Color, 12623647)                                         \
    X("GraphSet", "cprh2", cprh2, Color, 12957107)                                         \
    X("GraphSet", "cprh3", cprh3, Color, 5815195)                                          \
    X("GraphSet", "cprh4", cprh4, Color, 11190051)                                         \
    X("GraphSet", "cprh5", cprh5, Color, 9131315)                                          \
    X("GraphSet", "cppr1", cppr1, Color, 5815195)                                          \
    X("GraphSet", "cppr2", cppr2, Color, 5815195)                                          \
    X("GraphSet", "cppr3", cppr3, Color, 5815195)                                          \
    X("GraphSet", "cppr4", cppr4, Color, 5815195)                                          \
    X("GraphSet", "cppr5", cppr5, Color, 5815195)                                          \
    X("GraphSet", "cprha1", cprha1, Color, 7124735)                                        \
    X("GraphSet", "cpttr", cpttr, Color, 13606558)                                         \
    X("GraphSet", "spt1", spt1, Int, 2)                                                    \
    X("GraphSet", "spt2", spt2, Int, 2)                                                    \
    X("GraphSet", "spt3", spt3, Int, 2)                                                    \
    X("GraphSet", "spt4", spt4, Int, 2)                                                    \
    X("GraphSet", "spt5", spt5, Int, 2)                                                    \
    X("GraphSet", "sprh1", sprh1, Int, 2)                                                  \
    X("GraphSet", "sprh2", sprh2, Int, 2)                                                  \
    X("GraphSet", "sprh3", sprh3, Int, 2)                                                  \
    X("GraphSet", "sprh4", sprh4, Int, 2)                                                  \
    X("GraphSet", "sprh5", sprh5, Int, 2)                                                  \
    X("GraphSet", "sppr1", sppr1, Int, 2)                                                  \
    X("GraphSet", "sppr2", sppr2, Int, 2)                                                  \
    X("GraphSet", "sppr3", sppr3, Int, 2)                                                  \
    X("GraphSet", "sppr4", sppr4, Int, 2)                                                  \
    X("GraphSet", "sppr5", sppr5, Int, 2)                                                  \
    X("GraphSet", "sprha1", sprha1, Int, 2)                                                \
    X("GraphSet", "spttr", spttr, Int, 2)                                                  \
    X("GraphSet", "SInG", SInG, Bool, true)                                                \
    X("GraphSet", "NInG", NInG, Bool, false)                                               \
    X("GraphSet", "tNInG", tNInG, Text, "t, °C / RH, % / P, кПа")                          \
    X("GraphSet", "fNInG", fNInG, Text, "Arial")                                           \
    X("GraphSet", "cNInG", cNInG, Color, 0)                                                \
    X("GraphSet", "hNInG", hNInG, Int, 8)                                                  \
    X("GraphSet", "sNInG", sNInG, FontStyle, 1)                                            \
    X("GraphSet", "lVis", lVis, Bool, true)                                                \
    X("GraphSet", "lPos", lPos, Int, 1)                                                    \
    X("GraphSet", "GridL", GridL, Bool, true)                                              \
    X("GraphSet", "GridR", GridR, Bool, false)                                             \
    X("GraphSet", "cGridL", cGridL, Color, 12632256)                                       \
    X("GraphSet", "cGridR", cGridR, Color, 12632256)                                       \
    X("GraphSet", "GridLDe", GridLDe, Int, 3)                                              \
    X("GraphSet", "GridRDe", GridRDe, Int, 3)                                              \
    X("GraphSet", "GridLM", GridLM, Bool, false)                                           \
    X("GraphSet", "GridRM", GridRM, Bool, false)                                           \
    X("GraphSet", "cGridLM", cGridLM, Color, 12632256)                                     \
    X("GraphSet", "cGridRM", cGridRM, Color, 12632256)                                     \
    X("GraphSet", "GridLMCo", GridLMCo, Int, 1)                                            \
    X("GraphSet", "GridRMCo", GridRMCo, Int, 1)                                            \
    X("GraphSet", "nOL", nOL, Text, "Температура, °C / Влажность от., % / Температура TP, °C") \
    X("GraphSet", "fOL", fOL, Text, "Arial")                                               \
    X("GraphSet", "cOL", cOL, Color, 0)                                                    \
    X("GraphSet", "hOL", hOL, Int, 8)                                                      \
    X("GraphSet", "sOL", sOL, FontStyle, 1)                                                \
    X("GraphSet", "nOR", nOR, Text, "Давление, кПа / Влажность аб., г/м3")                 \
    X("GraphSet", "fOR", fOR, Text, "Arial")                                               \
    X("GraphSet", "cOR", cOR, Color, 0)                                                    \
    X("GraphSet", "hOR", hOR, Int, 8)                                                      \
    X("GraphSet", "sOR", sOR, FontStyle, 1)                                                \
    X("GraphSet", "tLMin", tLMin, Bool, false)                                             \
    X("GraphSet", "tLMax", tLMax, Bool, false)                                             \
    X("GraphSet", "rhLMin", rhLMin, Bool, false)                                           \
    X("GraphSet", "rhLMax", rhLMax, Bool, false)

// Keys outside the chart settings, spread over several sections; the member name need not match
// the key, as with Interval read into rs485Interval or ON into soundOn. Two sections can share a
// key name such as ON because each entry carries its own section. Adding a key takes one line in
// the right table: its member, read and write all follow from it.
#define ZEF_OTHER_KEYS(X)                                                                  \
    X("ARC", "ArcTime", ArcTime, Int, 0)                                                   \
    X("RS485", "Interval", rs485Interval, Int, 0)                                          \
    X("Sound", "ON", soundOn, Bool, true)                                                  \
    X("rhAbsolute", "ON", rhAbsoluteOn, Bool, true)                                        \
    X("IR", "IntervalReq", IntervalReq, Int, 0)                                            \
    X("Start", "startAuto", startAuto, Bool, false)                                        \
    X("Start", "startMode", startMode, Int, 0)                                             \
    X("Start", "startTray", startTray, Bool, false)                                        \
    X("Log", "file", logFile, Bool, false)                                                 \
    X("Log", "Blocks", logBlocks, Bool, false)                                             \
    X("UM", "mmHg", mmHg, Bool, false)

namespace settings_detail {
using Bool = bool;
using Int = int;
using Color = int;       // red + 256 * green + 65536 * blue
using FontStyle = int;   // 1 bold, 2 italic, 4 underline, 8 strike-out
using Text = QString;
}

// Each member is value-initialised, not set to its table default: false, 0 or an empty string. A
// record that never went through LoadSettings therefore has graph.Auto false and graph.lPos 0,
// although the table defaults are true and 1.
#define ZEF_DECLARE_MEMBER(section, key, member, type, def) settings_detail::type member{};

// Chart appearance settings, read by the presentation code as ini.graph: axis ranges and auto
// mode, line and point colours and sizes per series, the title, the legend, the grids and the axis
// titles. Every type named in an entry must be one of the five aliases in settings_detail, because
// both the member type and the Read and Write function names are pasted from it; a new type needs
// an alias plus a reader and a writer.
struct sGraphSet
{
    ZEF_GRAPH_KEYS(ZEF_DECLARE_MEMBER)
};

// The whole settings record: chart settings, the other stored keys, and the alarm levels that live
// only in memory.
struct sIni
{
    // LoadSettings and SaveSettings reach these members as ini.graph.member, so moving a key
    // between the two tables also moves its member.
    sGraphSet graph;
    // The other keys expand straight into sIni, reached as ini.member.
    ZEF_OTHER_KEYS(ZEF_DECLARE_MEMBER)
    // The selected instrument's alarm levels; read from the instrument, never stored.
    float limitTMin = 0;
    // PlotShownRows draws both temperature limits as flat lines at these levels in the temperature
    // colour.
    float limitTMax = 0;
    float limitRHMin = 0;
    // The humidity limits are drawn in the same way, in the relative humidity colour.
    float limitRHMax = 0;
};

#undef ZEF_DECLARE_MEMBER

// Colour settings are red + 256 * green + 65536 * blue.
QColor SettingColor(int value);
// Packs a colour back into the stored form, ignoring alpha; for channels 0 to 255,
// SettingColor(ColorSetting(c)) gives back the same red, green and blue. Red 255, green 128 and
// blue 0 give 255 + 32768 = 33023.
int ColorSetting(const QColor& color);

// Reads every key of both tables in table order, handing each read its table default; every keyed
// member is overwritten and the alarm levels are left alone. Text defaults are C strings converted
// from UTF-8.
void LoadSettings(const IniFile& file, sIni& ini);
// Values equal to their defaults are written too, so each key of both tables gets a write whatever
// the file held before.
void SaveSettings(IniFile& file, const sIni& ini);   // writes every key into the profile; the caller saves

// Where "qarl64.dip" lives: beside the program when that directory is writable, otherwise in
// the user's configuration directory.
QString SettingsFilePath(const QString& programDir, const QString& userConfigDir);

// The text the main window shows once when the settings could not be saved at close.
QString SettingsSaveFailureText(const IniFile& file);
