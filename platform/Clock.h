#pragma once
// Wall clock, tick count and waits, replaceable so tests run the program's pauses in microseconds.
#include <QDateTime>
#include <cstdint>
#include <functional>

namespace Clock {
QDateTime Now();
std::int64_t TickMs();      // monotonic milliseconds
void Sleep(int ms);         // holds the thread, as the instrument link expects

// Test seams: a fixed or scripted clock, and a sleeper that only advances the fake tick count.
void SetNow(std::function<QDateTime()> now);   // empty function restores the system clock
void SetFake(bool fake);                       // fake: Sleep advances TickMs without waiting
}
