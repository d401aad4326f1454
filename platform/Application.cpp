#include "platform/Application.h"

#include "platform/Dialogs.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // "qt" gathers the catalogues of every Qt module; a locale without one stays in English.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale::system(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
}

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
