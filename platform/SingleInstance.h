#pragma once
// Whether another copy of a program runs: a lock on a file in the user's runtime directory, which the
// kernel releases when the process ends, however it ends. Every copy that goes on holds the lock, so a
// later start still finds one running after the first copy has ended.
#include <QString>

class SingleInstance
{
public:
    // Opens (or makes) the lock file of `name` and tells whether another copy holds it.
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Another copy held the lock when this object was made.
    bool AlreadyRunning() const { return othersRunning; }
    // Holds the lock beside the other copies, until this object or the process ends. Called at once for
    // the first copy; a later copy calls it once the user has chosen to go on.
    void Hold();

    static QString LockPath(const QString& name);

private:
    int fd = -1;
    bool othersRunning = false;
};
