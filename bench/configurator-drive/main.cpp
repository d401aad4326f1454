// configurator-drive STEP...: the configurator's windows, headless, driven step by step (see DriveSteps.h).
// Against the simulated instruments: LD_LIBRARY_PATH=build/simulator ZEF_SIM_SCENARIO=... ZEF_SIM_STATE=...
#include "DriveSteps.h"
#include "configurator/Forms.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include <QTextStream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("ZEF USB Конфигуратор"));
    // Boxes are printed with their step and questions answered by the "answer" step.
    Dialogs::SetTestMode(true);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: configurator-drive STEP... (scan, select N, open NAME, click NAME, timed NAME, set "
               "NAME "
               "TEXT, get NAME, messages, answer yes|no, close, wait SECONDS, at SECONDS, held SECONDS)\n"
               "  select N works with a window open: the window stays with its own instrument.\n"
               "  timed NAME presses like click and prints how long the press held the program.\n"
               "  An instrument of the scenario turns silent at muteAfterMs after the start "
               "(tests/simulator/README.md).\n";
        return 2;
    }
    CreateConfiguratorForms();
    const int result = RunDriveSteps(app.arguments().mid(1), out);
    DestroyConfiguratorForms();
    return result;
}
