/*
 * Starts the configurator behind a single-instance lock: a second copy runs only if the user
 * agrees. WinMain builds the application, creates every window, shows the main one and runs the
 * event loop, then destroys the windows while the application still exists.
 */
#include "configurator/Entry.h"

#include "configurator/Forms.h"
#include "configurator/Unit1.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"

int RunSingleInstance(const QString& lockName, const std::function<int()>& run)
{
    SingleInstance lock(lockName);
    if (lock.AlreadyRunning()) {
        const int answer = Dialogs::MessageBox(
            nullptr,
            QStringLiteral(
                "The program is already running.\nDo you want to run another instance of the program ?"),
            QStringLiteral("Duplicate instance"), Dialogs::YesNo);
        if (answer == Dialogs::IdNo)
            return 1;
        lock.Hold();
    }
    return run();
}

int WinMain(int argc, char** argv)
{
    Application app(argc, argv);
    return RunSingleInstance(InstanceLockName, [&app] {
        Application::setApplicationName(QStringLiteral("ZEF USB Конфигуратор"));
        CreateConfiguratorForms();
        mainForm1->show();
        const int result = app.exec();
        DestroyConfiguratorForms();
        return result;
    });
}
