#include "Encodings.h"
#include "main.h"

int TFormMain::IntervalSeconds(unsigned char code)
{
    return IntervalCodeSeconds(code);
}
