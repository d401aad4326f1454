// configurator-drive's steps over the in-process simulated instrument: one line per step, and a
// clear failure for what does not exist.
#include "ConfiguratorForms.h"
#include "DriveSteps.h"
#include <QTextStream>

using namespace ConfiguratorTest;

// Every row adds one instrument of series 28 with series digit 1 and number 1234, so a successful
// scan prints "Серия 281 номер 1234". The steps then run through RunDriveSteps, and their printed
// lines and exit code are compared.
class TestConfiguratorDrive : public QObject
{
    Q_OBJECT
private slots:
    void steps_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("exitCode");
        // Steps are flat tokens, a name followed by its arguments: "set", "EditTLimU", "55,5"
        // prints the single line "set EditTLimU 55,5 -> ok". The decimal comma follows the Russian
        // locale, and the logged time 13:45:30 is the fixed clock of ConfiguratorForms.
        QTest::addRow("levels written from their defaults")
            << QStringList{"scan",
                           "open",
                           "SpeedButton5Levels",
                           "click",
                           "ButtonDefaults",
                           "set",
                           "CheckBoxTLimU",
                           "1",
                           "set",
                           "EditTLimU",
                           "55,5",
                           "click",
                           "ButtonLimitsWrite",
                           "get",
                           "EditTLimU",
                           "messages",
                           "close"}
            << QStringList{"scan -> Серия 281 номер 1234",
                           "open SpeedButton5Levels -> \"Критические уровни\"",
                           "click ButtonDefaults -> ok",
                           "set CheckBoxTLimU 1 -> ok",
                           "set EditTLimU 55,5 -> ok",
                           "click ButtonLimitsWrite -> ok",
                           "get EditTLimU -> 55,5",
                           "messages -> 13:45:30 -> Запись настроек критических уровней успешно выполнена",
                           "close -> closed"}
            << 0;
        // LAN defaults followed by a write succeed on this series and log the LAN success line at
        // the fixed time.
        QTest::addRow("LAN written from its defaults")
            << QStringList{"scan",
                           "open",
                           "SpeedButtonLAN",
                           "click",
                           "ButtonWiFiDefault",
                           "click",
                           "ButtonWiFiWriteAll",
                           "messages",
                           "close"}
            << QStringList{"scan -> Серия 281 номер 1234",
                           "open SpeedButtonLAN -> \"LAN\"",
                           "click ButtonWiFiDefault -> ok",
                           "click ButtonWiFiWriteAll -> ok",
                           "messages -> 13:45:30 -> Запись настроек LAN успешно выполнена",
                           "close -> closed"}
            << 0;
        // An unknown step prints the list of accepted steps and gives exit code 1, as every error
        // row does.
        QTest::addRow("unknown step")
            << QStringList{"scan", "jump"}
            << QStringList{"scan -> Серия 281 номер 1234",
                           "jump -> error: unknown step (scan, select, open, click, timed, set, "
                           "get, messages, answer, close, wait, at, held)"}
            << 1;
        QTest::addRow("unknown control")
            << QStringList{"scan", "get", "EditNothing"}
            << QStringList{"scan -> Серия 281 номер 1234", "get EditNothing -> error: no control named "
                                                           "EditNothing in \"ZEF USB Конфигуратор v1.3.9\""}
            << 1;
        // Without a scan no instrument has been found, so the window buttons are still disabled
        // and the first step fails.
        QTest::addRow("a button before the scan has found the instrument")
            << QStringList{"open", "SpeedButton4Time"}
            << QStringList{"open SpeedButton4Time -> error: SpeedButton4Time is disabled"} << 1;
        // Clicking a name that the open window does not hold fails, and the error names that
        // window's title.
        QTest::addRow("no such control in the open window")
            << QStringList{"scan", "open", "SpeedButton4Time", "click", "ButtonLimitsRead"}
            << QStringList{"scan -> Серия 281 номер 1234", "open SpeedButton4Time -> \"Время\"",
                           "click ButtonLimitsRead -> error: no button named ButtonLimitsRead in \"Время\""}
            << 1;
        // The series lacks Wi-Fi: get on its disabled button prints "disabled" without failing,
        // while open on the same button is an error.
        QTest::addRow("a network button the series lacks")
            << QStringList{"scan", "get", "SpeedButton2WiFi", "open", "SpeedButton2WiFi"}
            << QStringList{"scan -> Серия 281 номер 1234", "get SpeedButton2WiFi -> disabled",
                           "open SpeedButton2WiFi -> error: SpeedButton2WiFi is disabled"}
            << 1;
        // A step given too few arguments fails with the number of arguments it takes.
        QTest::addRow("missing argument")
            << QStringList{"select"} << QStringList{"select -> error: select takes 1 argument"} << 1;
    }

    void steps()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, output);
        QFETCH(int, exitCode);
        ConfiguratorForms forms;
        forms.AddDevices(ConfiguratorForms::Instrument(Series28, 1234, 1));
        forms.Create();
        mainForm1->Timer1->start(1); // the drive waits for real scans; they need not wait a second
        QString printed;
        QTextStream out(&printed);
        // RunDriveSteps writes into a string, and its return value is the exit code compared with
        // the row's.
        QCOMPARE(RunDriveSteps(steps, out), exitCode);
        // Lines are split on newline with empty parts dropped, so a trailing newline after the
        // last step adds no element.
        QCOMPARE(printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts), output);
    }
};

QTEST_MAIN(TestConfiguratorDrive)
#include "tst_configDrive.moc"
