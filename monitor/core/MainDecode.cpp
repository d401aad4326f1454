// One log file into the master table, through the log logic.
#include "Encodings.h"
#include "main.h"
#include <QFile>

void TFormMain::DecodeLog(QFile&, bool) {}

int TFormMain::IntervalSeconds(unsigned char code)
{
    return IntervalCodeSeconds(code);
}
