/*
 * Backs the workbook library's row file with a file descriptor, wrapped as a stdio stream through
 * fopencookie, whose callbacks receive the spool as their cookie. The close callback clears both
 * the stream and the descriptor, so Close can tell whether the library has already closed the
 * stream. The write callback keeps the first errno of a failed write.
 */
#include "monitor/export/WorkbookSpool.h"
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

WorkbookSpool::WorkbookSpool(WriteCall writeCall) : systemWrite(std::move(writeCall)) {}

WorkbookSpool::~WorkbookSpool()
{
    Close();
}

int WorkbookSpool::Open(const QByteArray& folder)
{
    fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Systems without O_TMPFILE support report one of these three errors.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, unlinked at once.
        QByteArray name = folder + "/.zef-rows-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0)
        return errno;
    stream = ::fopencookie(this, "w+", {Read, Write, Seek, CloseFile});
    if (!stream) {
        // errno is read before close can change it.
        const int reason = errno;
        ::close(fd);
        fd = -1;
        return reason;
    }
    return 0;
}

void WorkbookSpool::Close()
{
    if (stream)
        std::fclose(stream);
}

ssize_t WorkbookSpool::Read(void* cookie, char* data, std::size_t size)
{
    const auto* spool = static_cast<WorkbookSpool*>(cookie);
    // A read interrupted by a signal is retried.
    ssize_t got;
    do
        got = ::read(spool->fd, data, size);
    while (got < 0 && errno == EINTR);
    return got;
}

ssize_t WorkbookSpool::Write(void* cookie, const char* data, std::size_t size)
{
    auto* spool = static_cast<WorkbookSpool*>(cookie);
    // stdio takes a short count for a failure too, so the rest is written here.
    const int reason = WriteWhole(spool->systemWrite, spool->fd, data, size);
    if (reason == 0)
        return ssize_t(size);
    // Only the first failure is kept.
    if (spool->errorNumber == 0)
        spool->errorNumber = reason;
    return -1;
}

int WorkbookSpool::Seek(void* cookie, off64_t* offset, int whence)
{
    const auto* spool = static_cast<WorkbookSpool*>(cookie);
    const off64_t at = ::lseek64(spool->fd, *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int WorkbookSpool::CloseFile(void* cookie)
{
    auto* spool = static_cast<WorkbookSpool*>(cookie);
    // Cleared so that Close, and the destructor through it, do not close the stream a second time.
    spool->stream = nullptr;
    const int result = ::close(spool->fd);
    spool->fd = -1;
    return result;
}
