// The ";" text export: its bytes for every layout, and a device that fills up.
#include "ExportTestSupport.h"
#include "GuiTestSupport.h"
#include "monitor/export/TextExport.h"
#include "platform/StringGrid.h"
#include "platform/Cp1251.h"
#include <QBuffer>
#include <QtTest>

using namespace ExportTest;

namespace {
// Builds the statistic lines the text export is expected to write, with the label in the second
// field and the value in the sixth: nine lines without pressure and twelve with it. No line
// carries v3, the free memory that the statistics workbook shows in its fourth row, so the text
// export is expected to skip that statistic.
QStringList StatisticsLines(bool pressure, const QString& pressureUnit)
{
    QStringList lines{";Начало измерений;;;;v0;",
                      ";Конец измерений;;;;v1;",
                      ";Количество измерений;;;;v2;",
                      ";Максимальная темепература, °C;;;;v4;",
                      ";Средняя темепература, °C;;;;v5;",
                      ";Минимальная темепература, °C;;;;v6;",
                      ";Максимальная влажность от., %;;;;v7;",
                      ";Средняя влажность от.,%;;;;v8;",
                      ";Минимальная влажность от., %;;;;v9;"};
    if (pressure)
        lines << ";Максимальное давление, " + pressureUnit + ";;;;v10;"
              << ";Среднее давление, " + pressureUnit + ";;;;v11;"
              << ";Минимальное давление, " + pressureUnit + ";;;;v12;";
    return lines;
}

// Every line ends in CR LF, the last one included, and the whole text is encoded to code page
// 1251, so the comparison is byte for byte, Cyrillic, "°" and "№" included.
QByteArray Expected(const QStringList& lines)
{
    return Cp1251::FromUnicode(lines.join("\r\n") + "\r\n");
}
} // namespace

class TestExportText : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so each case starts from the same environment.
    void init() { GuiTest::PinEnvironment(); }

    void writesEveryLayout_data()
    {
        QTest::addColumn<bool>("memory");
        QTest::addColumn<bool>("pressure");
        QTest::addColumn<bool>("mmHg");
        QTest::addColumn<int>("rows");
        QTest::addRow("memory, with pressure") << true << true << false << 2;
        QTest::addRow("memory, without pressure") << true << false << false << 2;
        QTest::addRow("current measurements, with pressure") << false << true << false << 2;
        QTest::addRow("current measurements, without pressure") << false << false << false << 2;
        // With zero rows the header line is followed straight by the signature line.
        QTest::addRow("no data rows") << true << true << false << 0;
        QTest::addRow("after the switch to mm Hg") << true << true << true << 2;
    }
    void writesEveryLayout()
    {
        QFETCH(bool, memory);
        QFETCH(bool, pressure);
        QFETCH(bool, mmHg);
        QFETCH(int, rows);
        const auto table = Table(Rows(rows));
        // The fifth field of TableExport is printed after "№ прибора:", and the sixth gives the
        // date and time at the start of the first line.
        TableExport data{table.get(), Statistics(memory, pressure, mmHg),
                         pressure,    mmHg,
                         "140 35",    QDateTime(QDate(2025, 6, 15), QTime(12, 0, 0))};
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // An empty string is the writer's success; any other text is its error.
        QCOMPARE(WriteTextExport(out, data, FormatSettings::Current()), QString());

        const QString unit = mmHg ? "мм рт. ст." : "кПа";
        QStringList lines{";15.06.2025;12:00:00;;;№ прибора: 140 35", ";"};
        lines << StatisticsLines(pressure, unit) << ";";
        // With pressure, the pressure column sits between relative and absolute humidity. For row
        // 1 the expected line is "1;01.02.2023;12:30:00;21,5;41;101,1;9,1;".
        if (pressure) {
            lines << "#;Дата;Время;Температура, °C;Влажность от., %;Давление, " + unit +
                         ";Влажность аб., г/м3;";
            for (int i = 1; i <= rows; ++i)
                lines << QStringLiteral("%1;01.02.2023;12:%2:00;2%1,5;4%1;101,%1;9,%1;").arg(i).arg(29 + i);
        } else {
            lines << "#;Дата;Время;Температура, °C;Влажность от., %;Влажность аб., г/м3;";
            for (int i = 1; i <= rows; ++i)
                lines << QStringLiteral("%1;01.02.2023;12:%2:00;2%1,5;4%1;9,%1;").arg(i).arg(29 + i);
        }
        lines << ";;;Метролог:_________________;";
        QCOMPARE(out.data(), Expected(lines));
        // No signature bytes: the first byte is the device line's ";".
        QCOMPARE(out.data().front(), ';');
    }

    void cellsOutsideTheCodePageBecomeQuestionMarks()
    {
        // The table has nine columns, but the written line holds seven: "60" in column 6 and "1,2"
        // in column 8 are not exported.
        const auto table =
            Table({{"1", "01.02.2023", "12:30:00", "21,5", "41", "101,1", "60", "9,1", "1,2"}});
        table->SetCells(3, 1, QStringLiteral("−5")); // a minus sign the code page lacks
        // The device text and the empty date and time are irrelevant here; only the data row is
        // checked.
        TableExport data{table.get(), Statistics(true, true), true, false, "0 ", {}};
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(WriteTextExport(out, data, FormatSettings::Current()), QString());
        // The minus sign turns into one "?" while the "5" after it stays, and the rest of the line
        // is unchanged.
        QVERIFY(out.data().contains("\r\n1;01.02.2023;12:30:00;?5;41;101,1;9,1;\r\n"));
    }

    void loadedRowsAreWrittenAsTheyShow_data()
    {
        QTest::addColumn<bool>("mmHg");
        QTest::addColumn<bool>("writtenOver");
        QTest::addColumn<bool>("afterUnwrittenChunk");
        QTest::addRow("kPa") << false << false << false;
        QTest::addRow("mm Hg, texts written over rows at chunk edges") << true << true << false;
        QTest::addRow("a chunk's first row written, the chunk before never") << false << false << true;
    }

    // The rows of a load are written from its values: the bytes must equal those of a plain table
    // holding the texts the shown rows show.
    void loadedRowsAreWrittenAsTheyShow()
    {
        QFETCH(bool, mmHg);
        QFETCH(bool, writtenOver);
        QFETCH(bool, afterUnwrittenChunk);
        GuiTest::MonitorForms forms;
        const int rows = 9000;
        // The long load's texts, in the grid the window shows; rows are addressed by their numbers
        // in that grid.
        StringGrid& shown = GuiTest::LoadLongLogWithGaps(forms, rows, mmHg);
        // Nothing else is written in the temperature column's rows 4096 to 8191: the read skips them
        // whole.
        if (afterUnwrittenChunk)
            shown.SetCellUtf8(3, 8192, "x8192");
        // Rows 4095, 4096, 4097 and 8192 lie on either side of the 4096-row chunk edges named
        // above, and row 1 and the last row lie at the table's ends. Columns 0, 2 and 5 take the
        // written texts.
        if (writtenOver) {
            for (const int row : {1, 4095, 4096, 4097, 8192, rows})
                for (const int col : {0, 2, 5})
                    shown.SetCellUtf8(col, row, "x" + std::to_string(row));
        }
        // The plain grid copies every text the shown grid gives, with nine columns and the same
        // row count, so it holds exactly what the shown rows show.
        StringGrid plain(nullptr, 9, shown.RowCount());
        for (int row = 0; row < shown.RowCount(); ++row)
            for (int col = 0; col < 9; ++col)
                plain.SetCellUtf8(col, row, shown.CellUtf8(col, row));
        // An error returns its text instead of the bytes, so a failure on either side also makes
        // the two results differ.
        const auto write = [&](const StringGrid& table) {
            TableExport data{&table, Statistics(true, true), true, mmHg, "140 35", {}};
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            const QString error = WriteTextExport(out, data, FormatSettings::Current());
            return error.isEmpty() ? out.data() : error.toUtf8();
        };
        QCOMPARE(write(shown), write(plain));
    }

    void aFullDeviceIsReportedWithItsReason()
    {
        std::vector<QStringList> cells;
        // Fifty thousand rows give the writer more bytes than this FullDevice takes.
        for (int i = 1; i <= 50000; ++i)
            cells.push_back(Row(i % 9));
        const auto table = Table(cells);
        TableExport data{table.get(), Statistics(true, true), true, false, "140 35", {}};
        FullDevice out(100000);
        // The device's own reason for refusing is expected back as the error text, word for word.
        QCOMPARE(WriteTextExport(out, data, FormatSettings::Current()),
                 QStringLiteral("No space left on device"));
    }
};

// QTEST_MAIN makes main() for this class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestExportText)
#include "tst_exportText.moc"
