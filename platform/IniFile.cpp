#include "platform/IniFile.h"

#include "platform/Cp1251.h"

#include <QFile>
#include <QSaveFile>
#include <limits>

namespace {

// The profile functions read at most this many characters of a value.
constexpr qsizetype maxValueLength = 2047;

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

bool SameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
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

QString SingleLine(QString value)
{
    // A line break inside a value would split it into lines the next read takes apart.
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

IniFile::IniFile(QString path) : path(std::move(path)) {}

bool IniFile::Load()
{
    lines.clear();
    error.clear();
    unreadable = false;
    encoding = Encoding::Utf8;
    crlf = false;

    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        unreadable = true;
        error = QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        unreadable = true;
        error = QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString());
        return false;
    }

    const QByteArray bom("\xEF\xBB\xBF");
    QString text;
    if (bytes.startsWith(bom) && Cp1251::IsValidUtf8(bytes.mid(bom.size()))) {
        encoding = Encoding::Utf8WithBom;
        text = QString::fromUtf8(bytes.mid(bom.size()));
    } else if (Cp1251::IsValidUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        encoding = Encoding::Cp1251;
        text = Cp1251::ToUnicode(bytes);
    }

    qsizetype firstBreak = text.indexOf(u'\n');
    crlf = firstBreak > 0 && text[firstBreak - 1] == u'\r';
    lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    // In a CR LF file every line is written back with CR LF; in an LF file a stray CR stays
    // part of its line, so an unchanged file is written back byte for byte.
    if (crlf) {
        for (QString& line : lines)
            if (line.endsWith(u'\r'))
                line.chop(1);
    }
    return true;
}

qsizetype IniFile::FindSection(const QString& section) const
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = Parse(lines[i]);
        if (parsed.kind == ParsedLine::Section && SameName(parsed.name, section))
            return i;
    }
    return -1;
}

qsizetype IniFile::SectionEnd(qsizetype sectionLine) const
{
    for (qsizetype i = sectionLine + 1; i < lines.size(); ++i)
        if (Parse(lines[i]).kind == ParsedLine::Section)
            return i;
    return lines.size();
}

qsizetype IniFile::FindKey(qsizetype sectionLine, const QString& key) const
{
    for (qsizetype i = sectionLine + 1; i < lines.size(); ++i) {
        ParsedLine parsed = Parse(lines[i]);
        if (parsed.kind == ParsedLine::Section)
            break;
        if (parsed.kind == ParsedLine::Key && SameName(parsed.name, key))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    qsizetype sectionLine = FindSection(section);
    if (sectionLine < 0)
        return std::nullopt;
    qsizetype keyLine = FindKey(sectionLine, key);
    if (keyLine < 0)
        return std::nullopt;
    QStringView value = Parse(lines[keyLine]).value;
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

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + u'=' + SingleLine(value);
    qsizetype sectionLine = FindSection(section);
    if (sectionLine < 0) {
        lines.append(u'[' + section + u']');
        lines.append(line);
        return;
    }
    qsizetype keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0) {
        lines[keyLine] = line;
        return;
    }
    // New keys go after the section's last non-blank line, so blank separators stay between sections.
    qsizetype insertAt = SectionEnd(sectionLine);
    while (insertAt - 1 > sectionLine && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, line);
}

bool IniFile::Save()
{
    if (unreadable) {
        error = QStringLiteral("Файл %1 не был прочитан и не перезаписан, чтобы не потерять его содержимое.")
                    .arg(path);
        return false;
    }
    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString& line : lines)
        text += line + eol;
    QByteArray bytes;
    switch (encoding) {
    case Encoding::Utf8:
        bytes = text.toUtf8();
        break;
    case Encoding::Utf8WithBom:
        bytes = "\xEF\xBB\xBF" + text.toUtf8();
        break;
    case Encoding::Cp1251:
        bytes = Cp1251::FromUnicode(text);
        break;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString());
        return false;
    }
    error.clear();
    return true;
}
