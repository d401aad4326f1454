// TEMPORARY stand-in so the core branch links on its own: only the interval table. The protocol
// branch owns this file; drop this commit when merging it.
#include "Encodings.h"

const std::int32_t intervalSec[13] = {0, 1, 5, 10, 30, 60, 300, 900, 1800, 3600, 18000, 36000, 86400};

std::int32_t IntervalCodeSeconds(std::uint8_t code)
{
    const int index = code & 0x0F;
    const int multiplier = (code >> 4) == 0 ? 1 : code >> 4;
    return index < 13 ? intervalSec[index] * multiplier : 0;
}
