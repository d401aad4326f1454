/*
 * Names the saved files, chooses their targets, and writes them through a temporary file that a
 * rename gives the target's name. ChooseSaveTarget and ChooseStatisticTarget pick the path and
 * format and refuse a name that already exists. WriteFile opens a TemporaryTarget, lets the caller
 * write into its FileSink, and then commits. In Replace mode a TemporaryTarget follows a symbolic
 * link, keeps the old file's mode and syncs before the rename. In Refuse mode it renames only if
 * no file of that name exists.
 */
#include "monitor/export/ExportFiles.h"
#include "monitor/export/ExportTexts.h"
#include "monitor/export/FileSink.h"
#include "monitor/export/SystemErrors.h"
#include "platform/FormatSettings.h"
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString SafeFileName(const QString& name)
{
    static constexpr std::array<char16_t, 9> forbidden{u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'};
    QString safe = name;
    for (QChar& c : safe)
        if (std::find(forbidden.begin(), forbidden.end(), c.unicode()) != forbidden.end())
            c = u'-';
    return safe;
}

QString DeviceText(int series, const QString& number)
{
    return QString::number(series) + u' ' + number;
}

// The time's colons become dashes here. Other characters in the date and time, such as "/", are
// handled by SafeFileName, so "12/13/26" becomes "12-13-26".
QString DefaultSaveName(int series, const QString& number, const QDateTime& at, const FormatSettings& format)
{
    QString time = format.TimeToStr(at.time());
    time.replace(u':', u'-');
    return SafeFileName(u'#' + QString::number(series) + u'_' + number + u' ' + format.DateToStr(at.date()) +
                        u' ' + time);
}

QString SaveDialogFilter()
{
    // The entries come in description|pattern pairs. Their order must match the SaveFormat values
    // 1 to 4.
    return QStringLiteral("*.bmp|*.bmp|*.jpg|*.jpg|*.xlsx|*.xlsx|*.csv|*.csv");
}

QString Extension(SaveFormat format)
{
    switch (format) {
    case SaveFormat::Bitmap:
        return QStringLiteral(".bmp");
    case SaveFormat::Jpeg:
        return QStringLiteral(".jpg");
    case SaveFormat::Workbook:
        return QStringLiteral(".xlsx");
    case SaveFormat::Text:
        break;
    }
    // SaveFormat::Text ends here, giving ".csv".
    return QStringLiteral(".csv");
}

namespace {
// Existence is checked only when the name is chosen. A file that appears afterwards is caught at
// Commit by RenameNoReplace.
SaveTarget Refused(SaveTarget target)
{
    if (QFileInfo::exists(target.path)) {
        target.refusal = ExportTexts::FileExists();
        target.path.clear();
    }
    return target;
}
} // namespace

SaveTarget ChooseSaveTarget(const QString& chosenName, int filterIndex)
{
    // A filter index outside 1 to 4 (for example 0) falls back to Bitmap and ".bmp".
    const auto format = filterIndex >= 1 && filterIndex <= 4 ? SaveFormat(filterIndex) : SaveFormat::Bitmap;
    return Refused({chosenName + Extension(format), format, {}});
}

SaveTarget ChooseStatisticTarget(const QString& chosenName)
{
    const QString extension = Extension(SaveFormat::Workbook);
    // The comparison ignores case, so "a.XLSX" is kept as it is.
    const bool hasExtension = chosenName.endsWith(extension, Qt::CaseInsensitive);
    return Refused({hasExtension ? chosenName : chosenName + extension, SaveFormat::Workbook, {}});
}

QString FileErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("Не удалось записать файл \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

namespace {
using FileStatus = struct stat;

// Where the old file stands: the file a symbolic link names is the one replaced.
QString ReplacedFile(const QString& target)
{
    const QFileInfo info(target);
    // If the link's target exists, the rename replaces that file and leaves the link in place. A
    // link whose target does not exist is replaced itself.
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : target;
}

// Renames without ever replacing a file of the new name: such a file is EEXIST. Returns 0 or errno.
int RenameNoReplace(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // These three errors mean the file system or kernel does not support RENAME_NOREPLACE.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // A file system that does not know the flag: look first, then rename.
    FileStatus existing{};
    // lstat also counts a dangling symbolic link of that name as existing.
    if (::lstat(to, &existing) == 0)
        return EEXIST;
    return ::rename(from, to) == 0 ? 0 : errno;
}
} // namespace

// The symbolic link is resolved once, here, so Open and Commit both work on the resolved path.
TemporaryTarget::TemporaryTarget(QString target, Existing existing)
    : target(existing == Existing::Replace ? ReplacedFile(target) : std::move(target)), existing(existing)
{
}

TemporaryTarget::~TemporaryTarget()
{
    // The FileSink is released first because its destructor closes the descriptor. The temporary
    // name is then removed unless Commit has renamed it.
    file.reset();
    if (!path.isEmpty() && !committed)
        ::unlink(path.constData());
}

QString TemporaryTarget::Open()
{
    // A short name of our own: the target's name plus a suffix could pass the length a name may have.
    const QDir folder = QFileInfo(target).absoluteDir();
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    int fd = -1;
    // Each attempt draws a new eight-character name. O_EXCL refuses a name that already exists.
    // After attempt 100, that is after 101 tries, the loop gives up.
    for (int attempt = 0; fd < 0; ++attempt) {
        QString name = QStringLiteral(".zef-save-");
        for (int i = 0; i < 8; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        path = QFile::encodeName(folder.filePath(name));
        // 0666 less the umask, as the system gives every new file.
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) {
            const int reason = errno;
            // The path is cleared so the destructor does not unlink a file this call never
            // created.
            path.clear();
            return SystemFailure(target, reason);
        }
    }
    FileStatus old{};
    // The old permission bits are copied only when replacing an existing regular file. A new file
    // keeps the umask's mode.
    if (existing == Existing::Replace && ::stat(QFile::encodeName(target).constData(), &old) == 0 &&
        S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    // The FileSink takes over the descriptor and closes it.
    file = std::make_unique<FileSink>(fd);
    return {};
}

QIODevice& TemporaryTarget::File()
{
    return *file;
}

QString TemporaryTarget::Path() const
{
    return QFile::decodeName(path);
}

// Requires a successful Open. `committed` is set only after the rename succeeds. On any failure
// the destructor removes the temporary file, and the target keeps whatever it had.
QString TemporaryTarget::Commit()
{
    // Only a file that replaces another needs to be on the disk before its name is: a crash must
    // not leave the old name on an empty file.
    if (!file->Finish(existing == Existing::Replace))
        return SystemFailure(target, file->ErrorNumber());
    const QByteArray targetPath = QFile::encodeName(target);
    const int failed = existing == Existing::Replace
                           ? (::rename(path.constData(), targetPath.constData()) == 0 ? 0 : errno)
                           : RenameNoReplace(path.constData(), targetPath.constData());
    if (failed != 0)
        return SystemFailure(target, failed);
    committed = true;
    return {};
}

// A text returned by the writer is wrapped in FileErrorText. Texts from Open and Commit are
// returned as SystemFailure produced them. On every early return the destructor removes the
// temporary file.
QString WriteFile(const QString& target, const std::function<QString(QIODevice&)>& write)
{
    TemporaryTarget temporary(target);
    if (QString error = temporary.Open(); !error.isEmpty())
        return error;
    if (QString error = write(temporary.File()); !error.isEmpty())
        return FileErrorText(target, error);
    return temporary.Commit();
}
