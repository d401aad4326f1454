#pragma once
// Names and targets of the saved files, and writing them so that no partial file is ever left.
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class FileSink;
class FormatSettings;
class QIODevice;

// A name with every character a file name cannot hold (/ \ : * ? " < > |) replaced by "-", as the
// time in the default names already has its ":" replaced.
QString SafeFileName(const QString& name);

// "140 35": the selected instrument as the exports name it.
QString DeviceText(int series, const QString& number);

// "#140_35 13.12.2026 14-05-33": the selected instrument, the date and the time of `at`.
QString DefaultSaveName(int series, const QString& number, const QDateTime& at, const FormatSettings& format);

// The formats of "Сохранить", numbered as its dialog's filter entries.
enum class SaveFormat { Bitmap = 1, Jpeg = 2, Workbook = 3, Text = 4 };
QString SaveDialogFilter();
QString Extension(SaveFormat format);

struct SaveTarget
{
    QString path; // empty when refused
    SaveFormat format = SaveFormat::Bitmap;
    QString refusal; // why nothing is written
};
// The chosen name with the chosen filter's extension appended (also when the name already ends with it:
// a.csv becomes a.csv.csv); a target that exists is refused.
SaveTarget ChooseSaveTarget(const QString& chosenName, int filterIndex);

// The statistics workbook's target: ".xlsx" appended when the name lacks it; a target that exists is
// refused.
SaveTarget ChooseStatisticTarget(const QString& chosenName);

// "Не удалось записать файл "PATH": REASON"
QString FileErrorText(const QString& path, const QString& reason);

// A file written under a temporary name in the target's folder and given the target's name at the end,
// so a failure leaves no partial file and never touches a file that already has the target's name.
// A new file gets the mode the user's umask gives, as any program's new file does.
class TemporaryTarget
{
public:
    // Refuse: a file of the target's name that appears meanwhile stays and the commit fails. Replace: the
    // finished file takes the place of an existing one (its mode kept) only once it is whole.
    enum class Existing { Refuse, Replace };
    explicit TemporaryTarget(QString target, Existing existing = Existing::Refuse);
    ~TemporaryTarget(); // removes the temporary file unless Commit() renamed it
    TemporaryTarget(const TemporaryTarget&) = delete;
    TemporaryTarget& operator=(const TemporaryTarget&) = delete;

    QString Open();       // error text, empty on success
    QIODevice& File();    // open after Open() succeeded
    QString Path() const; // the temporary name, for writers that take a path (close File() first)
    QString Commit();     // renames to the target; error text, empty on success

private:
    QString target;
    Existing existing;
    QByteArray path; // the temporary file's, encoded
    std::unique_ptr<FileSink> file;
    bool committed = false;
};

// Writes `target` through `write` (which returns an error text) by way of a TemporaryTarget.
QString WriteFile(const QString& target, const std::function<QString(QIODevice&)>& write);
