// The settings store over the profile file: whatever "qarl64.dip" holds, loading it, saving it and
// loading it again gives the same settings, and the keys the settings do not know keep their values.
//
// Input: the bytes of the settings file.
#include "FuzzSupport.h"

#include "monitor/core/Settings.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"

#include <utility>
#include <vector>

namespace {

using Name = std::pair<QString, QString>; // section, key

const std::vector<Name>& SettingsKeys()
{
#define ZEF_KEY_NAME(section, key, member, type, def) {QStringLiteral(section), QStringLiteral(key)},
    static const std::vector<Name> names{ZEF_GRAPH_KEYS(ZEF_KEY_NAME) ZEF_OTHER_KEYS(ZEF_KEY_NAME)};
#undef ZEF_KEY_NAME
    return names;
}

bool IsSettingsKey(const Name& name)
{
    for (const Name& known : SettingsKeys())
        if (known.first.compare(name.first, Qt::CaseInsensitive) == 0 &&
            known.second.compare(name.second, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void RequireSameSettings(const sIni& a, const sIni& b)
{
#define ZEF_SAME_GRAPH(section, key, member, type, def)                                                      \
    Require(a.graph.member == b.graph.member, "load, save, load keeps " section "/" key);
#define ZEF_SAME_OTHER(section, key, member, type, def)                                                      \
    Require(a.member == b.member, "load, save, load keeps " section "/" key);
    ZEF_GRAPH_KEYS(ZEF_SAME_GRAPH)
    ZEF_OTHER_KEYS(ZEF_SAME_OTHER)
#undef ZEF_SAME_GRAPH
#undef ZEF_SAME_OTHER
}

// The section and key names the file seems to hold, read either way a line may be encoded. A name
// the profile does not know reads as the default both times, so guessing too many costs nothing.
std::vector<Name> NamesIn(const QByteArray& bytes)
{
    std::vector<Name> names;
    QString section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line =
            (Cp1251::IsValidUtf8(raw) ? QString::fromUtf8(raw) : Cp1251::ToUnicode(raw)).trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
        } else if (const qsizetype equals = line.indexOf(u'='); equals > 0) {
            const Name name{section, line.left(equals).trimmed()};
            if (!name.second.isEmpty() && !IsSettingsKey(name) && names.size() < 64)
                names.push_back(name);
        }
    }
    return names;
}

const QString missing = QStringLiteral("\x01missing");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = WriteScratch(QStringLiteral("qarl64.dip"), bytes);

    IniFile first(path);
    Require(first.Load(), "a readable settings file loads");
    sIni loaded;
    LoadSettings(first, loaded);
    const std::vector<Name> others = NamesIn(bytes);
    std::vector<QString> values;
    for (const auto& [section, key] : others)
        values.push_back(first.ReadString(section, key, missing));

    SaveSettings(first, loaded);
    Require(first.Save(), "loaded settings can be saved");

    IniFile second(path);
    Require(second.Load(), "saved settings load");
    sIni reloaded;
    LoadSettings(second, reloaded);
    RequireSameSettings(loaded, reloaded);
    for (std::size_t i = 0; i < others.size(); ++i)
        Require(second.ReadString(others[i].first, others[i].second, missing) == values[i],
                "a key the settings do not know keeps its value");
    return 0;
}
