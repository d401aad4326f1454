// The chart on paper: where the statistics foot lands on the page, and that it is gone afterwards
// however the print ends.
#include "ExportTestSupport.h"
#include "GuiTestSupport.h"
#include "monitor/export/PrintLayout.h"
#include "platform/Chart.h"
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {
// A page of A4 at 300 dpi that records the text drawn on it, where it lands in page pixels.
class RecordingPage : public QPaintDevice
{
public:
    struct Text
    {
        // Mapped through the painter's combined transform, so positions are in page pixels.
        QPointF at;
        QString text;
    };

    explicit RecordingPage(bool refuses = false) : engine(*this, refuses) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Filled by drawTextItem in drawing order.
    std::vector<Text> texts; // as drawn: a line of mixed scripts comes in several pieces

    // The texts joined into lines: pieces on one baseline, left to right.
    std::vector<Text> Lines() const
    {
        std::vector<Text> pieces = texts;
        // The rounded baseline comes first, then x, so the pieces of each line sit together from
        // left to right.
        std::sort(pieces.begin(), pieces.end(), [](const Text& a, const Text& b) {
            return std::make_pair(std::lround(a.at.y()), a.at.x()) <
                   std::make_pair(std::lround(b.at.y()), b.at.x());
        });
        std::vector<Text> lines;
        for (const Text& piece : pieces) {
            // Pieces whose baselines round to the same pixel join one line; for example y 1200,4
            // and 1199,6 both round to 1200.
            if (!lines.empty() && std::lround(lines.back().at.y()) == std::lround(piece.at.y()))
                lines.back().text += piece.text;
            else
                lines.push_back(piece);
        }
        return lines;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            // 210 mm ÷ 25,4 × 300 dpi ≈ 2480 pixels, and 297 mm gives ≈ 3508, matching the sizes
            // given below.
            return 2480;
        case PdmHeight:
            return 3508;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 300;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The device pixel ratio is 1, so this is the scale factor times 1.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine(RecordingPage& page, bool refuses) : QPaintEngine(AllFeatures), page(page), refuses(refuses) {}
        // A refusing page fails begin, which makes printing onto it fail before anything is drawn.
        bool begin(QPaintDevice*) override { return !refuses; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            page.texts.push_back({painter()->combinedTransform().map(at), item.text()});
        }
        Type type() const override { return User; }

    private:
        RecordingPage& page;
        bool refuses;
    };
    // Mutable because paintEngine is const but must hand out a non-const engine.
    mutable Engine engine;
};

struct ChartFixture
{
    Chart chart;

    ChartFixture()
    {
        chart.resize(1000, 500);
        LineSeries* series = chart.AddSeries(QStringLiteral("Температура, °С"));
        for (int i = 0; i < 20; ++i)
            series->Add(20 + i % 3, QStringLiteral("01.02.2023\r12:%1:00").arg(i, 2, 10, QLatin1Char('0')));
    }
    // The foot must be both hidden and emptied after printing.
    bool FootIsGone() { return !chart.Foot().visible && chart.Foot().lines.isEmpty(); }
};
} // namespace

class TestExportPrint : public QObject
{
    Q_OBJECT
private slots:
    void init() { GuiTest::PinEnvironment(); }

    void statisticsLinesLandInTheUpperSevenTenths_data()
    {
        QTest::addColumn<bool>("pressure");
        QTest::addColumn<int>("statistics");
        QTest::addRow("with pressure: 13 lines") << true << 13;
        QTest::addRow("without pressure: 10 lines") << false << 10;
    }
    void statisticsLinesLandInTheUpperSevenTenths()
    {
        QFETCH(bool, pressure);
        QFETCH(int, statistics);
        ChartFixture fixture;
        RecordingPage page;
        const QStringList foot = PrintFootLines(ExportTest::Statistics(true, pressure));
        QCOMPARE(PrintChart(fixture.chart, page, foot), QString());

        const std::vector<RecordingPage::Text> lines = page.Lines();
        std::vector<RecordingPage::Text> printed;
        for (const auto& line : lines)
            if (foot.contains(line.text) && line.text.trimmed().size() > 0)
                printed.push_back(line);
        QCOMPARE(int(printed.size()), statistics);
        for (int i = 0; i < statistics; ++i) {
            // The matched lines are compared from foot[2] onward, so the statistics are expected
            // to start at the third foot line.
            QCOMPARE(printed[std::size_t(i)].text, foot[i + 2]);
            // 3508 × 0,7 ≈ 2456 page pixels.
            QVERIFY(printed[std::size_t(i)].at.y() < 3508 * 0.7);
            // 2480 ÷ 20 = 124 pixels, about 10,5 mm from the left edge at 300 dpi.
            QVERIFY(printed[std::size_t(i)].at.x() < 2480 / 20); // left-aligned
            if (i > 0)
                QVERIFY(printed[std::size_t(i)].at.y() > printed[std::size_t(i - 1)].at.y());
        }
        QVERIFY(fixture.FootIsGone());
    }

    void theChartAloneTakesTheWholePage()
    {
        ChartFixture fixture;
        RecordingPage page;
        QCOMPARE(PrintChart(fixture.chart, page), QString());
        const auto lowest =
            std::max_element(page.texts.begin(), page.texts.end(),
                             [](const auto& a, const auto& b) { return a.at.y() < b.at.y(); });
        QVERIFY(lowest != page.texts.end());
        // 3508 × 0,9 ≈ 3157, so with no foot the chart reaches down into the bottom tenth of the
        // page.
        QVERIFY(lowest->at.y() > 3508 * 0.9); // the bottom axis labels sit at the foot of the page
        QVERIFY(fixture.FootIsGone());
    }

    void aFailingPrinterLeavesTheFootHiddenAndEmpty()
    {
        ChartFixture fixture;
        RecordingPage refusing(true);
        // The refused begin must come back as a non-empty error, and the foot must still be
        // cleared.
        QVERIFY(!PrintChart(fixture.chart, refusing, PrintFootLines(ExportTest::Statistics(true, true)))
                     .isEmpty());
        QVERIFY(fixture.FootIsGone());
        // A PDF printer whose file cannot be made names it.
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The "missing" subfolder does not exist, so the PDF file cannot be created.
        const QString path = dir.filePath("missing/chart.pdf");
        printer.setOutputFileName(path);
        const QString error =
            PrintChart(fixture.chart, printer, PrintFootLines(ExportTest::Statistics(true, true)));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY(fixture.FootIsGone());
    }

    void printsToAPdfFile()
    {
        ChartFixture fixture;
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("chart.pdf"));
        QCOMPARE(PrintChart(fixture.chart, printer, PrintFootLines(ExportTest::Statistics(false, true))),
                 QString());
        QFile pdf(dir.filePath("chart.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // The pattern includes the line end so that "/Type /Pages" is not counted; exactly one
        // page is expected.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), qsizetype(1));
    }

    // The name chosen is a link the user keeps to the file it names: the file is replaced, the link stays.
    void aPdfNameThatIsALinkReplacesTheFileItNames()
    {
        ChartFixture fixture;
        QTemporaryDir dir;
        QFile real(dir.filePath("real.pdf"));
        QVERIFY(real.open(QIODevice::WriteOnly) && real.write("yesterday's printout") > 0);
        real.close();
        QVERIFY(QFile::link("real.pdf", dir.filePath("link.pdf")));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("link.pdf"));
        QCOMPARE(PrintChart(fixture.chart, printer), QString());
        const QFileInfo link(dir.filePath("link.pdf"));
        QVERIFY(link.isSymLink());
        QCOMPARE(link.symLinkTarget(), dir.filePath("real.pdf"));
        QVERIFY(real.open(QIODevice::ReadOnly));
        QVERIFY(real.readAll().startsWith("%PDF"));
        // Only the link and its target remain, with no leftover file beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList({"link.pdf", "real.pdf"}));
    }
};

QTEST_MAIN(TestExportPrint)
#include "tst_exportPrint.moc"
