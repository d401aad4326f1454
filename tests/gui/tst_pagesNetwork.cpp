// The network page on a simulated instrument.
#include "protocol/Encodings.h"
#include "tst_pagesSupport.h"
#include <QComboBox>
#include <QLineEdit>

namespace {

// Reads count consecutive parameters from base on the simulated instrument and decodes them as
// text, taking each byte as one Latin-1 character.
QString TextAt(const PagesBench& bench, std::uint16_t base, int count)
{
    std::vector<std::int32_t> values;
    for (int k = 0; k < count; ++k)
        values.push_back(bench.Param(static_cast<std::uint16_t>(base + k)));
    return QString::fromLatin1(DecodeTextParams(values));
}

} // namespace

class TestPagesNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PinRussianLocale(); }

    // The passphrase field starts with a default value but echoes it masked, so what it displays
    // differs from its text.
    void defaultPassphraseIsOfferedButNotShown()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        QCOMPARE(form.EditPassw->echoMode(), QLineEdit::Password);
        QVERIFY(!form.EditPassw->text().isEmpty());
        QVERIFY(form.EditPassw->displayText() != form.EditPassw->text());
    }

    // A write sends the interval first and then six text blocks in a fixed order of parameter
    // numbers. The 39 requests hold 37 writes (1 interval plus 8+8+4+4+4+8 text words) and two
    // others.
    void writeSendsThePageInOrder()
    {
        PagesBench bench;
        TFormSetting& form = bench.Form();
        form.ComboBoxWiFiInterval->setCurrentIndex(7); // "24 часа"
        form.EditNetName->setText(QString(40, QLatin1Char('n')));
        form.EditPassw->setText(QStringLiteral("abc"));
        form.ButtonWiFiWriteAllClick();
        const std::vector<Request> requests = bench.Requests();
        QCOMPARE(requests.size(), std::size_t{39});
        std::vector<std::uint16_t> order;
        for (const auto& [number, value] : Written(requests))
            order.push_back(number);
        std::vector<std::uint16_t> expected{62};
        for (auto [base, count] : {std::pair{71, 8}, {79, 8}, {87, 4}, {91, 4}, {95, 4}, {63, 8}})
            for (int k = 0; k < count; ++k)
                expected.push_back(static_cast<std::uint16_t>(base + k));
        QCOMPARE(order, expected);
        QCOMPARE(bench.Param(parNetInterval), 12);
        // Eight parameters hold 32 bytes, so the 40-character name comes back cut to its first 32
        // characters.
        QCOMPARE(TextAt(bench, parNetName, 8), QString(32, QLatin1Char('n')));
        QCOMPARE(TextAt(bench, parNetPassw, 8), QStringLiteral("abc"));
        // "abc" fits in the first password word and the next word reads 0, so the unused part of a
        // block is written as zeros.
        QCOMPARE(bench.Param(parNetPassw + 1), 0);
        // The test never set these four fields, so the page's default texts are what gets written.
        QCOMPARE(TextAt(bench, parIPAddr, 4), QStringLiteral("192.168.1.101"));
        QCOMPARE(TextAt(bench, parMask, 4), QStringLiteral("255.255.255.0"));
        QCOMPARE(TextAt(bench, parGateway, 4), QStringLiteral("192.168.1.1"));
        QCOMPARE(TextAt(bench, parDeviceName, 8), QStringLiteral("box"));
        QCOMPARE(bench.Messages(),
                 QStringList{QStringLiteral("Запись настроек для Wi-Fi успешно выполнена")});
    }

    // Each row puts one text into one named field and leaves the others at their defaults. An
    // empty message means the write must go through with all 39 requests.
    void writeChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: written
        QTest::addRow("address part 256")
            << "MaskEditIPAddr"
            << "192.168.1.256" << QStringLiteral("ОШИБКА! IP адрес задан не корректно!");
        // Every group may reach 255. Only a group above 255 is refused, or an empty group as in
        // the mask row.
        QTest::addRow("all 255 accepted") << "MaskEditIPAddr"
                                          << "255.255.255.255"
                                          << "";
        QTest::addRow("mask with empty group")
            << "MaskEditMask"
            << "255.255..0" << QStringLiteral("ОШИБКА! Маска задана не корректно!");
        QTest::addRow("empty gateway") << "MaskEditGateway"
                                       << "" << QStringLiteral("ОШИБКА! Шлюз задан не корректно!");
        QTest::addRow("empty network name") << "EditNetName"
                                            << "" << QStringLiteral("ОШИБКА! Название сети не заданно!");
        QTest::addRow("empty passphrase") << "EditPassw"
                                          << "" << QStringLiteral("ОШИБКА! Пароль сети не задан!");
        QTest::addRow("empty group") << "EditDeviceGroup"
                                     << "" << QStringLiteral("ОШИБКА! Группа устройства не заданна!");
        QTest::addRow("empty device name") << "EditDeviceName"
                                           << "" << QStringLiteral("ОШИБКА! Название устройства не заданно!");
    }

    void writeChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        PagesBench bench;
        bench.Form().findChild<QLineEdit*>(field)->setText(text);
        bench.Form().ButtonWiFiWriteAllClick();
        if (message.isEmpty()) {
            QCOMPARE(bench.Requests().size(), std::size_t{39});
            QCOMPARE(bench.Messages(),
                     QStringList{QStringLiteral("Запись настроек для Wi-Fi успешно выполнена")});
        } else {
            // A refused page sends nothing at all, not even part of the write.
            QVERIFY(bench.Requests().empty());
            QCOMPARE(bench.Messages(), QStringList{message});
        }
    }

    // With both name and passphrase empty, only the network-name error appears. So the checks stop
    // at the first failure, and the name is checked before the passphrase.
    void firstFailedCheckOnly()
    {
        PagesBench bench;
        bench.Form().EditNetName->clear();
        bench.Form().EditPassw->clear();
        bench.Form().ButtonWiFiWriteAllClick();
        QCOMPARE(bench.Messages(), QStringList{QStringLiteral("ОШИБКА! Название сети не заданно!")});
    }

    // The interval box is editable, and typed text that matches no item is refused before anything
    // is sent.
    void typedIntervalMustNameAnItem()
    {
        PagesBench bench;
        bench.Form().ComboBoxWiFiInterval->setEditText(QStringLiteral("2 часа"));
        bench.Form().ButtonWiFiWriteAllClick();
        QVERIFY(bench.Requests().empty());
        QCOMPARE(bench.Messages(), QStringList{QStringLiteral("ОШИБКА! Интервал опроса задан неправильно!")});
    }

    // The read fills the fields from the instrument but skips the device group, so its "kept"
    // stays. It reads 37 parameters, one per request.
    void readFillsThePage()
    {
        PagesBench bench;
        bench.SetParam(parNetInterval, 9);
        // Encodes the text into count parameter words and stores them from base upward.
        const auto put = [&](std::uint16_t base, int count, const QByteArray& text) {
            const std::vector<std::int32_t> values = EncodeTextParams(text, count);
            for (int k = 0; k < count; ++k)
                bench.SetParam(static_cast<std::uint16_t>(base + k), values[static_cast<std::size_t>(k)]);
        };
        put(parNetName, 8, QByteArray(32, 'w')); // no terminating zero
        put(parIPAddr, 4, "10.0.0.7");
        put(parDeviceName, 8, "\xd1\xea\xeb\xe0\xe4"); // "Склад" in the instrument's code page
        TFormSetting& form = bench.Form();
        form.EditDeviceGroup->setText(QStringLiteral("kept"));
        form.ButtonWiFiReadAllClick();
        QCOMPARE(form.ComboBoxWiFiInterval->currentText(), QStringLiteral("1 час"));
        // 32 bytes with no terminating zero still give the full 32-character name.
        QCOMPARE(form.EditNetName->text(), QString(32, QLatin1Char('w')));
        QCOMPARE(form.MaskEditIPAddr->text(), QStringLiteral("10.0.0.7"));
        // The page converts the device name from the instrument's code page, unlike TextAt, which
        // reads bytes as Latin-1.
        QCOMPARE(form.EditDeviceName->text(), QStringLiteral("Склад"));
        QCOMPARE(form.EditDeviceGroup->text(), QStringLiteral("kept"));
        QCOMPARE(bench.Requests().size(), std::size_t{1 + 8 + 8 + 4 + 4 + 4 + 8});
        QVERIFY(bench.Messages().isEmpty());
    }

    // A net interval code outside the list clears the selection, as on the logger page.
    void readIntervalOutsideTheList()
    {
        PagesBench bench;
        bench.SetParam(parNetInterval, 3);
        bench.Form().ButtonWiFiReadAllClick();
        QCOMPARE(bench.Form().ComboBoxWiFiInterval->currentIndex(), -1);
    }
};

QTEST_MAIN(TestPagesNetwork)
#include "tst_pagesNetwork.moc"
