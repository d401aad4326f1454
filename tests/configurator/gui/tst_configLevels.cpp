// "Критические уровни": what the reads show, the exact requests of a read and a write, the hold
// codes the list does not hold, and the checks before a write.
#include "SettingsWindows.h"
#include "configurator/Unit7.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace ConfiguratorTest;

namespace {
// The window open on an instrument of series 26 whose parameters the test sets.
class LevelsOnInstrument : public WindowOn<TForm7Levels>
{
public:
    // Opens the levels window from the main form's button, on instrument 1234 of series 26.
    LevelsOnInstrument()
        : WindowOn(Form7Levels, &TmainForm1::SpeedButton5Levels,
                   ConfiguratorForms::Instrument(Series26, 1234))
    {
    }
};
} // namespace

class TestConfiguratorLevels : public QObject
{
    Q_OBJECT
private slots:
    void defaultsThenWrite()
    {
        LevelsOnInstrument window;
        // A non-default state is set before defaults, so the test can see the click reset the box
        // and the fields.
        Form7Levels->CheckBoxTLimU->setChecked(true);
        Form7Levels->EditRHLimD->setText(QStringLiteral("12"));
        Form7Levels->ButtonDefaults->click();
        QVERIFY(!Form7Levels->EditTLimU->isEnabled());
        // Requests already sent on opening are left out of the guard checks below.
        const std::size_t before = window.forms.Requests(0).size();
        Form7Levels->ButtonLimitsWrite->click();

        // The defaults 60, -30, 100 and 0 go out in tenths moved 4096 away from zero: 600 + 4096 =
        // 4696 and -300 - 4096 = -4396. Then 37, 40, 43, 46 and 35, 38, 41, 44 get 0, all between
        // the open "3" and the close "4".
        QCOMPARE(window.Requests(),
                 (QStringList{"3", "6 36 4696", "6 39 -4396", "6 42 5096", "6 45 4096", "6 37 0", "6 40 0",
                              "6 43 0", "6 46 0", "6 35 0", "6 38 0", "6 41 0", "6 44 0", "4"}));
        const auto requests = window.forms.RequestsSince(0, before);
        // Bytes 2 to 5 of a request, least significant first, form a 32-bit word; the first
        // request of the session carries the open guard and the last carries the close guard.
        auto guard = [](const SimRequest& r) {
            return std::uint32_t(r[2]) | std::uint32_t(r[3]) << 8 | std::uint32_t(r[4]) << 16 |
                   std::uint32_t(r[5]) << 24;
        };
        QCOMPARE(guard(requests.front()), WriteOpenGuard);
        QCOMPARE(guard(requests.back()), WriteCloseGuard);
        // The instrument refused none of the writes.
        QCOMPARE(window.Instrument().refusals.size(), std::size_t(0));
        QCOMPARE(window.Messages(),
                 QStringList{QStringLiteral("Запись настроек критических уровней успешно выполнена")});
    }

    // The minimum read as -29,5, wholly selected (Ctrl+A) and typed over with -20: the minus goes in,
    // and the instrument gets -20.
    void levelTypedOverTheWholeField()
    {
        LevelsOnInstrument window;
        Form7Levels->ButtonDefaults->click();
        Form7Levels->CheckBoxTLimD->setChecked(true);
        QLineEdit* edit = Form7Levels->EditTLimD;
        edit->setText(QStringLiteral("-29,5"));
        // With the whole field selected, the filter accepts a minus at the start.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("-20"));
        QCOMPARE(edit->text(), QStringLiteral("-20"));
        Form7Levels->ButtonLimitsWrite->click();
        // The box is checked, so -20 goes out as -200 tenths with no 4096 added.
        QVERIFY(window.Requests().contains(QStringLiteral("6 39 -200")));
    }

    void readShowsTheLevels_data()
    {
        // Indexes both levelParams and the arrays below, whose order is TLimU, TLimD, RHLimU,
        // RHLimD.
        QTest::addColumn<int>("level"); // LevelIndex
        QTest::addColumn<int>("on");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("hold");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("holdText");
        // An off value carries the 4096 shift: 4651 - 4096 = 555 tenths, shown as "55,5"; hold 0
        // shows as "0 секунд".
        QTest::addRow("temperature maximum off at 55,5") << int(TempMax) << 0 << 4651 << 0 << "55,5"
                                                         << "0 секунд";
        QTest::addRow("temperature maximum on at 60") << int(TempMax) << 1 << 600 << 5 << "60"
                                                      << "1 минута";
        // -4391 is -295 tenths shifted down by 4096, shown as "-29,5".
        QTest::addRow("temperature minimum off at -29,5") << int(TempMin) << 0 << -4391 << 3 << "-29,5"
                                                          << "10 секунд";
        QTest::addRow("temperature minimum on at -0,5") << int(TempMin) << 1 << -5 << 4 << "-0,5"
                                                        << "30 секунд";
        QTest::addRow("humidity minimum off at 0") << int(HumiMin) << 0 << 4096 << 4 << "0"
                                                   << "30 секунд";
        // Any nonzero on value checks the box, and hold code 6 has no item, so the box shows no
        // text.
        QTest::addRow("humidity maximum on at 99,9") << int(HumiMax) << 7 << 999 << 6 << "99,9"
                                                     << "";
    }

    void readShowsTheLevels()
    {
        QFETCH(int, level);
        QFETCH(int, on);
        QFETCH(int, value);
        QFETCH(int, hold);
        QFETCH(QString, text);
        QFETCH(QString, holdText);
        LevelsOnInstrument window;
        const LevelParams& p = levelParams[std::size_t(level)];
        window.Instrument().SetParam(p.on, on);
        window.Instrument().SetParam(p.value, value);
        window.Instrument().SetParam(p.hold, hold);
        Form7Levels->ButtonLimitsRead->click();

        const QLineEdit* edits[] = {Form7Levels->EditTLimU, Form7Levels->EditTLimD, Form7Levels->EditRHLimU,
                                    Form7Levels->EditRHLimD};
        const QCheckBox* boxes[] = {Form7Levels->CheckBoxTLimU, Form7Levels->CheckBoxTLimD,
                                    Form7Levels->CheckBoxRHLimU, Form7Levels->CheckBoxRHLimD};
        const QComboBox* holds[] = {Form7Levels->ComboBoxTLimU, Form7Levels->ComboBoxTLimD,
                                    Form7Levels->ComboBoxRHLimU, Form7Levels->ComboBoxRHLimD};
        QCOMPARE(edits[level]->text(), text);
        QCOMPARE(boxes[level]->isChecked(), on != 0);
        // The field is enabled exactly when its box is checked.
        QCOMPARE(edits[level]->isEnabled(), on != 0);
        QCOMPARE(holds[level]->currentText(), holdText);
        QCOMPARE(window.Messages(),
                 QStringList{QStringLiteral("Чтение настроек критических уровней успешно выполнено")});
        // The read takes the four values, then 37, 40, 43, 46, then 35, 38, 41, 44, each twice in
        // a row.
        QStringList order;
        for (int n : {36, 39, 42, 45, 37, 40, 43, 46, 35, 38, 41, 44})
            order << QStringLiteral("5 %1").arg(n) << QStringLiteral("5 %1").arg(n);
        QCOMPARE(window.Requests(), order);
    }

    void holdCodeWithoutItemGoesBackUnchanged()
    {
        LevelsOnInstrument window;
        // 6 and 9 match no hold item, so after the read the boxes show no selection.
        window.Instrument().SetParam(parTLimitMaxHold, 6);
        window.Instrument().SetParam(parRHLimitMinHold, 9);
        Form7Levels->ButtonLimitsReadClick();
        QCOMPARE(Form7Levels->ComboBoxTLimU->currentIndex(), -1);

        Form7Levels->ComboBoxRHLimD->setCurrentIndex(2);
        // The temperature maximum hold, left unselected, goes back as the 6 that was read; the
        // humidity minimum, chosen at index 2, goes out as 4.
        Form7Levels->ButtonLimitsWriteClick();
        QCOMPARE(window.Instrument().Param(parTLimitMaxHold), 6);
        QCOMPARE(window.Instrument().Param(parRHLimitMinHold), 4);
    }

    void writeConvertsExactly_data()
    {
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<int>("sentMaximum");
        QTest::addColumn<int>("sentMinimum");
        // The boxes are off, so each value is its tenths moved 4096 away from zero: 0,3 becomes 3
        // + 4096.
        QTest::addRow("three tenths") << "0,3"
                                      << "0" << 3 + 4096 << 4096;
        // 60,04 is 600,4 tenths and rounds to 600, which is the top of the range.
        QTest::addRow("60,04 rounds to the top of the range") << "60,04"
                                                              << "-30" << 600 + 4096 << -300 - 4096;
        // 7,5 tenths rounds to 8 and 2,5 tenths to 2: the even neighbour in both cases.
        QTest::addRow("halves go to the even neighbour") << "0,75"
                                                         << "0,25" << 8 + 4096 << 2 + 4096;
    }

    void writeConvertsExactly()
    {
        QFETCH(QString, maximum);
        QFETCH(QString, minimum);
        QFETCH(int, sentMaximum);
        QFETCH(int, sentMinimum);
        LevelsOnInstrument window;
        // Only the temperature row uses "-30", and that picks the temperature fields and
        // parameters.
        const bool temperature = minimum == QLatin1String("-30");
        (temperature ? Form7Levels->EditTLimU : Form7Levels->EditRHLimU)->setText(maximum);
        (temperature ? Form7Levels->EditTLimD : Form7Levels->EditRHLimD)->setText(minimum);
        Form7Levels->ButtonLimitsWriteClick();
        QCOMPARE(window.Instrument().Param(temperature ? parTLimitMax : parRHLimitMax), sentMaximum);
        QCOMPARE(window.Instrument().Param(temperature ? parTLimitMin : parRHLimitMin), sentMinimum);
    }

    void refusedWriteSendsNothing_data()
    {
        QTest::addColumn<QStringList>("texts"); // temperature maximum, minimum, humidity maximum, minimum
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("box");
        const QString temperature =
            QStringLiteral("Ошибка! Критический уровень для температуры задан не правильно");
        const QString humidity =
            QStringLiteral("Ошибка! Критический уровень для влажности задан не правильно");
        // Text that does not parse raises a box naming the application and logs nothing.
        QTest::addRow("not a number") << QStringList{"60", "-30", "12a", "0"} << ""
                                      << "ZEF USB Конфигуратор: '12a' is not a valid floating point value";
        QTest::addRow("a point where the separator is a comma")
            << QStringList{"60", "-5.5", "100", "0"} << ""
            << "ZEF USB Конфигуратор: '-5.5' is not a valid floating point value";
        // Range checks log a line and show no box; 60,06 fails, while 60,04 rounds to 60 and
        // passes.
        QTest::addRow("temperature maximum above 60")
            << QStringList{"60,06", "-30", "100", "0"} << temperature << "";
        QTest::addRow("humidity minimum at 100") << QStringList{"60", "-30", "100", "100"} << humidity << "";
        // Equal minimum and maximum are refused even with both levels off.
        QTest::addRow("temperature minimum equal to maximum, both off")
            << QStringList{"50", "50", "100", "0"}
            << "Ошибка! Критические уровни для температуры заданы не правильно"
            << "";
        QTest::addRow("humidity minimum above maximum")
            << QStringList{"60", "-30", "50", "50,1"}
            << "Ошибка! Критические уровни для влажности заданы не правильно"
            << "";
    }

    void refusedWriteSendsNothing()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, line);
        QFETCH(QString, box);
        LevelsOnInstrument window;
        // The box text begins with the application name, so the name is set to match the expected
        // text.
        QCoreApplication::setApplicationName(QStringLiteral("ZEF USB Конфигуратор"));
        QLineEdit* const edits[] = {Form7Levels->EditTLimU, Form7Levels->EditTLimD, Form7Levels->EditRHLimU,
                                    Form7Levels->EditRHLimD};
        for (int i = 0; i < LevelCount; ++i)
            edits[i]->setText(texts[i]);
        Form7Levels->ButtonLimitsWrite->click();
        // A refused write opens no session and sends no request at all.
        QCOMPARE(window.Requests(), QStringList());
        QCOMPARE(window.Messages(), line.isEmpty() ? QStringList() : QStringList{line});
        QCOMPARE(Dialogs::ShownMessages(), box.isEmpty() ? QStringList() : QStringList{box});
        // The fields keep what was typed.
        for (int i = 0; i < LevelCount; ++i)
            QCOMPARE(edits[i]->text(), texts[i]);
        QVERIFY(Form7Levels->ButtonLimitsWrite->isEnabled());
    }

    void failedWriteLogsNoSuccess()
    {
        LevelsOnInstrument window;
        // The mute instrument answers nothing, so the write fails at its first exchange.
        window.Instrument().mute = true;
        Form7Levels->ButtonLimitsWriteClick();
        QCOMPARE(window.Messages(),
                 QStringList{QStringLiteral(
                     "Ошибка! Запись прервана, настройки могли записаться частично. Повторите запись.")});
        // The session is closed behind the failure, so no stray write finds it open.
        QCOMPARE(window.Requests(), (QStringList{"3", "4"}));
        QVERIFY(Form7Levels->ButtonLimitsWrite->isEnabled());
    }
};

QTEST_MAIN(TestConfiguratorLevels)
#include "tst_configLevels.moc"
