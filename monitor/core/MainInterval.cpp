/*
 * Turns an interval code into seconds through the shared encoding helper.
 */
#include "protocol/Encodings.h"
#include "monitor/core/main.h"

int TFormMain::IntervalSeconds(unsigned char code)
{
    return IntervalCodeSeconds(code);
}
