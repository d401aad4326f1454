#pragma once
// The reason of a failed system call as a Russian user reads it. The failures a save meets have texts
// of their own; any other takes the system's text where the system gives it in Russian, and its number
// where not. The system's own (English) text goes to standard error with what failed.
#include <QString>

// The reason alone, e.g. "Недостаточно места на диске" for ENOSPC.
QString SystemErrorText(int errorNumber);

// "Не удалось записать файл "PATH": REASON", the detail written to standard error.
QString SystemFailure(const QString& path, int errorNumber);
