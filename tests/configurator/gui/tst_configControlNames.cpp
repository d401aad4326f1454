// Every control of the logger, RS-485, Wi-Fi and LAN windows has its own name, so the driver and the
// tests reach it.
#include "ConfiguratorForms.h"
#include "ControlFinder.h"

using namespace ConfiguratorTest;

class TestConfiguratorControlNames : public QObject
{
    Q_OBJECT
private slots:
    void everyControlHasItsOwnName_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("names");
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
        QTest::addRow("LAN") << "Form9LAN"
                             << (QStringList(network) << "RadioButtonIPAuto"
                                                      << "RadioButtonIPStatic");
    }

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
};

QTEST_MAIN(TestConfiguratorControlNames)
#include "tst_configControlNames.moc"
