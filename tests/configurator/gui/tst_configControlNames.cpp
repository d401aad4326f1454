// Every control of the logger, RS-485, Wi-Fi and LAN windows has its own name, so the driver and the
// tests reach it; the Tab key walks every settings window's controls in the order they are laid out,
// and Enter in a field presses none of its buttons.
#include "../../fixtures/TabStops.h"
#include "ConfiguratorForms.h"
#include "ControlFinder.h"
#include <QPushButton>

using namespace ConfiguratorTest;

// Each test builds all windows with ConfiguratorForms::Create and looks a window up by object name
// among mainForm1's children, so a renamed window fails at QVERIFY(form) before any control is
// checked.
class TestConfiguratorControlNames : public QObject
{
    Q_OBJECT
private slots:
    void everyControlHasItsOwnName_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("names");
        // The Wi-Fi and LAN windows share these controls under the same names, and each of those
        // rows appends its own extra controls to a copy of this list.
        const QStringList network{"LabelNameDev",      "EditDeviceName",
                                  "LabelInt",          "ComboBoxWiFiInterval",
                                  "GroupBoxNet",       "LabelIP",
                                  "EditIPAddr",        "LabelMask",
                                  "EditMask",          "LabelGetway",
                                  "EditGateway",       "LabelServer",
                                  "EditServer",        "LabelPort",
                                  "EditPort",          "ButtonWiFiDefault",
                                  "ButtonWiFiReadAll", "ButtonWiFiWriteAll",
                                  "GroupBox1",         "ListBox1"};
        // Each row gives the window's object name and every control name that must occur exactly
        // once in it.
        QTest::addRow("logger") << "Form2Registrator"
                                << QStringList{"LabelInterval",       "ComboBoxLogInterval",
                                               "GroupBoxRegDate",     "CheckBoxTemperatureLog",
                                               "CheckBoxHumidityLog", "CheckBoxPressureLog",
                                               "GroupBoxLogOn",       "CheckBoxLogConf",
                                               "CheckBoxAutoStart",   "TimePickerLogStart",
                                               "DatePickerLogStart",  "LabelLogStartTime",
                                               "LabelLogStartDate",   "CheckBoxDateTimeStop",
                                               "TimePickerLogStop",   "DatePickerLogStop",
                                               "LabelLogStopTime",    "LabelLogStopDate",
                                               "ButtonLogReadAll",    "ButtonLogWriteAll",
                                               "GroupBox1",           "ListBox1"};
        QTest::addRow("RS-485") << "Form5RS485"
                                << QStringList{"Label1",           "EditNetAddress",  "Label2",
                                               "ComboBoxBaudrate", "Label3",          "ComboBoxParity",
                                               "Label4",           "EditDeviceName2", "ButtonRead",
                                               "ButtonWrite",      "GroupBox1",       "ListBox1"};
        QTest::addRow("Wi-Fi") << "Form4WiFi"
                               << (QStringList(network) << "LabelNameNet"
                                                        << "EditNetName"
                                                        << "LabelPassw"
                                                        << "EditPassw");
        // LAN has no network name or passphrase fields and adds the automatic and static address
        // buttons instead.
        QTest::addRow("LAN") << "Form9LAN"
                             << (QStringList(network) << "RadioButtonIPAuto"
                                                      << "RadioButtonIPStatic");
    }

    // Each name must resolve through ControlFinder and must be carried by exactly one widget of
    // the window; a name given to two widgets passes Find but fails the count of 1.
    void everyControlHasItsOwnName()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, names);
        ConfiguratorForms forms;
        forms.Create();
        QWidget* form = mainForm1->findChild<QWidget*>(window);
        QVERIFY(form);
        for (const QString& name : names) {
            QVERIFY2(ControlFinder::Find(form, name), qPrintable(name));
            QCOMPARE(form->findChildren<QWidget*>(name).size(), 1);
        }
    }

    // The message list comes last: a window opens on its first field, not on its log.
    void tabFollowsTheLayout_data()
    {
        // Each row lists the stops in the order Tab should reach them, from the window's first
        // field to its log.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order");
        // The three buttons and the log end the Tab order of both network windows; Wi-Fi's order
        // goes through the five address fields first, while LAN's expected order goes from
        // RadioButtonIPAuto straight to the buttons.
        const QStringList buttons{"ButtonWiFiDefault", "ButtonWiFiReadAll", "ButtonWiFiWriteAll", "ListBox1"};
        const QStringList addresses{"EditIPAddr", "EditMask", "EditGateway", "EditServer", "EditPort"};
        QTest::addRow("logger") << "Form2Registrator"
                                << QStringList{"ComboBoxLogInterval",
                                               "CheckBoxTemperatureLog",
                                               "CheckBoxHumidityLog",
                                               "CheckBoxLogConf",
                                               "ButtonLogReadAll",
                                               "ButtonLogWriteAll",
                                               "ListBox1"};
        QTest::addRow("RS-485") << "Form5RS485"
                                << QStringList{"EditNetAddress",  "ComboBoxBaudrate", "ComboBoxParity",
                                               "EditDeviceName2", "ButtonRead",       "ButtonWrite",
                                               "ListBox1"};
        QTest::addRow("clock") << "Form6Time"
                               << QStringList{"TimePickerRTC", "DatePickerRTC", "ButtonReadDClock",
                                              "ButtonTimeWrite", "ListBox1"};
        QTest::addRow("alarm levels")
            << "Form7Levels"
            << QStringList{"CheckBoxTLimU",  "CheckBoxTLimD",    "CheckBoxRHLimU",    "CheckBoxRHLimD",
                           "ButtonDefaults", "ButtonLimitsRead", "ButtonLimitsWrite", "ListBox1"};
        // The memory erase window has a single button, so its order is that button and then the
        // log.
        QTest::addRow("memory erase") << "Form8Memory" << QStringList{"ButtonLogMemErase", "ListBox1"};
        QTest::addRow("Wi-Fi") << "Form4WiFi"
                               << QStringList{"EditDeviceName", "ComboBoxWiFiInterval", "EditNetName",
                                              "EditPassw"} +
                                      addresses + buttons;
        QTest::addRow("LAN") << "Form9LAN"
                             << QStringList{"EditDeviceName", "ComboBoxWiFiInterval", "RadioButtonIPAuto"} +
                                    buttons;
    }

    // Resolves every expected name to its widget, lets TabStopNames report the names in the order
    // Tab reaches them, and hides the window before comparing, because a failing QCOMPARE returns
    // from the test at once.
    void tabFollowsTheLayout()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        ConfiguratorForms forms;
        forms.Create();
        auto* form = mainForm1->findChild<QWidget*>(window);
        QVERIFY(form);
        QList<QPair<QWidget*, QString>> named;
        for (const QString& name : order)
            named.append({ControlFinder::Find(form, name), name});
        const QStringList visited = TabStopNames(form, named);
        form->hide();
        QCOMPARE(visited, order);
    }

    // A dialog would press its first button: the defaults, a read, or the erase.
    void enterInAFieldPressesNoButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        // Each row names the control that takes focus; the memory erase row uses the log, since
        // the erase button is that window's only other stop.
        QTest::addRow("logger") << "Form2Registrator"
                                << "CheckBoxTemperatureLog";
        QTest::addRow("RS-485") << "Form5RS485"
                                << "EditNetAddress";
        QTest::addRow("clock") << "Form6Time"
                               << "DatePickerRTC";
        QTest::addRow("alarm levels") << "Form7Levels"
                                      << "CheckBoxTLimU";
        QTest::addRow("memory erase") << "Form8Memory"
                                      << "ListBox1";
        QTest::addRow("Wi-Fi") << "Form4WiFi"
                               << "EditPort";
        QTest::addRow("LAN") << "Form9LAN"
                             << "EditDeviceName";
    }

    // Every QPushButton of the window counts its clicked signals. The window is shown and waited
    // on until it is active, because key clicks go to the focused widget of the active window. The
    // field then gets focus, and both Return and the keypad Enter are sent.
    void enterInAFieldPressesNoButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        ConfiguratorForms forms;
        forms.Create();
        auto* form = mainForm1->findChild<QWidget*>(window);
        QVERIFY(form);
        int pressed = 0;
        for (QPushButton* button : form->findChildren<QPushButton*>())
            connect(button, &QPushButton::clicked, this, [&pressed] { ++pressed; });
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QWidget* control = ControlFinder::Find(form, field);
        control->setFocus();
        // Keys go to QApplication::focusWidget(), the widget that really holds focus, not to
        // control itself, so a control that passes focus on is tested where the key lands.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        // The window is hidden before the comparison so a failure does not leave it shown.
        form->hide();
        QCOMPARE(pressed, 0);
    }
};

// QTEST_MAIN creates the application object the windows need and runs every private slot, each
// _data slot feeding the test of the same name.
QTEST_MAIN(TestConfiguratorControlNames)
#include "tst_configControlNames.moc"
