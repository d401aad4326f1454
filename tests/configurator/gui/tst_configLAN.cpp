// "LAN": the address mode, the write sessions of both modes, the verified reads.
#include "SettingsWindows.h"
#include "configurator/Unit9.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace ConfiguratorTest;

namespace {
// Parameters are signed 32-bit, so an address prints as its signed value: 0xFFFFFF00 gives "-256".
QString Packed(std::uint32_t address)
{
    return QString::number(std::int32_t(address));
}

// Opens the LAN window from the main form's button, on an instrument of series 28.
class LanWindow : public WindowOn<TForm9LAN>
{
public:
    LanWindow()
        : WindowOn(Form9LAN, &TmainForm1::SpeedButtonLAN, ConfiguratorForms::Instrument(Series28, 5678, 1))
    {
    }
};

// How many of the address fields and their labels are enabled: all ten or none.
int EnabledAddressFields(const TForm9LAN& form)
{
    int enabled = 0;
    // The four address fields, the port and their labels: ten widgets in all.
    for (const QWidget* field : std::initializer_list<const QWidget*>{
             form.LabelIP, form.EditIPAddr, form.LabelMask, form.EditMask, form.LabelGetway, form.EditGateway,
             form.LabelServer, form.EditServer, form.LabelPort, form.EditPort})
        enabled += field->isEnabled() ? 1 : 0;
    return enabled;
}
} // namespace

class TestConfiguratorLAN : public QObject
{
    Q_OBJECT
private slots:
    void startsInAutomaticModeWithTheAddressesGreyed()
    {
        LanWindow window;
        const TForm9LAN& form = window.Window();
        QVERIFY(form.RadioButtonIPAuto->isChecked());
        QVERIFY(!form.RadioButtonIPStatic->isChecked());
        QCOMPARE(EnabledAddressFields(form), 0);
        QCOMPARE(form.EditDeviceName->text(), QStringLiteral("ZEF-NOR"));
        QCOMPARE(form.ComboBoxWiFiInterval->currentText(), QStringLiteral("1 минута"));
        QCOMPARE(form.EditIPAddr->text(), QStringLiteral("192.168.1.3"));
        QCOMPARE(form.EditPort->text(), QStringLiteral("8888"));
    }

    void modeButtonsGreyAndRestoreTheAddresses()
    {
        LanWindow window;
        TForm9LAN& form = window.Window();
        // Static mode enables all ten; defaults switch back to automatic and grey them again.
        form.RadioButtonIPStatic->click();
        QCOMPARE(EnabledAddressFields(form), 10);
        form.ButtonWiFiDefault->click();
        QVERIFY(form.RadioButtonIPAuto->isChecked());
        QCOMPARE(EnabledAddressFields(form), 0);
        // The mode buttons and defaults change only the form, so nothing is sent.
        QVERIFY(window.Requests().isEmpty());
    }

    // The mask field has no key filter; the write check catches what it lets through.
    void maskTakesAnyTypedCharacter()
    {
        LanWindow window;
        TForm9LAN& form = window.Window();
        form.RadioButtonIPStatic->click();
        form.EditMask->clear();
        // The mask keeps the letter, while the address field drops it.
        QTest::keyClicks(form.EditMask, "255.255.x.0");
        QCOMPARE(form.EditMask->text(), QStringLiteral("255.255.x.0"));
        form.EditIPAddr->clear();
        QTest::keyClicks(form.EditIPAddr, "10.x0.0.1");
        QCOMPARE(form.EditIPAddr->text(), QStringLiteral("10.0.0.1"));
        // The write checks the mask before opening a session, logs the error and sends nothing.
        form.ButtonWiFiWriteAll->click();
        QCOMPARE(window.Messages(), QStringList{"Ошибка! Маска задана не корректно!"});
        QVERIFY(window.Requests().isEmpty());
    }

    // A whole address selected (Ctrl+A) is replaced by the one typed over it.
    void addressTypedOverTheWholeField()
    {
        LanWindow window;
        TForm9LAN& form = window.Window();
        form.RadioButtonIPStatic->click();
        for (QLineEdit* edit : {form.EditIPAddr, form.EditGateway, form.EditServer}) {
            edit->setText("255.255.255.255");
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, "10.0.0.1");
            QCOMPARE(edit->text(), QStringLiteral("10.0.0.1"));
        }
    }

    void defaultsThenWrite_data()
    {
        QTest::addColumn<bool>("staticMode");
        QTest::addColumn<QStringList>("expected");
        // Every write opens with "3" and then the interval parameter 62, which is 5 after
        // defaults.
        const QStringList head{"3", "6 62 5"};
        QStringList tail{"6 100 " + Packed(0xC0A80102u)};
        // The name takes eight parameters from 63 (15 - 2 - 1 - 4 = 8 in automatic mode); then
        // come port 99, the close "4" and the "10" after it, after which the instrument's
        // applyNetworkCount is expected to be 1.
        tail << NameWrites(63, "ZEF-NOR") << "6 99 8888"
             << "4"
             << "10";
        // Automatic mode sends mode 0 and skips 87, 91 and 95.
        QTest::addRow("automatic: 15 reports, the static addresses kept")
            << false << (QStringList(head) << "6 104 0" << tail);
        // Static mode adds the three addresses 87, 91 and 95 with their default values: three
        // requests more than automatic.
        QTest::addRow("static: 18 reports")
            << true
            << (QStringList(head) << "6 104 1"
                                  << "6 87 " + Packed(0xC0A80103u) << "6 91 " + Packed(0xFFFFFF00u)
                                  << "6 95 " + Packed(0xC0A80101u) << tail);
    }

    void defaultsThenWrite()
    {
        QFETCH(bool, staticMode);
        QFETCH(QStringList, expected);
        LanWindow window;
        SimInstrument& instrument = window.Instrument();
        // Set so a kept address can be told from a written one: automatic mode must leave
        // 0x0A000005 in place.
        instrument.SetParam(parIPAddr, std::int32_t(0x0A000005u));
        TForm9LAN& form = window.Window();
        form.ButtonWiFiDefault->click();
        if (staticMode)
            form.RadioButtonIPStatic->click();
        else
            form.EditMask->setText("255.255.x.0"); // greyed: neither checked nor sent
        form.ButtonWiFiWriteAll->click();
        // Checks the table's own arithmetic before comparing the requests themselves.
        QCOMPARE(expected.size(), staticMode ? 18 : 15);
        QCOMPARE(window.Requests(), expected);
        QCOMPARE(window.Messages(), QStringList{"Запись настроек LAN успешно выполнена"});
        QCOMPARE(instrument.Param(parIPStatic), staticMode ? 1 : 0);
        QCOMPARE(std::uint32_t(instrument.Param(parIPAddr)), staticMode ? 0xC0A80103u : 0x0A000005u);
        QCOMPARE(instrument.applyNetworkCount, 1);
    }

    // Every parameter is read twice and the replies compared; the static addresses only in static mode.
    void verifiedReads_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        // Reads(..., 2) asks for each parameter twice: 62, the eight name parameters from 63, then
        // the mode 104, which decides whether 87, 91 and 95 are read before 100 and 99.
        QStringList head = Reads({62}, 2);
        head << ReadRange(63, 8, 2) << Reads({104}, 2);
        const QStringList tail = Reads({100, 99}, 2);
        QTest::addRow("automatic") << 0 << (QStringList(head) << tail);
        QTest::addRow("static, any value but 0")
            << 2 << (QStringList(head) << Reads({87, 91, 95}, 2) << tail);
    }

    void verifiedReads()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        LanWindow window;
        SimInstrument& instrument = window.Instrument();
        // Interval 9 is expected to show as "1 час".
        instrument.SetParam(parNetInterval, 9);
        // Any mode other than 0 counts as static, hence the row with 2.
        instrument.SetParam(parIPStatic, mode);
        instrument.SetParam(parIPAddr, std::int32_t(0x0A000005u));
        instrument.SetParam(parServerAddr, std::int32_t(0x0A000002u));
        instrument.SetParam(parServerPort, 502);
        TForm9LAN& form = window.Window();
        if (mode == 0)
            form.RadioButtonIPStatic->click(); // the read selects the mode it finds
        form.ButtonWiFiReadAll->click();
        QCOMPARE(window.Requests(), expected);
        QCOMPARE(window.Messages(), QStringList{"Чтение настроек LAN успешно выполнено"});
        QCOMPARE(form.ComboBoxWiFiInterval->currentText(), QStringLiteral("1 час"));
        QCOMPARE(form.RadioButtonIPStatic->isChecked(), mode != 0);
        // In automatic mode 87 is not read, so the field keeps the value the window opened with.
        QCOMPARE(form.EditIPAddr->text(),
                 mode != 0 ? QStringLiteral("10.0.0.5") : QStringLiteral("192.168.1.3"));
        QCOMPARE(form.EditServer->text(), QStringLiteral("10.0.0.2"));
        QCOMPARE(form.EditPort->text(), QStringLiteral("502"));
        // Whether the address fields are enabled follows the mode that the read found.
        QCOMPARE(EnabledAddressFields(form), mode != 0 ? 10 : 0);
        QVERIFY(form.ButtonWiFiReadAll->isEnabled() && form.GroupBoxNet->isEnabled());
    }

    // Replies that never agree: 12 pairs, one box, and nothing read after that parameter.
    void verifiedReadThatNeverAgreesEndsTheRead()
    {
        LanWindow window;
        // 1000 differing replies outlast every retry.
        window.Instrument().differingReplies = 1000;
        TForm9LAN& form = window.Window();
        form.EditDeviceName->setText("kept");
        form.ButtonWiFiReadAll->click();
        // Twelve pairs for parameter 62, 24 requests, and nothing after it.
        QCOMPARE(window.Requests(), Reads({62}, 24));
        QCOMPARE(Dialogs::ShownMessages(), QStringList{"ОШИБКА!: Ошибка чтения, проверьте подключение."});
        QVERIFY(!window.Messages().contains("Чтение настроек LAN успешно выполнено"));
        // The name field is untouched because the read ended before it got there.
        QCOMPARE(form.EditDeviceName->text(), QStringLiteral("kept"));
        QVERIFY(form.ButtonWiFiReadAll->isEnabled());
    }
};

QTEST_MAIN(TestConfiguratorLAN)
#include "tst_configLAN.moc"
