/*
 * Builds and runs the logger settings window. The constructor lays out the interval list, the
 * quantity checkboxes and the power-up start, and creates the dated start and stop controls but
 * keeps them hidden. Each showing resets the pickers to the current clock and clears readBack.
 * ReadAll fills the controls from the instrument's parameters one by one, recording in readBack
 * any interval code the list cannot show and whether start/stop was read. Writing collects the
 * controls into LoggerFields and lets PrepareLoggerWrite turn them and readBack into parameters or
 * a refusal; both directions run inside the base form's RunOperation.
 */
#include "configurator/Unit3.h"

#include "configurator/Named.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include "protocol/Encodings.h"
#include "protocol/HidReport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TForm2Registrator::TForm2Registrator(QWidget* parent)
    : TSettingsForm(parent, "Form2Registrator", QStringLiteral("Регистратор"))
{
    LabelInterval = Named(new QLabel(QStringLiteral("Интервал записи"), this), "LabelInterval");
    ComboBoxLogInterval = Named(new QComboBox(this), "ComboBoxLogInterval");
    // The ten items are positions, not values: ReadAll maps a read code to an item through
    // LogIntervalItem for the series, and Fields hands the position on as intervalItem.
    ComboBoxLogInterval->addItems({QStringLiteral("10 секунд"), QStringLiteral("30 секунд"),
                                   QStringLiteral("1 минута"), QStringLiteral("5 минут"),
                                   QStringLiteral("15 минут"), QStringLiteral("30 минут"),
                                   QStringLiteral("1 час"), QStringLiteral("5 часов"),
                                   QStringLiteral("10 часов"), QStringLiteral("24 часа")});
    // Twelve is more than the ten items built here, so the popup shows the whole list without
    // scrolling.
    ComboBoxLogInterval->setMaxVisibleItems(12);
    auto* interval = new QHBoxLayout;
    interval->addWidget(LabelInterval);
    interval->addWidget(ComboBoxLogInterval);
    interval->addStretch();
    Body()->addLayout(interval);

    GroupBoxRegDate = Named(new QGroupBox(QStringLiteral(" Записывать в память "), this), "GroupBoxRegDate");
    CheckBoxTemperatureLog =
        Named(new QCheckBox(QStringLiteral("Температура"), GroupBoxRegDate), "CheckBoxTemperatureLog");
    CheckBoxHumidityLog =
        Named(new QCheckBox(QStringLiteral("Влажность"), GroupBoxRegDate), "CheckBoxHumidityLog");
    CheckBoxPressureLog =
        Named(new QCheckBox(QStringLiteral("Давление"), GroupBoxRegDate), "CheckBoxPressureLog");
    // Pressure starts disabled; SetControlsEnabled turns it on only when the series HasPressure.
    CheckBoxPressureLog->setEnabled(false);
    auto* quantities = new QVBoxLayout(GroupBoxRegDate);
    quantities->addWidget(CheckBoxTemperatureLog);
    quantities->addWidget(CheckBoxHumidityLog);
    quantities->addWidget(CheckBoxPressureLog);
    quantities->addStretch();

    GroupBoxLogOn = Named(new QGroupBox(QStringLiteral(" Автоматический запуск "), this), "GroupBoxLogOn");
    CheckBoxLogConf = Named(new QCheckBox(QStringLiteral("При следующей подаче питания"), GroupBoxLogOn),
                            "CheckBoxLogConf");
    CheckBoxAutoStart = Named(new QCheckBox(QStringLiteral("По заданной дате и времени"), GroupBoxLogOn),
                              "CheckBoxAutoStart");
    CheckBoxDateTimeStop =
        Named(new QCheckBox(QStringLiteral("Автоматический останов"), GroupBoxLogOn), "CheckBoxDateTimeStop");
    auto* start = new QGridLayout(GroupBoxLogOn);
    start->addWidget(CheckBoxLogConf, 0, 0, 1, 4);
    start->addWidget(CheckBoxAutoStart, 1, 0, 1, 4);
    // AddMoment stores the new widgets through its reference parameters into the named members, so
    // StartMoment and StopMoment return valid pointers only after these two calls.
    AddMoment(start, 2, "Start", LabelLogStartTime, TimePickerLogStart, LabelLogStartDate,
              DatePickerLogStart);
    start->addWidget(CheckBoxDateTimeStop, 3, 0, 1, 4);
    AddMoment(start, 4, "Stop", LabelLogStopTime, TimePickerLogStop, LabelLogStopDate, DatePickerLogStop);
    // Row 5 takes the spare height so rows 0 to 4 stay packed at the top of the group.
    start->setRowStretch(5, 1);
    // The dated start and stop never show; they only carry what a series-26 instrument holds.
    for (QWidget* hidden : std::initializer_list<QWidget*>{CheckBoxAutoStart, CheckBoxDateTimeStop})
        hidden->hide();
    // Disabled as well as hidden, so the pickers serve only as storage for ShowMoment and MomentOf
    // and never take input.
    for (const Moment& moment : {StartMoment(), StopMoment()}) {
        SetMomentEnabled(moment, false);
        for (QWidget* hidden :
             std::initializer_list<QWidget*>{moment.timeLabel, moment.time, moment.dateLabel, moment.date})
            hidden->hide();
    }

    // Wide enough for the window's longest message line.
    GroupBoxLogOn->setMinimumWidth(360);
    // GroupBoxLogOn gets stretch factor 1, so extra width goes to it while the quantity group
    // keeps its size hint.
    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBoxRegDate);
    groups->addWidget(GroupBoxLogOn, 1);
    Body()->addLayout(groups);

    ButtonLogReadAll = Named(new QPushButton(QStringLiteral("Прочитать"), this), "ButtonLogReadAll");
    ButtonLogWriteAll = Named(new QPushButton(QStringLiteral("Сохранить"), this), "ButtonLogWriteAll");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonLogReadAll);
    buttons->addWidget(ButtonLogWriteAll);
    Body()->addLayout(buttons);

    connect(ButtonLogReadAll, &QPushButton::clicked, this, &TForm2Registrator::ButtonLogReadAllClick);
    connect(ButtonLogWriteAll, &QPushButton::clicked, this, &TForm2Registrator::ButtonLogWriteAllClick);
    // Connected to toggled rather than clicked, so setChecked in ReadStartStop also re-evaluates
    // whether the pickers are enabled.
    connect(CheckBoxAutoStart, &QCheckBox::toggled, this, &TForm2Registrator::CheckBoxAutoStartClick);
    connect(CheckBoxDateTimeStop, &QCheckBox::toggled, this, &TForm2Registrator::CheckBoxDateTimeStopClick);
    // Called here as well as from showEvent, so the pickers hold the current time and readBack is
    // empty even before the first showing.
    FormShow();
}

void TForm2Registrator::AddMoment(QGridLayout* grid, int row, const char* suffix, QLabel*& timeLabel,
                                  QTimeEdit*& time, QLabel*& dateLabel, QDateEdit*& date)
{
    // The suffix builds the object names: "Start" gives LabelLogStartTime, TimePickerLogStart,
    // LabelLogStartDate and DatePickerLogStart.
    const QString name = QString::fromLatin1(suffix);
    timeLabel =
        Named(new QLabel(QStringLiteral("Время"), GroupBoxLogOn), QStringLiteral("LabelLog%1Time").arg(name));
    time = Named(new QTimeEdit(GroupBoxLogOn), QStringLiteral("TimePickerLog%1").arg(name));
    // Display formats are taken once, when the picker is created, from FormatSettings.
    time->setDisplayFormat(FormatSettings::Current().LongTimeFormat());
    dateLabel =
        Named(new QLabel(QStringLiteral("Дата"), GroupBoxLogOn), QStringLiteral("LabelLog%1Date").arg(name));
    date = Named(new QDateEdit(GroupBoxLogOn), QStringLiteral("DatePickerLog%1").arg(name));
    date->setDisplayFormat(FormatSettings::Current().ShortDateFormat());
    // Columns 0 to 3 hold time label, time, date label and date; the checkboxes in the other rows
    // span all four.
    grid->addWidget(timeLabel, row, 0);
    grid->addWidget(time, row, 1);
    grid->addWidget(dateLabel, row, 2);
    grid->addWidget(date, row, 3);
}

// Bundles the four start widgets by value; the pointers stay valid for the window's lifetime
// because the widgets are children of GroupBoxLogOn.
TForm2Registrator::Moment TForm2Registrator::StartMoment() const
{
    return {LabelLogStartTime, TimePickerLogStart, LabelLogStartDate, DatePickerLogStart};
}

TForm2Registrator::Moment TForm2Registrator::StopMoment() const
{
    return {LabelLogStopTime, TimePickerLogStop, LabelLogStopDate, DatePickerLogStop};
}

void TForm2Registrator::SetMomentEnabled(const Moment& moment, bool enabled)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{moment.timeLabel, moment.time, moment.dateLabel, moment.date})
        control->setEnabled(enabled);
}

// Splits one QDateTime across the two pickers; MomentOf joins them back.
void TForm2Registrator::ShowMoment(const Moment& moment, const QDateTime& at)
{
    moment.time->setTime(at.time());
    moment.date->setDate(at.date());
}

QDateTime TForm2Registrator::MomentOf(const Moment& moment)
{
    // Combines the picker date and time into one QDateTime in local time.
    return QDateTime(moment.date->date(), moment.time->time());
}

void TForm2Registrator::showEvent(QShowEvent* event)
{
    // The base class handles the show first, so whatever TSettingsForm does then is in place
    // before FormShow reads series.
    TSettingsForm::showEvent(event);
    FormShow();
}

void TForm2Registrator::FormShow()
{
    // Both pickers start at the current time; a read from an instrument with start/stop overwrites
    // them.
    const QDateTime now = Clock::Now();
    ShowMoment(StartMoment(), now);
    ShowMoment(StopMoment(), now);
    // series is handed over by the main window, so the checkboxes follow the instrument selected
    // at this showing; they stay hidden either way.
    CheckBoxAutoStart->setEnabled(HasStartStop(series));
    CheckBoxDateTimeStop->setEnabled(HasStartStop(series));
    // A new showing writes back only what it reads itself.
    readBack = {};
}

void TForm2Registrator::CheckBoxAutoStartClick()
{
    // While Busy() the pickers stay disabled even if the box is checked, until
    // SetControlsEnabled(true) re-evaluates them.
    SetMomentEnabled(StartMoment(), CheckBoxAutoStart->isChecked() && !Busy());
}

void TForm2Registrator::CheckBoxDateTimeStopClick()
{
    SetMomentEnabled(StopMoment(), CheckBoxDateTimeStop->isChecked() && !Busy());
}

void TForm2Registrator::SetControlsEnabled(bool enabled)
{
    // The pressure checkbox and the moment widgets are left out of this list because each has its
    // own rule below.
    for (QWidget* control : std::initializer_list<QWidget*>{
             LabelInterval, ComboBoxLogInterval, GroupBoxRegDate, CheckBoxTemperatureLog, CheckBoxHumidityLog,
             CheckBoxLogConf, CheckBoxAutoStart, CheckBoxDateTimeStop, ButtonLogReadAll, ButtonLogWriteAll})
        control->setEnabled(enabled);
    // Needs both conditions: with enabled true but a series without pressure, the box stays
    // disabled.
    CheckBoxPressureLog->setEnabled(enabled && HasPressure(series));
    SetMomentEnabled(StartMoment(), enabled && CheckBoxAutoStart->isChecked());
    SetMomentEnabled(StopMoment(), enabled && CheckBoxDateTimeStop->isChecked());
}

void TForm2Registrator::EnableControls()
{
    SetControlsEnabled(true);
}

void TForm2Registrator::DisableControls()
{
    SetControlsEnabled(false);
}

LoggerFields TForm2Registrator::Fields() const
{
    LoggerFields fields;
    fields.logOnPowerUp = CheckBoxLogConf->isChecked();
    // currentIndex is -1 when ReadAll found a code outside the list; readBack.intervalCode then
    // holds that code.
    fields.intervalItem = ComboBoxLogInterval->currentIndex();
    fields.quantities = {CheckBoxTemperatureLog->isChecked(), CheckBoxHumidityLog->isChecked(),
                         CheckBoxPressureLog->isChecked()};
    // The hidden start/stop values are always collected, even for a series without them;
    // PrepareLoggerWrite receives them together with readBack.
    fields.startStop = {CheckBoxAutoStart->isChecked(), MomentOf(StartMoment()),
                        CheckBoxDateTimeStop->isChecked(), MomentOf(StopMoment())};
    return fields;
}

bool TForm2Registrator::ReadStartStop()
{
    // Pairs each enable parameter and time parameter with its checkbox and pickers, so start and
    // stop go through the same reading path.
    struct Step
    {
        std::uint16_t on, at;
        QCheckBox* box;
        Moment moment;
    };
    for (const Step& step : {Step{parAutoStartOn, parAutoStartTime, CheckBoxAutoStart, StartMoment()},
                             Step{parAutoStopOn, parAutoStopTime, CheckBoxDateTimeStop, StopMoment()}}) {
        // Each step reads the enable flag, then the packed time; a failed read returns at once,
        // leaving controls already set by earlier steps as they are.
        const std::optional<std::int32_t> on = ReadParam(step.on);
        if (!on)
            return false;
        // Any non-zero value counts as on.
        step.box->setChecked(*on != 0);
        const std::optional<std::int32_t> at = ReadParam(step.at);
        if (!at)
            return false;
        const QDateTime moment = UnpackDateTime(*at);
        // A time that UnpackDateTime cannot turn into a valid moment stops the read with a message
        // naming the parameter and its raw value, and the pickers keep their previous moment.
        if (!moment.isValid()) {
            AddLogMessage(QStringLiteral("Ошибка! Дата и время в параметре %1 заданы не корректно: %2")
                              .arg(step.at)
                              .arg(*at));
            return false;
        }
        ShowMoment(step.moment, moment);
    }
    return true;
}

bool TForm2Registrator::ReadAll()
{
    // Cleared first so nothing from an earlier read survives; a read that fails midway keeps only
    // what was recorded before the failure.
    readBack = {};
    const std::optional<std::int32_t> powerUp = ReadParam(parLogOnPowerUp);
    if (!powerUp)
        return false;
    CheckBoxLogConf->setChecked(*powerUp != 0);

    const std::optional<std::int32_t> interval = ReadParam(parLogInterval);
    if (!interval)
        return false;
    const std::optional<int> item = LogIntervalItem(series, *interval);
    // An unmapped code, or an item past the list's end, blanks the list and keeps the raw code: if
    // LogIntervalItem returns 10 with ten items, the index becomes -1 and intervalCode holds the
    // code.
    if (item && *item < ComboBoxLogInterval->count()) {
        ComboBoxLogInterval->setCurrentIndex(*item);
    } else {
        ComboBoxLogInterval->setCurrentIndex(-1);
        readBack.intervalCode = *interval;
    }

    const std::optional<std::int32_t> options = ReadParam(parLogOptions);
    if (!options)
        return false;
    // The options word is decoded per series into the three quantity flags.
    const LogQuantities quantities = DecodeLogOptions(series, *options);
    CheckBoxTemperatureLog->setChecked(quantities.temperature);
    CheckBoxHumidityLog->setChecked(quantities.humidity);
    CheckBoxPressureLog->setChecked(quantities.pressure);

    // Only series with start/stop get the extra reads, and readBack.startStop is set only when
    // both steps succeed.
    if (HasStartStop(series)) {
        if (!ReadStartStop())
            return false;
        readBack.startStop = true;
    }
    return true;
}

void TForm2Registrator::ButtonLogReadAllClick()
{
    RunOperation([this] {
        // The success message appears only when ReadAll returns true, i.e. after every parameter
        // was read.
        if (ReadAll())
            AddLogMessage(QStringLiteral("Чтение настроек регистратора данных успешно выполнено"));
    });
}

void TForm2Registrator::ButtonLogWriteAllClick()
{
    RunOperation([this] {
        // Prepared from the current controls and readBack; a selectItem chosen by the preparation
        // is applied to the list before any refusal is logged.
        const LoggerWrite write = PrepareLoggerWrite(series, Fields(), readBack);
        if (write.selectItem)
            ComboBoxLogInterval->setCurrentIndex(*write.selectItem);
        // A refusal sends nothing; otherwise the success message depends on WriteParams returning
        // true.
        if (write.refusal)
            AddLogMessage(*write.refusal);
        else if (WriteParams(write.params))
            AddLogMessage(QStringLiteral("Запись настроек регистратора данных успешно выполнена"));
    });
}
