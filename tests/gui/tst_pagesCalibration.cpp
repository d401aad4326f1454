// The calibration pages on a simulated instrument: what each button sends and reports.
#include "tst_pagesSupport.h"
#include <QLineEdit>

namespace {

using Handler = void (TFormSetting::*)();

// Maps a data-row name to a TFormSetting member pointer. The map is built once, and at() throws
// std::out_of_range for a misspelt name, so a bad row fails instead of calling nothing.
Handler HandlerNamed(const QString& name)
{
    static const std::map<QString, Handler> handlers = {
        {QStringLiteral("TempOffsetWrite"), &TFormSetting::ButtonTempOffsetWriteClick},
        {QStringLiteral("TempSlopeWrite"), &TFormSetting::ButtonTempSlopeWriteClick},
        {QStringLiteral("TempWriteAll"), &TFormSetting::ButtonTempWriteAllClick},
        {QStringLiteral("HumiOffsetWrite"), &TFormSetting::ButtonHumiOffsetWriteClick},
        {QStringLiteral("HumiSlopeWrite"), &TFormSetting::ButtonHumiSlopeWriteClick},
        {QStringLiteral("HumiWriteAll"), &TFormSetting::ButtonHumiWriteAllClick},
        {QStringLiteral("PressOffsetWrite"), &TFormSetting::ButtonPressOffsetWriteClick},
        {QStringLiteral("PressSlopeWrite"), &TFormSetting::ButtonPressSlopeWriteClick},
    };
    return handlers.at(name);
}

// "10=125000 9=995" lists the parameters a write sent, in order.
QString WrittenText(const std::vector<Request>& requests)
{
    // Written yields (number, value) pairs. When nothing was written the result is empty, matching
    // the empty "written" column.
    QStringList parts;
    for (const auto& [number, value] : Written(requests))
        parts << QStringLiteral("%1=%2").arg(number).arg(value);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestPagesCalibration : public QObject
{
    Q_OBJECT
private slots:
    // Pins the Russian locale, so the decimal comma in "0,001" or "1,25" is what the fields parse
    // and show.
    void initTestCase() { PinRussianLocale(); }

    void defaultsShowTheQuantities()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        QCOMPARE(form.EditPressOffset->text(), QStringLiteral("0,001"));
        QCOMPARE(form.EditPressSlope->text(), QStringLiteral("2"));
        QCOMPARE(form.EditHumiOffset->text(), QStringLiteral("0"));
        QCOMPARE(form.EditTempOffset->text(), QStringLiteral("0,05"));
        QCOMPARE(form.EditTempCoeffB1->text(), QStringLiteral("-0,0003"));
        QCOMPARE(form.EditHumiCoeffA1->text(), QStringLiteral("-1,5"));
    }

    // Scaling examples from the rows: temperature offset 1,25 is sent as 125000, humidity offset
    // 0,5 as 5000 and -1 as -10000, pressure gain 1,5 as 150. Limits depend on the button: a
    // temperature offset of 20 or gain of 2 is refused by the single write but accepted by
    // write-all, while a humidity gain of 0 is the reverse. Write-all sends temperature parameters
    // in the order 10, 9, 5, 6, 7, 8, and the default offset 0,05 appears as 10=5000.
    void writeButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("message");
        const QString allTemp = QStringLiteral("Запись всех коэффициентов для температуры выполнена");
        const QString allHumi = QStringLiteral("Запись всех коэффициентов для влажности успешно выполнена");
        QTest::addRow("temperature offset 1,25")
            << "TempOffsetWrite"
            << "EditTempOffset"
            << "1,25"
            << "10=125000" << QStringLiteral("Запись смещения для температуры успешно выполнена");
        QTest::addRow("temperature offset 20 single")
            << "TempOffsetWrite"
            << "EditTempOffset"
            << "20"
            << "" << QStringLiteral("ОШИБКА! Смещение для температуры задано неправильно");
        QTest::addRow("temperature offset 20 write-all") << "TempWriteAll"
                                                         << "EditTempOffset"
                                                         << "20"
                                                         << "10=2000000 9=995 5=0 6=-3 7=3000 8=2" << allTemp;
        QTest::addRow("temperature offset not a number")
            << "TempOffsetWrite"
            << "EditTempOffset"
            << ""
            << "" << QStringLiteral("ОШИБКА! Смещение для температуры: введено не число");
        QTest::addRow("temperature gain 2 single")
            << "TempSlopeWrite"
            << "EditTempSlope"
            << "2"
            << "" << QStringLiteral("ОШИБКА! Усиление для температуры задано неправильно");
        QTest::addRow("temperature gain 2 write-all") << "TempWriteAll"
                                                      << "EditTempSlope"
                                                      << "2"
                                                      << "10=5000 9=2000 5=0 6=-3 7=3000 8=2" << allTemp;
        QTest::addRow("temperature A1 3,5")
            << "TempWriteAll"
            << "EditTempCoeffA1"
            << "3,5"
            << "" << QStringLiteral("ОШИБКА ! Коэффициент А для температуры задан не правильно");
        QTest::addRow("temperature Alfa 3")
            << "TempWriteAll"
            << "EditTempCoeffAlfa1"
            << "3"
            << "" << QStringLiteral("ОШИБКА ! Коэффициент Alfa для температуры задан не правильно");
        QTest::addRow("temperature Alfa 1") << "TempWriteAll"
                                            << "EditTempCoeffAlfa1"
                                            << "1"
                                            << "10=5000 9=995 5=0 6=-3 7=3000 8=1" << allTemp;
        QTest::addRow("humidity gain 0 single")
            << "HumiSlopeWrite"
            << "EditHumiSlope"
            << "0"
            << "24=0" << QStringLiteral("Запись усиления для влажности успешно выполнена");
        QTest::addRow("humidity gain 0 write-all")
            << "HumiWriteAll"
            << "EditHumiSlope"
            << "0"
            << "" << QStringLiteral("ОШИБКА! Усиление для влажности задано неправильно");
        QTest::addRow("humidity write-all order")
            << "HumiWriteAll"
            << "EditHumiOffset"
            << "-1"
            << "25=-10000 24=100 16=-150 17=50 18=1700 19=2 20=90 21=-10 22=7000 23=2" << allHumi;
        QTest::addRow("humidity offset single")
            << "HumiOffsetWrite"
            << "EditHumiOffset"
            << "0,5"
            << "25=5000" << QStringLiteral("Запись смещения для влажности успешно выполнена");
        QTest::addRow("pressure offset above")
            << "PressOffsetWrite"
            << "EditPressOffset"
            << "100,001"
            << "" << QStringLiteral("ОШИБКА! Смещение для давления заданно не правильно!");
        QTest::addRow("pressure gain 1,5")
            << "PressSlopeWrite"
            << "EditPressSlope"
            << "1,5"
            << "26=150" << QStringLiteral("Запись усиления для давления успешно выполнена");
    }

    // Fills one field found by object name, runs the named handler, then checks the parameters
    // sent and that exactly one message was shown.
    void writeButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(QString, message);
        PagesBench bench;
        bench.Form().findChild<QLineEdit*>(field)->setText(text);
        (bench.Form().*HandlerNamed(button))();
        QCOMPARE(WrittenText(bench.Requests()), written);
        // WrittenText lists only parameter writes, so when none are expected this also checks that
        // no request of any kind, open or close included, was sent.
        if (written.isEmpty())
            QVERIFY(bench.Requests().empty());
        QCOMPARE(bench.Messages(), QStringList{message});
    }

    // A single write uses one open, one parameter write and one close, and the simulated
    // instrument then holds 125000.
    void singleWriteIsOneSession()
    {
        PagesBench bench;
        bench.Form().EditTempOffset->setText(QStringLiteral("1,25"));
        bench.Form().ButtonTempOffsetWriteClick();
        QCOMPARE(Commands(bench.Requests()),
                 (std::vector<std::uint8_t>{cmdWriteOpen, cmdWriteParam, cmdWriteClose}));
        QCOMPARE(bench.Param(parTempOffset), 125000);
    }

    // The instrument's -125000 is shown as -1,25. Read-all asks for parameters in the same 10, 9,
    // 5, 6, 7, 8 order that write-all uses.
    void readAllFillsTheFields()
    {
        PagesBench bench;
        bench.SetParam(parTempOffset, -125000);
        bench.SetParam(parTempCoeffAlfa1, 1);
        bench.Form().ButtonTempReadAllClick();
        QCOMPARE(bench.Form().EditTempOffset->text(), QStringLiteral("-1,25"));
        QCOMPARE(bench.Form().EditTempCoeffAlfa1->text(), QStringLiteral("1"));
        std::vector<std::uint16_t> read;
        for (const Request& r : bench.Requests())
            read.push_back(r.param);
        QCOMPARE(read, (std::vector<std::uint16_t>{10, 9, 5, 6, 7, 8}));
        QCOMPARE(bench.Messages(),
                 QStringList{QStringLiteral("Чтение всех коэффициентов для температуры успешно выполнено")});
    }

    void failedExchangeIsNoSuccess_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addRow("single write") << "TempOffsetWrite";
        QTest::addRow("write-all") << "HumiWriteAll";
    }

    // With every exchange failing, both a single write and write-all produce the same single error
    // and no success message.
    void failedExchangeIsNoSuccess()
    {
        QFETCH(QString, button);
        PagesBench bench;
        bench.FailExchanges();
        (bench.Form().*HandlerNamed(button))();
        QCOMPARE(bench.Messages(),
                 QStringList{QStringLiteral("ОШИБКА! Нет ответа от прибора (запись параметров)")});
    }

    // The humidity offset field keeps its default "0", and the only message names parameter 25,
    // the first parameter that humidity write-all sends.
    void failedReadKeepsTheField()
    {
        PagesBench bench;
        bench.FailExchanges();
        bench.Form().ButtonHumiReadAllClick();
        QCOMPARE(bench.Form().EditHumiOffset->text(), QStringLiteral("0"));
        QCOMPARE(bench.Messages(),
                 QStringList{QStringLiteral("ОШИБКА! Нет ответа от прибора (чтение параметра 25)")});
    }
};

QTEST_MAIN(TestPagesCalibration)
#include "tst_pagesCalibration.moc"
