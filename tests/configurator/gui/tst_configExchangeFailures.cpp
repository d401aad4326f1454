// A failed exchange ends every operation of the logger, RS-485, Wi-Fi and LAN windows with one failure
// line, never with a success text, and gives the controls back.
#include "SettingsWindows.h"
#include "configurator/Unit3.h"
#include "configurator/Unit4.h"
#include "configurator/Unit5.h"
#include "configurator/Unit9.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace ConfiguratorTest;

namespace {
struct Outcome
{
    QStringList messages;
    int boxes = 0;
    bool buttonEnabled = false;
    bool instrumentUntouched = false; // no parameter changed
};

enum class Fault { Mute, Unplugged };

template <typename Form>
Outcome Run(Form*& form, QToolButton* TmainForm1::*button, const char* serial, Fault fault,
            const std::function<QPushButton*(Form&)>& prepare)
{
    WindowOn<Form> window(form, button, ConfiguratorForms::Instrument(serial, 1234));
    const auto paramsBefore = window.Instrument().params;
    QPushButton* operation = prepare(window.Window());
    if (fault == Fault::Mute)
        window.Instrument().mute = true;
    else
        window.UnplugSelected();
    window.Clear();
    operation->click();
    return {window.Messages(), int(Dialogs::ShownMessages().size()), operation->isEnabled(),
            window.Instrument().params == paramsBefore};
}

Outcome RunOperation(const QString& operation, Fault fault)
{
    if (operation == "logger read")
        return Run<TForm2Registrator>(Form2Registrator, &TmainForm1::SpeedButton1Registrator, Series26, fault,
                                      [](TForm2Registrator& f) { return f.ButtonLogReadAll; });
    if (operation == "logger write")
        return Run<TForm2Registrator>(Form2Registrator, &TmainForm1::SpeedButton1Registrator, Series26, fault,
                                      [](TForm2Registrator& f) {
                                          f.CheckBoxTemperatureLog->setChecked(true);
                                          return f.ButtonLogWriteAll;
                                      });
    if (operation == "RS-485 read")
        return Run<TForm5RS485>(Form5RS485, &TmainForm1::SpeedButton485, Series30, fault,
                                [](TForm5RS485& f) { return f.ButtonRead; });
    if (operation == "RS-485 write")
        return Run<TForm5RS485>(Form5RS485, &TmainForm1::SpeedButton485, Series30, fault, [](TForm5RS485& f) {
            f.EditNetAddress->setText("1");
            f.ComboBoxBaudrate->setCurrentIndex(2);
            return f.ButtonWrite;
        });
    if (operation == "Wi-Fi read")
        return Run<TForm4WiFi>(Form4WiFi, &TmainForm1::SpeedButton2WiFi, Series26, fault,
                               [](TForm4WiFi& f) { return f.ButtonWiFiReadAll; });
    if (operation == "Wi-Fi write")
        return Run<TForm4WiFi>(Form4WiFi, &TmainForm1::SpeedButton2WiFi, Series26, fault,
                               [](TForm4WiFi& f) { return f.ButtonWiFiWriteAll; });
    if (operation == "LAN read")
        return Run<TForm9LAN>(Form9LAN, &TmainForm1::SpeedButtonLAN, Series28, fault,
                              [](TForm9LAN& f) { return f.ButtonWiFiReadAll; });
    return Run<TForm9LAN>(Form9LAN, &TmainForm1::SpeedButtonLAN, Series28, fault,
                          [](TForm9LAN& f) { return f.ButtonWiFiWriteAll; });
}
} // namespace

class TestConfiguratorExchangeFailures : public QObject
{
    Q_OBJECT
private slots:
    void failedExchangeEndsTheOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("boxes"); // the verified read's box
        const QString mute = "Ошибка! Нет ответа от прибора.";
        const QString writeBroken =
            "Ошибка! Запись прервана, настройки могли записаться частично. Повторите запись.";
        const QString gone = "Ошибка! Прибор не подключен.";
        for (const char* operation : {"logger read", "RS-485 read", "Wi-Fi read"})
            QTest::addRow("%s, mute instrument", operation) << operation << int(Fault::Mute) << mute << 0;
        for (const char* operation : {"logger write", "RS-485 write", "Wi-Fi write", "LAN write"})
            QTest::addRow("%s, mute instrument", operation)
                << operation << int(Fault::Mute) << writeBroken << 0;
        QTest::addRow("LAN read, mute instrument") << "LAN read" << int(Fault::Mute) << mute << 1;
        QTest::addRow("Wi-Fi write, instrument gone") << "Wi-Fi write" << int(Fault::Unplugged) << gone << 0;
        QTest::addRow("logger read, instrument gone") << "logger read" << int(Fault::Unplugged) << gone << 0;
    }

    void failedExchangeEndsTheOperation()
    {
        QFETCH(QString, operation);
        QFETCH(int, fault);
        QFETCH(QString, line);
        QFETCH(int, boxes);
        const Outcome outcome = RunOperation(operation, Fault(fault));
        QCOMPARE(outcome.messages.size(), 1);
        QVERIFY2(outcome.messages[0].startsWith(line), qPrintable(outcome.messages[0]));
        QCOMPARE(outcome.boxes, boxes);
        QVERIFY(outcome.buttonEnabled);
        QVERIFY(outcome.instrumentUntouched);
    }
};

QTEST_MAIN(TestConfiguratorExchangeFailures)
#include "tst_configExchangeFailures.moc"
