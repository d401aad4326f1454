// "Wi-Fi": defaults, the write session, the read, the checks and the keyboard filters.
#include "SettingsWindows.h"
#include "configurator/Unit4.h"
#include "platform/Cp1251.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace ConfiguratorTest;

namespace {
// The log shows parameter values as signed 32-bit numbers, so an address is reinterpreted before
// printing; for example 0xFFFFFF00 is shown as -256.
QString Packed(std::uint32_t address)
{
    return QString::number(std::int32_t(address));
}

// Encodes the text in code page 1251 into eight parameter values and stores them at base to
// base+7, the layout that reads of 63, 71 and 79 expect.
void SetName(SimInstrument& instrument, int base, const QString& text)
{
    const std::vector<std::int32_t> values = EncodeTextParams(Cp1251::FromUnicode(text), 8);
    for (int k = 0; k < 8; ++k)
        instrument.SetParam(std::uint16_t(base + k), values[std::size_t(k)]);
}

// Selects as a user does from the keyboard: from the start of the field, length characters after the first.
void SelectWithKeys(QLineEdit* edit, int first, int length)
{
    // Home first, so the selection counts from the start of the text whatever the cursor position
    // was.
    QTest::keyClick(edit, Qt::Key_Home);
    for (int k = 0; k < first; ++k)
        QTest::keyClick(edit, Qt::Key_Right);
    for (int k = 0; k < length; ++k)
        QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
}

// The Wi-Fi window on one series-26 instrument numbered 1234.
class WiFiWindow : public WindowOn<TForm4WiFi>
{
public:
    WiFiWindow()
        : WindowOn(Form4WiFi, &TmainForm1::SpeedButton2WiFi, ConfiguratorForms::Instrument(Series26, 1234))
    {
    }
};
} // namespace

class TestConfiguratorWiFi : public QObject
{
    Q_OBJECT
private slots:
    void defaultsThenWriteSendsOneSessionAndApplies()
    {
        WiFiWindow window;
        TForm4WiFi& form = window.Window();
        // Fields changed here have to be put back by the default button, and that button must not
        // send anything.
        form.EditNetName->setText("other");
        form.EditPort->setText("1");
        form.ButtonWiFiDefault->click();
        QVERIFY(window.Requests().isEmpty());
        form.ButtonWiFiWriteAll->click();

        QStringList expected{"3", "6 62 5"};
        // Each name takes eight writes: 1 for "3", 1 for the interval, 8 + 8 for the network name
        // and passphrase, 4 addresses, 8 for the device name, then the port, "4" and "10" make 33.
        expected << NameWrites(71, "ssid")
                 << NameWrites(79, ZEF_DEFAULT_WIFI_PASSPHRASE); // the build's setting
        // The addresses go to 87, 91, 95 and 100, and are printed signed by Packed.
        expected << "6 87 " + Packed(0xC0A80103u) << "6 91 " + Packed(0xFFFFFF00u)
                 << "6 95 " + Packed(0xC0A80101u) << "6 100 " + Packed(0xC0A80102u);
        // The device name is written after the addresses, although the read asks for it right
        // after the interval.
        expected << NameWrites(63, "ZEF-NOR") << "6 99 8888"
                 << "4"
                 << "10";
        QCOMPARE(expected.size(), 33);
        QCOMPARE(window.Requests(), expected);
        QCOMPARE(window.Messages(), QStringList{"Запись настроек Wi-Fi успешно выполнена"});
        // The session's closing "10" is followed by exactly one network apply on the instrument.
        QCOMPARE(window.Instrument().applyNetworkCount, 1);
        QVERIFY(window.Instrument().refusals.empty());
    }

    // Names of 32 characters fill all eight parameters and show whole; texts travel in the Cyrillic
    // code page; what was read goes back unchanged.
    void readFillsEveryFieldInOrder()
    {
        WiFiWindow window;
        SimInstrument& instrument = window.Instrument();
        const QString name32 = QStringLiteral("Склад №1, стеллаж 4, полка верх.");
        QCOMPARE(name32.size(), 32);
        // Interval code 12 appears as "24 часа" in this window's list.
        instrument.SetParam(parNetInterval, 12);
        SetName(instrument, parDeviceName, name32);
        SetName(instrument, parNetName, QStringLiteral("ЦехСеть"));
        SetName(instrument, parNetPassw, QStringLiteral("пароль 1"));
        instrument.SetParam(parIPAddr, std::int32_t(0xC0A80165u));
        instrument.SetParam(parMask, std::int32_t(0xFFFF0000u));
        instrument.SetParam(parGateway, std::int32_t(0x0A000001u));
        instrument.SetParam(parServerAddr, 0);
        instrument.SetParam(parServerPort, -1);
        TForm4WiFi& form = window.Window();
        form.ButtonWiFiReadAll->click();

        QStringList expected = Reads({62});
        // Read order: the interval, the three names as eight parameters each, then 87, 91, 95, 100
        // and the port at 99.
        expected << ReadRange(63, 8) << ReadRange(71, 8) << ReadRange(79, 8) << Reads({87, 91, 95, 100, 99});
        QCOMPARE(window.Requests(), expected);
        QCOMPARE(form.ComboBoxWiFiInterval->currentText(), QStringLiteral("24 часа"));
        QCOMPARE(form.EditDeviceName->text(), name32);
        QCOMPARE(form.EditNetName->text(), QStringLiteral("ЦехСеть"));
        QCOMPARE(form.EditPassw->text(), QStringLiteral("пароль 1"));
        // A passphrase that was read is shown in plain text.
        QCOMPARE(form.EditPassw->echoMode(), QLineEdit::Normal);
        QCOMPARE(form.EditIPAddr->text(), QStringLiteral("192.168.1.101"));
        QCOMPARE(form.EditMask->text(), QStringLiteral("255.255.0.0"));
        QCOMPARE(form.EditGateway->text(), QStringLiteral("10.0.0.1"));
        QCOMPARE(form.EditServer->text(), QStringLiteral("0.0.0.0"));
        QCOMPARE(form.EditPort->text(), QStringLiteral("4294967295"));
        QCOMPARE(window.Messages(), QStringList{"Чтение настроек Wi-Fi успешно выполнено"});
        QVERIFY(form.ButtonWiFiWriteAll->isEnabled());

        // The port is corrected so the write passes; everything else goes back exactly as read,
        // the server's 0 included.
        form.EditPort->setText("8888");
        window.Clear();
        form.ButtonWiFiWriteAll->click();
        QStringList written{"3", "6 62 12"};
        // Cyrillic names travel as code page 1251 bytes.
        written << NameWrites(71, Cp1251::FromUnicode(QStringLiteral("ЦехСеть")))
                << NameWrites(79, Cp1251::FromUnicode(QStringLiteral("пароль 1")));
        written << "6 87 " + Packed(0xC0A80165u) << "6 91 " + Packed(0xFFFF0000u)
                << "6 95 " + Packed(0x0A000001u) << "6 100 0";
        written << NameWrites(63, Cp1251::FromUnicode(name32)) << "6 99 8888"
                << "4"
                << "10";
        QCOMPARE(window.Requests(), written);
    }

    void readCodeWithoutItemLeavesTheIntervalToChoose()
    {
        WiFiWindow window;
        // Code 3 has no item in this window's list.
        window.Instrument().SetParam(parNetInterval, 3);
        // Valid names are stored so that the read runs through and the interval is the only thing
        // left unfilled.
        for (int base : {parDeviceName, parNetName, parNetPassw})
            SetName(window.Instrument(), base, QStringLiteral("name"));
        window.Window().ButtonWiFiReadAll->click();
        // The read leaves the interval box empty, and the write that follows is refused with the
        // interval message before anything is sent.
        QCOMPARE(window.Window().ComboBoxWiFiInterval->currentText(), QString());
        window.Clear();
        window.Window().ButtonWiFiWriteAll->click();
        QVERIFY(window.Requests().isEmpty());
        QCOMPARE(window.Messages(), QStringList{"Ошибка! Интервал передачи задан не корректно!"});
    }

    // The checks run in their order through the window; the first failure alone is logged and nothing
    // is sent (the full table is in the unit tests).
    void writeChecks_data()
    {
        QTest::addColumn<QStringList>("fields"); // name=text pairs, set as a paste would
        QTest::addColumn<QString>("message");
        // The network name is checked before the port, so only its message appears.
        QTest::addRow("network name and port empty")
            << QStringList{"EditNetName=", "EditPort="} << "Ошибка! Название сети не заданно!";
        QTest::addRow("only the port empty")
            << QStringList{"EditPort="} << "Ошибка! Порт задан не корректно!";
        QTest::addRow("address part 256")
            << QStringList{"EditIPAddr=192.168.1.256"} << "Ошибка! IP адрес задан не корректно!";
        // "1.2.3" fails as a server before the port 0 that follows it is checked.
        QTest::addRow("server before port")
            << QStringList{"EditServer=1.2.3", "EditPort=0"} << "Ошибка! Сервер задан не корректно!";
        QTest::addRow("empty device name")
            << QStringList{"EditDeviceName="} << "Ошибка! Название устройства не заданно!";
        // setText bypasses the 31-character keyboard limit, so the write has to catch a passphrase
        // of 33.
        QTest::addRow("passphrase of 33 characters")
            << QStringList{"EditPassw=" + QString(33, 'p')} << "Ошибка! Пароль сети задан не корректно!";
    }

    void writeChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        WiFiWindow window;
        for (const QString& field : fields)
            window.Window().findChild<QLineEdit*>(field.section('=', 0, 0))->setText(field.section('=', 1));
        window.Window().ButtonWiFiWriteAll->click();
        QVERIFY(window.Requests().isEmpty());
        QCOMPARE(window.Messages(), QStringList{message});
    }

    void typedIntervalMustNameAnItem()
    {
        WiFiWindow window;
        QComboBox* box = window.Window().ComboBoxWiFiInterval;
        // The box can be typed into, and a typed text only counts if it matches an item.
        QVERIFY(box->isEditable());
        box->setEditText("2 часа");
        window.Window().ButtonWiFiWriteAll->click();
        QCOMPARE(window.Messages(), QStringList{"Ошибка! Интервал передачи задан не корректно!"});
        box->setEditText("5 часов");
        window.Window().ButtonWiFiWriteAll->click();
        // The refused write sent nothing, so index 1 belongs to the second write: "5 часов" has
        // code 10.
        QCOMPARE(window.Requests()[1], QStringLiteral("6 62 10"));
    }

    void portThatIsNoNumberShowsTheErrorBoxAndSendsNothing()
    {
        WiFiWindow window;
        // A comma alone is not a number, so converting the port fails with an error dialog rather
        // than a line in the message list.
        window.Window().EditPort->setText(",");
        window.Window().ButtonWiFiWriteAll->click();
        QVERIFY(window.Requests().isEmpty());
        QVERIFY(window.Messages().isEmpty());
        QCOMPARE(Dialogs::ShownMessages().size(), 1);
        QVERIFY(Dialogs::ShownMessages()[0].contains("',' is not a valid floating point value"));
    }

    // The name fields take 31 characters from the keyboard, the address fields dots and digits, the
    // port digits and one separator.
    void keyboardFilters()
    {
        WiFiWindow window;
        TForm4WiFi& form = window.Window();
        for (QLineEdit* edit : {form.EditDeviceName, form.EditNetName, form.EditPassw}) {
            edit->clear();
            // Forty keystrokes leave 31 characters in each name field.
            QTest::keyClicks(edit, QString(40, 'a'));
            QCOMPARE(edit->text().size(), 31);
        }
        for (QLineEdit* edit : {form.EditIPAddr, form.EditMask, form.EditGateway, form.EditServer}) {
            edit->clear();
            // The expected text shows the filter at work: the 'x' is dropped and a dot is added
            // after each group of three digits, so 1921680x13 becomes 192.168.013.
            QTest::keyClicks(edit, "1921680x13");
            QCOMPARE(edit->text(), QStringLiteral("192.168.013"));
        }
        form.EditPort->clear();
        // The dot is taken as the separator, becoming a comma, while the later comma (a second
        // separator) and the letter are dropped, which leaves 80,8.
        QTest::keyClicks(form.EditPort, "80.8,a");
        QCOMPARE(form.EditPort->text(), QStringLiteral("80,8"));
    }

    // A whole address selected (Ctrl+A) is replaced by the one typed over it, and that one is written.
    void addressTypedOverTheWholeField()
    {
        WiFiWindow window;
        TForm4WiFi& form = window.Window();
        for (QLineEdit* edit : {form.EditIPAddr, form.EditMask, form.EditGateway, form.EditServer}) {
            edit->setText("255.255.255.255");
            // Ctrl+A selects the whole address, so the typed one must replace it instead of being
            // filtered against the old text.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, "10.0.0.1");
            QCOMPARE(edit->text(), QStringLiteral("10.0.0.1"));
        }
        form.ButtonWiFiWriteAll->click();
        for (const int parameter : {87, 91, 95, 100})
            QVERIFY(window.Requests().contains(QStringLiteral("6 %1 %2").arg(parameter).arg(0x0A000001)));
    }

    // Halfway through an address the user mends a part already typed: the digit typed over it stands in
    // its place, the address is then typed on at the end, and that one is written.
    void partOfAnAddressTypedOver_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<uint>("packed");
        QTest::addRow("middle part") << 3 << 2 << "5"
                                     << "10.5.250.1" << 0x0A05FA01u;
        QTest::addRow("first part") << 0 << 2 << "7"
                                    << "7.20.250.1" << 0x0714FA01u;
    }

    void partOfAnAddressTypedOver()
    {
        QFETCH(int, first);
        QFETCH(int, length);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(uint, packed);
        WiFiWindow window;
        TForm4WiFi& form = window.Window();
        form.EditIPAddr->setText("10.20.250");
        SelectWithKeys(form.EditIPAddr, first, length);
        QTest::keyClicks(form.EditIPAddr, typed);
        // End moves past the selection, so the rest is typed on after the last part.
        QTest::keyClick(form.EditIPAddr, Qt::Key_End);
        QTest::keyClicks(form.EditIPAddr, ".1");
        QCOMPARE(form.EditIPAddr->text(), expected);
        form.ButtonWiFiWriteAll->click();
        // The address written to parameter 87 must be the mended one.
        QVERIFY(window.Requests().contains(QStringLiteral("6 87 ") + Packed(packed)));
    }
};

QTEST_MAIN(TestConfiguratorWiFi)
#include "tst_configWiFi.moc"
