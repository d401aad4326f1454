#pragma once
// The memory erase runs on a timer: the first tick shows the wait, the second sends the erase, and
// the instrument needs the ticks after it, a second each, before its memory is usable again.
enum class EraseAction { Begin, Send, Wait, Finish };

constexpr int EraseFirstIntervalMs = 100;
constexpr int EraseWaitIntervalMs = 1000;
constexpr int EraseLastTick = 29;

// What the tick with this number (1 for the first) does.
EraseAction EraseActionAt(int tick);
