// The small widget-side services: exception display, dropped files, tray, hot keys, key filters, the
// save dialog.
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FileDrop.h"
#include "platform/FontDialog.h"
#include "platform/GlobalHotKeys.h"
#include "platform/KeyFilters.h"
#include "platform/TrayIcon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {
// Object whose handler for QEvent::User throws out of event(), so the tests can see what happens
// to an exception that leaves an event handler; every other event type goes to QObject as usual.
class Thrower : public QObject
{
public:
    // Picks what the next User event throws: true gives a std::runtime_error with a message, false
    // gives an int, which carries no text.
    bool throwStd = true;
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (throwStd)
            throw std::runtime_error("Unable to write to /tmp/x.dip");
        throw 42;
    }
};

// The save dialog as it runs for real, driven from inside its own loop as a user would drive it.
std::optional<QString> RunSaveDialog(const QString& filter, const QString& name, int& filterIndex,
                                     const std::function<void(QFileDialog&)>& drive)
{
    // Test mode is switched off so that the real QFileDialog opens; init() switches it back on
    // before the next test.
    Dialogs::SetTestMode(false);
    // A zero-delay timer fires only once the dialog's own modal loop is running, so drive acts on
    // the dialog while it is shown; drive is captured by reference, which holds because
    // GetSaveFileName returns only after that loop ends.
    QTimer::singleShot(0, [&drive] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // On failure QVERIFY returns only from this lambda, not from the test function.
        QVERIFY(dialog);
        drive(*dialog);
        // If drive left the dialog open, rejecting it ends the modal loop so that GetSaveFileName
        // returns.
        if (dialog->isVisible())
            dialog->reject();
    });
    // filterIndex is passed by reference, so the caller reads back the type picked in the dialog.
    return Dialogs::GetSaveFileName(nullptr, filter, name, filterIndex);
}

// Text and pattern alternate, separated by "|", giving four types; the tests number them from 1,
// so 1 is the bitmap and 4 the text type.
const QString saveFilter = QStringLiteral("*.bmp|*.bmp|*.jpg|*.jpg|*.xlsx|*.xlsx|*.csv|*.csv");

// Returns a new QMimeData the caller owns; the tests keep it in a unique_ptr or on the stack,
// because the drag events are only given a pointer to it.
QMimeData* Urls(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}
} // namespace

class TestPlatformWidgets : public QObject
{
    Q_OBJECT
private slots:
    // Every test starts in test mode, under which the messages shown are read back through
    // Dialogs::ShownMessages.
    void init() { Dialogs::SetTestMode(true); }
    void cleanup() { Dialogs::SetTestMode(false); }

    // Both sendEvent calls return false: the exception is caught before it reaches the caller, and
    // the event counts as not handled. The posted event then checks the same through the event
    // loop. One message is expected per throw.
    void exceptionFromAHandlerIsShownAndTheLoopGoesOn()
    {
        Thrower thrower;
        QEvent first(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&thrower, &first), false);
        thrower.throwStd = false;
        QEvent second(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&thrower, &second), false);
        // This event goes through the event loop in processEvents rather than a direct send, and
        // it still only adds a message.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        // Each message is the application name set in main, then ": ", then the exception's text;
        // an int has no text, so only the prefix remains.
        QCOMPARE(Dialogs::ShownMessages(),
                 QStringList({"zef-test: Unable to write to /tmp/x.dip", "zef-test: ", "zef-test: "}));
    }

    // The tests run with LANG=ru_RU.UTF-8, as the monitor's users do.
    void qtDialogsSpeakTheSystemLanguage()
    {
        // The locale comes from the environment the tests run in, not from anything set in this
        // file.
        QCOMPARE(QLocale::system().language(), QLocale::Russian);
        QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
        // These texts come from Qt's own translations, so the check passes only when Qt's Russian
        // translations are in effect.
        QCOMPARE(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(QFileDialog::tr("Look in:"), QStringLiteral("Перейти к:"));
    }

    void exceptionWhileTheWindowsAreMadeIsShown()
    {
        // Guarded returns true when the function returns normally and false when it throws; each
        // throw adds one message, the same way an event-handler exception does.
        QVERIFY(Application::Guarded([] {}));
        QVERIFY(!Application::Guarded([] { throw std::runtime_error("Окно не создано"); }));
        QVERIFY(!Application::Guarded([] { throw 42; }));
        QCOMPARE(Dialogs::ShownMessages(), QStringList({"zef-test: Окно не создано", "zef-test: "}));
    }

    void dropGivesLocalPathsInOrder()
    {
        QWidget window;
        // The window owns the FileDrop through the parent; creating it turns on drops for the
        // window, as the next check shows.
        auto* drop = new FileDrop(&window);
        QVERIFY(window.acceptDrops());
        QSignalSpy dropped(drop, &FileDrop::FilesDropped);
        // Two local files with a web link between them; the expected list keeps only the local
        // paths, in the given order, and the Cyrillic name with a blank comes through unchanged.
        std::unique_ptr<QMimeData> data(
            Urls({QUrl::fromLocalFile("/media/u/ZEF/DATA.LOG"), QUrl("https://example.org/data.log"),
                  QUrl::fromLocalFile("/tmp/Журнал data.log")}));
        // Qt delivers a drop only after the drag-enter is accepted, so the enter is checked too,
        // although both events are sent by hand here.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &event);
        // A single signal carries the whole drop as one QStringList.
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped[0][0].toStringList(),
                 QStringList({"/media/u/ZEF/DATA.LOG", "/tmp/Журнал data.log"}));
    }

    void dropWithoutLocalFilesIsRefused()
    {
        QWidget window;
        auto* drop = new FileDrop(&window);
        QSignalSpy dropped(drop, &FileDrop::FilesDropped);
        std::unique_ptr<QMimeData> links(Urls({QUrl("https://example.org/data.log")}));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, links.get(), Qt::LeftButton, {});
        // Ignoring the event first makes the check after the send depend only on what FileDrop
        // did, not on the event's starting state.
        enter.ignore();
        QCoreApplication::sendEvent(&window, &enter);
        QVERIFY(!enter.isAccepted());
        // Plain text is refused even when it reads like a local path: only file URLs count.
        QMimeData text;
        text.setText("/tmp/data.log");
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &event);
        QCOMPARE(dropped.size(), 0);
    }

    // The offscreen desktop has no tray: the window must stay reachable through the task bar.
    void withoutATrayTheWindowIsMinimisedNotHidden()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TrayIcon tray(&window);
        tray.SetHint("23,5 °С 45,2 %");
        QCOMPARE(tray.Hint(), QString("23,5 °С 45,2 %"));
        // No override is set here, so Available gives the platform's own answer, and the offscreen
        // platform has no tray.
        QVERIFY(!TrayIcon::Available());
        // Without a tray, hiding falls back to minimising, so the window stays visible.
        tray.HideWindowToTray();
        QVERIFY(window.isVisible());
        QVERIFY(window.isMinimized());
        tray.RestoreWindow();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        // The tray icon is never shown when there is no tray.
        QVERIFY(!tray.Visible());
    }

    // "_" once without a tray, the window brought back by the window manager, then "_" with a
    // tray: a click on the tray icon must bring the window back normal and in front.
    void trayRestoresNormalAfterAnEarlierMinimise()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TrayIcon tray(&window);
        // The override makes Available report no tray, so this first hide only minimises.
        TrayIcon::SetAvailableOverride(false);
        tray.HideWindowToTray();
        QVERIFY(window.isMinimized());
        // Clearing the state stands in for the window manager bringing the window back.
        window.setWindowState(Qt::WindowNoState);

        // Now a tray is reported, so the next hide really hides the window and shows the icon.
        TrayIcon::SetAvailableOverride(true);
        tray.HideWindowToTray();
        QVERIFY(!window.isVisible());
        QVERIFY(tray.Visible());
        // X11 keeps the minimised start state on the native window: none may outlive the hiding.
        QVERIFY(!window.windowHandle() || !window.windowHandle()->handle());

        tray.RestoreWindow();
        // nullopt hands Available back to the platform for the tests that follow.
        TrayIcon::SetAvailableOverride(std::nullopt);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.isVisible());
        // Only the minimised bit is masked, so other state bits such as active are allowed.
        QCOMPARE(window.windowState() & Qt::WindowMinimized, Qt::WindowStates());
        QVERIFY(!tray.Visible());
    }

    void hotKeysAreInertOffscreenButTriggerFires()
    {
        GlobalHotKeys keys;
        QSignalSpy activated(&keys, &GlobalHotKeys::Activated);
        // Offscreen, no global key can be taken, so Register returns false.
        QVERIFY(!keys.Register(15, Qt::ControlModifier | Qt::AltModifier, Qt::Key_F12));
        // Trigger emits Activated with the id it is given, here 14 rather than the registered 15,
        // so the id is passed through and not looked up.
        keys.Trigger(14);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated[0][0].toInt(), 14);
        // Unregistering a key that failed to register, then all keys, must not disturb anything.
        keys.Unregister(15);
        keys.UnregisterAll();
    }

    void keyFiltersOnALineEdit_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("caret"); // -1: at the end
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Filters travel as int because the table column is int; the test casts them back.
        const int ip = int(KeyFilters::Filter::Ip);
        const int signedDecimal = int(KeyFilters::Filter::SignedDecimal);
        const int unsignedDecimal = int(KeyFilters::Filter::UnsignedDecimal);
        const int digits = int(KeyFilters::Filter::Digits);
        // Reading "-1-,5.": the minus and the 1 are taken, the second minus is refused, the comma
        // and the 5 are taken, and the point is refused because a separator is already there.
        QTest::addRow("signed: minus twice, both points") << signedDecimal << "" << -1 << "-1-,5."
                                                          << "-1,5";
        // Only a second minus is refused; a first one is taken wherever the caret is, even after
        // digits.
        QTest::addRow("signed: minus after digits") << signedDecimal << "12" << -1 << "-"
                                                    << "12-";
        // The point is written as the comma; the comma typed next is refused since one exists, the
        // 7 is taken, and the letter and the minus are refused.
        QTest::addRow("unsigned: point becomes comma once") << unsignedDecimal << "8888" << -1 << ".,7a-"
                                                            << "8888,7";
        QTest::addRow("digits: only digits") << digits << "" << -1 << "1.2-3e"
                                             << "123";
        // A dot is added after every third digit of a part, so "001" keeps its zeros and the tenth
        // digit starts the fourth part.
        QTest::addRow("ip: automatic dots") << ip << "" << -1 << "1921680013"
                                            << "192.168.001.3";
        // A dot typed by hand ends the part after one digit: "1" then "." gives "192.168.1."
        // before the 3.
        QTest::addRow("ip: dot typed by hand") << ip << "" << -1 << "1921681.3"
                                               << "192.168.1.3";
        // The fourth part already has three digits and a fifth part is not allowed, so both keys
        // are refused.
        QTest::addRow("ip: complete address takes nothing at the end") << ip << "192.168.1.100" << -1 << "1."
                                                                       << "192.168.1.100";
        // The caret at 2 is inside "10", and "104" still has three digits, so the 4 goes where the
        // caret is.
        QTest::addRow("ip: edit inside a complete address") << ip << "10.1.1.123" << 2 << "4"
                                                            << "104.1.1.123";
        // The first part is already full, so the 5 goes to a new part at the end with an automatic
        // dot, not to the caret.
        QTest::addRow("ip: caret at start still appends") << ip << "192" << 0 << "5"
                                                          << "192.5";
    }

    void keyFiltersOnALineEdit()
    {
        QFETCH(int, filter);
        QFETCH(QString, initial);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit edit;
        // ',' is the separator the filters write, which is why the rows expect a comma where a
        // point was typed.
        KeyFilters::Install(&edit, KeyFilters::Filter(filter), QLatin1Char(','));
        edit.setText(initial);
        // The caret value -1 maps to the end of the initial text.
        edit.setCursorPosition(caret < 0 ? int(initial.size()) : caret);
        // Each character arrives as its own key press, so the filter judges each one against the
        // text left by the ones before it.
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), expected);
    }

    // A typed character replaces the selection, and each filter judges it against what the selection
    // leaves: a number or an address typed over a whole field arrives as typed.
    void keyFiltersReplaceASelection_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const int ip = int(KeyFilters::Filter::Ip);
        const int signedDecimal = int(KeyFilters::Filter::SignedDecimal);
        const int unsignedDecimal = int(KeyFilters::Filter::UnsignedDecimal);
        const int decimal = int(KeyFilters::Filter::Decimal);
        const int digits = int(KeyFilters::Filter::Digits);
        // The selection is removed first, so the minus lands at the start of an empty field and is
        // taken.
        QTest::addRow("signed: a negative number over a whole one")
            << signedDecimal << "-29,5" << 0 << 5 << "-20"
            << "-20";
        // The point is written as the comma.
        QTest::addRow("signed: a fraction over a whole number") << signedDecimal << "-29,5" << 0 << 5 << "1.5"
                                                                << "1,5";
        // The selected minus is replaced by the typed one, so the text comes back unchanged.
        QTest::addRow("signed: minus over the minus sign") << signedDecimal << "-29,5" << 0 << 1 << "-"
                                                           << "-29,5";
        // Selecting "29" leaves "-" and ",5" in place, so the typed minus is refused as a second
        // one, and the 3 replaces the selection.
        QTest::addRow("signed: the minus outside the selection stays alone")
            << signedDecimal << "-29,5" << 1 << 2 << "-3"
            << "-3,5";
        // The selection ",7" holds the only comma, so the point is accepted and written as a
        // comma, then the 5 follows.
        QTest::addRow("unsigned: separator over the separator")
            << unsignedDecimal << "8888,7" << 4 << 2 << ".5"
            << "8888,5";
        QTest::addRow("decimal: over a whole field") << decimal << "19,5" << 0 << 4 << "2.5"
                                                     << "2,5";
        QTest::addRow("digits: over a whole field") << digits << "123" << 0 << 3 << "4a5"
                                                    << "45";
        QTest::addRow("ip: over a full address") << ip << "255.255.255.255" << 0 << 15 << "10.0.0.1"
                                                 << "10.0.0.1";
        QTest::addRow("ip: digits only over a full address")
            << ip << "255.255.255.255" << 0 << 15 << "1921680013"
            << "192.168.001.3";
        // From 9, four characters are ".100"; the typed dot replaces them and the 7 becomes the
        // fourth part.
        QTest::addRow("ip: over a dot and the last part") << ip << "192.168.1.100" << 9 << 4 << ".7"
                                                          << "192.168.1.7";
        QTest::addRow("ip: part of a complete address replaced") << ip << "192.168.1.100" << 4 << 3 << "2"
                                                                 << "192.2.1.100";
        // From 10, three characters are "100", the whole last part, and the 7 takes its place.
        QTest::addRow("ip: last part of a complete address replaced")
            << ip << "192.168.1.100" << 10 << 3 << "7"
            << "192.168.1.7";
        // ".16" is selected, leaving "192", whose part is full, so the 5 comes after an automatic
        // dot.
        QTest::addRow("ip: automatic dot after what the selection leaves") << ip << "192.16" << 3 << 3 << "5"
                                                                           << "192.5";
        // The selection is "20", the whole middle part, and the 5 goes into that part rather than
        // to the end.
        QTest::addRow("ip: digit over a middle part goes where it stood")
            << ip << "10.20.300" << 3 << 2 << "5"
            << "10.5.300";
        QTest::addRow("ip: digit over the first part goes where it stood")
            << ip << "10.20.300" << 0 << 2 << "7"
            << "7.20.300";
        // The selection "0.2" would leave "100.3", and a 5 in its place would make "1500", four
        // digits in one part, so the key is refused and the text stays.
        QTest::addRow("ip: a fourth digit in its part is refused") << ip << "10.200.3" << 1 << 3 << "5"
                                                                   << "10.200.3";
        // The selection "20.3" leaves "10.00", and the 5 at the caret makes "500", still three
        // digits.
        QTest::addRow("ip: digit over a selection across a dot") << ip << "10.20.300" << 3 << 4 << "5"
                                                                 << "10.500";
        // The selection "0.2" leaves "10.300", and the dot at position 1 splits the first part
        // into "1" and "0".
        QTest::addRow("ip: dot over a selection across a dot") << ip << "10.20.300" << 1 << 3 << "."
                                                               << "1.0.300";
        // Replacing the "2" by a dot would give five parts, so the key is refused.
        QTest::addRow("ip: a fifth part is refused") << ip << "1.2.3.4" << 2 << 1 << "."
                                                     << "1.2.3.4";
        // Backspace is not judged; it deletes the selection and leaves an empty part between two
        // dots.
        QTest::addRow("ip: backspace over a selection inside") << ip << "10.20.300" << 3 << 2 << "\b"
                                                               << "10..300";
        // The selection ".3" leaves "10.200", whose last part is full, so the 5 comes after an
        // automatic dot.
        QTest::addRow("ip: over a selection to the end, the automatic dot")
            << ip << "10.200.3" << 6 << 2 << "5"
            << "10.200.5";
    }

    void keyFiltersReplaceASelection()
    {
        QFETCH(int, filter);
        QFETCH(QString, initial);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit edit;
        KeyFilters::Install(&edit, KeyFilters::Filter(filter), QLatin1Char(','));
        edit.setText(initial);
        edit.setSelection(selectionStart, selectionLength);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), expected);
    }

    // The typed limit leaves longer text from the program (a name read back) whole.
    void typedLengthLimit()
    {
        QLineEdit edit;
        // The limit applies only to typed characters.
        KeyFilters::LimitTypedLength(&edit, 3);
        QTest::keyClicks(&edit, "12345");
        QCOMPARE(edit.text(), QString("123"));
        // Text set by the program is not cut to the limit.
        edit.setText("abcdef");
        QCOMPARE(edit.text(), QString("abcdef"));
        // Backspace still works while the text is over the limit.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString("abcde"));
        edit.setText("abc");
        edit.setSelection(0, 1);
        // The x replaces the selected "a" and keeps the length at 3; the y would make 4 and is
        // refused.
        QTest::keyClicks(&edit, "xy");
        QCOMPARE(edit.text(), QString("xbc"));
    }

    // Only typed characters are judged: Backspace, shortcuts and the program's own text pass.
    void keyFiltersLeaveEditingKeysAndProgramTextAlone()
    {
        QLineEdit edit;
        KeyFilters::Install(&edit, KeyFilters::Filter::Digits, QLatin1Char(','));
        // setText is not filtered, so letters stay in a digits-only field.
        edit.setText("abc");
        QCOMPARE(edit.text(), QString("abc"));
        edit.setText("123");
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString("12"));
        // Home puts the caret before the "1", so Delete removes it.
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QString("2"));
        // Ctrl+A is a shortcut and passes; it selects all, so the 7 typed next replaces the whole
        // text.
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&edit, "7");
        QCOMPARE(edit.text(), QString("7"));
    }

    // Picking a type keeps a proposed name with dots whole: the dialog must not take ".2026 18-41-37" for
    // an extension. Every row opens on another type and walks the list from its top to the chosen one.
    void saveDialogKeepsANameWithDots_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addRow("bitmap") << 1;
        QTest::addRow("jpeg") << 2;
        QTest::addRow("workbook") << 3;
        QTest::addRow("text") << 4;
    }

    void saveDialogKeepsANameWithDots()
    {
        QFETCH(int, chosen);
        QTemporaryDir dir;
        // After its last dot the name reads "2026 18-41-37", which QFileInfo or the dialog could
        // take for an extension.
        const QString name = dir.filePath(QStringLiteral("#261_1234 14.12.2026 18-41-37"));
        // The dialog opens on a type other than the chosen one, so reaching the chosen type is a
        // real change: row 4 opens on type 3, the others on type 4.
        int filterIndex = chosen == 4 ? 3 : 4;
        QStringList shown;
        // Each step records the name field's text, which is compared with the proposed name
        // afterwards.
        const auto path = RunSaveDialog(saveFilter, name, filterIndex, [&](QFileDialog& dialog) {
            // These object names are those of Qt's own QFileDialog widgets, which exist because
            // test mode is off.
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(types && edit);
            shown << edit->text();
            // Home moves to the first type, which is already a change of type.
            QTest::keyClick(types, Qt::Key_Home);
            shown << edit->text();
            for (int step = 1; step < chosen; ++step) {
                QTest::keyClick(types, Qt::Key_Down);
                shown << edit->text();
            }
            // The list's popup picks the entry already shown again.
            emit types->activated(types->currentIndex());
            shown << edit->text();
            // accept is virtual, so QFileDialog's own accept runs, as it would for the button.
            static_cast<QDialog&>(dialog).accept(); // the "Сохранить" button
        });
        // Every recorded text must equal the proposed name, so no type change appended or replaced
        // an extension.
        for (const QString& text : shown)
            QCOMPARE(text, QFileInfo(name).fileName());
        QCOMPARE(path, std::optional<QString>(name));
        // filterIndex comes back numbered from 1, equal to the chosen row.
        QCOMPARE(filterIndex, chosen);
    }

    // The save commands refuse an existing file themselves, so the dialog asks nothing about one.
    void saveDialogAsksNothingAboutAnExistingFile()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("old.csv"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Set only if a message box is up when the queued timer fires.
        bool asked = false;
        // Type 4 is the CSV type, which matches the existing file.
        int filterIndex = 4;
        const auto path = RunSaveDialog(saveFilter, existing, filterIndex, [&](QFileDialog& dialog) {
            // The timer is queued before accept, so if accept opened a question about the existing
            // file, its modal loop would run this timer and find the box.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = true;
                    box->reject();
                }
            });
            static_cast<QDialog&>(dialog).accept(); // the "Сохранить" button
        });
        QVERIFY(!asked);
        QCOMPARE(path, std::optional<QString>(existing));
    }

    // The font dialog gives back the font it was opened with, the styles ticked and the colour
    // chosen in it (through the colour dialog).
    void fontDialogCarriesStylesAndColour()
    {
        QFont font(QStringLiteral("DejaVu Sans"), 11);
        font.setBold(true);
        // The dialog opens with black as its colour.
        FontDialog dialog(nullptr, font, Qt::black);
        QCOMPARE(dialog.SelectedFont().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(dialog.SelectedFont().pointSize(), 11);
        QVERIFY(dialog.SelectedFont().bold() && !dialog.SelectedFont().underline());
        dialog.Underline->click();
        dialog.Size->setValue(14);
        // In test mode, SetNextColor decides what the next colour dialog returns, without any user
        // input.
        Dialogs::SetNextColor(QColor(0, 128, 0));
        dialog.ColorButton->click();
        QVERIFY(dialog.SelectedFont().underline());
        QCOMPARE(dialog.SelectedFont().pointSize(), 14);
        QCOMPARE(dialog.SelectedColor(), QColor(0, 128, 0));
        // With nullopt the colour dialog returns no colour, and the next check shows the chosen
        // colour stays.
        Dialogs::SetNextColor(std::nullopt);
        dialog.ColorButton->click();
        QCOMPARE(dialog.SelectedColor(), QColor(0, 128, 0));
    }
};

int main(int argc, char** argv)
{
    // Application is used instead of a plain QApplication, and its application name is the prefix
    // of every message the tests compare.
    Application app(argc, argv);
    app.setApplicationName("zef-test");
    TestPlatformWidgets test;
    // qExec runs the private slots in the order they are declared, with init and cleanup around
    // each test.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_widgets.moc"
