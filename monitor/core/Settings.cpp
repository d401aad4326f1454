/*
 * Loads and saves the settings record through typed key readers and writers that the key table
 * picks by name, chooses where the settings file lives, and converts stored colour numbers to and
 * from colours.
 */
#include "monitor/core/Settings.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString settingsFileName = QStringLiteral("qarl64.dip");

// One reader and one writer per key type; the key table picks them by name.
bool ReadBool(const IniFile& file, const char* section, const char* key, bool def)
{
    return file.ReadBool(QString::fromUtf8(section), QString::fromUtf8(key), def);
}
int ReadInt(const IniFile& file, const char* section, const char* key, int def)
{
    return file.ReadInteger(QString::fromUtf8(section), QString::fromUtf8(key), def);
}
int ReadColor(const IniFile& file, const char* section, const char* key, int def)
{
    return ReadInt(file, section, key, def);
}
// Only the low byte carries style bits; the whole number is kept so a save writes back what it read.
int ReadFontStyle(const IniFile& file, const char* section, const char* key, int def)
{
    return ReadInt(file, section, key, def);
}
QString ReadText(const IniFile& file, const char* section, const char* key, const char* def)
{
    return file.ReadString(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(def));
}

void WriteBool(IniFile& file, const char* section, const char* key, bool value)
{
    file.WriteBool(QString::fromUtf8(section), QString::fromUtf8(key), value);
}
void WriteInt(IniFile& file, const char* section, const char* key, int value)
{
    file.WriteInteger(QString::fromUtf8(section), QString::fromUtf8(key), value);
}
void WriteColor(IniFile& file, const char* section, const char* key, int value)
{
    WriteInt(file, section, key, value);
}
void WriteFontStyle(IniFile& file, const char* section, const char* key, int value)
{
    WriteInt(file, section, key, value);
}
void WriteText(IniFile& file, const char* section, const char* key, const QString& value)
{
    file.WriteString(QString::fromUtf8(section), QString::fromUtf8(key), value);
}

} // namespace

void LoadSettings(const IniFile& file, sIni& ini)
{
// Each table entry expands to one assignment that reads its key, passing the table default to the
// file's reader.
#define ZEF_LOAD_GRAPH(section, key, member, type, def)                                                      \
    ini.graph.member = Read##type(file, section, key, def);
#define ZEF_LOAD_OTHER(section, key, member, type, def) ini.member = Read##type(file, section, key, def);
    ZEF_GRAPH_KEYS(ZEF_LOAD_GRAPH)
    ZEF_OTHER_KEYS(ZEF_LOAD_OTHER)
#undef ZEF_LOAD_GRAPH
#undef ZEF_LOAD_OTHER
}

void SaveSettings(IniFile& file, const sIni& ini)
{
// Writes the current value of every key in table order.
#define ZEF_SAVE_GRAPH(section, key, member, type, def) Write##type(file, section, key, ini.graph.member);
#define ZEF_SAVE_OTHER(section, key, member, type, def) Write##type(file, section, key, ini.member);
    ZEF_GRAPH_KEYS(ZEF_SAVE_GRAPH)
    ZEF_OTHER_KEYS(ZEF_SAVE_OTHER)
#undef ZEF_SAVE_GRAPH
#undef ZEF_SAVE_OTHER
}

QString SettingsFilePath(const QString& programDir, const QString& userConfigDir)
{
    // Installed programs live in directories the user cannot write; the settings then move to
    // the user's own configuration directory, and are read from there too.
    QFileInfo programDirInfo(programDir);
    // An empty program directory, or one that is not a writable directory, sends the file to the
    // user's configuration directory instead.
    if (!programDir.isEmpty() && programDirInfo.isDir() && programDirInfo.isWritable())
        return QDir(programDir).filePath(settingsFileName);
    // mkpath creates the user directory and any missing parents before the path into it is
    // returned.
    QDir().mkpath(userConfigDir);
    return QDir(userConfigDir).filePath(settingsFileName);
}

QString SettingsSaveFailureText(const IniFile& file)
{
    // The file's own error text goes on the second line.
    return QStringLiteral("Настройки не сохранены.\n%1").arg(file.Error());
}

QColor SettingColor(int value)
{
    // Each channel is one byte and bits above the third byte are dropped: 1971210 gives red 10,
    // green 20, blue 30.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ColorSetting(const QColor& color)
{
    // The inverse for the same channels, alpha dropped: red 10, green 20, blue 30 give 10 + 5120 +
    // 1966080 = 1971210.
    return color.red() + 256 * color.green() + 65536 * color.blue();
}
