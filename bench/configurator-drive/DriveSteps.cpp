/*
 * Interprets the command-line words as a sequence of steps that drive the configurator's forms
 * without a screen, and writes one result line per step. RunDriveSteps looks each word up in the
 * table that Steps builds, takes that step's fixed number of following words as its arguments,
 * runs it, and prints the words, the result and any message boxes shown meanwhile. Steps reach the
 * forms through the mainForm1 global and through ControlFinder's active and open windows. The
 * waiting steps pump the Qt event loop so that timers and scans run. SinceStart is started before
 * the first step, so at and held count from then.
 */
#include "DriveSteps.h"

#include "ControlFinder.h"
#include "configurator/Forms.h"
#include "configurator/Unit1.h"
#include "platform/Dialogs.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <functional>
#include <map>
#include <optional>

namespace {
// The scan step's limit; the failure text divides it by 1000 in integers, so it reads "5 s".
constexpr int ScanWaitMs = 5000;

// A step's outcome: ok false stops the run with exit code 1, and an empty text on success is
// printed as "ok".
struct StepResult
{
    bool ok = true;
    QString text;
};

StepResult Fail(const QString& text)
{
    // The prefix makes every failing step's line read "step args -> error: ...".
    return {false, QStringLiteral("error: ") + text};
}

// Each pass blocks for at most 50 ms waiting for events, so the end can be noticed up to about 50
// ms late, plus the time handlers take. When ms is zero or negative, no pass runs. An empty done
// means the loop waits out the full time.
void RunEventLoopFor(int ms, const std::function<bool()>& done = {})
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

QString WindowName(const QWidget* window)
{
    return QStringLiteral("\"") + window->windowTitle() + QStringLiteral("\"");
}

// A control of the window the user works in, or why there is none.
std::optional<QWidget*> Control(const QString& name, StepResult& failure)
{
    // The window is looked up again on each call, so a window that an earlier step opened is the
    // one searched.
    QWidget* window = ControlFinder::ActiveWindow();
    QWidget* control = ControlFinder::Find(window, name);
    if (!control) {
        failure = Fail(QStringLiteral("no control named %1 in %2").arg(name, WindowName(window)));
        return std::nullopt;
    }
    return control;
}

StepResult Press(QWidget* window, const QString& name)
{
    // qobject_cast yields null both when no control has the name and when the control is not a
    // button, so both cases give the same error.
    auto* button = qobject_cast<QAbstractButton*>(ControlFinder::Find(window, name));
    if (!button)
        return Fail(QStringLiteral("no button named %1 in %2").arg(name, WindowName(window)));
    // click() on a disabled button does nothing, so the step fails here rather than reporting a
    // press that never happened.
    if (!button->isEnabled())
        return Fail(QStringLiteral("%1 is disabled").arg(name));
    // click() emits its signals synchronously, so the button's handler has finished by the time
    // this returns.
    button->click();
    return {};
}

// The press as `click`, with how long its handler held the program, on the real clock.
StepResult Timed(const QString& name)
{
    QElapsedTimer held;
    held.start();
    // The clock spans the whole press, including the handler that click runs before returning.
    StepResult result = Press(ControlFinder::ActiveWindow(), name);
    if (result.ok)
        result.text = QStringLiteral("%1 ms").arg(held.elapsed());
    return result;
}

StepResult Scan()
{
    // A scan after this step began must confirm the selection: a choice in the device box is not one yet.
    const int before = mainForm1->scanCount;
    // before is captured by value, so only scans counted after this point can satisfy the step.
    auto selected = [before] {
        return mainForm1->scanCount > before && mainForm1->lastScan == DeviceSelection::Outcome::Found;
    };
    RunEventLoopFor(ScanWaitMs, selected);
    // The check is repeated because the loop may have ended by timeout rather than by the
    // condition.
    if (!selected())
        return Fail(QStringLiteral("no instrument selected within %1 s").arg(ScanWaitMs / 1000));
    return {true, mainForm1->ComboBoxDevices->currentText()};
}

StepResult Select(const QString& item)
{
    bool number = false;
    const int k = item.toInt(&number);
    QComboBox* box = mainForm1->ComboBoxDevices;
    // The item is a 0-based index: with 5 items, "2" chooses the third, while "5", "-1" and "x"
    // fail.
    if (!number || k < 0 || k >= box->count())
        return Fail(QStringLiteral("the device box has no item %1 (%2 items)").arg(item).arg(box->count()));
    box->setCurrentIndex(k);
    // The form's change handler is called within this step, so its effects are done before the
    // result line is printed.
    mainForm1->ComboBoxDevicesChange();
    return {true, box->currentText()};
}

StepResult Open(const QString& name)
{
    // Only one window may be open at a time; the step refuses while one is open.
    if (ControlFinder::OpenWindow())
        return Fail(
            QStringLiteral("%1 is open; close it first").arg(WindowName(ControlFinder::OpenWindow())));
    // The button is looked up on the main form, not on the active window.
    StepResult result = Press(mainForm1, name);
    if (result.ok)
        result.text = WindowName(ControlFinder::ActiveWindow());
    return result;
}

StepResult Close()
{
    QWidget* window = ControlFinder::OpenWindow();
    if (!window)
        return Fail(QStringLiteral("no window is open"));
    // The window can refuse to close; its visibility afterwards tells whether it did, and a
    // refusal is still reported as ok.
    window->close();
    return {true,
            window->isVisible() ? QStringLiteral("ignored: an operation runs") : QStringLiteral("closed")};
}

StepResult Messages()
{
    QWidget* window = ControlFinder::OpenWindow();
    // The open window's message list is used when a window is open, otherwise the main form's.
    QWidget* list = ControlFinder::Find(window ? window : mainForm1, QStringLiteral("ListBox1"));
    const QString lines = ControlFinder::Describe(list);
    return {true, lines.isEmpty() ? QStringLiteral("(none)") : lines};
}

StepResult Answer(const QString& answer)
{
    // Only the exact lowercase words are accepted.
    if (answer != QLatin1String("yes") && answer != QLatin1String("no"))
        return Fail(QStringLiteral("answer takes yes or no"));
    // The answer is stored for the next question box; nothing is shown by this step.
    Dialogs::SetNextAnswer(answer == QLatin1String("yes") ? Dialogs::IdYes : Dialogs::IdNo);
    return {};
}

// The program's clock: from its start, which is when the simulated instruments' times count from too.
QElapsedTimer& SinceStart()
{
    // The static is initialised on the first call, and RunDriveSteps makes that call before any
    // step.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started;
}

StepResult At(const QString& seconds)
{
    bool number = false;
    const double s = seconds.toDouble(&number);
    if (!number || s < 0)
        return Fail(QStringLiteral("at takes a number of seconds"));
    // The wait is the target minus the time already passed: "at 2.5" after 1200 ms waits 1300 ms.
    // A target already past gives a negative wait and returns at once.
    RunEventLoopFor(int(s * 1000 - SinceStart().elapsed()));
    // The printed time is the actual one, which can exceed the target by up to one pass.
    return {true, QStringLiteral("%1 s").arg(double(SinceStart().elapsed()) / 1000, 0, 'f', 3)};
}

// Runs the event loop as wait does, and prints the longest time one pass of it held the program (a
// scan, a timer) with when it began.
StepResult Held(const QString& seconds)
{
    bool number = false;
    const double s = seconds.toDouble(&number);
    if (!number || s < 0)
        return Fail(QStringLiteral("held takes a number of seconds"));
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 longest = 0, longestAt = 0;
    // A pass that only waited for events returns within its 50 ms; one that ran a scan took that long.
    while (elapsed.elapsed() < qint64(s * 1000)) {
        // The pass's start is taken on the program clock, so the printed start matches the times
        // of the at step.
        const qint64 before = SinceStart().elapsed();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Only a strictly longer pass replaces the record, so among equal passes the first is
        // kept. A pass begun at 1.2 s that took 800 ms prints "longest 800 ms from 1.200 s". With
        // 0 seconds, no pass runs and the result is "longest 0 ms from 0.000 s".
        if (SinceStart().elapsed() - before > longest)
            longest = SinceStart().elapsed() - before, longestAt = before;
    }
    return {true, QStringLiteral("longest %1 ms from %2 s").arg(longest).arg(double(longestAt) / 1000, 0, 'f', 3)};
}

StepResult Wait(const QString& seconds)
{
    bool number = false;
    const double s = seconds.toDouble(&number);
    if (!number || s < 0)
        return Fail(QStringLiteral("wait takes a number of seconds"));
    // Fractions of a millisecond are truncated.
    RunEventLoopFor(int(s * 1000));
    return {};
}

struct StepKind
{
    // The exact number of following words that the step consumes; run is only called with that
    // many, so a[0] and a[1] are in range.
    int arguments;
    std::function<StepResult(const QStringList&)> run;
};

const std::map<QString, StepKind>& Steps()
{
    // The table is built once; keys must match the step word exactly.
    static const std::map<QString, StepKind> steps = {
        {QStringLiteral("scan"), {0, [](const QStringList&) { return Scan(); }}},
        {QStringLiteral("select"), {1, [](const QStringList& a) { return Select(a[0]); }}},
        {QStringLiteral("open"), {1, [](const QStringList& a) { return Open(a[0]); }}},
        {QStringLiteral("click"),
         {1, [](const QStringList& a) { return Press(ControlFinder::ActiveWindow(), a[0]); }}},
        {QStringLiteral("timed"), {1, [](const QStringList& a) { return Timed(a[0]); }}},
        {QStringLiteral("set"),
         {2,
          [](const QStringList& a) {
              StepResult failure;
              const auto control = Control(a[0], failure);
              if (!control)
                  return failure;
              // An empty text from Set means success; anything else is the error message.
              const QString error = ControlFinder::Set(*control, a[1]);
              return error.isEmpty() ? StepResult{} : Fail(error);
          }}},
        {QStringLiteral("get"),
         {1,
          [](const QStringList& a) {
              StepResult failure;
              const auto control = Control(a[0], failure);
              return control ? StepResult{true, ControlFinder::Describe(*control)} : failure;
          }}},
        {QStringLiteral("messages"), {0, [](const QStringList&) { return Messages(); }}},
        {QStringLiteral("answer"), {1, [](const QStringList& a) { return Answer(a[0]); }}},
        {QStringLiteral("close"), {0, [](const QStringList&) { return Close(); }}},
        {QStringLiteral("wait"), {1, [](const QStringList& a) { return Wait(a[0]); }}},
        {QStringLiteral("at"), {1, [](const QStringList& a) { return At(a[0]); }}},
        {QStringLiteral("held"), {1, [](const QStringList& a) { return Held(a[0]); }}},
    };
    return steps;
}
} // namespace

int RunDriveSteps(const QStringList& arguments, QTextStream& out)
{
    // This starts the program clock before any step runs.
    SinceStart();
    for (qsizetype i = 0; i < arguments.size();) {
        const auto step = Steps().find(arguments[i]);
        // An unknown word ends the run before anything after it runs.
        if (step == Steps().end()) {
            out << arguments[i]
                << " -> error: unknown step (scan, select, open, click, timed, set, get, messages, "
                   "answer, close, wait, at, held)\n";
            return 1;
        }
        const int count = step->second.arguments;
        // Fewer than count words remain: ["select"] has i 0 and count 1, and 1 >= 1 fails.
        // Argument words are taken verbatim, so a step name in an argument position is consumed as
        // an argument.
        if (i + count >= arguments.size()) {
            out << arguments.mid(i).join(QLatin1Char(' ')) << " -> error: " << arguments[i] << " takes "
                << count << (count == 1 ? " argument\n" : " arguments\n");
            return 1;
        }
        const QStringList stepArguments = arguments.mid(i + 1, count);
        // Clearing the record first makes the boxes listed on this line only those shown during
        // this step.
        Dialogs::ClearShownMessages();
        const StepResult result = step->second.run(stepArguments);
        out << QStringList(arguments.mid(i, count + 1)).join(QLatin1Char(' ')) << " -> "
            << (result.text.isEmpty() && result.ok ? QStringLiteral("ok") : result.text);
        for (const QString& box : Dialogs::ShownMessages())
            out << " [box " << QString(box).replace(QLatin1Char('\n'), QLatin1Char(' ')) << "]";
        // endl flushes, so finished lines appear even if a later step blocks.
        out << Qt::endl;
        // The failing step's line is printed before the run stops.
        if (!result.ok)
            return 1;
        i += count + 1;
    }
    return 0;
}
