#pragma once
// A file written straight through the system's write(): a short write is continued until the system
// refuses with its reason (a full disk gives the first write short and no reason at all), and the
// reason stays with the device as errno, for the message a user reads.
#include <QByteArray>
#include <QIODevice>
#include <cstddef>
#include <functional>
#include <sys/types.h>

// The system's write(), or a test's stand-in that fails or comes back short when it is told to.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
ssize_t SystemWrite(int fd, const void* data, std::size_t size);
// Writes all of data, continuing short writes; 0, or the errno of the refusal (ENOSPC for a write that
// makes no progress, as a full disk gives it).
int WriteWhole(const WriteCall& write, int fd, const char* data, std::size_t size);

class FileSink : public QIODevice
{
public:
    // Takes over the open descriptor `fd` (tests give one of /dev/full) and opens for writing.
    explicit FileSink(int fd, WriteCall writeCall = SystemWrite);
    ~FileSink() override; // closes without a word; Finish() says how it went
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool isSequential() const override { return true; }
    // Writes what is buffered, with sync also to the disk itself, and closes the descriptor. False when
    // anything written so far failed; ErrorNumber() tells why.
    bool Finish(bool sync);
    void close() override { Finish(false); }
    int ErrorNumber() const { return errorNumber; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool WriteOut(const char* data, qint64 size);
    bool Fail(int reason);

    int fd;
    WriteCall systemWrite;
    QByteArray buffer;
    int errorNumber = 0;
};
