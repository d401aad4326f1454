#pragma once
// One running copy per user: a lock file in the runtime directory, released by the kernel on exit.
#include <QString>

class SingleInstance
{
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    bool AlreadyRunning() const { return !owner; }

private:
    int fd = -1;
    bool owner = false;
};
