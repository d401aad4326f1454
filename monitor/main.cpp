#include "monitor/MonitorForms.h"
#include "monitor/core/main.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    CreateMonitorForms();
    FormMain->show();
    const int result = app.exec();
    DestroyMonitorForms();
    return result;
}
