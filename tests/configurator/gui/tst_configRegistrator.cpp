// "Регистратор": interval coding by series, quantities, and the dated start and stop of series 26.
#include "SettingsWindows.h"
#include "configurator/Unit3.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using namespace ConfiguratorTest;

namespace {
// Dated start and stop that StoreStartStop puts in the instrument; a series-26 write after a read
// must send them back through PackDateTime to parameters 48 and 50.
const QDateTime start(QDate(2024, 3, 16), QTime(9, 10, 20));
const QDateTime stop(QDate(2024, 3, 20), QTime(18, 30, 15));

// Text under which the request log shows a write of one parameter, for example Write(30, 5) gives
// "6 30 5"; the expected lists show every write session between a "3" and a "4".
QString Write(int param, std::int32_t value)
{
    return QStringLiteral("6 %1 %2").arg(param).arg(value);
}

// Hands the logger form, the main-window button that opens it and the devices text to WindowOn, so
// each test drives the window it is given.
class LoggerWindow : public WindowOn<TForm2Registrator>
{
public:
    explicit LoggerWindow(const QString& devices)
        : WindowOn(Form2Registrator, &TmainForm1::SpeedButton1Registrator, devices)
    {
    }
    // Builds the devices text for one instrument numbered 1234; a series digit of 1 with Series26
    // makes the form report series 261, as pressureOnlyForModelsWithPressure checks.
    explicit LoggerWindow(const char* serial, int seriesDigit = 0)
        : LoggerWindow(ConfiguratorForms::Instrument(serial, 1234, seriesDigit))
    {
    }
};

// Switches both the automatic start and stop on and stores their packed times, so a write that
// sends parameters 47 to 50 can be told apart from one that leaves them alone.
void StoreStartStop(SimInstrument& instrument)
{
    instrument.SetParam(parAutoStartOn, 1);
    instrument.SetParam(parAutoStartTime, PackDateTime(start).value);
    instrument.SetParam(parAutoStopOn, 1);
    instrument.SetParam(parAutoStopTime, PackDateTime(stop).value);
}
} // namespace

class TestConfiguratorRegistrator : public QObject
{
    Q_OBJECT
private slots:
    // Other series write the hidden start and stop as the window holds them: off, at the time it was shown.
    void writeOfSeries28SendsNineReports()
    {
        // Series 28 has no picker for the start and stop, so parameters 47 to 50 carry what the
        // window held from its showing.
        LoggerWindow window(Series28);
        TForm2Registrator& form = window.Window();
        QCOMPARE(form.series, 28);
        // The power-up box becomes parameter 29, so checking it makes Write(29, 1).
        form.CheckBoxLogConf->setChecked(true);
        form.CheckBoxTemperatureLog->setChecked(true);
        // Temperature and humidity give the options value 3; the series-26 reads show the bits (1
        // temperature, 2 humidity, 4 pressure), since 5 shows temperature and pressure only.
        form.CheckBoxHumidityLog->setChecked(true);
        // For series 28, item 2 goes out as code 3.
        form.ComboBoxLogInterval->setCurrentIndex(2);
        Now() = Now().addSecs(600); // the window keeps the moment it was shown
        form.ButtonLogWriteAll->click();
        // The moment of showing: it is still written after Now() has moved on ten minutes, and
        // both the start and the stop carry it with their switches off.
        const std::int32_t shown = PackDateTime(QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30))).value;
        QCOMPARE(window.Requests(), (QStringList{"3", Write(29, 1), Write(30, 5), Write(31, 3), Write(47, 0),
                                                 Write(48, shown), Write(49, 0), Write(50, shown), "4"}));
        QCOMPARE(window.Messages(), QStringList{"Запись настроек регистратора данных успешно выполнена"});
    }

    void series26GivesBackWhatWasReadFromIt()
    {
        // The window reads from this instrument, so every value it writes back can be traced to
        // what the instrument held.
        LoggerWindow window(Series26);
        SimInstrument& instrument = window.Instrument();
        instrument.SetParam(parLogOnPowerUp, 0);
        instrument.SetParam(parLogInterval, 7);
        instrument.SetParam(parLogOptions, 5);
        StoreStartStop(instrument);
        TForm2Registrator& form = window.Window();
        form.ButtonLogReadAll->click();
        // A series-26 read asks for the seven logger parameters in the same order in which a write
        // sends them.
        QCOMPARE(window.Requests(), Reads({29, 30, 31, 47, 48, 49, 50}));
        QCOMPARE(window.Messages(), QStringList{"Чтение настроек регистратора данных успешно выполнено"});
        // Series 26 shows code 7 as "15 минут"; other series code the same item differently.
        QCOMPARE(form.ComboBoxLogInterval->currentText(), QStringLiteral("15 минут"));
        QVERIFY(form.CheckBoxTemperatureLog->isChecked() && !form.CheckBoxHumidityLog->isChecked() &&
                form.CheckBoxPressureLog->isChecked());
        // The start and stop controls stay hidden on series 26, yet the write that follows still
        // sends the switches and times it read.
        QVERIFY(form.CheckBoxAutoStart->isHidden() && form.DatePickerLogStart->isHidden());

        // Clear empties the request and message logs, so the comparison sees only the write's
        // requests.
        window.Clear();
        form.ButtonLogWriteAll->click();
        QCOMPARE(window.Requests(), (QStringList{"3", Write(29, 0), Write(30, 7), Write(31, 5), Write(47, 1),
                                                 Write(48, PackDateTime(start).value), Write(49, 1),
                                                 Write(50, PackDateTime(stop).value), "4"}));
    }

    // Series 26 without a read of this showing from this instrument keeps its dated start and stop.
    void series26StartAndStopNeverComeFromElsewhere_data()
    {
        QTest::addColumn<QString>("before");
        // No read at all: the window has no start or stop of its own to send.
        QTest::addRow("not read") << "";
        // A read, then a new showing: whatever that read held must not carry over.
        QTest::addRow("read in an earlier showing") << "reopen";
        // A read from the first instrument, which is then unplugged; the window is reopened and
        // the second instrument becomes the target.
        QTest::addRow("read from another instrument") << "unplug";
    }

    void series26StartAndStopNeverComeFromElsewhere()
    {
        QFETCH(QString, before);
        const QString second = ConfiguratorForms::Instrument(Series26, 2222);
        // Two series-26 instruments, 1111 and 2222, on the same devices text; Instrument(0) and
        // Instrument(1) follow that order.
        LoggerWindow window(ConfiguratorForms::Instrument(Series26, 1111) + second);
        StoreStartStop(window.Instrument(0));
        StoreStartStop(window.Instrument(1));
        TForm2Registrator& form = window.Window();
        // At least one quantity has to be checked, or the write is refused before anything is
        // sent.
        form.CheckBoxTemperatureLog->setChecked(true);
        if (!before.isEmpty())
            form.ButtonLogReadAll->click();
        if (before == "reopen")
            window.Reopen(&TmainForm1::SpeedButton1Registrator);
        const int target = before == "unplug" ? 1 : 0;
        if (before == "unplug") {
            window.UnplugSelected();
            window.Reopen(&TmainForm1::SpeedButton1Registrator);
        }
        // The switch is turned off on the target only after any read, so if a start from elsewhere
        // were written back, the final check would find 1 here instead of 0.
        window.Instrument(target).SetParam(parAutoStartOn, 0);
        window.Clear();
        form.ButtonLogWriteAll->click();
        const bool read = !before.isEmpty(); // the read checks the quantities the instrument logs, 3
        // Only parameters 29 to 31 are written; with no read of this showing from this instrument,
        // the four start and stop parameters are not sent at all.
        QCOMPARE(window.Requests(target),
                 (QStringList{"3", Write(29, 0), Write(30, read ? 5 : 3), Write(31, read ? 3 : 1), "4"}));
        QCOMPARE(window.Instrument(target).Param(parAutoStartOn), 0);
        // The stop time is left as StoreStartStop stored it.
        QCOMPARE(window.Instrument(target).Param(parAutoStopTime), PackDateTime(stop).value);
    }

    void intervalCodedBySeries_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("code");
        // Series 23 numbers its list with codes of its own: five seconds is 2 and 24 hours is 12.
        QTest::addRow("23: five seconds") << Series23 << "5 секунд" << 2;
        QTest::addRow("23: 24 hours") << Series23 << "24 часа" << 12;
        // On series 25 the code is the item's position in the list, so one minute at position 2
        // goes out as 2.
        QTest::addRow("25: one minute is its position") << Series25 << "1 минута" << 2;
        QTest::addRow("25: ten seconds") << Series25 << "10 секунд" << 0;
        // The same "1 минута" that series 25 sends as 2 goes out as 5 on series 28.
        QTest::addRow("28: one minute") << Series28 << "1 минута" << 5;
        QTest::addRow("26: ten seconds") << Series26 << "10 секунд" << 3;
    }

    void intervalCodedBySeries()
    {
        QFETCH(QString, serial);
        QFETCH(QString, item);
        QFETCH(int, code);
        // The serial comes in as a QString column, but the constructor takes a const char*.
        LoggerWindow window(serial.toLatin1().constData());
        TForm2Registrator& form = window.Window();
        // Humidity is checked only so that the write is not refused.
        form.CheckBoxHumidityLog->setChecked(true);
        form.ComboBoxLogInterval->setCurrentText(item);
        form.ButtonLogWriteAll->click();
        // Index 0 is the session's "3" and index 1 is parameter 29, so index 2 is the interval.
        QCOMPARE(window.Requests()[2], Write(30, code));

        // Clears the choice, so the text compared after the read can only have come from the code
        // the instrument held.
        form.ComboBoxLogInterval->setCurrentIndex(-1);
        window.Instrument().SetParam(parLogInterval, code);
        form.ButtonLogReadAll->click();
        QCOMPARE(form.ComboBoxLogInterval->currentText(), item);
    }

    void intervalWithoutItem_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        // Series 28 has no item for code 2: the read leaves the box empty, and the write sends the
        // code it read unchanged.
        QTest::addRow("code read that the list lacks goes back") << true << Write(30, 2) << "";
        // With no read and no choice, the write falls back to item 0, sends its code 3 and shows
        // that item.
        QTest::addRow("nothing read or chosen: item 0") << false << Write(30, 3) << "10 секунд";
    }

    void intervalWithoutItem()
    {
        QFETCH(bool, read);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        LoggerWindow window(Series28);
        TForm2Registrator& form = window.Window();
        // Code 2 is stored in both rows; only the read row takes it in.
        window.Instrument().SetParam(parLogInterval, 2);
        if (read)
            form.ButtonLogReadAll->click();
        else
            form.ComboBoxLogInterval->setCurrentIndex(-1);
        form.CheckBoxTemperatureLog->setChecked(true);
        window.Clear();
        form.ButtonLogWriteAll->click();
        QCOMPARE(window.Requests()[2], written);
        QCOMPARE(form.ComboBoxLogInterval->currentText(), shown);
    }

    void pressureOnlyForModelsWithPressure()
    {
        LoggerWindow window(Series26, 1);
        TForm2Registrator& form = window.Window();
        // A series digit of 1 turns series 26 into 261, a model with no pressure.
        QCOMPARE(form.series, 261);
        // Options 7 sets all three quantity bits, pressure included.
        window.Instrument().SetParam(parLogOptions, 7);
        form.ButtonLogReadAll->click();
        QVERIFY(!form.CheckBoxPressureLog->isChecked());
        // After the read the pressure box is left unchecked and disabled, even though bit 4 was
        // set.
        QVERIFY(!form.CheckBoxPressureLog->isEnabled());
        // A box left checked from a model with pressure sends no pressure bit to one without.
        form.CheckBoxPressureLog->setChecked(true);
        window.Clear();
        form.ButtonLogWriteAll->click();
        // Options 7 read and the pressure box then checked by hand still give 3: the pressure bit
        // is dropped for series 261.
        QCOMPARE(window.Requests()[3], Write(31, 3));

        // Changing the series straight on the form shows that the same read keeps pressure for
        // series 28.
        form.series = 28;
        window.Instrument().SetParam(parLogOptions, 7);
        form.ButtonLogReadAll->click();
        QVERIFY(form.CheckBoxPressureLog->isChecked() && form.CheckBoxPressureLog->isEnabled());
    }

    void noQuantityIsRefused()
    {
        LoggerWindow window(Series28);
        // Nothing is checked, so the write ends before its opening "3" and only logs the message.
        window.Window().ButtonLogWriteAll->click();
        QVERIFY(window.Requests().isEmpty());
        QCOMPARE(window.Messages(),
                 QStringList{
                     "Ошибка! Необходимо выбрать хотябы один измеряемый параметр для сохранения в память"});
        // The refusal leaves the write button enabled, so the user can check a quantity and try
        // again.
        QVERIFY(window.Window().ButtonLogWriteAll->isEnabled());
    }

    // A stored start that is no date ends the read there; the dated start and stop then stay unsent.
    void storedStartThatIsNoDateEndsTheRead()
    {
        LoggerWindow window(Series26);
        StoreStartStop(window.Instrument());
        // A stored start time of 0 does not unpack as a date.
        window.Instrument().SetParam(parAutoStartTime, 0);
        TForm2Registrator& form = window.Window();
        form.ButtonLogReadAll->click();
        // The read stops right after parameter 48 and never asks for 49 or 50.
        QCOMPARE(window.Requests(), Reads({29, 30, 31, 47, 48}));
        // The message names the parameter and the raw value it could not read as a date.
        QCOMPARE(window.Messages(),
                 QStringList{"Ошибка! Дата и время в параметре 48 заданы не корректно: 0"});
        QVERIFY(form.ButtonLogReadAll->isEnabled());
        window.Clear();
        form.CheckBoxTemperatureLog->setChecked(true);
        form.ButtonLogWriteAll->click();
        // Five requests: "3", the writes of 29 to 31, then "4"; the read that stopped left no
        // dated start or stop to send.
        QCOMPARE(window.Requests().size(), 5);
    }
};

QTEST_MAIN(TestConfiguratorRegistrator)
#include "tst_configRegistrator.moc"
