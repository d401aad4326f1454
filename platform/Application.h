#pragma once
// The application object: an exception that escapes an event handler is shown in a message
// box and the program keeps running, as users of the instrument software expect. Qt's own
// dialogs (files, colours, fonts, printing, message box buttons) speak the system's language.
#include <QApplication>

class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows the exception's text; a thrown object that is no std::exception shows an empty message.
    static void ShowException(const std::exception* e);
};
