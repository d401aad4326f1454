#include "configurator/EraseSequence.h"

// Ticks 1 and 2 begin and send, 3 to 28 wait, 29 onward finish.
EraseAction EraseActionAt(int tick)
{
    if (tick >= EraseLastTick)
        return EraseAction::Finish;
    if (tick == 1)
        return EraseAction::Begin;
    if (tick == 2)
        return EraseAction::Send;
    return EraseAction::Wait;
}
