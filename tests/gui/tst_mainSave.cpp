// "Сохранить", the two print commands and "Копировать" driven through the menu as a user would, with
// the dialogs answering from their queues.
#include "../fixtures/FileSizeLimit.h"
#include "ExportTestSupport.h"
#include "GuiTestSupport.h"
#include "monitor/device/setting.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/Statistics.h"
#include "monitor/reports/statistic.h"
#include "platform/Chart.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <optional>
#include <sys/stat.h>

using GuiTest::MonitorForms;

namespace {
const QDateTime start(QDate(2023, 2, 1), QTime(12, 30, 0));

void ShowRows(MonitorForms& forms, int count)
{
    FormMain->show();
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), GuiTest::Series(count, start, 60)));
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves through the menu: the dialog answers `name` with the filter entry `filter`.
void Save(const QString& name, int filter)
{
    Dialogs::SetNextFilterIndex(filter);
    Dialogs::SetNextFileName(name);
    FormMain->N8->trigger();
}

bool FootIsGone()
{
    return !FormMain->Chart->Foot().visible && FormMain->Chart->Foot().lines.isEmpty();
}

using FileStatus = struct stat;

mode_t ModeOf(const QString& path)
{
    FileStatus info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QString Failure(const QString& path, const QString& reason)
{
    return QStringLiteral("Ошибка: ") + FileErrorText(path, reason);
}

// Files a save left under a temporary name.
QStringList Leftovers(const QString& folder)
{
    return ExportTest::FilesIn(folder).filter(QRegularExpression("^\\.zef"));
}

// What of a widget has been painted.
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};
} // namespace

class TestMainSave : public QObject
{
    Q_OBJECT
private slots:
    void init() { xlsxTicks = 0; }

    void savesWhereTheUserChose_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("extension");
        QTest::addRow("bitmap") << 1 << ".bmp";
        QTest::addRow("jpeg") << 2 << ".jpg";
        QTest::addRow("workbook") << 3 << ".xlsx";
        QTest::addRow("text") << 4 << ".csv";
    }
    void savesWhereTheUserChose()
    {
        QFETCH(int, filter);
        QFETCH(QString, extension);
        MonitorForms forms;
        ShowRows(forms, 5);
        Save(forms.File("chart" + extension), filter); // the extension is appended all the same
        const QString target = forms.File("chart" + extension + extension);
        QVERIFY2(QFile::exists(target), qPrintable(Dialogs::ShownMessages().join('\n')));
        QVERIFY(Dialogs::ShownMessages().isEmpty());
        const QByteArray bytes = Bytes(target);
        if (filter <= 2) {
            const QImage picture = QImage::fromData(bytes, filter == 1 ? "BMP" : "JPEG");
            QCOMPARE(picture.size(), FormMain->Chart->size());
        } else if (filter == 3) {
            QCOMPARE(ExportTest::Sheet(target).Text("A17"), QString("1"));
        } else {
            QVERIFY(bytes.startsWith(";01.02.2023;12:30:00;;;") == false); // made now, not at the data
            QCOMPARE(bytes.count("\r\n"), qsizetype(2 + 12 + 2 + 5 + 1));
        }
        // The dialog keeps the format for the next time.
        QCOMPARE(FormMain->saveFilterIndex, filter);
    }

    void anExistingTargetIsRefusedAndLeftAlone_data() { savesWhereTheUserChose_data(); }
    void anExistingTargetIsRefusedAndLeftAlone()
    {
        QFETCH(int, filter);
        QFETCH(QString, extension);
        MonitorForms forms;
        ShowRows(forms, 3);
        MonitorForms::WriteText(forms.File("old" + extension), "yesterday");
        Save(forms.File("old"), filter);
        QCOMPARE(Dialogs::ShownMessages(), QStringList{"Файл с таким именем уже существует!"});
        QCOMPARE(Bytes(forms.File("old" + extension)), QByteArray("yesterday"));
        QVERIFY(!FormMain->ButtonSaveXLS->isVisible());
    }

    void cancelWritesNothing()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        Dialogs::SetNextFileName(std::nullopt);
        FormMain->N8->trigger();
        QVERIFY(Dialogs::ShownMessages().isEmpty());
        QCOMPARE(ExportTest::FilesIn(forms.dir.path()), QStringList{"data.log"});
    }

    void jpegLeavesTheClipboardAlone()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        QApplication::clipboard()->setText("the user's own text");
        Save(forms.File("c"), 2);
        QVERIFY(QFile::exists(forms.File("c.jpg")));
        QCOMPARE(QApplication::clipboard()->text(), QString("the user's own text"));
    }

    void defaultNameNamesTheSelectedInstrumentWithoutSlashes()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        FormatSettings::Set(QLocale(QLocale::English, QLocale::UnitedStates));
        // Entry 0 of the table is another instrument than the one selected.
        devices.Adopt({FoundDevice{InvalidHandle, 261, QStringLiteral("1"), {}},
                       FoundDevice{InvalidHandle, 28, QStringLiteral("7"), {}}});
        devices.Select(1);
        Dialogs::SetNextFileName(std::nullopt);
        FormMain->N8->trigger();
        QCOMPARE(Dialogs::LastSaveRequest().suggestedName, QString("#28_7 6-15-25 12-00-00 PM"));
        // The exported files name the same instrument.
        Save(forms.File("t"), 4);
        QVERIFY(Bytes(forms.File("t.csv"))
                    .startsWith(Cp1251::FromUnicode(";6/15/25;12:00:00 PM;;;№ прибора: 28 7\r\n")));
        devices.Adopt({});
    }

    void afterTheSwitchToMmHgNoFileSaysKPa()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        FormMain->tableMmHg = true; // as the appearance window leaves it after converting the tables
        Save(forms.File("t"), 4);
        Save(forms.File("w"), 3);
        const QString text = Cp1251::ToUnicode(Bytes(forms.File("t.csv")));
        QVERIFY(text.contains(";Давление, мм рт. ст.;"));
        QVERIFY(text.contains(";Максимальное давление, мм рт. ст.;;;;"));
        QVERIFY(!text.contains("кПа"));
        const ExportTest::Sheet sheet(forms.File("w.xlsx"));
        QCOMPARE(sheet.Text("F16"), QString("Давление, мм рт. ст."));
        QCOMPARE(sheet.Text("A12"), QString("Максимальное давление, мм рт. ст."));
    }

    void aFailureAfterTheDialogIsReportedWithThePath_data() { savesWhereTheUserChose_data(); }
    void aFailureAfterTheDialogIsReportedWithThePath()
    {
        QFETCH(int, filter);
        QFETCH(QString, extension);
        MonitorForms forms;
        ShowRows(forms, 3);
        Save(forms.File("missing/a"), filter);
        const QStringList shown = Dialogs::ShownMessages();
        QCOMPARE(shown.size(), qsizetype(1));
        QVERIFY2(shown[0].startsWith("Ошибка: ") && shown[0].contains(forms.File("missing/a" + extension)),
                 qPrintable(shown[0]));
    }

    void workbookNoticeWaitsForTheFile()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        Save(forms.File("w"), 3);
        QVERIFY(FormMain->ButtonSaveXLS->isVisible());
        QCOMPARE(FormMain->ButtonSaveXLS->text(), QString("Сохранение данных, ждите..."));
        QVERIFY(FormMain->TimerSaveXLS->isActive());
        FormMain->TimerSaveXLSTimer(); // the file is there: the first tick ends the wait
        QVERIFY(!FormMain->ButtonSaveXLS->isVisible());
        QVERIFY(!FormMain->TimerSaveXLS->isActive());
        QCOMPARE(xlsxTicks, 1);
    }

    void aFailedWorkbookKeepsTheNoticeUntilTheTicksRunOut()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        Save(forms.File("missing/w"), 3);
        QCOMPARE(Dialogs::ShownMessages().size(), qsizetype(1));
        for (int tick = 1; tick <= 31; ++tick) {
            FormMain->TimerSaveXLSTimer();
            QVERIFY(FormMain->ButtonSaveXLS->isVisible());
        }
        FormMain->TimerSaveXLSTimer(); // the 32nd
        QVERIFY(!FormMain->ButtonSaveXLS->isVisible());
        // The count is never reset: a later wait ends at its first tick, file or not.
        Save(forms.File("missing/w2"), 3);
        FormMain->TimerSaveXLSTimer();
        QVERIFY(!FormMain->ButtonSaveXLS->isVisible());
    }

    void printsTheChartToAPdf_data()
    {
        QTest::addColumn<bool>("withStatistics");
        QTest::addRow("Печать графика") << false;
        QTest::addRow("Печать графика + статистика") << true;
    }
    void printsTheChartToAPdf()
    {
        QFETCH(bool, withStatistics);
        MonitorForms forms;
        ShowRows(forms, 5);
        Dialogs::SetNextPrintFile(forms.File("chart.pdf"));
        (withStatistics ? FormMain->N15 : FormMain->N7)->trigger();
        QVERIFY(Bytes(forms.File("chart.pdf")).startsWith("%PDF"));
        QVERIFY(Dialogs::ShownMessages().isEmpty());
        QVERIFY(FootIsGone());
    }

    // Before any log the shown table holds only the blank row an emptied table keeps: no measurement.
    // The printout and the table files carry what the window gives a table without rows.
    void nothingLoadedCountsNoMeasurement()
    {
        MonitorForms forms;
        FormMain->show();
        const StringGrid noRows(nullptr, 9, 1);
        const std::vector<StatisticLine> window =
            ComputeStatisticLines(noRows, FormMain->StringGrid->RowCount(), true, true, false);
        QCOMPARE(window[2].value, QString("0"));
        QCOMPARE(window[3].value, QString("100%"));
        const auto values = [](const std::vector<StatisticLine>& lines) {
            QStringList texts;
            for (const StatisticLine& line : lines)
                texts << line.label + u'=' + line.value;
            return texts;
        };

        Dialogs::SetNextPrintFile(forms.File("chart.pdf"));
        FormMain->N15->trigger();
        QVERIFY(Bytes(forms.File("chart.pdf")).startsWith("%PDF"));
        // The foot was made of the window's lines, recomputed for the print.
        QCOMPARE(values(FormStatistic->Lines()), values(window));

        Save(forms.File("t"), 4);
        const QStringList text = Cp1251::ToUnicode(Bytes(forms.File("t.csv"))).split(QStringLiteral("\r\n"));
        QVERIFY(text.contains(";Количество измерений;;;;0;"));
        const qsizetype header = text.indexOf(QRegularExpression("#;.*"));
        QCOMPARE(text.value(header + 1), QString(";;;Метролог:_________________;"));

        Save(forms.File("w"), 3);
        const ExportTest::Sheet sheet(forms.File("w.xlsx"));
        QCOMPARE(sheet.Text("D5"), QString("0"));
        QVERIFY(!sheet.Text("F18").isEmpty()); // the signature two rows under the header
        QVERIFY(sheet.Text("F19").isEmpty());
        QVERIFY(Dialogs::ShownMessages().isEmpty());
    }

    void aFailedPrintIsReportedAndLeavesTheFootGone()
    {
        MonitorForms forms;
        ShowRows(forms, 5);
        Dialogs::SetNextPrintFile(forms.File("missing/chart.pdf"));
        FormMain->N15->trigger();
        QCOMPARE(Dialogs::ShownMessages().size(), qsizetype(1));
        QVERIFY(FootIsGone());
        Dialogs::SetNextPrintFile(std::nullopt); // cancelled: nothing at all
        FormMain->N15->trigger();
        QCOMPARE(Dialogs::ShownMessages().size(), qsizetype(1));
    }

    void statisticsWindowSavesItsWorkbook()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        Dialogs::SetNextFileName(forms.File("s")); // the extension is added once
        FormStatistic->Button1->click();
        QVERIFY(Dialogs::ShownMessages().isEmpty());
        const ExportTest::Sheet sheet(forms.File("s.xlsx"));
        QCOMPARE(sheet.Text("A1"), QString("Начало измерений"));
        QCOMPARE(sheet.Text("B1"), FormStatistic->Lines()[0].value);
        QCOMPARE(sheet.Text("B3"), QString("3"));

        // The dialog asked about "s" alone; "s.xlsx" exists now and is left as it is.
        const QByteArray before = Bytes(forms.File("s.xlsx"));
        Dialogs::SetNextFileName(forms.File("s"));
        FormStatistic->Button1->click();
        QCOMPARE(Dialogs::ShownMessages(), QStringList{"Файл с таким именем уже существует!"});
        QCOMPARE(Bytes(forms.File("s.xlsx")), before);

        // A failed save says why, with the path; never a reminder to save by hand.
        Dialogs::ClearShownMessages();
        Dialogs::SetNextFileName(forms.File("missing/s.xlsx"));
        FormStatistic->Button1->click();
        QCOMPARE(Dialogs::ShownMessages().size(), qsizetype(1));
        QVERIFY(Dialogs::ShownMessages()[0].contains(forms.File("missing/s.xlsx")));
    }

    // A disk that fills up during the write: the first write comes back short, the next one says why.
    void aFullDiskIsReportedWithItsReason_data() { savesWhereTheUserChose_data(); }
    void aFullDiskIsReportedWithItsReason()
    {
        QFETCH(int, filter);
        QFETCH(QString, extension);
        MonitorForms forms;
        ShowRows(forms, 300);
        {
            const FileSizeLimit limit(2048);
            Save(forms.File("a"), filter);
        }
        QCOMPARE(Dialogs::ShownMessages(),
                 QStringList{Failure(forms.File("a" + extension), QStringLiteral("Файл слишком велик"))});
        QVERIFY(!QFile::exists(forms.File("a" + extension)));
        QVERIFY(Leftovers(forms.dir.path()).isEmpty());
    }

    void everyFileTakesTheModeTheUmaskGives()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        const mode_t before = ::umask(077);
        for (int filter = 1; filter <= 4; ++filter)
            Save(forms.File("m"), filter);
        Dialogs::SetNextPrintFile(forms.File("m.pdf"));
        FormMain->N7->trigger();
        ::umask(before);
        QVERIFY(Dialogs::ShownMessages().isEmpty());
        for (const char* extension : {".bmp", ".jpg", ".xlsx", ".csv", ".pdf"})
            QVERIFY2(ModeOf(forms.File(QStringLiteral("m") + extension)) == 0600, extension);
    }

    void printingOverAnExistingPdf_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addRow("replaced whole, its mode kept") << false;
        QTest::addRow("a full disk leaves it as it was") << true;
    }
    void printingOverAnExistingPdf()
    {
        QFETCH(bool, fullDisk);
        MonitorForms forms;
        ShowRows(forms, 5);
        const QString pdf = forms.File("chart.pdf");
        MonitorForms::WriteText(pdf, "yesterday");
        QVERIFY(::chmod(QFile::encodeName(pdf).constData(), 0640) == 0);
        Dialogs::SetNextPrintFile(pdf);
        {
            std::optional<FileSizeLimit> limit;
            if (fullDisk)
                limit.emplace(4096);
            FormMain->N15->trigger();
        }
        if (fullDisk) {
            QCOMPARE(Dialogs::ShownMessages(),
                     QStringList{Failure(pdf, QStringLiteral("Файл слишком велик"))});
            QCOMPARE(Bytes(pdf), QByteArray("yesterday"));
        } else {
            QVERIFY(Dialogs::ShownMessages().isEmpty());
            QVERIFY(Bytes(pdf).startsWith("%PDF"));
            QVERIFY(Bytes(pdf).trimmed().endsWith("%%EOF"));
        }
        QCOMPARE(ModeOf(pdf), mode_t(0640));
        QVERIFY(Leftovers(forms.dir.path()).isEmpty());
        QVERIFY(FootIsGone());
    }

    // The workbook export holds the window: the whole window is repainted, and so put on the screen
    // again where the closed save dialog stood, before the export begins. (The chart and the tables
    // keep their pixels in the window's buffer; what is painted anew is the window around them.)
    void theWindowIsRepaintedBeforeTheWorkbookExport()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        QCoreApplication::processEvents();
        QWidget* window = FormMain->centralWidget();
        PaintedRegion paint(window);
        int clockReads = 0;
        QRect paintedWhenTheExportBegan;
        Clock::SetNow([&] {
            // Read once for the dialog's default name, then again to date the workbook.
            if (++clockReads == 1)
                paint.painted = QRegion();
            else if (clockReads == 2)
                paintedWhenTheExportBegan = paint.painted.boundingRect();
            return GuiTest::FixedNow();
        });
        Save(forms.File("w"), 3);
        QVERIFY(QFile::exists(forms.File("w.xlsx")));
        QCOMPARE(clockReads, 3); // the name, the workbook's date, the workbook's hundred years
        QCOMPARE(paintedWhenTheExportBegan, window->rect());
        QVERIFY(FormMain->ButtonSaveXLS->isVisible());
    }

    // An instrument without pressure after the switch to mm Hg: the labels beside the empty pressure
    // cells name mm Hg as well.
    void statisticsWorkbookWithoutPressureNamesMmHg()
    {
        MonitorForms forms;
        ShowRows(forms, 3);
        FormMain->setWindowTitle(QStringLiteral("ZEF USB Монитор v1.5.9 (№261 1234)"));
        FormMain->tableMmHg = true;
        Dialogs::SetNextFileName(forms.File("s"));
        FormStatistic->Button1->click();
        const ExportTest::Sheet sheet(forms.File("s.xlsx"));
        QCOMPARE(sheet.Text("A11"), QString("Максимальное давление, мм рт. ст."));
        QCOMPARE(sheet.Text("A12"), QString("Среднее давление, мм рт. ст."));
        QCOMPARE(sheet.Text("A13"), QString("Минимальное давление, мм рт. ст."));
        QVERIFY(sheet.Text("B11").isEmpty());
    }

    void copyBeforeAnyRowWasClickedPutsAnEmptyText()
    {
        MonitorForms forms;
        QApplication::clipboard()->setText("before");
        clipLine.clear();
        FormMain->N4->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }
};

QTEST_MAIN(TestMainSave)
#include "tst_mainSave.moc"
