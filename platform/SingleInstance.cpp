#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
QString LockPath(const QString& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    QString safe = name;
    for (QChar& c : safe)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
              c == QLatin1Char('.')))
            c = QLatin1Char('_');
    return QDir(dir).filePath(safe + QStringLiteral(".lock"));
}
} // namespace

SingleInstance::SingleInstance(const QString& name)
{
    const QByteArray path = QFile::encodeName(LockPath(name));
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file nothing can tell whether another copy runs; starting beats refusing to.
    if (fd < 0) {
        owner = true;
        return;
    }
    owner = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance()
{
    if (fd >= 0)
        ::close(fd);
}
