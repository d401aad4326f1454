#include "protocol/InstrumentLock.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString& DirectoryOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString InstrumentLock::FileFor(const QByteArray& devicePath)
{
    QString folder = DirectoryOverride();
    if (folder.isEmpty())
        folder = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") ? QStringLiteral("/tmp")
                                                               : qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString name = QString::fromLocal8Bit(devicePath);
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')))
            c = QLatin1Char('_');
    return QDir(folder).filePath(QStringLiteral("zef-hid%1.lock").arg(name));
}

void InstrumentLock::SetDirectoryForTest(const QString& folder)
{
    DirectoryOverride() = folder;
}

InstrumentLock::InstrumentLock(const QByteArray& devicePath)
{
    const QByteArray file = QFile::encodeName(FileFor(devicePath));
    fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

InstrumentLock::~InstrumentLock()
{
    Release();
    if (fd >= 0)
        ::close(fd);
}

bool InstrumentLock::TryAcquire()
{
    if (held)
        return true;
    held = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    return held;
}

void InstrumentLock::Release()
{
    if (held && fd >= 0)
        ::flock(fd, LOCK_UN);
    held = false;
}

SharedReplies InstrumentLock::Read() const
{
    if (fd < 0)
        return local;
    char text[128] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    SharedReplies r;
    long long until = 0, pid = 0;
    unsigned long long consumed = 0;
    // An empty or foreign file counts as nothing owed.
    if (n > 0 && std::sscanf(text, "owed %d until %lld pid %lld consumed %llu", &r.owed, &until, &pid,
                             &consumed) == 4) {
        r.owedUntilMs = until;
        r.ownerPid = pid;
        r.consumed = consumed;
    } else {
        r = SharedReplies{};
    }
    return r;
}

void InstrumentLock::Write(const SharedReplies& replies)
{
    if (fd < 0) {
        local = replies;
        return;
    }
    char text[128];
    const int n = std::snprintf(text, sizeof text, "owed %d until %lld pid %lld consumed %llu\n", replies.owed,
                                static_cast<long long>(replies.owedUntilMs),
                                static_cast<long long>(replies.ownerPid),
                                static_cast<unsigned long long>(replies.consumed));
    if (::pwrite(fd, text, std::size_t(n), 0) == n)
        (void)::ftruncate(fd, n);
}
