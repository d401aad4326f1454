#include "platform/Dialogs.h"

#include "platform/FontDialog.h"
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <deque>

namespace {
struct TestSeam
{
    bool on = false;
    std::deque<int> answers;
    std::deque<std::optional<QString>> fileNames;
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
    Seam().shown << (caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
}

// Filters may come in the old "Text|*.log|All|*.*" form; Qt wants "Text (*.log);;All (*.*)".
QString QtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

QMessageBox::Icon QtIcon(int icon)
{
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
        return IdOk;
    }
}

void ShowMessage(const QString& text)
{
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
    auto* box = new QMessageBox(QtIcon(icon), caption, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

std::optional<QString> GetOpenFileName(QWidget* parent, const QString& filter, const QString& dir)
{
    if (Seam().on)
        return TakeNext(Seam().fileNames);
    const QString name = QFileDialog::getOpenFileName(parent, {}, dir, QtFilter(filter));
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<QString> GetSaveFileName(QWidget* parent, const QString& filter, const QString& suggestedName)
{
    if (Seam().on) {
        Seam().lastSave = {filter, suggestedName};
        return TakeNext(Seam().fileNames);
    }
    const QString name = QFileDialog::getSaveFileName(parent, {}, suggestedName, QtFilter(filter));
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial)
{
    if (Seam().on)
        return TakeNext(Seam().colors);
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

void SetTestMode(bool on)
{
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
