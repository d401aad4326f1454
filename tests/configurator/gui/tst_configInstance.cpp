// Two processes and the lock: a second start asks; No ends it with exit code 1, Yes runs beside the
// first and holds the lock too, so a later start still asks after the first has ended.
#include "platform/SingleInstance.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// The doubled backslash keeps a literal backslash and n in the expected text, so the question is a
// single output line.
const QString question = QStringLiteral("asked: Duplicate instance: The program is already running.\\nDo you "
                                        "want to run another instance of the program ?");

// Runs the helper program in its own process, with XDG_RUNTIME_DIR pointing at the test's
// directory so that every start in one test keeps its lock there, and with the offscreen platform
// so no display is needed.
class Start
{
public:
    Start(const QString& runtimeDir, const QString& answer)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ZEF_INSTANCE_HELPER), {answer});
    }
    ~Start() { End(); }

    // What it printed up to "running", or everything it printed before it ended.
    QStringList Output()
    {
        // The question itself says "already running": only a line of its own means the start went on.
        auto wentOn = [this] { return text.split(QLatin1Char('\n')).contains(QLatin1String("running")); };
        // Takes what is already printed, then waits up to 10 s at a time for more, until a
        // "running" line appears or the process ends.
        text += QString::fromUtf8(process.readAllStandardOutput());
        while (!wentOn() && process.state() != QProcess::NotRunning && process.waitForReadyRead(10000))
            text += QString::fromUtf8(process.readAllStandardOutput());
        // A start that went on keeps running, so there is nothing to wait for; otherwise the
        // process gets 10 s to end and print the rest.
        process.waitForFinished(wentOn() ? 0 : 10000);
        text += QString::fromUtf8(process.readAllStandardOutput());
        // SkipEmptyParts drops the empty piece after the final newline.
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int ExitCode()
    {
        process.waitForFinished(10000);
        return process.exitCode();
    }
    void End()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        // Closes the helper's standard input and waits; the check of exit code 0 after first.End()
        // shows that the helper ends on this.
        process.closeWriteChannel();
        process.waitForFinished(10000);
    }

    QProcess process;
    QString text;
};
} // namespace

class TestConfiguratorInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartAsks()
    {
        QTemporaryDir runtime;
        Start first(runtime.path(), QStringLiteral("-"));
        // Nothing holds the lock yet, so the first start is not asked.
        QCOMPARE(first.Output(), QStringList{QStringLiteral("running")});

        Start refused(runtime.path(), QStringLiteral("no"));
        QCOMPARE(refused.Output(), QStringList{question});
        QCOMPARE(refused.ExitCode(), 1);

        Start second(runtime.path(), QStringLiteral("yes"));
        // Answering yes, the second start runs beside the first and takes the lock as well.
        QCOMPARE(second.Output(), (QStringList{question, QStringLiteral("running")}));

        first.End();
        QCOMPARE(first.ExitCode(), 0);
        // The first start has ended, but the second still holds the lock, so this start is asked
        // and refuses.
        Start third(runtime.path(), QStringLiteral("no"));
        QCOMPARE(third.Output(), QStringList{question});
        QCOMPARE(third.ExitCode(), 1);

        second.End();
        // With both ended no lock is held, so the answer "no" is never needed.
        Start alone(runtime.path(), QStringLiteral("no"));
        QCOMPARE(alone.Output(), QStringList{QStringLiteral("running")});
    }

    void lockFileLivesInTheRuntimeDirectory()
    {
        QTemporaryDir runtime;
        // Sets the variable in this process, which LockPath reads.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        QCOMPARE(SingleInstance::LockPath(QStringLiteral("Pogoda_nastroika")),
                 runtime.filePath(QStringLiteral("Pogoda_nastroika.lock")));
        {
            SingleInstance first(QStringLiteral("Pogoda_nastroika"));
            QVERIFY(!first.AlreadyRunning());
            SingleInstance second(QStringLiteral("Pogoda_nastroika"));
            // A second holder in the same process sees the first one's lock.
            QVERIFY(second.AlreadyRunning());
        }
        // Both holders went out of scope above, which releases the lock.
        SingleInstance afterwards(QStringLiteral("Pogoda_nastroika"));
        QVERIFY(!afterwards.AlreadyRunning());
    }
};

QTEST_MAIN(TestConfiguratorInstance)
#include "tst_configInstance.moc"
