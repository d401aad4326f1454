// What the service pages share: construction, the controls that follow the device, the key
// filters of the edit fields, the general page and the log-fill read.
#include "tst_pagesSupport.h"
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

class TestPagesCommon : public QObject
{
    Q_OBJECT
private slots:
    // Pins the Russian number format for every test in this class, since the expected texts below
    // use a comma as the decimal separator.
    void initTestCase() { PinRussianLocale(); }

    // A fresh bench keeps the page control hidden, shows only the first of its six tabs and leaves
    // all 64 service controls disabled until EnableControls turns each of them on.
    void constructionHidesAndDisables()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        QVERIFY(form.PageControl->isHidden());
        QCOMPARE(form.PageControl->count(), 6);
        const QStringList captions{"Даталоггер", "Wi-Fi", "Обшие", "Температура", "Влажность", "Давление"};
        for (int tab = 0; tab < 6; ++tab) {
            QCOMPARE(form.PageControl->tabText(tab), captions[tab]);
            QCOMPARE(form.PageControl->isTabVisible(tab), tab == 0);
        }
        // The count guards the list itself: a control added to the pages but not to
        // ServiceControls would escape both loops below.
        QCOMPARE(form.ServiceControls().size(), std::size_t{64});
        for (QWidget* control : form.ServiceControls())
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        form.EnableControls();
        for (QWidget* control : form.ServiceControls())
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(form.ButtonNumRecord->text(), QStringLiteral("Button1"));
    }

    // Toggling from the third sheet's visible state shows tabs 1 to 5 at once, and the third sheet
    // then reports itself visible.
    void serviceTabsToggleTogether()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        QVERIFY(!form.TabSheet3TabVisible());
        form.SetServiceTabsVisible(!form.TabSheet3TabVisible());
        for (int tab = 1; tab < 6; ++tab)
            QVERIFY(form.PageControl->isTabVisible(tab));
        QVERIFY(form.TabSheet3TabVisible());
    }

    // Initialisation writes the 26 parameters numbered 0 to 25, each with its default, inside one
    // open/close pair, so the 28 requests are the 26 writes plus the open and the close.
    void initialisationIsOneSession()
    {
        PagesBench bench;
        bench.SetParam(parPressSlope, 150);
        bench.Form().ButtonDeviceInitClick();
        const std::vector<Request> requests = bench.Requests();
        QCOMPARE(requests.size(), std::size_t{28});
        QCOMPARE(requests.front().command, cmdWriteOpen);
        QCOMPARE(requests.back().command, cmdWriteClose);
        const auto written = Written(requests);
        QCOMPARE(written.size(), std::size_t{26});
        const ParameterDefaults defaults = DefaultParameterValues();
        for (std::uint16_t n = 0; n < 26; ++n)
            QCOMPARE(written[n], std::make_pair(n, defaults.raw[n]));
        // parPressSlope is preset to 150 and still reads 150 afterwards, so it lies outside the 26
        // parameters the initialisation writes.
        QCOMPARE(bench.Param(parPressSlope), 150);
        QCOMPARE(bench.Messages(), QStringList{QStringLiteral("Инициализация прибора успешно выполнена")});
    }

    // Each row gives the typed text, the number the instrument must then hold (or -1 when nothing
    // may be sent) and the single message expected.
    void deviceNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("written"); // -1: nothing sent
        QTest::addColumn<QString>("message");
        const QString done = QStringLiteral("Запись номера прибора успешно выполнена");
        const QString refused = QStringLiteral("ОШИБКА! Номер прибора должен быть от 0 до 65534");
        QTest::addRow("highest listable") << "65534" << 65534 << done;
        QTest::addRow("zero") << "0" << 0 << done;
        // 65535 is refused although it fits in 16 bits, because the accepted range stops at 65534.
        QTest::addRow("65535 would never list") << "65535" << -1 << refused;
        QTest::addRow("empty") << "" << -1 << QStringLiteral("ОШИБКА! Номер прибора: введено не число");
    }

    void deviceNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, written);
        QFETCH(QString, message);
        PagesBench bench;
        bench.SetParam(parDeviceNumber, 77);
        bench.Form().EditDeviceNumber->setText(text);
        bench.Form().ButtonDeviceNumberWriteClick();
        // On a refused entry the preset 77 must survive and the request log must stay empty, so
        // the check runs before any exchange.
        QCOMPARE(bench.Param(parDeviceNumber), written < 0 ? 77 : written);
        if (written < 0)
            QVERIFY(bench.Requests().empty());
        QCOMPARE(bench.Messages(), QStringList{message});
    }

    void deviceNumberRead()
    {
        PagesBench bench;
        bench.SetParam(parDeviceNumber, 1234);
        // The read puts parameter value 1234 into the edit field as plain digits and adds one
        // success message.
        bench.Form().ButtonDeviceNumberReadClick();
        QCOMPARE(bench.Form().EditDeviceNumber->text(), QStringLiteral("1234"));
        QCOMPARE(bench.Messages(), QStringList{QStringLiteral("Чтение номера прибора успешно выполнено")});
    }

    void logFillRead()
    {
        PagesBench bench;
        // 160 log bytes become 10 records in the simulator, because SetLogBytes divides by 16. The
        // read then sends exactly two parameter reads, parLogMemUsed first, and reports the byte
        // count.
        bench.SetLogBytes(160);
        bench.Form().ButtonNumRecordClick();
        std::vector<std::uint16_t> read;
        for (const Request& r : bench.Requests())
            read.push_back(r.param);
        QCOMPARE(read, (std::vector<std::uint16_t>{parLogMemUsed, parLogOptions}));
        QCOMPARE(bench.Messages(), QStringList{QStringLiteral("Чтение log mem 160")});
    }

    // There are two ways to lack an instrument: an empty device table, or a listed device whose
    // handle was closed.
    void logFillReadWithoutInstrument_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addRow("none selected") << false;
        QTest::addRow("handle closed") << true;
    }

    void logFillReadWithoutInstrument()
    {
        QFETCH(bool, closed);
        PagesBench bench;
        if (closed)
            bench.CloseHandle();
        else
            bench.DropHandle();
        // In either case the click must neither send a request nor add a message.
        bench.Form().ButtonNumRecordClick();
        QVERIFY(bench.Requests().empty());
        QVERIFY(bench.Messages().isEmpty());
    }

    // Each row types into one named field and gives the text that must remain. Signed fields keep
    // one leading minus and turn a dot into a comma, and only the first separator survives, so
    // "1,5.2,3" leaves "1,523". Unsigned fields drop the minus, digit fields drop every separator
    // and sign, and EditHumiCoeffA2 takes anything.
    void keyFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addRow("signed: minus twice") << "EditTempOffset"
                                             << "--1"
                                             << "-1";
        QTest::addRow("signed: dot becomes comma") << "EditTempOffset"
                                                   << "1.5"
                                                   << "1,5";
        QTest::addRow("signed: second separator") << "EditTempOffset"
                                                  << "1,5.2,3"
                                                  << "1,523";
        QTest::addRow("signed: letters dropped") << "EditTLimitMin"
                                                 << "-2x9a"
                                                 << "-29";
        QTest::addRow("unsigned: no minus") << "EditTempSlope"
                                            << "-0.9"
                                            << "0,9";
        QTest::addRow("unsigned: humidity level") << "EditRHLimitMax"
                                                  << "99,2."
                                                  << "99,2";
        QTest::addRow("digits: no separator or sign") << "EditDeviceNumber"
                                                      << "1.-2,3"
                                                      << "123";
        QTest::addRow("digits: coefficient") << "EditTempCoeffAlfa1"
                                             << "2.5"
                                             << "25";
        QTest::addRow("none: A2 takes anything") << "EditHumiCoeffA2"
                                                 << "-x."
                                                 << "-x.";
    }

    void keyFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        PagesBench bench;
        // Controls start disabled, so EnableControls is needed for the typed keys to reach the
        // field.
        bench.Form().EnableControls();
        auto* edit = bench.Form().findChild<QLineEdit*>(field);
        // The field is cleared first so that its default text does not come before the typed keys.
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    // The filters act only on typed keys: setText may put in any text, and the cursor and deletion
    // keys still work.
    void keyFiltersLeaveEditingKeysAndProgramText()
    {
        PagesBench bench;
        bench.Form().EnableControls();
        QLineEdit* edit = bench.Form().EditTempOffset;
        edit->setText(QStringLiteral("1,2,-x")); // set by the program: not filtered
        QCOMPARE(edit->text(), QStringLiteral("1,2,-x"));
        // Worked edit: "12" with the cursor at the end, Left moves it between 1 and 2, Backspace
        // deletes the 1, then End and 7 give "27".
        edit->setText(QStringLiteral("12"));
        edit->setCursorPosition(2);
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "7");
        QCOMPARE(edit->text(), QStringLiteral("27"));
    }

    // Renders every tab to a PNG named page1 to page6 in a zef-pages folder of the temporary
    // directory, to be looked at by eye. The test fails only if a grab is empty or a file cannot
    // be saved.
    void renderPages()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        form.EnableControls();
        form.SetServiceTabsVisible(true);
        // Taken out of the form, the page control becomes a top-level window that can be shown and
        // grabbed at a chosen size.
        form.PageControl->setParent(nullptr);
        form.PageControl->resize(520, 420);
        form.PageControl->show();
        const QString dir = QDir::temp().filePath(QStringLiteral("zef-pages"));
        QDir().mkpath(dir);
        for (int tab = 0; tab < form.PageControl->count(); ++tab) {
            form.PageControl->setCurrentIndex(tab);
            const QImage image = form.PageControl->grab().toImage();
            QVERIFY(!image.isNull());
            QVERIFY(image.save(QStringLiteral("%1/page%2.png").arg(dir).arg(tab + 1)));
        }
        // Handing it back to the form lets the form delete it with its other children when the
        // bench ends.
        form.PageControl->setParent(&form);
    }
};

QTEST_MAIN(TestPagesCommon)
#include "tst_pagesCommon.moc"
