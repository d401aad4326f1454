#include "platform/Application.h"

#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QThread>
#include <QTranslator>
#include <QWidget>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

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
    bool result = false;
    Guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

void Application::ShowException(const std::exception* e)
{
    const QString text = e ? QString::fromUtf8(e->what()) : QString();
    Dialogs::MessageBox(activeWindow(), text, applicationName(), Dialogs::Ok, Dialogs::Error);
}

namespace {
// A signal handler may do next to nothing: it writes one byte, and the event loop does the rest.
int signalSockets[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

TerminationSignals::TerminationSignals(QWidget* window) : QObject(window), window(window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::Close);
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm);
    sigaction(SIGINT, &action, &previousInt);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier)
        return;
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    delete notifier;
    for (int& socket : signalSockets) {
        ::close(socket);
        socket = -1;
    }
}

void TerminationSignals::Close()
{
    char bytes[16];
    [[maybe_unused]] const ssize_t read = ::read(signalSockets[0], bytes, sizeof bytes);
    if (!window)
        return;
    // A close event rather than close(): a window hidden in the tray would be closed without one,
    // and its closing steps would not run.
    QCloseEvent event;
    QCoreApplication::sendEvent(window, &event);
    if (!event.isAccepted())
        return;
    window->hide();
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::quit();
}
