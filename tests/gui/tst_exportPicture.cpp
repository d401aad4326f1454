// The chart as a bitmap and as a JPEG: decoded at the chart's size, and a device that fills up.
#include "ExportTestSupport.h"
#include "monitor/export/PictureExport.h"
#include "platform/Chart.h"
#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {
// Orange panel colour, checked later at a corner pixel to show that the colour channels are not
// swapped.
const QColor Panel(255, 200, 0);

struct ChartFixture
{
    Chart chart;

    ChartFixture()
    {
        chart.resize(640, 400);
        chart.SetPanelColor(Panel);
        LineSeries* series = chart.AddSeries(QStringLiteral("Температура, °С"));
        series->SetColor(Qt::red);
        for (int i = 0; i < 50; ++i)
            series->Add(20 + (i % 7), QStringLiteral("01.02.2023\r12:%1:00").arg(i, 2, 10, QLatin1Char('0')));
    }
    // Renders at the chart's own 640 × 400, the size the decoded files must have.
    QImage Image() const { return chart.ToImage(chart.size()); }
};

// Mean difference of the colour channels, 0 for the same picture.
double MeanDifference(const QImage& a, const QImage& b)
{
    // Both images are brought to 3 bytes per pixel so the bytes can be compared; the sizes are
    // assumed equal, as checked before each call.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    // Divided by the number of channel values, 640 × 400 × 3 for the fixture, giving the average
    // difference per channel on a 0–255 scale.
    return sum / (double(x.width()) * x.height() * 3);
}
} // namespace

class TestExportPicture : public QObject
{
    Q_OBJECT
private slots:
    void decodesAtTheChartsSize_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<double>("tolerance");
        // The bitmap must decode to exactly the rendered pixels; JPEG is lossy and may differ by
        // up to 6 per channel on average.
        QTest::addRow("bitmap, pixel for pixel") << false << 0.0;
        QTest::addRow("jpeg, close to the chart") << true << 6.0;
    }
    void decodesAtTheChartsSize()
    {
        QFETCH(bool, jpeg);
        QFETCH(double, tolerance);
        const ChartFixture fixture;
        const QImage image = fixture.Image();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(jpeg ? WriteJpeg(out, image) : WriteBitmap(out, image), QString());
        // A JPEG file starts with the FF D8 FF marker and a BMP with "BM".
        QVERIFY(out.data().startsWith(jpeg ? QByteArray("\xFF\xD8\xFF") : QByteArray("BM")));
        const QImage decoded = QImage::fromData(out.data(), jpeg ? "JPEG" : "BMP");
        QCOMPARE(decoded.size(), QSize(640, 400));
        QVERIFY2(MeanDifference(decoded, image) <= tolerance,
                 qPrintable(QString::number(MeanDifference(decoded, image))));
        // Channels in their places: the panel's corner keeps its orange.
        const QColor corner = decoded.pixelColor(2, 2);
        // Summed over the three channels: at most 6 for the bitmap and 3 × 6 + 6 = 24 for JPEG.
        QVERIFY2(std::abs(corner.red() - Panel.red()) + std::abs(corner.green() - Panel.green()) +
                         std::abs(corner.blue() - Panel.blue()) <=
                     3 * tolerance + 6,
                 qPrintable(corner.name()));
    }

    void failuresComeBackAsTexts_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::addRow("bitmap") << false;
        QTest::addRow("jpeg") << true;
    }
    void failuresComeBackAsTexts()
    {
        QFETCH(bool, jpeg);
        const ChartFixture fixture;
        ExportTest::FullDevice full(1000);
        // The writers are expected to hand back the device's error text unchanged.
        QCOMPARE(jpeg ? WriteJpeg(full, fixture.Image()) : WriteBitmap(full, fixture.Image()),
                 QStringLiteral("No space left on device"));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // An empty image must also give a non-empty error text, not a silent empty file.
        QVERIFY(!(jpeg ? WriteJpeg(out, QImage()) : WriteBitmap(out, QImage())).isEmpty());
    }

    // The encoder refuses a picture wider than JPEG allows: the user reads why in Russian.
    void aPictureTheEncoderRefusesIsReportedInRussian()
    {
        // 70000 is above 65535, the largest width JPEG can encode.
        QImage wide(70000, 1, QImage::Format_RGB32);
        wide.fill(Qt::white);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(WriteJpeg(out, wide), QStringLiteral("ошибка кодирования JPEG"));
    }
};

QTEST_MAIN(TestExportPicture)
#include "tst_exportPicture.moc"
