// The configurator's main window: the scan table, the device box and the selection, the buttons by
// series, the hand-over of the handle to the settings windows, and the handles it keeps open.
#include "ConfiguratorForms.h"
#include "configurator/Unit3.h"
#include "configurator/Unit6.h"
#include "configurator/Unit7.h"
#include "configurator/Unit8.h"
#include "configurator/Unit9.h"
#include "protocol/HidFunctions.h"
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using namespace ConfiguratorTest;

namespace {
// Collects the box's item texts in list order, so a test can compare the whole device list at
// once; an empty box gives an empty list.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The object names of the enabled picture buttons, in the window's order.
QStringList EnabledButtons()
{
    // The order of the braced list fixes the order of the result: the network buttons come before
    // the four common ones, which is why the tests can expect {network} + fourButtons.
    QStringList names;
    for (const QToolButton* button :
         {mainForm1->SpeedButtonLAN, mainForm1->SpeedButton2WiFi, mainForm1->SpeedButton3Lora,
          mainForm1->SpeedButton485, mainForm1->SpeedButton1Registrator, mainForm1->SpeedButton4Time,
          mainForm1->SpeedButton5Levels, mainForm1->SpeedButton6Memory})
        if (button->isEnabled())
            names << button->objectName();
    return names;
}

// The hints of the three network buttons: the enabled one shows its hint, the others none.
QStringList NetworkHints()
{
    // The order is LAN, Wi-Fi, RS-485; buttonsBySeries checks indices 0, 1 and 2 against this
    // order.
    return {mainForm1->SpeedButtonLAN->toolTip(), mainForm1->SpeedButton2WiFi->toolTip(),
            mainForm1->SpeedButton485->toolTip()};
}

// In the same order that EnabledButtons reports them; each found instrument in these tests enables
// all four after its network button.
const QStringList fourButtons = {QStringLiteral("SpeedButton1Registrator"),
                                 QStringLiteral("SpeedButton4Time"), QStringLiteral("SpeedButton5Levels"),
                                 QStringLiteral("SpeedButton6Memory")};

// Two instruments whose network windows differ: series 26 (Wi-Fi) number 1234, series 28 (LAN) number 5678.
QString WiFiThenLAN()
{
    // The order matters: entry 0 is the Wi-Fi instrument and entry 1 the LAN one, so Choose(1)
    // picks the LAN instrument.
    return ConfiguratorForms::Instrument(Series26, 1234) + ConfiguratorForms::Instrument(Series28, 5678);
}

// Series 23 number 1234, whose logging list has "5 секунд", and series 25 number 77, whose list lacks it.
QString FiveSecondsThenNot()
{
    // Entry 0 (series 23) is the one whose interval list starts with "5 секунд"; Start leaves it
    // selected.
    return ConfiguratorForms::Instrument(Series23, 1234) + ConfiguratorForms::Instrument(Series25, 77);
}

// Qt emits activated only for a user's choice and not for setCurrentIndex, so the signal is
// emitted by hand to play a real pick.
void Choose(int item)
{
    mainForm1->ComboBoxDevices->setCurrentIndex(item);
    emit mainForm1->ComboBoxDevices->activated(item);
}
} // namespace

class TestConfiguratorMain : public QObject
{
    Q_OBJECT
private slots:
    // init runs before every test function, so each one starts with the same one-second reply
    // timeout.
    void init() { HidLink::Instance().SetReplyTimeoutMs(1000); }

    // Each row gives the simulated bus as scenario text and the device box items expected after
    // Start.
    void scanTable_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("items");
        // The third argument makes the expected label read series 261 rather than 26.
        const QString a = ConfiguratorForms::Instrument("1AA0001", 1234, 1);
        const QString large = ConfiguratorForms::Instrument(Series28, 70000);
        // An interface with another vendor and product ahead of the instrument must not add a
        // second entry.
        QTest::addRow("foreign interface ahead folds to one entry")
            << QStringLiteral("[other]\nvendor = 0x046d\nproduct = 0xc31c\n") + a
            << QStringList{QStringLiteral("Серия 261 номер 1234")};
        // The same large number is dropped when it comes second but listed when it comes first
        // (next row).
        QTest::addRow("later instrument numbered 70000 left out")
            << a + large << QStringList{QStringLiteral("Серия 261 номер 1234")};
        QTest::addRow("first instrument numbered 70000 listed")
            << large + a
            << QStringList{QStringLiteral("Серия 28 номер 70000"), QStringLiteral("Серия 261 номер 1234")};
        // The instrument whose serial can't be read is left out, and its entry doesn't take the
        // label of the instrument listed before it.
        QTest::addRow("unreadable serial skipped, not named after the one before")
            << a + ConfiguratorForms::Instrument(Series28, 5678) + QStringLiteral("serialUnreadable = 1\n")
            << QStringList{QStringLiteral("Серия 261 номер 1234")};
        QTest::addRow("mute instrument skipped")
            << ConfiguratorForms::Instrument(Series28, 5678) + QStringLiteral("mute = 1\n") + a
            << QStringList{QStringLiteral("Серия 261 номер 1234")};
        // Two entries with the same text are both kept, so the box can hold duplicate labels and
        // the selection must go by position.
        QTest::addRow("equal series and number, serials differ")
            << ConfiguratorForms::Instrument("1A00012345", 0) + ConfiguratorForms::Instrument("1A00099999", 0)
            << QStringList{QStringLiteral("Серия 26 номер 0"), QStringLiteral("Серия 26 номер 0")};
        // With largeNumberReads in the scenario the label still shows number 42.
        QTest::addRow("number read again while above 65535")
            << ConfiguratorForms::Instrument(Series25, 42) + QStringLiteral("largeNumberReads = 99\n")
            << QStringList{QStringLiteral("Серия 25 номер 42")};
    }

    // Start builds the windows and scans; the first entry is selected, and the open handle count
    // equals the number of listed items.
    void scanTable()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, items);
        ConfiguratorForms forms;
        forms.Start(scenario);
        QCOMPARE(Items(mainForm1->ComboBoxDevices), items);
        QCOMPARE(mainForm1->ComboBoxDevices->currentIndex(), 0);
        // Every handle but the table's is closed at once.
        QCOMPARE(forms.sim->bus.OpenHandleCount(), items.size());
    }

    // The second instrument can't be read; over three scans the log gets exactly one line for it,
    // not one per scan.
    void passedOverInstrumentIsNotedOnce()
    {
        ConfiguratorForms forms;
        forms.AddDevices(ConfiguratorForms::Instrument(Series28, 5678) +
                         QStringLiteral("serialUnreadable = 1\n") +
                         ConfiguratorForms::Instrument(Series26, 1234));
        forms.Create();
        // Three scans, so the test can check that a repeat scan doesn't log the skipped instrument
        // again.
        forms.Scan(3);
        const QStringList lines = ConfiguratorForms::Lines(mainForm1->ListBox1);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(QStringLiteral("пропущен: не удалось прочитать серийный номер")),
                 qPrintable(lines[0]));
    }

    // The row's data tag is also the expected series text in the label, so "281" must give "Серия
    // 281 номер 1234"; intervalItems is the size of the logging-interval list.
    void buttonsBySeries_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("seriesDigit");
        QTest::addColumn<QString>("network");
        QTest::addColumn<int>("intervalItems");
        // Series 23 is the only row with 11 intervals, the extra item being "5 секунд".
        QTest::addRow("23") << Series23 << 0 << "SpeedButton2WiFi" << 11;
        QTest::addRow("25") << Series25 << 0 << "SpeedButton2WiFi" << 10;
        QTest::addRow("261") << Series26 << 1 << "SpeedButton2WiFi" << 10;
        QTest::addRow("28") << Series28 << 0 << "SpeedButtonLAN" << 10;
        QTest::addRow("281") << Series28 << 1 << "SpeedButtonLAN" << 10;
        QTest::addRow("30") << Series30 << 0 << "SpeedButton485" << 10;
        QTest::addRow("301") << Series30 << 1 << "SpeedButton485" << 10;
    }

    void buttonsBySeries()
    {
        QFETCH(QString, serial);
        QFETCH(int, seriesDigit);
        QFETCH(QString, network);
        QFETCH(int, intervalItems);
        ConfiguratorForms forms;
        forms.AddDevices(ConfiguratorForms::Instrument(serial.toLatin1().constData(), 1234, seriesDigit));
        forms.Create();

        // The buttons stay disabled after the scan that selects the instrument and are enabled
        // only by the next one.
        forms.Scan();
        QCOMPARE(EnabledButtons(), QStringList()); // the first scan selects, the second finds
        forms.Scan();
        QCOMPARE(mainForm1->ComboBoxDevices->currentText(),
                 QStringLiteral("Серия %1 номер 1234").arg(QString::fromLatin1(QTest::currentDataTag())));
        QCOMPARE(EnabledButtons(), QStringList{network} + fourButtons);
        const QStringList hints = NetworkHints();
        // A hint is non-empty only on the enabled network button.
        QCOMPARE(hints[0].isEmpty(), network != QLatin1String("SpeedButtonLAN"));
        QCOMPARE(hints[1].isEmpty(), network != QLatin1String("SpeedButton2WiFi"));
        QCOMPARE(hints[2].isEmpty(), network != QLatin1String("SpeedButton485"));
        QCOMPARE(Form2Registrator->ComboBoxLogInterval->count(), intervalItems);
    }

    // After a new pick the buttons stay disabled until a scan, and the scan rebuilds the interval
    // list for series 25.
    void choosingAnotherInstrumentWaitsForTheScan()
    {
        ConfiguratorForms forms;
        forms.Start(FiveSecondsThenNot());
        QCOMPARE(Form2Registrator->ComboBoxLogInterval->itemText(0), QStringLiteral("5 секунд"));
        // Index 5 is set in the longer series 23 list, before the list is rebuilt for the other
        // instrument.
        Form2Registrator->ComboBoxLogInterval->setCurrentIndex(5);

        Choose(1);
        QCOMPARE(ConfiguratorForms::Lines(mainForm1->ListBox1).last(),
                 QStringLiteral("Выбрано устройство ZEF серии 25 номер 77"));
        QCOMPARE(EnabledButtons(), QStringList());
        forms.Scan();
        QCOMPARE(EnabledButtons(), QStringList{QStringLiteral("SpeedButton2WiFi")} + fourButtons);
        // Ten items and "10 секунд" shown: the series 25 list, which has no "5 секунд".
        QCOMPARE(Form2Registrator->ComboBoxLogInterval->count(), 10);
        QCOMPARE(Form2Registrator->ComboBoxLogInterval->currentText(), QStringLiteral("10 секунд"));
        // After the scan the levels window holds the handle of the newly chosen entry 1.
        QCOMPARE(Form7Levels->hDevice, mainForm1->devices.Entry(1).handle);
    }

    // Typing text that matches part of a label and calling the change handler keeps the selection
    // on 1234 and logs nothing.
    void typedTextChoosesNothing()
    {
        ConfiguratorForms forms;
        forms.Start(FiveSecondsThenNot());
        mainForm1->ComboBoxDevices->setEditText(QStringLiteral("Серия 25"));
        mainForm1->ComboBoxDevicesChange();
        QCOMPARE(mainForm1->devices.SelectedNumber(), QStringLiteral("1234"));
        QCOMPARE(mainForm1->ListBox1->count(), 0);
    }

    void selectedUnpluggedAndPluggedAgain()
    {
        ConfiguratorForms forms;
        forms.Start(WiFiThenLAN());
        Choose(1);
        forms.Scan();
        QCOMPARE(EnabledButtons(), QStringList{QStringLiteral("SpeedButtonLAN")} + fourButtons);

        // Unplugging the selected instrument removes its entry, disables the buttons and takes the
        // handle away from the time window.
        forms.sim->bus.Unplug(1);
        forms.Scan();
        QCOMPARE(Items(mainForm1->ComboBoxDevices), QStringList{QStringLiteral("Серия 26 номер 1234")});
        QCOMPARE(EnabledButtons(), QStringList());
        QCOMPARE(Form6Time->hDevice, InvalidHandle);
        // The following scan selects the remaining Wi-Fi instrument and enables its buttons.
        forms.Scan();
        QCOMPARE(EnabledButtons(), QStringList{QStringLiteral("SpeedButton2WiFi")} + fourButtons);

        // Set present again on the same interface rather than adding a new one.
        forms.sim->bus.interfaces[1].present = true;
        forms.Scan();
        QCOMPARE(Items(mainForm1->ComboBoxDevices),
                 (QStringList{QStringLiteral("Серия 26 номер 1234"), QStringLiteral("Серия 28 номер 5678")}));
        // The returning instrument is appended; the selection stays on entry 0 and its buttons
        // stay enabled.
        QCOMPARE(mainForm1->ComboBoxDevices->currentIndex(), 0);
        QCOMPARE(EnabledButtons(), QStringList{QStringLiteral("SpeedButton2WiFi")} + fourButtons);
    }

    // One instrument is unplugged and another added before a single scan, so the count stays at
    // two while the second entry changes.
    void swapAtEqualCountRebuildsTheBox()
    {
        ConfiguratorForms forms;
        forms.Start(WiFiThenLAN());
        Choose(1);
        forms.Scan();

        forms.sim->bus.Unplug(1);
        forms.AddDevices(ConfiguratorForms::Instrument(Series30, 9999));
        forms.Scan();
        // The box is rebuilt, so the second entry now shows series 30.
        QCOMPARE(Items(mainForm1->ComboBoxDevices),
                 (QStringList{QStringLiteral("Серия 26 номер 1234"), QStringLiteral("Серия 30 номер 9999")}));
        QCOMPARE(mainForm1->ComboBoxDevices->currentIndex(), 0);

        // A choice by position picks the instrument its text names.
        Choose(1);
        forms.Scan();
        // Picking entry 1 after the rebuild selects series 30 and enables the RS-485 button.
        QCOMPARE(mainForm1->devices.SelectedSeries(), std::uint16_t(30));
        QCOMPARE(EnabledButtons(), QStringList{QStringLiteral("SpeedButton485")} + fourButtons);
    }

    void openWindowLosesItsInstrument()
    {
        ConfiguratorForms forms;
        forms.Start(WiFiThenLAN());
        Choose(1);
        forms.Scan();
        // The time window opens application-modal while the LAN instrument (entry 1) is selected.
        mainForm1->SpeedButton4Time->click();
        QVERIFY(Form6Time->isVisible());
        QCOMPARE(Form6Time->windowModality(), Qt::ApplicationModal);

        forms.sim->bus.Unplug(1);
        forms.Scan();
        // Requests(0) is the remaining Wi-Fi instrument; its request count must not grow when the
        // time window's read is pressed.
        const std::size_t before = forms.Requests(0).size();
        Form6Time->ButtonReadDClockClick();
        QCOMPARE(forms.Requests(0).size(), before); // never the other instrument under this one's name
        QVERIFY(ConfiguratorForms::Lines(Form6Time->ListBox1)
                    .last()
                    .startsWith(QStringLiteral("Ошибка! Прибор не подключен.")));
        // The failed read leaves the read button usable.
        QVERIFY(Form6Time->ButtonReadDClock->isEnabled());
    }

    // Opening the memory window hands it a handle that closing takes back; after fifty scans the
    // table still holds only two handles, so scans don't pile up open handles.
    void handlesCloseWhenNothingHoldsThem()
    {
        ConfiguratorForms forms;
        forms.Start(WiFiThenLAN());
        mainForm1->SpeedButton6MemoryClick();
        const DeviceHandle handed = Form8Memory->hDevice;
        Form8Memory->close(); // a closed window lets go of its handle
        QCOMPARE(Form8Memory->hDevice, InvalidHandle);
        mainForm1->SpeedButton5LevelsClick();
        forms.Scan(50);
        QVERIFY(!HidLink::Instance().IsOpen(handed));
        // The table's two; the open levels window holds the selected one of them.
        QCOMPARE(forms.sim->bus.OpenHandleCount(), 2);
        QCOMPARE(Form7Levels->hDevice, mainForm1->devices.SelectedHandle());

        // With both instruments gone, three scans close every handle and clear the levels window's
        // handle.
        forms.sim->bus.Unplug(0);
        forms.sim->bus.Unplug(1);
        forms.Scan(3);
        QCOMPARE(forms.sim->bus.OpenHandleCount(), 0);
        QCOMPARE(Form7Levels->hDevice, InvalidHandle);

        // One instrument is back and the memory window holds its handle when every form is
        // destroyed; every open must then be matched by a close.
        forms.sim->bus.interfaces[0].present = true;
        forms.Scan(2);
        mainForm1->SpeedButton6MemoryClick();
        DestroyConfiguratorForms(); // the program's end, with windows holding the table's handle
        QCOMPARE(forms.sim->bus.OpenHandleCount(), 0);
        QCOMPARE(forms.sim->bus.closes, forms.sim->bus.opens);
    }

    // The longest lines (an instrument passed over, with its path and why) wrap at the designed width.
    void longMessageLinesWrap()
    {
        // show gives the list a real viewport, and processEvents lets the layout run before the
        // row is measured.
        ConfiguratorForms forms;
        forms.Create();
        mainForm1->show();
        mainForm1->AddLogMessage(
            QStringLiteral("Прибор /dev/hidraw-sim0 пропущен: не удалось прочитать серийный номер"));
        QCoreApplication::processEvents();
        QListWidget* list = mainForm1->ListBox1;
        const QRect row = list->visualItemRect(list->item(0));
        QVERIFY2(row.width() <= list->viewport()->width(), qPrintable(QString::number(row.width())));
        // A row taller than one line spacing means the text wrapped instead of widening the row.
        QVERIFY(row.height() > list->fontMetrics().lineSpacing());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    // A missing library logs two lines; a library present but lacking a function logs only the
    // second.
    void noHidLibrary_data()
    {
        QTest::addColumn<bool>("libraryPresent");
        QTest::addColumn<QStringList>("messages");
        QTest::addRow("library missing")
            << false
            << QStringList{QStringLiteral("Не удалось загрузить библиотеку HID (libhidapi-hidraw.so.0)"),
                           QStringLiteral("Не найдены одна или несколько функций библиотеки HID")};
        QTest::addRow("entry point missing")
            << true << QStringList{QStringLiteral("Не найдены одна или несколько функций библиотеки HID")};
    }

    // The library is loaded during Create, so the test overrides are set just before it and reset
    // right after; later tests see no overrides.
    void noHidLibrary()
    {
        QFETCH(bool, libraryPresent);
        QFETCH(QStringList, messages);
        ConfiguratorForms forms(ConfiguratorForms::Link::Unbound);
        // readTimeout is cleared so the function table is incomplete when it stands in for a
        // present library.
        HidFunctions incomplete = SimulatedHid::Functions();
        incomplete.readTimeout = nullptr;
        HidLink::SetFunctionsForTest(libraryPresent ? &incomplete : nullptr);
        HidLink::SetLibraryNameForTest("libzef-no-such-library.so.0");
        forms.Create();
        HidLink::SetFunctionsForTest(nullptr);
        HidLink::SetLibraryNameForTest({});
        // Two scans without a working library list no instrument and log nothing more than the
        // load messages.
        forms.Scan(2);
        QCOMPARE(ConfiguratorForms::Lines(mainForm1->ListBox1), messages);
        QCOMPARE(EnabledButtons(), QStringList());
        QCOMPARE(mainForm1->ComboBoxDevices->count(), 0);
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test, with init before each
// one.
QTEST_MAIN(TestConfiguratorMain)
#include "tst_configMain.moc"
