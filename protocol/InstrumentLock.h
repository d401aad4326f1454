#pragma once
// Every program that talks to an instrument takes turns with the others: hidraw hands each reply to
// every open handle, so a request of another program between our request and our reply would give us
// its reply. The turn is an flock on the instrument's device node itself, as serial terminal programs
// lock their tty: every process that can reach the instrument can open the node, whatever its
// environment or user, and nobody without access to the instrument can take it. What the programs must
// agree on about replies still on their way lives in a small state file beside, best effort.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct SharedReplies
{
    // Replies the instrument still owes to exchanges that gave up waiting, until `owedUntilMs` on the
    // steady clock, which every process shares.
    int owed = 0;
    std::int64_t owedUntilMs = 0;
    // Replies read off by any handle so far: each one also waits as a copy on every other open handle.
    std::uint64_t consumed = 0;
    // The process that opened a write session at the instrument and has not closed it yet, 0 for none.
    std::int64_t sessionPid = 0;
};

class InstrumentLock
{
public:
    explicit InstrumentLock(const QByteArray& devicePath);
    ~InstrumentLock();
    InstrumentLock(const InstrumentLock&) = delete;
    InstrumentLock& operator=(const InstrumentLock&) = delete;

    // The state file: in /tmp, which every process of the machine shares, unless a test chose another
    // folder.
    static QString StateFileFor(const QByteArray& devicePath);
    static void SetStateDirectoryForTest(const QString& folder); // empty: back to the default

    enum class Turn {
        Had,
        Busy,          // another process holds the instrument
        Uncoordinated, // the device node cannot be locked: the turn counts as had, but guards nothing
    };
    Turn TryAcquire();
    void Release();
    bool Held() const { return held; }

    // The way in to the turn: a program waits for the turn holding it, and a program that had the turn
    // passes it again before its next turn, so that a program between exchanges lets a waiting one in
    // instead of taking turn after turn. It is the state file's own lock; without a shared state file
    // there is no way in to keep, and it is always had.
    bool TryEnterGate();
    void LeaveGate();

    // Without a shared state file, what it would carry stays in this object.
    SharedReplies Read() const;
    void Write(const SharedReplies& replies);

private:
    int deviceFd = -1;
    int stateFd = -1;
    bool held = false;
    bool inGate = false;
    SharedReplies local;
};
