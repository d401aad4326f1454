#include "platform/Application.h"

#include "platform/Dialogs.h"

#include <exception>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(&e);
    } catch (...) {
        ShowException(nullptr);
    }
    return false;
}

void Application::ShowException(const std::exception* e)
{
    const QString text = e ? QString::fromUtf8(e->what()) : QString();
    Dialogs::MessageBox(activeWindow(), text, applicationName(), Dialogs::Ok, Dialogs::Error);
}
