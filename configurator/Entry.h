#pragma once
// The configurator's entry: one copy unless the user asks for another, the application, its windows.
#include <QString>
#include <functional>

inline const QString InstanceLockName = QStringLiteral("Pogoda_nastroika");

// Runs `run` and returns its result, unless another copy holds the lock named `lockName` and the user
// answers No to starting a second one: then 1. A copy that goes on holds the lock until it ends.
int RunSingleInstance(const QString& lockName, const std::function<int()>& run);

// The program: returns the process exit code.
int WinMain(int argc, char** argv);
