/*
 * A QIODevice over a raw descriptor. It collects small writes in a 64 KiB buffer and passes larger
 * ones straight to WriteWhole. The first errno is stored, and after that every write is refused.
 * Finish flushes the buffer, syncs on request, and closes the descriptor, reporting any failure
 * from the whole lifetime.
 */
#include "monitor/export/FileSink.h"
#include "monitor/export/SystemErrors.h"
#include <cerrno>
#include <unistd.h>

namespace {
// The writers hand over anything from a byte to a megabyte; small pieces are gathered.
constexpr qsizetype BufferBytes = 64 * 1024;
} // namespace

ssize_t SystemWrite(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

FileSink::FileSink(int fd, WriteCall writeCall) : fd(fd), systemWrite(std::move(writeCall))
{
    buffer.reserve(BufferBytes);
    // Unbuffered keeps QIODevice from adding its own write buffer on top of this one.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

FileSink::~FileSink()
{
    if (fd >= 0)
        ::close(fd);
}

// Only the first reason is kept, because later failures usually follow from it. The function
// always returns false, so callers can return its result directly.
bool FileSink::Fail(int reason)
{
    if (errorNumber == 0) {
        errorNumber = reason;
        setErrorString(SystemErrorText(reason));
    }
    return false;
}

// A write interrupted by a signal is retried. A short write continues from where it stopped: 100
// bytes with 60 written leads to a second call for the remaining 40.
int WriteWhole(const WriteCall& write, int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC; // write() that makes no progress: the device has no room
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

bool FileSink::WriteOut(const char* data, qint64 size)
{
    const int reason = WriteWhole(systemWrite, fd, data, std::size_t(size));
    return reason == 0 || Fail(reason);
}

// If the new data would overflow the buffer, the buffer is flushed first so the order of bytes is
// kept. For example, 60000 buffered plus 10000 more exceeds 65536, so the 60000 are written and
// then the 10000 are buffered. A piece of 64 KiB or more bypasses the buffer.
qint64 FileSink::writeData(const char* data, qint64 size)
{
    if (errorNumber != 0 || fd < 0)
        return -1;
    if (buffer.size() + size > BufferBytes) {
        if (!WriteOut(buffer.constData(), buffer.size()))
            return -1;
        buffer.clear();
    }
    if (size >= BufferBytes) {
        if (!WriteOut(data, size))
            return -1;
    } else {
        buffer.append(data, size);
    }
    return size;
}

bool FileSink::Finish(bool sync)
{
    // Once the descriptor is closed, a second call (for example close() after Finish) only reports
    // the stored result.
    if (fd < 0)
        return errorNumber == 0;
    // The flush is skipped if an error was already recorded, but the descriptor is still closed.
    if (errorNumber == 0 && WriteOut(buffer.constData(), buffer.size()) && sync && ::fsync(fd) != 0)
        Fail(errno);
    buffer.clear();
    // Network file systems report a failed write at the latest here.
    if (::close(fd) != 0 && errno != EINTR)
        Fail(errno);
    fd = -1;
    // Calls the base close directly because this class's close() calls Finish.
    QIODevice::close();
    return errorNumber == 0;
}
