#include "monitor/MonitorForms.h"
#include "monitor/core/main.h"
#include "platform/Application.h"
#include "platform/FileSizeSignal.h"

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    Application app(argc, argv);
    // An exception while the windows are made would otherwise end the program without a word.
    const bool started = Application::Guarded([] {
        CreateMonitorForms();
        new TerminationSignals(FormMain);
        FormMain->show();
    });
    const int result = started ? app.exec() : 1;
    DestroyMonitorForms();
    return result;
}
