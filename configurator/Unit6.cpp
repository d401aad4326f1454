/*
 * Builds the clock window. Timer3 copies the computer's clock into the time and date pickers once
 * a second, with their signals blocked. The timer stops when the user changes or clicks a picker,
 * or when a read from the instrument succeeds. Showing the window refreshes the pickers and
 * restarts the timer. The read button fills the pickers from the instrument's reply, and the write
 * button sends whatever the pickers hold at that moment.
 */
#include "configurator/Unit6.h"

#include "configurator/ClockReport.h"
#include "configurator/Named.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>

TForm6Time::TForm6Time(QWidget* parent) : TSettingsForm(parent, "Form6Time", QStringLiteral("Время"))
{
    GroupBoxRTC = Named(new QGroupBox(QStringLiteral(" Настройки внутренних часов "), this), "GroupBoxRTC");
    LabelTime = Named(new QLabel(QStringLiteral("Время"), GroupBoxRTC), "LabelTime");
    TimePickerRTC = Named(new QTimeEdit(GroupBoxRTC), "TimePickerRTC");
    // The display formats come from the current format settings, so the pickers show time and date
    // the way the rest of the program does.
    TimePickerRTC->setDisplayFormat(FormatSettings::Current().LongTimeFormat());
    LabelDate = Named(new QLabel(QStringLiteral("Дата"), GroupBoxRTC), "LabelDate");
    DatePickerRTC = Named(new QDateEdit(GroupBoxRTC), "DatePickerRTC");
    DatePickerRTC->setDisplayFormat(FormatSettings::Current().ShortDateFormat());
    DatePickerRTC->setCalendarPopup(true);
    ButtonReadDClock = Named(new QPushButton(QStringLiteral("Прочитать"), GroupBoxRTC), "ButtonReadDClock");
    ButtonTimeWrite = Named(new QPushButton(QStringLiteral("Сохранить"), GroupBoxRTC), "ButtonTimeWrite");

    auto* grid = new QGridLayout(GroupBoxRTC);
    grid->addWidget(LabelTime, 0, 0);
    grid->addWidget(TimePickerRTC, 0, 1);
    grid->addWidget(ButtonReadDClock, 0, 2);
    grid->addWidget(LabelDate, 1, 0);
    grid->addWidget(DatePickerRTC, 1, 1);
    grid->addWidget(ButtonTimeWrite, 1, 2);
    Body()->addWidget(GroupBoxRTC);

    connect(ButtonReadDClock, &QPushButton::clicked, this, &TForm6Time::ButtonReadDClockClick);
    connect(ButtonTimeWrite, &QPushButton::clicked, this, &TForm6Time::ButtonTimeWriteClick);
    connect(TimePickerRTC, &QTimeEdit::timeChanged, this, &TForm6Time::TimePickerRTCChange);
    connect(DatePickerRTC, &QDateEdit::dateChanged, this, &TForm6Time::DatePickerRTCChange);
    // A click on a picker, on its text or its calendar button, means the user takes over.
    for (QWidget* picker : {static_cast<QWidget*>(TimePickerRTC), static_cast<QWidget*>(DatePickerRTC)}) {
        picker->installEventFilter(this);
        // A press on a picker's text goes to its inner line edit, not to the picker, so that edit
        // is watched too; eventFilter recognises it by its parent.
        picker->findChild<QLineEdit*>()->installEventFilter(this);
    }

    Timer3 = new QTimer(this);
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, &TForm6Time::Timer3Timer);
    Timer3->start();
    // The immediate call fills the pickers at once, not only after the first second has passed.
    Timer3Timer();
}

bool TForm6Time::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses stop the timer; every event still goes on to the base filter, so the picker
    // behaves as usual.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == TimePickerRTC || watched->parent() == TimePickerRTC)
            TimePickerRTCClick();
        else if (watched == DatePickerRTC || watched->parent() == DatePickerRTC)
            DatePickerRTCClick();
    }
    return TSettingsForm::eventFilter(watched, event);
}

void TForm6Time::SetPickers(const QDateTime& moment)
{
    // The program's own changes are no edits of the user's.
    const QSignalBlocker timeBlocker(TimePickerRTC);
    // Without the blockers, each tick's setTime would emit timeChanged, and TimePickerRTCChange
    // would stop the timer after the first second.
    const QSignalBlocker dateBlocker(DatePickerRTC);
    TimePickerRTC->setTime(moment.time());
    DatePickerRTC->setDate(moment.date());
}

void TForm6Time::Timer3Timer()
{
    SetPickers(Clock::Now());
}

void TForm6Time::FormShow()
{
    // The pickers may hold a time from long ago; a save right after opening must send the present.
    Timer3Timer();
    // This restarts the timer even after a read had stopped it, so reopening replaces the
    // instrument's time with the computer's.
    Timer3->start();
}

void TForm6Time::showEvent(QShowEvent* event)
{
    TSettingsForm::showEvent(event);
    FormShow();
}

void TForm6Time::TimePickerRTCChange()
{
    // Nothing but FormShow starts the timer again, so the pickers keep the user's value until the
    // window is shown again.
    Timer3->stop();
}

void TForm6Time::TimePickerRTCClick()
{
    Timer3->stop();
}

void TForm6Time::DatePickerRTCChange()
{
    Timer3->stop();
}

void TForm6Time::DatePickerRTCClick()
{
    Timer3->stop();
}

void TForm6Time::SetControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{GroupBoxRTC, LabelTime, TimePickerRTC, LabelDate,
                                                            DatePickerRTC, ButtonReadDClock, ButtonTimeWrite})
        control->setEnabled(enabled);
}

void TForm6Time::EnableControls()
{
    SetControlsEnabled(true);
}

void TForm6Time::DisableControls()
{
    SetControlsEnabled(false);
}

void TForm6Time::ButtonReadDClockClick()
{
    RunOperation([this] {
        BuildReadClockReport(hidReport);
        // If the exchange fails, the pickers are left as they were and the timer keeps running.
        if (!ExchangeReport())
            return;
        const std::optional<QDateTime> moment = ClockFromReply(hidReport);
        // If the reply does not decode, its raw fields are logged and the pickers keep following
        // the computer's clock.
        if (!moment) {
            AddLogMessage(QStringLiteral("Ошибка! Часы прибора прочитаны неверно: ") +
                          ClockReplyFields(hidReport));
            return;
        }
        // The timer is stopped before the pickers are set, so the next tick cannot overwrite the
        // time read from the instrument.
        Timer3->stop();
        SetPickers(*moment);
        AddLogMessage(QStringLiteral("Чтение настроек из внутренних часов успешно выполнено"));
    });
}

void TForm6Time::ButtonTimeWriteClick()
{
    RunOperation([this] {
        // Sends what the pickers show now. That is the current computer time while the timer runs,
        // otherwise the frozen value from the user or the last read.
        BuildSetClockReport(hidReport, DatePickerRTC->date(), TimePickerRTC->time());
        if (ExchangeReport())
            AddLogMessage(QStringLiteral("Запись настроек во внутренние часы успешно выполнена"));
    });
}
