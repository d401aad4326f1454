// The logger window on a simulated instrument: interval coding by series, quantities, and the dated
// start and stop of series 26.
#include "SettingsWindowBench.h"
#include "configurator/Unit3.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace SettingsTest;

namespace {
const QDateTime start(QDate(2024, 3, 15), QTime(13, 45, 30));
const QDateTime stop(QDate(2024, 3, 20), QTime(8, 0, 0));

QString Write(int param, std::int32_t value)
{
    return QStringLiteral("write %1=%2").arg(param).arg(value);
}

// What the main window does for a series-23 instrument.
void FitListToSeries(TForm2Registrator& form)
{
    if (form.series == 23)
        form.ComboBoxLogInterval->insertItem(0, QStringLiteral("5 секунд"));
}

void Open(Bench<TForm2Registrator>& bench, std::uint16_t series)
{
    bench.Window().series = series;
    FitListToSeries(bench.Window());
    bench.Window().show();
}

void StoreStartStop(SimInstrument& instrument)
{
    instrument.SetParam(parAutoStartOn, 1);
    instrument.SetParam(parAutoStartTime, PackDateTime(start));
    instrument.SetParam(parAutoStopOn, 1);
    instrument.SetParam(parAutoStopTime, PackDateTime(stop));
}
} // namespace

class TestRegistrator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PinEnvironment(); }

    // Other series write the hidden start and stop as the window holds them: off, at the time it was shown.
    void writeOfSeries28SendsNineReports()
    {
        Bench<TForm2Registrator> bench;
        Open(bench, 28);
        TForm2Registrator& form = bench.Window();
        form.CheckBoxLogConf->setChecked(true);
        form.CheckBoxTemperatureLog->setChecked(true);
        form.CheckBoxHumidityLog->setChecked(true);
        form.ComboBoxLogInterval->setCurrentIndex(2);
        form.ButtonLogWriteAll->click();
        const std::int32_t shown = PackDateTime(FixedNow());
        QCOMPARE(bench.Requests(),
                 (QStringList{"open", Write(29, 1), Write(30, 5), Write(31, 3), Write(47, 0),
                              Write(48, shown), Write(49, 0), Write(50, shown), "close"}));
        QCOMPARE(bench.Messages(), QStringList{"Запись настроек регистратора данных успешно выполнена"});
    }

    void series26GivesBackWhatWasReadFromIt()
    {
        Bench<TForm2Registrator> bench(L"1A00012345");
        SimInstrument& instrument = bench.Instrument();
        instrument.SetParam(parLogOnPowerUp, 0);
        instrument.SetParam(parLogInterval, 7);
        instrument.SetParam(parLogOptions, 5);
        StoreStartStop(instrument);
        Open(bench, 26);
        TForm2Registrator& form = bench.Window();
        form.ButtonLogReadAll->click();
        QCOMPARE(bench.Requests(), Reads({29, 30, 31, 47, 48, 49, 50}));
        QCOMPARE(bench.Messages(), QStringList{"Чтение настроек регистратора данных успешно выполнено"});
        QCOMPARE(form.ComboBoxLogInterval->currentText(), QStringLiteral("15 минут"));
        QVERIFY(form.CheckBoxTemperatureLog->isChecked() && !form.CheckBoxHumidityLog->isChecked() &&
                form.CheckBoxPressureLog->isChecked());
        QVERIFY(form.CheckBoxAutoStart->isHidden());

        bench.Clear();
        form.ButtonLogWriteAll->click();
        QCOMPARE(bench.Requests(),
                 (QStringList{"open", Write(29, 0), Write(30, 7), Write(31, 5), Write(47, 1),
                              Write(48, (24 << 26) | (3 << 22) | (15 << 17) | (13 << 12) | (45 << 6) | 30),
                              Write(49, 1), Write(50, PackDateTime(stop)), "close"}));
        QCOMPARE(instrument.Param(parAutoStartTime), PackDateTime(start));
    }

    // Series 26 without a read of this showing and this instrument keeps its dated start and stop.
    void series26StartAndStopNeverComeFromElsewhere_data()
    {
        QTest::addColumn<int>("between"); // 0: nothing, 1: shown anew, 2: the instrument went away and back
        QTest::addRow("not read") << 0;
        QTest::addRow("read in an earlier showing") << 1;
        QTest::addRow("read from the instrument before a change") << 2;
    }

    void series26StartAndStopNeverComeFromElsewhere()
    {
        QFETCH(int, between);
        Bench<TForm2Registrator> bench(L"1A00012345");
        StoreStartStop(bench.Instrument());
        Open(bench, 26);
        TForm2Registrator& form = bench.Window();
        form.CheckBoxTemperatureLog->setChecked(true);
        if (between != 0)
            form.ButtonLogReadAll->click();
        if (between == 1) {
            form.hide();
            form.show();
        }
        if (between == 2) {
            bench.Lose();
            bench.Connect();
        }
        bench.Instrument().SetParam(parAutoStartOn, 0);
        bench.Clear();
        form.ButtonLogWriteAll->click();
        QCOMPARE(bench.Requests().size(), 5);
        QCOMPARE(bench.Requests().last(), QStringLiteral("close"));
        QCOMPARE(bench.Instrument().Param(parAutoStopOn), 1);
    }

    void intervalCodedBySeries_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("code");
        QTest::addRow("23: five seconds") << 23 << "5 секунд" << 2;
        QTest::addRow("23: 24 hours") << 23 << "24 часа" << 12;
        QTest::addRow("25: one minute is its position") << 25 << "1 минута" << 2;
        QTest::addRow("25: ten seconds") << 25 << "10 секунд" << 0;
        QTest::addRow("28: one minute") << 28 << "1 минута" << 5;
        QTest::addRow("26: ten seconds") << 26 << "10 секунд" << 3;
    }

    void intervalCodedBySeries()
    {
        QFETCH(int, series);
        QFETCH(QString, item);
        QFETCH(int, code);
        Bench<TForm2Registrator> bench;
        Open(bench, std::uint16_t(series));
        TForm2Registrator& form = bench.Window();
        form.CheckBoxHumidityLog->setChecked(true);
        form.ComboBoxLogInterval->setCurrentText(item);
        form.ButtonLogWriteAll->click();
        QCOMPARE(bench.Requests()[2], Write(30, code));

        form.ComboBoxLogInterval->setCurrentIndex(-1);
        bench.Instrument().SetParam(parLogInterval, code);
        form.ButtonLogReadAll->click();
        QCOMPARE(form.ComboBoxLogInterval->currentText(), item);
    }

    void intervalWithoutItem_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::addRow("code read that the list lacks goes back") << true << Write(30, 2) << "";
        QTest::addRow("nothing read or chosen: item 0") << false << Write(30, 3) << "10 секунд";
    }

    void intervalWithoutItem()
    {
        QFETCH(bool, read);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        Bench<TForm2Registrator> bench;
        Open(bench, 28);
        TForm2Registrator& form = bench.Window();
        bench.Instrument().SetParam(parLogInterval, 2);
        if (read)
            form.ButtonLogReadAll->click();
        else
            form.ComboBoxLogInterval->setCurrentIndex(-1);
        form.CheckBoxTemperatureLog->setChecked(true);
        bench.Clear();
        form.ButtonLogWriteAll->click();
        QCOMPARE(bench.Requests()[2], written);
        QCOMPARE(form.ComboBoxLogInterval->currentText(), shown);
    }

    void pressureOnlyForModelsWithPressure()
    {
        Bench<TForm2Registrator> bench(L"1A00012345");
        Open(bench, 261);
        TForm2Registrator& form = bench.Window();
        bench.Instrument().SetParam(parLogOptions, 7);
        form.ButtonLogReadAll->click();
        QVERIFY(!form.CheckBoxPressureLog->isChecked());
        QVERIFY(!form.CheckBoxPressureLog->isEnabled());
        // A box left checked from a model with pressure sends no pressure bit to one without.
        form.CheckBoxPressureLog->setChecked(true);
        bench.Clear();
        form.ButtonLogWriteAll->click();
        QCOMPARE(bench.Requests()[3], Write(31, 3));

        form.series = 28;
        bench.Instrument().SetParam(parLogOptions, 7);
        form.ButtonLogReadAll->click();
        QVERIFY(form.CheckBoxPressureLog->isChecked() && form.CheckBoxPressureLog->isEnabled());
    }

    void noQuantityIsRefused()
    {
        Bench<TForm2Registrator> bench;
        Open(bench, 28);
        bench.Window().ButtonLogWriteAll->click();
        QVERIFY(bench.Requests().isEmpty());
        QCOMPARE(bench.Messages(),
                 QStringList{
                     "Ошибка! Необходимо выбрать хотябы один измеряемый параметр для сохранения в память"});
        QVERIFY(bench.Window().ButtonLogWriteAll->isEnabled());
    }

    // A stored start that is no date ends the read there; the dated start and stop then stay unsent.
    void storedStartThatIsNoDateEndsTheRead()
    {
        Bench<TForm2Registrator> bench(L"1A00012345");
        StoreStartStop(bench.Instrument());
        bench.Instrument().SetParam(parAutoStartTime, 0);
        Open(bench, 26);
        TForm2Registrator& form = bench.Window();
        form.ButtonLogReadAll->click();
        QCOMPARE(bench.Requests(), Reads({29, 30, 31, 47, 48}));
        QCOMPARE(bench.Messages(), QStringList{"Ошибка! Дата и время в параметре 48 заданы не корректно: 0"});
        QVERIFY(form.ButtonLogReadAll->isEnabled());
        bench.Clear();
        form.CheckBoxTemperatureLog->setChecked(true);
        form.ButtonLogWriteAll->click();
        QCOMPARE(bench.Requests().size(), 5);
    }
};

QTEST_MAIN(TestRegistrator)
#include "tst_registrator.moc"
