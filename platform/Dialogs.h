#pragma once
// Modal dialogs behind one seam: tests queue answers and read what would have been shown,
// so no test ever blocks on a window.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

namespace Dialogs {
enum Buttons { Ok = 0x0, OkCancel = 0x1, YesNo = 0x4 };
enum Icon { NoIcon = 0x0, Error = 0x10, Question = 0x20, Warning = 0x30, Information = 0x40 };
enum Answer { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

int MessageBox(QWidget* parent, const QString& text, const QString& caption, int buttons = Ok,
               int icon = NoIcon);
void ShowMessage(const QString& text);
// A message that does not wait for the user: the window behind it keeps working.
void Notice(QWidget* parent, const QString& text, const QString& caption, int icon = NoIcon);

// Empty result: the user cancelled.
std::optional<QString> GetOpenFileName(QWidget* parent, const QString& filter, const QString& dir = {});
std::optional<QString> GetSaveFileName(QWidget* parent, const QString& filter, const QString& suggestedName);
// The same with the filter entry the dialog opens on and the one the user chose, counted from 1.
std::optional<QString> GetSaveFileName(QWidget* parent, const QString& filter, const QString& suggestedName,
                                       int& filterIndex);
std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial);
// A font together with the colour of its text.
struct FontChoice
{
    QFont font;
    QColor color;
};
std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial);
// The printer set-up: false when the user cancelled; otherwise `printer` carries the choice.
bool PrinterSetup(QWidget* parent, QPrinter& printer);

// After a file dialog closed, before a long job that returns to no event loop: the window stands on
// the screen whole, where the dialog was too, with what it shows for the job. The event loop does not
// run meanwhile: input and timers wait for the job's end.
void ShowWholeBeforeALongJob(QWidget& window);

// --- test seam ---
// While test mode is on nothing is shown: every message is recorded, every question takes the
// next queued answer (IdOk / IdYes when the queue is empty), file dialogs take the next queued name.
void SetTestMode(bool on);
void SetNextAnswer(int answer);
void SetNextFileName(std::optional<QString> name);     // nullopt: the user cancels
void SetNextFilterIndex(int index);                    // the save dialog's choice; none queued keeps it
void SetNextPrintFile(std::optional<QString> pdfPath); // a PDF printer writing pdfPath; nullopt: cancels
void SetNextColor(std::optional<QColor> color);
void SetNextFont(std::optional<FontChoice> choice);
QStringList ShownMessages();                          // "caption: text" or "text", in order
void ClearShownMessages();
// The filter and the suggested name of the last save dialog.
struct SaveRequest
{
    QString filter;
    QString suggestedName;
};
SaveRequest LastSaveRequest();
}
