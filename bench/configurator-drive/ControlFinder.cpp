/*
 * Looks up configurator controls by object name in the window the user is working in, and reads or
 * writes them through the same widget calls that user input reaches. OpenWindow checks the
 * settings forms in a fixed order and returns the first visible one; ActiveWindow falls back to
 * the main form. Find accepts only controls whose top-level window is the given one. Describe and
 * Set choose by widget class through qobject_cast, and the order of the tests matters because
 * check and radio boxes are buttons, and date and time edits are QDateTimeEdits.
 */
#include "ControlFinder.h"

#include "configurator/Forms.h"
#include "configurator/Unit1.h"
#include "configurator/Unit10.h"
#include "configurator/Unit3.h"
#include "configurator/Unit4.h"
#include "configurator/Unit5.h"
#include "configurator/Unit6.h"
#include "configurator/Unit7.h"
#include "configurator/Unit8.h"
#include "configurator/Unit9.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace ControlFinder {

QWidget* OpenWindow()
{
    // Forms that are not created (null) are skipped; when several are visible, the first in this
    // list wins.
    for (QWidget* window : std::initializer_list<QWidget*>{Form2Registrator, Form4WiFi, Form5RS485, Form6Time,
                                                           Form7Levels, Form8Memory, Form9LAN, Form10Lora})
        if (window && window->isVisible())
            return window;
    return nullptr;
}

QWidget* ActiveWindow()
{
    QWidget* open = OpenWindow();
    return open ? open : mainForm1;
}

QWidget* Find(QWidget* window, const QString& name)
{
    if (!window)
        return nullptr;
    // The window itself can be named, so its title can be described too.
    if (window->objectName() == name)
        return window;
    // findChildren searches all descendants, including the windows this one owns; the window()
    // test drops those.
    for (QWidget* child : window->findChildren<QWidget*>(name))
        if (child->window() == window)
            return child;
    return nullptr;
}

QString Describe(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(control))
        return picker->text();
    // Tested before the general button case, which would otherwise catch these boxes.
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
        return static_cast<const QAbstractButton*>(control)->isChecked() ? QStringLiteral("1")
                                                                         : QStringLiteral("0");
    if (qobject_cast<const QAbstractButton*>(control))
        return control->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
    if (const auto* list = qobject_cast<const QListWidget*>(control)) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines.join(QStringLiteral(" | "));
    }
    // A hidden label falls through and is described as "hidden" rather than by its text.
    if (const auto* label = qobject_cast<const QLabel*>(control); label && control->isVisible())
        return label->text();
    if (control->isWindow())
        return control->windowTitle();
    return control->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden");
}

QString Set(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Selecting everything first makes insert replace the whole text instead of adding to it.
        edit->selectAll();
        edit->insert(text);
        return {};
    }
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        const int item = box->findText(text);
        // On an editable combo box, unknown text becomes the edit text without any item being
        // chosen or signalled.
        if (item < 0 && box->isEditable()) {
            box->setEditText(text);
            return {};
        }
        if (item < 0)
            return QStringLiteral("no item \"%1\" in %2").arg(text, control->objectName());
        box->setCurrentIndex(item);
        // setCurrentIndex does not emit activated, which is the signal a user's choice raises, so
        // it is emitted here by hand.
        emit box->activated(item);
        return {};
    }
    if (auto* picker = qobject_cast<QDateTimeEdit*>(control)) {
        const QString format = picker->displayFormat();
        // A time edit keeps its date and a date edit keeps its time, so only the shown part is
        // parsed; e.g. with format "HH:mm", text "07:30" changes only the time.
        const QDateTime moment =
            qobject_cast<QTimeEdit*>(control)   ? QDateTime(picker->date(), QTime::fromString(text, format))
            : qobject_cast<QDateEdit*>(control) ? QDateTime(QDate::fromString(text, format), picker->time())
                                                : QDateTime::fromString(text, format);
        if (!moment.isValid())
            return QStringLiteral("\"%1\" does not fit the format %2 of %3")
                .arg(text, format, control->objectName());
        picker->setDateTime(moment);
        return {};
    }
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        if (text != QLatin1String("1") && text != QLatin1String("0"))
            return QStringLiteral("%1 takes 1 or 0").arg(control->objectName());
        static_cast<QAbstractButton*>(control)->setChecked(text == QLatin1String("1"));
        return {};
    }
    // Any other control, such as a button or list, cannot be set and yields an error text.
    return QStringLiteral("%1 cannot be set").arg(control->objectName());
}

} // namespace ControlFinder
