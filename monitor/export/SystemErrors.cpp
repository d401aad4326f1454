/*
 * Turns a system error number into the Russian reason a user reads for a failed save, and joins it
 * with the file's path. SystemErrorText tries four sources in turn: the export's own text for
 * EEXIST, a fixed table of the failures a save meets, the system's message when it comes in
 * Russian, and last the bare number. SystemFailure also writes the system's default text, with the
 * path and number, to standard error.
 */
#include "monitor/export/SystemErrors.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/ExportTexts.h"
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {
// Returns null for any number outside the table, which sends SystemErrorText on to the system's
// text.
const char* OwnText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return "Недостаточно места на диске";
    case EDQUOT:
        return "Превышена дисковая квота";
    case EFBIG:
        return "Файл слишком велик";
    case EACCES:
    case EPERM:
        return "Доступ запрещён";
    case EROFS:
        return "Диск доступен только для чтения";
    case ENOENT:
        return "Папка не найдена";
    case ENOTDIR:
        return "Часть пути не является папкой";
    case EISDIR:
        return "Это имя носит папка";
    case ENAMETOOLONG:
        return "Слишком длинное имя файла";
    case EINVAL:
        return "Недопустимое имя файла";
    case EIO:
        return "Ошибка ввода-вывода: диск неисправен или отключён";
    case ENXIO:
    case ENODEV:
        return "Диск отключён";
    case EMFILE:
    case ENFILE:
        return "Открыто слишком много файлов";
    case ENOMEM:
        return "Недостаточно памяти";
    case EBUSY:
    case ETXTBSY:
        return "Файл занят другой программой";
    default:
        return nullptr;
    }
}

// The system's text in Russian, or empty where the system has no Russian messages.
QString SystemRussianText(int errorNumber)
{
    // Static, so the locale is made once, on the first call; if the system lacks it, it stays null
    // and every call returns empty.
    static const locale_t russian = newlocale(LC_MESSAGES_MASK, "ru_RU.UTF-8", locale_t(nullptr));
    if (!russian)
        return {};
    const QString text = QString::fromUtf8(strerror_l(errorNumber, russian));
    // A message with no character in U+0400..U+04FF is taken as untranslated and dropped, so an
    // English text never reaches the user.
    const bool cyrillic = std::any_of(text.begin(), text.end(),
                                      [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x500; });
    return cyrillic ? text : QString();
}
} // namespace

QString SystemErrorText(int errorNumber)
{
    if (errorNumber == EEXIST)
        return ExportTexts::FileExists();
    if (const char* own = OwnText(errorNumber))
        return QString::fromUtf8(own);
    if (const QString system = SystemRussianText(errorNumber); !system.isEmpty())
        return system;
    // The last resort, e.g. error 200 gives "системная ошибка 200".
    return QStringLiteral("системная ошибка %1").arg(errorNumber);
}

QString SystemFailure(const QString& path, int errorNumber)
{
    std::fprintf(stderr, "%s: %s (errno %d)\n", qPrintable(QDir::toNativeSeparators(path)),
                 std::strerror(errorNumber), errorNumber);
    return FileErrorText(path, SystemErrorText(errorNumber));
}
