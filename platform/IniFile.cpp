#include "platform/IniFile.h"

#include "platform/Cp1251.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>

namespace {

// The profile functions read at most this many characters of a value.
constexpr qsizetype maxValueLength = 2047;
// A settings file is a few kilobytes. One of hundreds of megabytes is damaged, and reading it
// would take the memory of the whole machine.
constexpr qint64 maxFileSize = qint64(256) << 20;

struct ParsedLine
{
    enum Kind {
        Other, // blank, comment or junk: kept as it is
        Section,
        Key,
    };
    Kind kind = Other;
    QStringView name;
    QStringView value;
};

ParsedLine Parse(QStringView line)
{
    QStringView trimmed = line.trimmed();
    if (trimmed.startsWith(u'[')) {
        qsizetype close = trimmed.indexOf(u']');
        QStringView name = close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1);
        return {ParsedLine::Section, name.trimmed(), {}};
    }
    qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0)
        return {};
    QStringView key = trimmed.left(equals).trimmed();
    if (key.isEmpty())
        return {};
    return {ParsedLine::Key, key, trimmed.mid(equals + 1).trimmed()};
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Decimal with an optional sign, or "0x"/"0X" hexadecimal up to 32 bits (read as the signed
// value with the same bits, as the old profile reader did).
std::optional<int> ParseInteger(QStringView text)
{
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        std::uint64_t value = 0;
        for (QChar c : text.mid(2)) {
            int digit = HexDigit(c.unicode());
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + std::uint64_t(digit);
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return static_cast<int>(static_cast<std::uint32_t>(value));
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

const QByteArray utf8Signature("\xEF\xBB\xBF");

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Each line is read in its own encoding, so a line of the code page whose bytes happen to be valid
// UTF-8 ("Рў" is D0 A2, "Т" in UTF-8) or a file that starts with the signature's bytes would read
// back as other text.
bool ReadsBackAsCp1251(const QByteArray& bytes)
{
    if (bytes.startsWith(utf8Signature))
        return false;
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        const QByteArray line = QByteArray::fromRawData(bytes.constData() + from, end - from);
        if (!IsAscii(line) && Cp1251::IsValidUtf8(line))
            return false;
        from = end + 1;
    }
    return true;
}

} // namespace

IniFile::IniFile(QString path) : path(std::move(path)) {}

size_t IniFile::Name::Hash(size_t seed) const noexcept
{
    // Must agree with the case-insensitive comparison: names equal but for case hash alike.
    // Names are ASCII but for the rare one, which takes the full folding of the comparison.
    QVarLengthArray<char16_t, 64> folded(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return qHash(text.toString().toCaseFolded(), seed);
        folded[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return qHash(QStringView(folded.constData(), folded.size()), seed);
}

bool IniFile::Load()
{
    text.clear();
    lineStarts.assign(1, 0);
    sections.clear();
    sectionIndex.clear();
    editedLines.clear();
    refused.clear();
    error.clear();
    unreadable = false;
    utf8Bom = false;
    utf8Lines = 0;
    cp1251Lines = 0;
    crlf = false;

    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    const auto fail = [this](const QString& why) {
        unreadable = true;
        error = QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, why);
        return false;
    };
    // Only a regular file is read: opening a FIFO would wait for a writer forever.
    if (!info.isFile())
        return fail(QStringLiteral("это не обычный файл"));
    if (info.size() > maxFileSize)
        return fail(QStringLiteral("файл больше %1 МБ").arg(maxFileSize >> 20));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (bytes.size() > maxFileSize)
        return fail(QStringLiteral("файл больше %1 МБ").arg(maxFileSize >> 20));

    qsizetype from = 0;
    if (bytes.startsWith(utf8Signature)) {
        utf8Bom = true;
        from = utf8Signature.size();
    }
    const qsizetype firstBreak = bytes.indexOf('\n', from);
    crlf = firstBreak > from && bytes[firstBreak - 1] == '\r';

    text.reserve(bytes.size() - from + 1);
    const char* data = bytes.constData();
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        // In a CR LF file every line is written back with CR LF; in an LF file a stray CR stays
        // part of its line, so an unchanged file is written back byte for byte.
        if (crlf && end > from && data[end - 1] == '\r')
            --end;
        const QByteArray line = QByteArray::fromRawData(data + from, end - from);
        if (IsAscii(line)) {
            text += QLatin1String(line.constData(), line.size());
        } else if (Cp1251::IsValidUtf8(line)) {
            text += QString::fromUtf8(line);
            ++utf8Lines;
        } else {
            text += Cp1251::ToUnicode(line);
            ++cp1251Lines;
        }
        text += u'\n';
        lineStarts.push_back(text.size());
        from = next;
    }

    // Sections are indexed once; a later section of the same name is never read, as with the
    // profile functions, but it still ends the section before it.
    qsizetype open = -1;
    for (qsizetype i = 0; i + 1 < qsizetype(lineStarts.size()); ++i) {
        const ParsedLine parsed = Parse(Line(i));
        if (parsed.kind != ParsedLine::Section)
            continue;
        if (open >= 0)
            sections[std::size_t(open)].end = i;
        open = -1;
        if (sectionIndex.contains(Name{parsed.name}))
            continue;
        Section section;
        section.header = i;
        open = qsizetype(sections.size());
        sections.push_back(std::move(section));
        sectionIndex.insert(Name{parsed.name}, open);
    }
    if (open >= 0)
        sections[std::size_t(open)].end = qsizetype(lineStarts.size()) - 1;
    return true;
}

QStringView IniFile::Line(qsizetype index) const
{
    const qsizetype start = lineStarts[std::size_t(index)];
    return QStringView(text).mid(start, lineStarts[std::size_t(index) + 1] - start - 1);
}

IniFile::Section* IniFile::FindSection(QStringView name) const
{
    const auto found = sectionIndex.constFind(Name{name});
    return found == sectionIndex.constEnd() ? nullptr : &sections[std::size_t(*found)];
}

void IniFile::IndexKeys(Section& section) const
{
    if (section.keysIndexed)
        return;
    section.keysIndexed = true;
    if (section.header < 0)
        return;
    section.keys.reserve(section.end - section.header - 1);
    // From the last line up, so that the first line of a key is the one the index keeps.
    for (qsizetype i = section.end - 1; i > section.header; --i) {
        const ParsedLine parsed = Parse(Line(i));
        if (parsed.kind == ParsedLine::Key)
            section.keys.insert(Name{parsed.name}, i);
    }
}

IniFile::KeyLine IniFile::FindKey(const QString& sectionName, const QString& key) const
{
    KeyLine found;
    found.section = FindSection(sectionName);
    if (!found.section)
        return found;
    IndexKeys(*found.section);
    if (const auto line = found.section->keys.constFind(Name{key}); line != found.section->keys.constEnd())
        found.line = *line;
    else
        found.added = found.section->addedKeys.value(key.toCaseFolded(), -1);
    return found;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    const KeyLine found = FindKey(section, key);
    QStringView line;
    if (found.line >= 0) {
        const auto edited = editedLines.find(found.line);
        line = edited != editedLines.end() ? QStringView(edited->second) : Line(found.line);
    } else if (found.added >= 0) {
        line = found.section->added[found.added];
    } else {
        return std::nullopt;
    }
    QStringView value = Parse(line).value;
    if (value.size() > maxValueLength) {
        qsizetype length = maxValueLength;
        if (value[length - 1].isHighSurrogate())
            --length;
        value = value.left(length);
    }
    return value.toString();
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    std::optional<QString> text = Value(section, key);
    if (!text)
        return defaultValue;
    return ParseInteger(*text).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return Value(section, key).value_or(defaultValue);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A line break would split the value into lines the next read takes apart, and the read trims
    // a carriage return at either end: such a value cannot be kept, and changing it is not ours.
    if (value.contains(u'\n') || value.startsWith(u'\r') || value.endsWith(u'\r')) {
        refused << u'[' + section + QStringLiteral("] ") + key;
        return false;
    }
    const QString line = key + u'=' + value;
    KeyLine found = FindKey(section, key);
    if (!found.section) {
        Section added;
        added.name = section;
        added.keysIndexed = true;
        sections.push_back(std::move(added));
        sectionIndex.insert(Name{sections.back().name}, qsizetype(sections.size()) - 1);
        found.section = &sections.back();
    }
    if (found.line >= 0) {
        editedLines[found.line] = line;
    } else if (found.added >= 0) {
        found.section->added[found.added] = line;
    } else {
        found.section->addedKeys.insert(key.toCaseFolded(), found.section->added.size());
        found.section->added.append(line);
    }
    return true;
}

qsizetype IniFile::AppendAnchor(const Section& section) const
{
    // New keys go after the section's last non-blank line, so blank separators stay between sections.
    qsizetype anchor = section.end;
    while (anchor - 1 > section.header && Line(anchor - 1).trimmed().isEmpty())
        --anchor;
    return anchor;
}

QString IniFile::Compose(const QString& eol) const
{
    std::map<qsizetype, const Section*> anchors;
    qsizetype extra = 0;
    for (const Section& section : sections) {
        if (section.header >= 0 && !section.added.isEmpty())
            anchors.emplace(AppendAnchor(section), &section);
        for (const QString& line : section.added)
            extra += line.size() + eol.size();
        extra += section.name.size() + 2 + eol.size();
    }
    QString out;
    out.reserve(text.size() + qsizetype(editedLines.size()) * 32 + extra +
                (eol.size() - 1) * (qsizetype(lineStarts.size()) - 1));
    const auto appendLines = [&out, &eol](const QStringList& lines) {
        for (const QString& line : lines)
            out += line + eol;
    };
    auto anchor = anchors.begin();
    auto edited = editedLines.begin();
    const qsizetype lineCount = qsizetype(lineStarts.size()) - 1;
    for (qsizetype i = 0; i <= lineCount; ++i) {
        for (; anchor != anchors.end() && anchor->first == i; ++anchor)
            appendLines(anchor->second->added);
        if (i == lineCount)
            break;
        if (edited != editedLines.end() && edited->first == i) {
            out += edited->second;
            ++edited;
        } else {
            out += Line(i);
        }
        out += eol;
    }
    for (const Section& section : sections) {
        if (section.header >= 0)
            continue;
        out += u'[' + section.name + u']' + eol;
        appendLines(section.added);
    }
    return out;
}

bool IniFile::Save()
{
    if (unreadable) {
        error = QStringLiteral("Файл %1 не был прочитан и не перезаписан, чтобы не потерять его содержимое.")
                    .arg(path);
        return false;
    }
    const QString out = Compose(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    // One encoding for the whole file: the one most of its lines were written in, unless the
    // Cyrillic code page cannot hold every character now in it, or the next load would take some of
    // its lines for UTF-8.
    std::optional<QByteArray> bytes;
    if (cp1251Lines > utf8Lines)
        bytes = Cp1251::FromUnicodeExact(out);
    if (bytes && !ReadsBackAsCp1251(*bytes))
        bytes.reset();
    if (!bytes)
        bytes = (utf8Bom ? utf8Signature : QByteArray()) + out.toUtf8();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        error = QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!refused.isEmpty()) {
        error = QStringLiteral("В файл %1 не записаны значения с переводом строки: %2")
                    .arg(path, refused.join(QStringLiteral(", ")));
        return false;
    }
    error.clear();
    return true;
}
