#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Open-file-description locks rather than flock(): every copy holds a shared lock and a new copy
// probes with an exclusive one, and only these locks turn the probe into the shared hold atomically,
// so two copies starting together cannot both miss each other.
bool SetLock(int fd, short type, bool wait)
{
    struct flock lock
    {
    };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0;
}
} // namespace

QString SingleInstance::LockPath(const QString& name)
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

SingleInstance::SingleInstance(const QString& name)
{
    const QByteArray path = QFile::encodeName(LockPath(name));
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file nothing can tell whether another copy runs; starting beats refusing to.
    if (fd < 0)
        return;
    othersRunning = !SetLock(fd, F_WRLCK, false);
    if (!othersRunning)
        Hold();
}

SingleInstance::~SingleInstance()
{
    if (fd >= 0)
        ::close(fd);
}

void SingleInstance::Hold()
{
    // A copy that is just probing holds the lock exclusively for a moment; waiting it out is short.
    if (fd >= 0)
        SetLock(fd, F_RDLCK, true);
}
