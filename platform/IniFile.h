#pragma once
// A Windows-profile-style INI file: case-insensitive sections and keys, first match wins,
// unknown keys stay where they are, missing keys are appended to their section.
// Reads UTF-8 or CP1251 and writes back in the encoding it read (new files: UTF-8).
#include <QString>
#include <QStringList>
#include <optional>

class IniFile
{
public:
    explicit IniFile(QString path);
    const QString& Path() const { return path; }

    // Reads the file again; a missing file is an empty profile. Returns false when it exists
    // but cannot be read (the profile is then empty and Error() says why).
    bool Load();

    int ReadInteger(const QString& section, const QString& key, int defaultValue) const; // decimal or 0x hex
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const; // any non-zero integer
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;

    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" / "0"
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Writes the whole profile to disk (atomically). False on failure, Error() holds a plain message.
    bool Save();
    QString Error() const { return error; }

private:
    enum class Encoding {
        Utf8,
        Utf8WithBom,
        Cp1251,
    };

    qsizetype FindSection(const QString& section) const;                // header line or -1
    qsizetype FindKey(qsizetype sectionLine, const QString& key) const; // key line or -1
    qsizetype SectionEnd(qsizetype sectionLine) const;                  // next header or end
    std::optional<QString> Value(const QString& section, const QString& key) const;

    QString path;
    QString error;
    QStringList lines; // as read, without line ends; edits replace or insert lines
    Encoding encoding = Encoding::Utf8;
    bool crlf = false;
    bool unreadable = false; // an existing file that could not be read is never overwritten
};
