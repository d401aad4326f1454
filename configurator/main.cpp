/*
 * Ignores the file-size signal, then runs the configurator through WinMain.
 */
#include "configurator/Entry.h"
#include "platform/FileSizeSignal.h"

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    return WinMain(argc, argv);
}
