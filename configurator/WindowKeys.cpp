#include "configurator/WindowKeys.h"

#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>

namespace {
// The windows add their controls after the frame's message list, and their buttons are not all there
// when the frame is made, so both rules are applied when the window is shown.
class LayoutKeys : public QObject
{
public:
    LayoutKeys(QDialog* window, QListWidget* list) : QObject(window), window(window), list(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Show) {
            PutListLast();
            // A dialog presses its first button on Enter; here that would reset, read or erase.
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                button->setAutoDefault(false);
                button->setDefault(false);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool IsControl(const QWidget* w) const
    {
        return w->focusPolicy() != Qt::NoFocus && w != list && !list->isAncestorOf(w);
    }

    // Qt 6.4 does not move a widget that stands first in the chain behind the one that stands last,
    // so a stand-in holds the end of the chain while the list goes behind the last control.
    void PutListLast()
    {
        QWidget* last = window->previousInFocusChain();
        while (last != window && !IsControl(last))
            last = last->previousInFocusChain();
        if (last == window)
            return;
        QWidget standIn(window);
        standIn.setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(last, list);
    }

    QDialog* window;
    QListWidget* list;
};
} // namespace

void KeepKeysToTheLayout(QDialog* window, QListWidget* messages)
{
    window->installEventFilter(new LayoutKeys(window, messages));
}
