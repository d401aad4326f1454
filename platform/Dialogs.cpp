/*
 * Every entry point first checks the process-wide seam. With test mode on, it records what would
 * be shown and takes queued answers instead of opening a window; otherwise it builds the Qt
 * dialog. File dialogs go through RunFileDialog, which turns pipe-separated filters into Qt's
 * form, keeps the typed name when the type changes, widens the columns and notes the dialog's
 * frame for ShowWholeBeforeALongJob. SetTestMode wipes every queue and record, so tests queue
 * answers only after turning it on.
 */
#include "platform/Dialogs.h"

#include "platform/DialogsScreen.h"
#include "platform/FontDialog.h"
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeView>
#include <deque>

namespace {
// Each queue is read front first, one entry per call of the matching dialog; a nullopt entry
// stands for a user who cancels.
struct TestSeam
{
    bool on = false;
    std::deque<int> answers;
    std::deque<std::optional<QString>> fileNames;
    std::deque<int> filterIndexes;
    std::deque<std::optional<QString>> printFiles;
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<Dialogs::FontChoice>> fonts;
    QStringList shown;
    Dialogs::SaveRequest lastSave;
};

TestSeam& Seam()
{
    static TestSeam seam;
    return seam;
}

// The swap moves the front value out before pop_front destroys its slot, so a queued QString or
// QFont is not copied.
template <typename T> std::optional<T> TakeNext(std::deque<std::optional<T>>& queue)
{
    if (queue.empty())
        return std::nullopt; // nothing queued: the test's user cancels
    std::optional<T> next;
    next.swap(queue.front());
    queue.pop_front();
    return next;
}

void Record(const QString& text, const QString& caption)
{
    // For example, caption "Save" and text "Done" record "Save: Done", and an empty caption
    // records "Done" alone.
    Seam().shown << (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
}

// Filters may come in the old "Text|*.log|All|*.*" form; Qt wants "Text (*.log);;All (*.*)".
QString QtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Names and patterns are read in pairs, so a trailing name with no pattern is dropped. A ';'
    // inside a pattern becomes a space, so "*.log;*.txt" becomes "(*.log *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

// Qt's own save dialog takes what follows the last dot of the name for its extension and puts the
// extension of a newly picked type in its place: the proposed "#261_1234 14.12.2026 18-41-37" would lose
// its year and time. The commands add the type's extension themselves, so the name stays as it was.
void SelectTypeKeepingName(QFileDialog& dialog, const QString& type)
{
    // Only Qt's own widget dialog has this line edit; without it the type is selected and the name
    // is left to the dialog.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString kept = name ? name->text() : QString();
    dialog.selectNameFilter(type);
    if (name && name->text() != kept)
        name->setText(kept);
}

void KeepNameWhenTheUserPicksAType(QFileDialog& dialog)
{
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // A desktop's own dialog has no such box, and Qt versions that connect it otherwise keep their way.
    if (!types || !QObject::disconnect(types, SIGNAL(activated(int)), &dialog, SLOT(_q_useNameFilter(int))))
        return;
    // This replaces the disconnected Qt slot. The dialog is the context object, so the connection
    // ends with the dialog and the captured reference never outlives it.
    QObject::connect(types, &QComboBox::activated, &dialog,
                     [&dialog, types](int index) { SelectTypeKeepingName(dialog, types->itemText(index)); });
}

// Qt's own file dialog (where the desktop offers none) sizes its columns for English words: the
// Russian type names and dates come out cut. Each column takes the room its contents need.
// filterIndex (1-based, as the forms count) picks the filter shown first and returns the one chosen.
std::optional<QString> RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& start,
                                     const QString& filter, int* filterIndex = nullptr)
{
    const QString qtFilter = QtFilter(filter);
    // These are the same entries the dialog lists, so a 1-based index maps to entries[index - 1]
    // on the way in and indexOf + 1 on the way out.
    const QStringList entries = qtFilter.split(QStringLiteral(";;"));
    QFileDialog dialog(parent, {}, start, qtFilter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptSave) {
        // Both save commands refuse an existing file themselves: a question whose "Да" they then ignore
        // would only mislead.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        KeepNameWhenTheUserPicksAType(dialog);
    }
    // An index outside 1..entries.size() leaves the dialog on its own first filter.
    if (filterIndex && *filterIndex >= 1 && *filterIndex <= entries.size())
        SelectTypeKeepingName(dialog, entries.at(*filterIndex - 1));
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // This grows the dialog to at least 900×500 so the stretched name column and the
        // content-sized columns all fit.
        dialog.resize(dialog.sizeHint().expandedTo(QSize(900, 500)));
    }
    // This must come before exec, because the frame is found when the dialog is activated and
    // recorded when it hides.
    Dialogs::NoteFrameWhenClosed(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (filterIndex)
        *filterIndex = int(entries.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}

QMessageBox::Icon QtIcon(int icon)
{
    // Any value besides the four known icons shows no icon.
    switch (icon) {
    case Dialogs::Error:
        return QMessageBox::Critical;
    case Dialogs::Question:
        return QMessageBox::Question;
    case Dialogs::Warning:
        return QMessageBox::Warning;
    case Dialogs::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

namespace Dialogs {

int MessageBox(QWidget* parent, const QString& text, const QString& caption, int buttons, int icon)
{
    // A queued answer is returned as it stands, even one the buttons could not produce. With an
    // empty queue a YesNo question gets IdYes and anything else gets IdOk.
    if (Seam().on) {
        Record(text, caption);
        if (!Seam().answers.empty()) {
            const int answer = Seam().answers.front();
            Seam().answers.pop_front();
            return answer;
        }
        return buttons == YesNo ? IdYes : IdOk;
    }
    QMessageBox box(QtIcon(icon), caption, text, QMessageBox::NoButton, parent);
    // Any buttons value other than YesNo and OkCancel gives an Ok-only box.
    if (buttons == YesNo) {
        box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
    } else {
        box.addButton(QMessageBox::Ok);
        if (buttons == OkCancel)
            box.addButton(QMessageBox::Cancel);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IdYes;
    case QMessageBox::No:
        return IdNo;
    case QMessageBox::Cancel:
        return IdCancel;
    default:
        // Every result not listed here, including Ok, maps to IdOk.
        return IdOk;
    }
}

void ShowMessage(const QString& text)
{
    // Test mode records the text without a caption, since the real box takes the application name
    // as its caption.
    if (Seam().on) {
        Record(text, {});
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
}

void Notice(QWidget* parent, const QString& text, const QString& caption, int icon)
{
    if (Seam().on) {
        Record(text, caption);
        return;
    }
    // WA_DeleteOnClose frees the box when the user closes it, so the function can return at once
    // without anything holding the box.
    auto* box = new QMessageBox(QtIcon(icon), caption, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

std::optional<QString> GetOpenFileName(QWidget* parent, const QString& filter, const QString& dir)
{
    if (Seam().on)
        return TakeNext(Seam().fileNames);
    return RunFileDialog(parent, QFileDialog::AcceptOpen, dir, filter);
}

std::optional<QString> GetSaveFileName(QWidget* parent, const QString& filter, const QString& suggestedName)
{
    // The dialog opens on the first filter, and the chosen index is discarded.
    int filterIndex = 1;
    return GetSaveFileName(parent, filter, suggestedName, filterIndex);
}

std::optional<QString> GetSaveFileName(QWidget* parent, const QString& filter, const QString& suggestedName,
                                       int& filterIndex)
{
    if (Seam().on) {
        // The request is stored before anything is dequeued, so a test can check the filter and
        // name even when the answer is a cancel.
        Seam().lastSave = {filter, suggestedName};
        if (!Seam().filterIndexes.empty()) {
            filterIndex = Seam().filterIndexes.front();
            Seam().filterIndexes.pop_front();
        }
        return TakeNext(Seam().fileNames);
    }
    return RunFileDialog(parent, QFileDialog::AcceptSave, suggestedName, filter, &filterIndex);
}

std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial)
{
    if (Seam().on)
        return TakeNext(Seam().colors);
    // getColor returns an invalid colour when cancelled, which becomes nullopt.
    const QColor color = QColorDialog::getColor(initial, parent);
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial)
{
    if (Seam().on)
        return TakeNext(Seam().fonts);
    FontDialog dialog(parent, initial.font, initial.color);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FontChoice{dialog.SelectedFont(), dialog.SelectedColor()};
}

bool PrinterSetup(QWidget* parent, QPrinter& printer)
{
    if (Seam().on) {
        // A queued path turns the printer into a PDF writer, so tests can print to a file without
        // a device or a dialog.
        const std::optional<QString> pdf = TakeNext(Seam().printFiles);
        if (!pdf)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*pdf);
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SetTestMode(bool on)
{
    // Assigning a fresh TestSeam empties all queues, the shown list and the last save request,
    // whether test mode is being turned on or off.
    Seam() = TestSeam();
    Seam().on = on;
}

void SetNextAnswer(int answer)
{
    Seam().answers.push_back(answer);
}

void SetNextFileName(std::optional<QString> name)
{
    Seam().fileNames.push_back(std::move(name));
}

void SetNextFilterIndex(int index)
{
    Seam().filterIndexes.push_back(index);
}

void SetNextPrintFile(std::optional<QString> pdfPath)
{
    Seam().printFiles.push_back(std::move(pdfPath));
}

void SetNextColor(std::optional<QColor> color)
{
    Seam().colors.push_back(std::move(color));
}

void SetNextFont(std::optional<FontChoice> choice)
{
    Seam().fonts.push_back(std::move(choice));
}

QStringList ShownMessages()
{
    return Seam().shown;
}

void ClearShownMessages()
{
    Seam().shown.clear();
}

SaveRequest LastSaveRequest()
{
    return Seam().lastSave;
}

} // namespace Dialogs
