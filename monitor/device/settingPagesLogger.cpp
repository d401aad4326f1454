// The logger and clock page: logging settings shown, the instrument clock set from the PC, the erase.
#include "monitor/device/setting.h"
#include "platform/Clock.h"
#include "protocol/Encodings.h"
#include "protocol/IntervalLists.h"
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>
#include <functional>

namespace {

// While following the clock, the pickers are refreshed every 1000 ms.
constexpr int clockFollowMs = 1000;
// Row order matches the option bits read from the instrument: bit 0 is temperature, bit 1 is
// humidity and bit 2 is pressure.
const char* const optionItems[] = {"Температура", "Влажность", "Давление"};

// A click on a picker counts as touching it even when nothing changes; pickers have no click signal.
class ClickWatcher : public QObject
{
public:
    ClickWatcher(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick(std::move(onClick))
    {
    }

protected:
    // The base result is returned, which does not filter the event, so the press still reaches the
    // picker after the callback.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClick;
};

void WatchClicks(QWidget* picker, std::function<void()> onClick)
{
    // The watcher is parented to the picker, so it is deleted together with it.
    auto* watcher = new ClickWatcher(picker, std::move(onClick));
    picker->installEventFilter(watcher);
    // The spin box's line edit receives the press, not the picker itself.
    for (QWidget* child : picker->findChildren<QWidget*>())
        child->installEventFilter(watcher);
}

} // namespace

void TFormSetting::BuildLogPage()
{
    auto* grid = new QGridLayout(TabSheet1);

    DateTimePickerTime = new QTimeEdit;
    AddControl(DateTimePickerTime, "DateTimePickerTime");
    DateTimePickerTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DateTimePickerDate = new QDateEdit;
    AddControl(DateTimePickerDate, "DateTimePickerDate");
    DateTimePickerDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePickerDate->setCalendarPopup(true);
    connect(DateTimePickerTime, &QDateTimeEdit::dateTimeChanged, this,
            [this] { DateTimePickerTimeChange(); });
    connect(DateTimePickerDate, &QDateTimeEdit::dateTimeChanged, this,
            [this] { DateTimePickerDateChange(); });
    WatchClicks(DateTimePickerTime, [this] { DateTimePickerTimeClick(); });
    WatchClicks(DateTimePickerDate, [this] { DateTimePickerDateClick(); });
    grid->addWidget(new QLabel(QStringLiteral("Время")), 0, 0);
    grid->addWidget(DateTimePickerTime, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Дата")), 1, 0);
    grid->addWidget(DateTimePickerDate, 1, 1);

    ComboBoxLogInterval = new QComboBox;
    AddControl(ComboBoxLogInterval, "ComboBoxLogInterval");
    for (const char* item : LogIntervalItems())
        ComboBoxLogInterval->addItem(QString::fromUtf8(item));
    grid->addWidget(new QLabel(QStringLiteral("Интервал записи")), 2, 0);
    grid->addWidget(ComboBoxLogInterval, 2, 1);

    CheckListBoxOptionsRec = new QListWidget;
    AddControl(CheckListBoxOptionsRec, "CheckListBoxOptionsRec");
    for (const char* item : optionItems) {
        auto* entry = new QListWidgetItem(QString::fromUtf8(item), CheckListBoxOptionsRec);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    // The list is capped at four row heights, which gives its three items a little room.
    CheckListBoxOptionsRec->setMaximumHeight(CheckListBoxOptionsRec->sizeHintForRow(0) * 4);
    grid->addWidget(new QLabel(QStringLiteral("Параметры записи")), 3, 0);
    grid->addWidget(CheckListBoxOptionsRec, 3, 1);

    auto* levels = new QGroupBox(QStringLiteral("Критические уровни:"));
    auto* levelGrid = new QGridLayout(levels);
    EditTLimitMin = AddValueEdit("EditTLimitMin", KeyFilterKind::Signed);
    EditTLimitMax = AddValueEdit("EditTLimitMax", KeyFilterKind::Signed);
    EditRHLimitMin = AddValueEdit("EditRHLimitMin", KeyFilterKind::Unsigned);
    EditRHLimitMax = AddValueEdit("EditRHLimitMax", KeyFilterKind::Unsigned);
    levelGrid->addWidget(new QLabel(QStringLiteral("Температура")), 0, 0);
    levelGrid->addWidget(EditTLimitMin, 0, 1);
    levelGrid->addWidget(EditTLimitMax, 0, 2);
    levelGrid->addWidget(new QLabel(QStringLiteral("Влажность")), 1, 0);
    levelGrid->addWidget(EditRHLimitMin, 1, 1);
    levelGrid->addWidget(EditRHLimitMax, 1, 2);
    grid->addWidget(levels, 4, 0, 1, 3);

    ButtonLogDefault =
        AddButton("ButtonLogDefault", QStringLiteral("По умолчанию"), &TFormSetting::ButtonLogDefaultClick);
    ButtonLogMemErase = AddButton("ButtonLogMemErase", QStringLiteral("Очистить память"),
                                  &TFormSetting::ButtonLogMemEraseClick);
    ButtonLogReadAll =
        AddButton("ButtonLogReadAll", QStringLiteral("Прочитать"), &TFormSetting::ButtonLogReadAllClick);
    ButtonLogWriteAll =
        AddButton("ButtonLogWriteAll", QStringLiteral("Записать"), &TFormSetting::ButtonLogWriteAllClick);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ButtonLogReadAll, ButtonLogWriteAll, ButtonLogDefault, ButtonLogMemErase})
        buttons->addWidget(button);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);

    TimerDateTime = new QTimer(this);
    TimerDateTime->setObjectName(QStringLiteral("TimerDateTime"));
    TimerDateTime->setInterval(clockFollowMs);
    connect(TimerDateTime, &QTimer::timeout, this, [this] { TimerDateTimeTimer(); });
    // The first call fills the pickers at once instead of one interval later.
    TimerDateTimeTimer();
    TimerDateTime->start();
}

void TFormSetting::SetDefaultsLog()
{
    // The defaults are the first interval and the first two options, temperature and humidity,
    // with pressure unchecked. Limits are given in tenths.
    ComboBoxLogInterval->setCurrentIndex(0);
    for (int i = 0; i < CheckListBoxOptionsRec->count(); ++i)
        CheckListBoxOptionsRec->item(i)->setCheckState(i < 2 ? Qt::Checked : Qt::Unchecked);
    EditTLimitMin->setText(TenthsToText(parameterDefaults.tLimitMin));
    EditTLimitMax->setText(TenthsToText(parameterDefaults.tLimitMax));
    EditRHLimitMin->setText(TenthsToText(parameterDefaults.rhLimitMin));
    EditRHLimitMax->setText(TenthsToText(parameterDefaults.rhLimitMax));
}

void TFormSetting::ButtonLogDefaultClick()
{
    SetDefaultsLog();
}

void TFormSetting::ButtonLogReadAllClick()
{
    std::int32_t value = 0;
    if (!ReadInto(parLogInterval, value))
        return;
    ComboBoxLogInterval->setCurrentIndex(LogIntervalItemForCode(value));
    if (!ReadInto(parLogOptions, value))
        return;
    // Bit i of the options word sets row i. For example, value 5 (binary 101) checks temperature
    // and pressure and leaves humidity unchecked.
    for (int bit = 0; bit < CheckListBoxOptionsRec->count(); ++bit)
        CheckListBoxOptionsRec->item(bit)->setCheckState((value >> bit) & 1 ? Qt::Checked : Qt::Unchecked);
    // Levels flagged off by the configurator carry LimitOffMarker; the field shows the level itself.
    const struct
    {
        std::uint16_t number;
        QLineEdit* edit;
        std::int32_t (*decode)(std::int32_t);
    } levels[] = {{parTLimitMin, EditTLimitMin, DecodeTempLimit},
                  {parTLimitMax, EditTLimitMax, DecodeTempLimit},
                  {parRHLimitMin, EditRHLimitMin, DecodeHumiLimit},
                  {parRHLimitMax, EditRHLimitMax, DecodeHumiLimit}};
    // Reading stops at the first parameter that gets no reply, and the levels already read keep
    // their new text.
    for (const auto& level : levels) {
        if (!ReadInto(level.number, value))
            return;
        level.edit->setText(TenthsToText(level.decode(value)));
    }
}

// Only the clock is written from the pickers. The interval, options and levels on this page are
// not sent.
void TFormSetting::ButtonLogWriteAllClick()
{
    const QTime time = DateTimePickerTime->time();
    const QDate date = DateTimePickerDate->date();
    // The year is sent as its last two digits, because it is taken modulo 100.
    BuildSetClockReport(
        hidReport, static_cast<std::uint8_t>(time.second()), static_cast<std::uint8_t>(time.minute()),
        static_cast<std::uint8_t>(time.hour()), ClockWeekday(date), static_cast<std::uint8_t>(date.day()),
        static_cast<std::uint8_t>(date.month()), static_cast<std::uint8_t>(date.year() % 100));
    if (SendAlone(QStringLiteral("установка часов")))
        AddLogMessage(QStringLiteral("Запись времени в прибор успешно выполнена"));
}

void TFormSetting::ButtonLogMemEraseClick()
{
    // Erasing logs only a failure, which SendAlone reports. No success message is written.
    BuildEraseLogReport(hidReport);
    SendAlone(QStringLiteral("очистка памяти"));
}

void TFormSetting::TimerDateTimeTimer()
{
    // Setting the pickers here is no user change: it must not stop the timer.
    const QDateTime now = Clock::Now();
    // The blockers silence dateTimeChanged until they go out of scope. Without them, the first
    // tick would call the Change handlers and stop this timer.
    const QSignalBlocker blockTime(DateTimePickerTime);
    const QSignalBlocker blockDate(DateTimePickerDate);
    DateTimePickerTime->setTime(now.time());
    DateTimePickerDate->setDate(now.date());
}

// Once stopped, the pickers keep the value the user set until the timer is started again.
void TFormSetting::StopFollowingClock()
{
    TimerDateTime->stop();
}
void TFormSetting::DateTimePickerTimeChange()
{
    StopFollowingClock();
}
void TFormSetting::DateTimePickerDateChange()
{
    StopFollowingClock();
}
// A press alone stops following, even if the user changes nothing, so opening a picker freezes the
// shown time.
void TFormSetting::DateTimePickerTimeClick()
{
    StopFollowingClock();
}
void TFormSetting::DateTimePickerDateClick()
{
    StopFollowingClock();
}
