#include "monitor/export/ExportFiles.h"
#include "monitor/export/ExportTexts.h"
#include "platform/FormatSettings.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <array>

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

QString DefaultSaveName(int series, const QString& number, const QDateTime& at, const FormatSettings& format)
{
    QString time = format.TimeToStr(at.time());
    time.replace(u':', u'-');
    return SafeFileName(u'#' + QString::number(series) + u'_' + number + u' ' + format.DateToStr(at.date()) +
                        u' ' + time);
}

QString SaveDialogFilter()
{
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
    return QStringLiteral(".csv");
}

namespace {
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
    const auto format = filterIndex >= 1 && filterIndex <= 4 ? SaveFormat(filterIndex) : SaveFormat::Bitmap;
    return Refused({chosenName + Extension(format), format, {}});
}

SaveTarget ChooseStatisticTarget(const QString& chosenName)
{
    const QString extension = Extension(SaveFormat::Workbook);
    const bool hasExtension = chosenName.endsWith(extension, Qt::CaseInsensitive);
    return Refused({hasExtension ? chosenName : chosenName + extension, SaveFormat::Workbook, {}});
}

QString FileErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("Не удалось записать файл \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

TemporaryTarget::TemporaryTarget(QString target) : target(std::move(target)) {}

TemporaryTarget::~TemporaryTarget() = default;

QString TemporaryTarget::Open()
{
    // A short name of our own: the target's name plus a suffix could pass the length a name may have.
    const QString folder = QFileInfo(target).absolutePath();
    file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".zef-save-XXXXXX")));
    if (!file->open())
        return FileErrorText(target, file->errorString());
    // Temporary files are private to their owner; the saved file is an ordinary one.
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return {};
}

QFile& TemporaryTarget::File()
{
    return *file;
}

QString TemporaryTarget::Path() const
{
    return file->fileName();
}

QString TemporaryTarget::Commit()
{
    if (file->isOpen()) {
        const bool flushed = file->flush();
        file->close();
        if (!flushed || file->error() != QFileDevice::NoError)
            return FileErrorText(target, file->errorString());
    }
    if (QFileInfo::exists(target))
        return FileErrorText(target, ExportTexts::FileExists());
    if (!file->rename(target))
        return FileErrorText(target, file->errorString());
    file->setAutoRemove(false);
    return {};
}

QString WriteFile(const QString& target, const std::function<QString(QIODevice&)>& write)
{
    TemporaryTarget temporary(target);
    if (QString error = temporary.Open(); !error.isEmpty())
        return error;
    if (QString error = write(temporary.File()); !error.isEmpty())
        return FileErrorText(target, error);
    return temporary.Commit();
}
