#pragma once
// Every program that talks to an instrument takes turns with the others through a lock file named
// after the instrument's device path: hidraw hands each reply to every open handle, so a request of
// another program between our request and our reply would give us its reply. The file also carries
// what the programs must agree on about replies still on their way.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct SharedReplies
{
    // Replies the instrument still owes to exchanges that gave up waiting, until `owedUntilMs` on the
    // steady clock, which every process shares.
    int owed = 0;
    std::int64_t owedUntilMs = 0;
    std::int64_t ownerPid = 0; // the process whose exchange owes them
    // Replies read off by any handle so far: each one also waits as a copy on every other open handle.
    std::uint64_t consumed = 0;
};

class InstrumentLock
{
public:
    explicit InstrumentLock(const QByteArray& devicePath);
    ~InstrumentLock();
    InstrumentLock(const InstrumentLock&) = delete;
    InstrumentLock& operator=(const InstrumentLock&) = delete;

    // $XDG_RUNTIME_DIR, or /tmp without it, unless a test chose another folder.
    static QString FileFor(const QByteArray& devicePath);
    static void SetDirectoryForTest(const QString& folder); // empty: back to the default

    // Without a lock file (no writable folder) nothing can be coordinated: the lock is then always
    // had, and what it carries stays in this object.
    bool TryAcquire();
    void Release();
    bool Held() const { return held; }

    SharedReplies Read() const;
    void Write(const SharedReplies& replies);

private:
    int fd = -1;
    bool held = false;
    SharedReplies local;
};
