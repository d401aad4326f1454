#include "protocol/InstrumentLock.h"
#include "protocol/HidLink.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More owed replies than this were never asked for: a damaged or foreign file.
constexpr int MaxOwedReplies = 256;

QString& DirectoryOverride()
{
    static QString folder;
    return folder;
}

// Opened without following a link and without creating over a name another user made first; created
// readable and writable by every user, as every user of the instrument shares it.
int OpenStateFile(const QByteArray& file, QString& why)
{
    constexpr int Flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
        fd = ::open(file.constData(), Flags);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(file.constData(), Flags | O_CREAT | O_EXCL, 0666);
            if (fd >= 0)
                (void)::fchmod(fd, 0666); // past the umask
        }
        if (fd < 0 && errno != EEXIST) // EEXIST: another process made it in between
            break;
    }
    if (fd < 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = QStringLiteral("not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Once per file and process: a scan every second would repeat it otherwise.
void WarnOnce(const QString& file, const QString& text)
{
    static QSet<QString> warned;
    if (warned.contains(file))
        return;
    warned.insert(file);
    qCWarning(lcHidLink).noquote() << text;
}

} // namespace

QString InstrumentLock::StateFileFor(const QByteArray& devicePath)
{
    const QString folder = DirectoryOverride().isEmpty() ? QStringLiteral("/tmp") : DirectoryOverride();
    QString name = QString::fromLocal8Bit(devicePath);
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')))
            c = QLatin1Char('_');
    return QDir(folder).filePath(QStringLiteral("zef-hid%1.state").arg(name));
}

void InstrumentLock::SetStateDirectoryForTest(const QString& folder)
{
    DirectoryOverride() = folder;
}

InstrumentLock::InstrumentLock(const QByteArray& devicePath)
{
    // Read access is all an flock needs, and a program that can talk to the instrument has it.
    deviceFd = ::open(devicePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    const QString device = QString::fromLocal8Bit(devicePath);
    if (deviceFd < 0)
        WarnOnce(device, QStringLiteral("cannot open %1 to take turns with other programs: %2")
                             .arg(device, QString::fromLocal8Bit(std::strerror(errno))));
    const QString file = StateFileFor(devicePath);
    QString why;
    stateFd = OpenStateFile(QFile::encodeName(file), why);
    if (stateFd < 0)
        WarnOnce(file, QStringLiteral("%1 cannot be shared (%2): this program counts the instrument's late "
                                      "replies alone; its turns with the instrument still hold")
                           .arg(file, why));
}

InstrumentLock::~InstrumentLock()
{
    LeaveGate();
    Release();
    if (deviceFd >= 0)
        ::close(deviceFd);
    if (stateFd >= 0)
        ::close(stateFd);
}

InstrumentLock::Turn InstrumentLock::TryAcquire()
{
    if (deviceFd < 0) {
        held = true;
        return Turn::Uncoordinated;
    }
    if (!held)
        held = ::flock(deviceFd, LOCK_EX | LOCK_NB) == 0;
    return held ? Turn::Had : Turn::Busy;
}

void InstrumentLock::Release()
{
    if (held && deviceFd >= 0)
        ::flock(deviceFd, LOCK_UN);
    held = false;
}

bool InstrumentLock::TryEnterGate()
{
    if (!inGate)
        inGate = stateFd < 0 || ::flock(stateFd, LOCK_EX | LOCK_NB) == 0;
    return inGate;
}

void InstrumentLock::LeaveGate()
{
    if (inGate && stateFd >= 0)
        ::flock(stateFd, LOCK_UN);
    inGate = false;
}

SharedReplies InstrumentLock::Read() const
{
    if (stateFd < 0)
        return local;
    char text[160] = {};
    const ssize_t n = ::pread(stateFd, text, sizeof text - 1, 0);
    SharedReplies r;
    long long until = 0, session = 0;
    unsigned long long consumed = 0;
    // An empty or foreign file counts as nothing owed.
    if (n > 0 && std::sscanf(text, "owed %d until %lld consumed %llu session %lld", &r.owed, &until,
                             &consumed, &session) == 4) {
        r.owed = std::clamp(r.owed, 0, MaxOwedReplies);
        r.owedUntilMs = until;
        r.consumed = consumed;
        // Anything but a process id names no process.
        r.sessionPid = session > 0 && session <= std::numeric_limits<pid_t>::max() ? session : 0;
    } else {
        r = SharedReplies{};
    }
    return r;
}

void InstrumentLock::Write(const SharedReplies& replies)
{
    if (stateFd < 0) {
        local = replies;
        return;
    }
    char text[160];
    const int n = std::snprintf(text, sizeof text, "owed %d until %lld consumed %llu session %lld\n",
                                replies.owed, static_cast<long long>(replies.owedUntilMs),
                                static_cast<unsigned long long>(replies.consumed),
                                static_cast<long long>(replies.sessionPid));
    if (::pwrite(stateFd, text, std::size_t(n), 0) == n)
        (void)::ftruncate(stateFd, n);
}
