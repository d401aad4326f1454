#pragma once
// The application object: an exception that escapes an event handler is shown in a message
// box and the program keeps running, as users of the instrument software expect. Qt's own
// dialogs (files, colours, fonts, printing, message box buttons) speak the system's language.
#include <QApplication>
#include <QPointer>
#include <exception>
#include <signal.h>

class QSocketNotifier;

class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows the exception's text; a thrown object that is no std::exception shows an empty message.
    static void ShowException(const std::exception* e);
    // Runs the step; an exception it throws is shown as above. False when one was thrown.
    template <typename Step> static bool Guarded(Step&& step)
    {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            ShowException(&e);
        } catch (...) {
            ShowException(nullptr);
        }
        return false;
    }
};

// SIGTERM (a session logout, kill) and SIGINT (Ctrl+C) close the window as its close button does,
// so its closing steps run, and then end the running event loop. The window owns this object; the
// signals get their earlier handling back when it goes.
class TerminationSignals : public QObject
{
public:
    explicit TerminationSignals(QWidget* window);
    ~TerminationSignals() override;

private:
    void Close();

    QPointer<QWidget> window;
    QSocketNotifier* notifier = nullptr;
    struct sigaction previousTerm = {};
    struct sigaction previousInt = {};
};
