// "RS-485": the read, the write session, the checks and what the window keeps per instrument.
#include "SettingsWindows.h"
#include "configurator/Unit5.h"
#include "platform/Cp1251.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace ConfiguratorTest;

namespace {
class RS485Window : public WindowOn<TForm5RS485>
{
public:
    // By default one series 30 instrument, number 1; tests can pass more scenario text.
    explicit RS485Window(const QString& devices = ConfiguratorForms::Instrument(Series30, 1))
        : WindowOn(Form5RS485, &TmainForm1::SpeedButton485, devices)
    {
    }
};
} // namespace

class TestConfiguratorRS485 : public QObject
{
    Q_OBJECT
private slots:
    // A 32-byte code-page name is spread over 8 parameters, 4 bytes each, next to an address, a
    // rate and a parity code; a read followed by a write must send the same values back.
    void readThenWriteGivesEverythingBack()
    {
        RS485Window window;
        SimInstrument& instrument = window.Instrument();
        const QByteArray name32 = Cp1251::FromUnicode(QStringLiteral("Насосная станция №3, корпус Б-12"));
        QCOMPARE(name32.size(), 32);
        const std::vector<std::int32_t> nameValues = EncodeTextParams(name32, 8);
        for (int k = 0; k < 8; ++k)
            instrument.SetParam(std::uint16_t(parDeviceName + k), nameValues[std::size_t(k)]);
        instrument.SetParam(parRS485Addr, 17);
        instrument.SetParam(parRS485Baud, 19200);
        instrument.SetParam(parRS485Parity, 1536);
        TForm5RS485& form = window.Window();
        form.ButtonRead->click();

        QStringList expected = ReadRange(63, 8);
        // After the name's 8 reads come three reads, in the order address, rate, parity.
        expected << Reads({111, 112, 113});
        QCOMPARE(window.Requests(), expected);
        QCOMPARE(form.EditDeviceName2->text(), Cp1251::ToUnicode(name32));
        QCOMPARE(form.EditNetAddress->text(), QStringLiteral("17"));
        QCOMPARE(form.ComboBoxBaudrate->currentText(), QStringLiteral("19200"));
        QCOMPARE(form.ComboBoxParity->currentText(), QStringLiteral("Нечет"));
        QCOMPARE(window.Messages(), QStringList{"Чтение настроек RS-485 успешно выполнено"});

        window.Clear();
        form.ButtonWrite->click();
        // "3", three port writes, eight name writes and "4": 1 + 3 + 8 + 1 = 13 requests.
        QStringList written{"3", "6 111 17", "6 112 19200", "6 113 1536"};
        written << NameWrites(63, name32) << "4";
        QCOMPARE(written.size(), 13);
        QCOMPARE(window.Requests(), written);
        QCOMPARE(window.Messages(), QStringList{"Запись настроек RS-485 успешно выполнена"});
    }

    // Address, rate and name are checked in order, so a bad address is reported even when the rate
    // is bad too.
    void refusalsSendNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name"); // pasted, past the typing limit
        QTest::addRow("empty address") << ""
                                       << "9600"
                                       << "Ошибка! Сетевой адрес задан не корректно!" << QString();
        QTest::addRow("address 256 before a bad rate")
            << "256"
            << "1200"
            << "Ошибка! Сетевой адрес задан не корректно!" << QString();
        QTest::addRow("typed rate the instrument lacks")
            << "1"
            << "1200"
            << "Ошибка! Скорость обмена задана не корректно!" << QString();
        const QString badName = "Ошибка! Название устройства задано не корректно!";
        QTest::addRow("name of 33 characters") << "1"
                                               << "9600" << badName << QString(33, QLatin1Char('n'));
        QTest::addRow("name outside the code page") << "1"
                                                    << "9600" << badName << QStringLiteral("Склад 日");
    }

    // setText and setEditText go past the typing limits that keyboardLimits checks; no check may
    // send any request, and the write button stays usable.
    void refusalsSendNothing()
    {
        QFETCH(QString, address);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        QFETCH(QString, name);
        RS485Window window;
        TForm5RS485& form = window.Window();
        form.EditDeviceName2->setText(name);
        form.EditNetAddress->setText(address);
        form.ComboBoxBaudrate->setEditText(rate);
        form.ButtonWrite->click();
        QVERIFY(window.Requests().isEmpty());
        QCOMPARE(window.Messages(), QStringList{message});
        QVERIFY(form.ButtonWrite->isEnabled());
    }

    // A parity the list lacks goes back as read, but never to another instrument.
    void parityTheListLacks()
    {
        // Two instruments; entry 0 reports parity 512, which the list lacks, and rate 1200, which
        // it also lacks.
        RS485Window window(ConfiguratorForms::Instrument(Series30, 1) +
                           ConfiguratorForms::Instrument(Series30, 2));
        window.Instrument().SetParam(parRS485Parity, 512);
        window.Instrument().SetParam(parRS485Baud, 1200);
        TForm5RS485& form = window.Window();
        form.ButtonRead->click();
        // The missing parity leaves no item selected, and the missing rate leaves the rate text
        // empty.
        QCOMPARE(form.ComboBoxParity->currentIndex(), -1);
        QCOMPARE(form.ComboBoxBaudrate->currentText(), QString());
        form.ComboBoxBaudrate->setCurrentIndex(2);
        window.Clear();
        form.ButtonWrite->click();
        // The third and fourth requests: the chosen rate 9600 and the parity 512 written back as
        // it was read.
        QCOMPARE(window.Requests().mid(2, 2), (QStringList{"6 112 9600", "6 113 512"}));

        // With the selected instrument gone the write is refused and nothing goes to instrument 1.
        window.UnplugSelected();
        window.Clear();
        form.ButtonWrite->click();
        QCOMPARE(window.Requests(1).filter(QStringLiteral("6 ")), QStringList());
        QCOMPARE(window.Messages(), QStringList{QStringLiteral("Ошибка! Прибор не подключен.")});

        // Reopened on instrument 1, which was never read, the parity write (fourth request) is "6
        // 113 0" and not the other instrument's 512.
        window.Reopen(&TmainForm1::SpeedButton485);
        window.Clear();
        form.ButtonWrite->click();
        QCOMPARE(window.Requests(1).value(3), QStringLiteral("6 113 0"));
    }

    // The name and its label stay usable while the port's controls and the list are greyed.
    void onlyThePortControlsGrey()
    {
        RS485Window window;
        TForm5RS485& form = window.Window();
        // DisableControls greys the address, parity, list and read controls but leaves the name
        // field and its label enabled.
        form.DisableControls();
        QVERIFY(!form.EditNetAddress->isEnabled() && !form.ComboBoxParity->isEnabled() &&
                !form.ListBox1->isEnabled() && !form.ButtonRead->isEnabled());
        QVERIFY(form.EditDeviceName2->isEnabled() && form.Label4->isEnabled());
        form.EnableControls();
        QVERIFY(form.EditNetAddress->isEnabled() && form.ListBox1->isEnabled());
    }

    void keyboardLimits()
    {
        RS485Window window;
        TForm5RS485& form = window.Window();
        // Typed input stops at 3 digits for the address and at 10 characters for the name.
        QTest::keyClicks(form.EditNetAddress, "12345");
        QCOMPARE(form.EditNetAddress->text(), QStringLiteral("123"));
        QTest::keyClicks(form.EditDeviceName2, "ZEF-NOR-1234567");
        QCOMPARE(form.EditDeviceName2->text(), QStringLiteral("ZEF-NOR-12"));
    }
};

QTEST_MAIN(TestConfiguratorRS485)
#include "tst_configRS485.moc"
