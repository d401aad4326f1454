// configurator_instance_helper yes|no|-: starts as the configurator does, behind its lock and
// question, answering the question (if asked) as told. It prints the question it was asked, then
// "running" once it goes on, and runs until its standard input closes.
#include "configurator/Entry.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    Application app(argc, argv);
    Dialogs::SetTestMode(true);
    const QString answer = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (answer == QLatin1String("yes") || answer == QLatin1String("no"))
        Dialogs::SetNextAnswer(answer == QLatin1String("yes") ? Dialogs::IdYes : Dialogs::IdNo);
    QTextStream out(stdout);
    auto printQuestions = [&out] {
        for (const QString& shown : Dialogs::ShownMessages())
            out << "asked: " << QString(shown).replace(QLatin1Char('\n'), QLatin1String("\\n")) << Qt::endl;
    };
    const int result = RunSingleInstance(InstanceLockName, [&] {
        printQuestions();
        out << "running" << Qt::endl;
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            in.readAll();
        return 0;
    });
    if (result != 0)
        printQuestions();
    return result;
}
