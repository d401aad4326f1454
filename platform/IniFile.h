#pragma once
// A Windows-profile-style INI file: case-insensitive sections and keys, first match wins,
// unknown keys stay where they are, missing keys are appended to their section.
// Each line is read as UTF-8 when it is valid UTF-8 and as CP1251 otherwise; the file is written
// back in one encoding, the one most of its non-ASCII lines used (new files: UTF-8), or UTF-8 where
// the Cyrillic code page would not read back as the same text.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <optional>
#include <vector>

class IniFile
{
public:
    explicit IniFile(QString path);
    const QString& Path() const { return path; }

    // Reads the file again; a missing file is an empty profile. Returns false when it exists
    // but cannot be read (the profile is then empty and Error() says why).
    bool Load();

    int ReadInteger(const QString& section, const QString& key, int defaultValue) const; // decimal or 0x hex
    bool ReadBool(const QString& section, const QString& key,
                  bool defaultValue) const; // any non-zero integer
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;

    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" / "0"
    // A value the file cannot give back as it was (a line break, or a carriage return at either
    // end, which the next read trims) is refused: the key keeps its old value and Save() says so.
    bool WriteString(const QString& section, const QString& key, const QString& value);

    // Writes the whole profile to disk (atomically). False on failure, or when a value was refused;
    // Error() then holds a plain message.
    bool Save();
    QString Error() const { return error; }

private:
    // The name of a section or key compared as the profile functions do, without a copy.
    struct Name
    {
        QStringView text;
        friend bool operator==(Name a, Name b) { return a.text.compare(b.text, Qt::CaseInsensitive) == 0; }
        friend size_t qHash(Name name, size_t seed) noexcept { return name.Hash(seed); }
        size_t Hash(size_t seed) const noexcept;
    };
    struct Section
    {
        QString name;                // for sections this object adds; file sections name theirs in `text`
        qsizetype header = -1;       // line of "[name]"; -1 for a section this object adds
        qsizetype end = 0;           // the line after the section's last line
        bool keysIndexed = false;    // the key index is made at the first look into the section
        QHash<Name, qsizetype> keys; // first line of each key in the file
        QStringList added;           // keys this object appends, in order
        QHash<QString, qsizetype> addedKeys; // case-folded key -> index in `added`
    };
    struct KeyLine
    {
        Section* section = nullptr;
        qsizetype line = -1;  // file line, or -1
        qsizetype added = -1; // index in the section's `added`, or -1
    };

    QStringView Line(qsizetype index) const;
    Section* FindSection(QStringView name) const;
    KeyLine FindKey(const QString& section, const QString& key) const;
    void IndexKeys(Section& section) const;
    std::optional<QString> Value(const QString& section, const QString& key) const;
    qsizetype AppendAnchor(const Section& section) const;
    QString Compose(const QString& eol) const;

    QString path;
    QString error;
    // The file as read, each line followed by '\n' (a CR LF file without its CRs); lines are
    // never moved, so the indexes below stay valid and start and close stay linear in its size.
    QString text;
    std::vector<qsizetype> lineStarts;        // one per line and one past the end
    mutable std::vector<Section> sections;    // first section of each name, in file order, then added ones
    QHash<Name, qsizetype> sectionIndex;      // into `sections`
    std::map<qsizetype, QString> editedLines; // file line -> its new text
    QStringList refused;                      // "[section] key" of every refused value
    bool utf8Bom = false;
    qsizetype utf8Lines = 0;   // non-ASCII lines read as UTF-8
    qsizetype cp1251Lines = 0; // non-ASCII lines read as CP1251
    bool crlf = false;
    bool unreadable = false; // an existing file that could not be read is never overwritten
};
