// An open settings window works only with the instrument it was opened for: while that instrument is
// gone its reads and writes fail at once and reach no other instrument, and what it read from one
// instrument never goes to another.
#include "ConfiguratorForms.h"
#include "configurator/Unit3.h"
#include "configurator/Unit4.h"
#include "configurator/Unit5.h"
#include "configurator/Unit6.h"
#include "configurator/Unit7.h"
#include "configurator/Unit8.h"
#include "configurator/Unit9.h"
#include "protocol/HidReport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace ConfiguratorTest;

namespace {
const QString notConnected = QStringLiteral("Ошибка! Прибор не подключен.");

struct WindowKind
{
    const char* serial; // a series whose button opens the window
    QToolButton* TmainForm1::*button;
    std::function<TSettingsForm*()> form;
    std::function<void()> read; // empty: the window has no read
    std::function<void()> write;
};

void RunErase()
{
    Form8Memory->ButtonLogMemErase->click();
    for (int tick = 1; tick <= 29 && Form8Memory->TimerLoad->isActive(); ++tick)
        Form8Memory->TimerLoadTimer();
}

const std::map<QString, WindowKind>& Kinds()
{
    static const std::map<QString, WindowKind> kinds = {
        {"logger",
         {Series28, &TmainForm1::SpeedButton1Registrator, [] { return Form2Registrator; },
          [] { Form2Registrator->ButtonLogReadAll->click(); },
          [] {
              Form2Registrator->CheckBoxTemperatureLog->setChecked(true);
              Form2Registrator->ButtonLogWriteAll->click();
          }}},
        {"Wi-Fi",
         {Series26, &TmainForm1::SpeedButton2WiFi, [] { return Form4WiFi; },
          [] { Form4WiFi->ButtonWiFiReadAll->click(); }, [] { Form4WiFi->ButtonWiFiWriteAll->click(); }}},
        {"LAN",
         {Series28, &TmainForm1::SpeedButtonLAN, [] { return Form9LAN; },
          [] { Form9LAN->ButtonWiFiReadAll->click(); }, [] { Form9LAN->ButtonWiFiWriteAll->click(); }}},
        {"RS-485",
         {Series30, &TmainForm1::SpeedButton485, [] { return Form5RS485; },
          [] { Form5RS485->ButtonRead->click(); },
          [] {
              Form5RS485->EditNetAddress->setText("1");
              Form5RS485->ComboBoxBaudrate->setCurrentIndex(2);
              Form5RS485->ButtonWrite->click();
          }}},
        {"alarm levels",
         {Series26, &TmainForm1::SpeedButton5Levels, [] { return Form7Levels; },
          [] { Form7Levels->ButtonLimitsRead->click(); }, [] { Form7Levels->ButtonLimitsWrite->click(); }}},
        {"clock",
         {Series26, &TmainForm1::SpeedButton4Time, [] { return Form6Time; },
          [] { Form6Time->ButtonReadDClock->click(); }, [] { Form6Time->ButtonTimeWrite->click(); }}},
        {"erase", {Series26, &TmainForm1::SpeedButton6Memory, [] { return Form8Memory; }, {}, RunErase}},
    };
    return kinds;
}

// What a window sent to an interface since `from`, without the scans' identification reads.
QStringList WindowRequests(const ConfiguratorForms& forms, int interfaceIndex, std::size_t from)
{
    QStringList requests = Describe(forms.RequestsSince(interfaceIndex, from));
    requests.removeAll(QStringLiteral("5 0"));
    requests.removeAll(QStringLiteral("5 110"));
    return requests;
}

// A serial of the same series as `serial`, whose end differs.
QByteArray TwinSerial(const char* serial)
{
    QByteArray twin(serial);
    twin.back() = twin.back() == '9' ? '8' : '9';
    return twin;
}

std::size_t RequestCount(const ConfiguratorForms& forms, int interfaceIndex)
{
    return interfaceIndex < int(forms.sim->bus.interfaces.size()) ? forms.Requests(interfaceIndex).size() : 0;
}

void ChooseAndScan(ConfiguratorForms& forms, int item)
{
    mainForm1->ComboBoxDevices->setCurrentIndex(item);
    mainForm1->ComboBoxDevicesChange();
    forms.Scan();
}
} // namespace

class TestConfiguratorWindowInstrument : public QObject
{
    Q_OBJECT
private slots:
    void init() { HidLink::Instance().SetReplyTimeoutMs(1000); }

    void windowStaysWithItsInstrument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("change");
        for (const auto& [kind, window] : Kinds())
            for (const bool write : {false, true}) {
                if (!write && !window.read)
                    continue;
                for (const char* change : {"two scans after the unplug", "three scans after the unplug",
                                           "swap at equal count", "back again", "twin of equal number stays"})
                    QTest::addRow("%s %s, %s", qPrintable(kind), write ? "write" : "read", change)
                        << kind << write << QString::fromLatin1(change);
            }
    }

    // Instrument 1111 at interface 0 is the window's, 2222 at interface 1 the other; a swap puts 3333
    // at interface 2 and 1111 coming back takes interface 2. A twin is a second 1111 of the same series
    // whose USB serial differs.
    void windowStaysWithItsInstrument()
    {
        QFETCH(QString, kind);
        QFETCH(bool, write);
        QFETCH(QString, change);
        const WindowKind& window = Kinds().at(kind);
        ConfiguratorForms forms;
        const bool twin = change.startsWith("twin");
        forms.Start(ConfiguratorForms::Instrument(window.serial, 1111) +
                    (twin ? ConfiguratorForms::Instrument(TwinSerial(window.serial).constData(), 1111)
                          : ConfiguratorForms::Instrument(window.serial, 2222)));
        QCOMPARE(mainForm1->devices.Count(), 2);
        (mainForm1->*window.button)->click();
        TSettingsForm* form = window.form();
        QVERIFY(form->isVisible());

        forms.sim->bus.Unplug(0);
        forms.Scan(change.startsWith("three") ? 3 : 2);
        if (change == "swap at equal count") {
            forms.AddDevices(ConfiguratorForms::Instrument(window.serial, 3333));
            forms.Scan(2);
            QCOMPARE(mainForm1->devices.Count(), 2);
        }
        const bool back = change == "back again";
        if (back) {
            forms.AddDevices(ConfiguratorForms::Instrument(window.serial, 1111));
            forms.Scan();
        }
        const std::size_t otherBefore = RequestCount(forms, 1);
        const std::size_t thirdBefore = RequestCount(forms, 2);
        const int linesBefore = form->ListBox1->count();
        (write ? window.write : window.read)();

        const QStringList lines = ConfiguratorForms::Lines(form->ListBox1).mid(linesBefore);
        QCOMPARE(WindowRequests(forms, 1, otherBefore), QStringList());
        if (back) {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(!lines[0].startsWith(QStringLiteral("Ошибка")), qPrintable(lines[0]));
            QVERIFY(!WindowRequests(forms, 2, thirdBefore).isEmpty());
        } else {
            QCOMPARE(lines, QStringList{notConnected});
            QCOMPARE(WindowRequests(forms, 2, thirdBefore), QStringList());
        }
    }

    // Two instruments whose numbers were never set: both listed alike, and a window opened on the
    // second item works with that one alone, also once it is gone.
    void secondOfEqualItemsIsItsOwnInstrument()
    {
        ConfiguratorForms forms;
        forms.Start(ConfiguratorForms::Instrument("1A00012345", 0) +
                    ConfiguratorForms::Instrument("1A00099999", 0));
        QCOMPARE(mainForm1->ComboBoxDevices->count(), 2);
        QCOMPARE(mainForm1->ComboBoxDevices->itemText(0), QStringLiteral("Серия 26 номер 0"));
        QCOMPARE(mainForm1->ComboBoxDevices->itemText(1), QStringLiteral("Серия 26 номер 0"));
        ChooseAndScan(forms, 1);
        QCOMPARE(mainForm1->ComboBoxDevices->currentIndex(), 1);
        mainForm1->SpeedButton5Levels->click();

        const std::size_t firstBefore = RequestCount(forms, 0);
        const std::size_t secondBefore = RequestCount(forms, 1);
        Form7Levels->ButtonLimitsRead->click();
        QCOMPARE(WindowRequests(forms, 0, firstBefore), QStringList());
        QVERIFY(!WindowRequests(forms, 1, secondBefore).isEmpty());

        forms.sim->bus.Unplug(1);
        forms.Scan(2);
        QCOMPARE(mainForm1->devices.SelectedHandle(), mainForm1->devices.Entry(0).handle);
        const std::size_t firstAfterUnplug = RequestCount(forms, 0);
        const int linesBefore = Form7Levels->ListBox1->count();
        Form7Levels->ButtonLimitsWrite->click();
        QCOMPARE(ConfiguratorForms::Lines(Form7Levels->ListBox1).mid(linesBefore), QStringList{notConnected});
        QCOMPARE(WindowRequests(forms, 0, firstAfterUnplug), QStringList());
    }

    // The logger window codes the interval by its own instrument's series while another is selected.
    void loggerKeepsItsSeriesCoding()
    {
        ConfiguratorForms forms;
        forms.Start(ConfiguratorForms::Instrument(Series23, 1111) +
                    ConfiguratorForms::Instrument(Series25, 77));
        mainForm1->SpeedButton1Registrator->click();
        forms.sim->bus.Unplug(0);
        forms.Scan(2);
        QCOMPARE(mainForm1->devices.SelectedSeries(), std::uint16_t(25));
        forms.AddDevices(ConfiguratorForms::Instrument(Series23, 1111));
        forms.Scan();

        QComboBox* intervals = Form2Registrator->ComboBoxLogInterval;
        QCOMPARE(intervals->itemText(0), QStringLiteral("5 секунд"));
        intervals->setCurrentIndex(intervals->findText(QStringLiteral("1 минута")));
        Form2Registrator->CheckBoxTemperatureLog->setChecked(true);
        const std::size_t before = RequestCount(forms, 2);
        Form2Registrator->ButtonLogWriteAll->click();
        QVERIFY(WindowRequests(forms, 2, before).contains(QStringLiteral("6 30 5")));
    }

    void codesReadStayWithTheirInstrument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("code"); // a code the window's list lacks
        QTest::addRow("alarm hold code") << "alarm levels" << int(parTLimitMaxHold) << 7;
        QTest::addRow("RS-485 parity") << "RS-485" << int(parRS485Parity) << 512;
    }

    // Read from 1111 and written back to it; the window shown for 2222 afterwards writes 0 there.
    void codesReadStayWithTheirInstrument()
    {
        QFETCH(QString, kind);
        QFETCH(int, param);
        QFETCH(int, code);
        const WindowKind& window = Kinds().at(kind);
        ConfiguratorForms forms;
        forms.Start(ConfiguratorForms::Instrument(window.serial, 1111) +
                    ConfiguratorForms::Instrument(window.serial, 2222));
        forms.sim->bus.InstrumentAt(0).SetParam(std::uint16_t(param), code);
        (mainForm1->*window.button)->click();
        window.read();
        window.write();
        QCOMPARE(forms.sim->bus.InstrumentAt(0).Param(std::uint16_t(param)), code);

        window.form()->close();
        ChooseAndScan(forms, 1);
        (mainForm1->*window.button)->click();
        const std::size_t before = RequestCount(forms, 1);
        window.write();
        QVERIFY(WindowRequests(forms, 1, before).contains(QStringLiteral("6 %1 0").arg(param)));
        QCOMPARE(forms.sim->bus.InstrumentAt(1).Param(std::uint16_t(param)), 0);
    }
};

QTEST_MAIN(TestConfiguratorWindowInstrument)
#include "tst_configWindowInstrument.moc"
