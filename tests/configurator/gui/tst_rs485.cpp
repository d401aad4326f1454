// The RS-485 window on a simulated instrument: the read, the write session, the checks.
#include "SettingsWindowBench.h"
#include "configurator/Unit5.h"
#include "platform/Cp1251.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace SettingsTest;

class TestRS485 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PinEnvironment(); }

    void readThenWriteGivesEverythingBack()
    {
        Bench<TForm5RS485> bench(L"3000012345");
        SimInstrument& instrument = bench.Instrument();
        const QByteArray name32 = Cp1251::FromUnicode(QStringLiteral("Насосная станция №3, корпус Б-12"));
        QCOMPARE(name32.size(), 32);
        const std::vector<std::int32_t> nameValues = EncodeTextParams(name32, 8);
        for (int k = 0; k < 8; ++k)
            instrument.SetParam(std::uint16_t(parDeviceName + k), nameValues[std::size_t(k)]);
        instrument.SetParam(parRS485Addr, 17);
        instrument.SetParam(parRS485Baud, 19200);
        instrument.SetParam(parRS485Parity, 1536);
        TForm5RS485& form = bench.Window();
        form.ButtonRead->click();

        QStringList expected = ReadRange(63, 8);
        expected << Reads({111, 112, 113});
        QCOMPARE(bench.Requests(), expected);
        QCOMPARE(form.EditDeviceName2->text(), Cp1251::ToUnicode(name32));
        QCOMPARE(form.EditNetAddress->text(), QStringLiteral("17"));
        QCOMPARE(form.ComboBoxBaudrate->currentText(), QStringLiteral("19200"));
        QCOMPARE(form.ComboBoxParity->currentText(), QStringLiteral("Нечет"));
        QCOMPARE(bench.Messages(), QStringList{"Чтение настроек RS-485 успешно выполнено"});

        bench.Clear();
        form.ButtonWrite->click();
        QStringList written{"open", "write 111=17", "write 112=19200", "write 113=1536"};
        written << NameWrites(63, name32) << "close";
        QCOMPARE(written.size(), 13);
        QCOMPARE(bench.Requests(), written);
        QCOMPARE(bench.Messages(), QStringList{"Запись настроек RS-485 успешно выполнена"});
    }

    void refusalsSendNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::addRow("empty address") << ""
                                       << "9600"
                                       << "Ошибка! Сетевой адрес задан не корректно!";
        QTest::addRow("address 256 before a bad rate") << "256"
                                                       << "1200"
                                                       << "Ошибка! Сетевой адрес задан не корректно!";
        QTest::addRow("typed rate the instrument lacks") << "1"
                                                         << "1200"
                                                         << "Ошибка! Скорость обмена задана не корректно!";
    }

    void refusalsSendNothing()
    {
        QFETCH(QString, address);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        Bench<TForm5RS485> bench;
        TForm5RS485& form = bench.Window();
        form.EditNetAddress->setText(address);
        form.ComboBoxBaudrate->setEditText(rate);
        form.ButtonWrite->click();
        QVERIFY(bench.Requests().isEmpty());
        QCOMPARE(bench.Messages(), QStringList{message});
        QVERIFY(form.ButtonWrite->isEnabled());
    }

    // A parity the list lacks goes back as read, but never to another instrument.
    void parityTheListLacks()
    {
        Bench<TForm5RS485> bench;
        bench.Instrument().SetParam(parRS485Parity, 512);
        bench.Instrument().SetParam(parRS485Baud, 1200);
        TForm5RS485& form = bench.Window();
        form.ButtonRead->click();
        QCOMPARE(form.ComboBoxParity->currentIndex(), -1);
        QCOMPARE(form.ComboBoxBaudrate->currentText(), QString());
        form.ComboBoxBaudrate->setCurrentIndex(2);
        bench.Clear();
        form.ButtonWrite->click();
        QCOMPARE(bench.Requests().mid(2, 2), (QStringList{"write 112=9600", "write 113=512"}));

        bench.Lose();
        bench.Connect();
        bench.Clear();
        form.ButtonWrite->click();
        QCOMPARE(bench.Requests()[3], QStringLiteral("write 113=0"));
    }

    // The name and its label stay usable while the port's controls and the list are greyed.
    void readGreysThePortControlsOnly()
    {
        Bench<TForm5RS485> bench;
        TForm5RS485& form = bench.Window();
        form.DisableControls();
        QVERIFY(!form.EditNetAddress->isEnabled() && !form.ComboBoxParity->isEnabled() &&
                !form.ListBox1->isEnabled() && !form.ButtonRead->isEnabled());
        QVERIFY(form.EditDeviceName2->isEnabled() && form.Label4->isEnabled());
        form.EnableControls();
        QVERIFY(form.EditNetAddress->isEnabled() && form.ListBox1->isEnabled());
    }

    void keyboardLimits()
    {
        Bench<TForm5RS485> bench;
        TForm5RS485& form = bench.Window();
        QTest::keyClicks(form.EditNetAddress, "12345");
        QCOMPARE(form.EditNetAddress->text(), QStringLiteral("123"));
        QTest::keyClicks(form.EditDeviceName2, "ZEF-NOR-1234567");
        QCOMPARE(form.EditDeviceName2->text(), QStringLiteral("ZEF-NOR-12"));
    }
};

QTEST_MAIN(TestRS485)
#include "tst_rs485.moc"
