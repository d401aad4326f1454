#include "monitor/export/PrintLayout.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/NamedStatistics.h"
#include "platform/Chart.h"
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {
constexpr int LabelWidth = 35;
constexpr double StatisticsPageShare = 0.7;

// The printout spells this label with a blank after the comma, unlike the statistics table.
QString PrintLabel(const StatisticLine& line, Statistic which)
{
    if (which == Statistic::MeanRH)
        return QStringLiteral("Средняя влажность от., %");
    return line.label;
}

// Shows the lines in the chart's foot while it lives; the foot is hidden and empty again however the
// print ends.
class FootForPrint
{
public:
    FootForPrint(Chart& chart, const QStringList& lines) : chart(chart)
    {
        if (lines.isEmpty())
            return;
        chart.Foot().lines = lines;
        // Courier New where it is installed, another fixed-pitch face where not.
        QFont font(QStringLiteral("Courier New"), 8);
        font.setStyleHint(QFont::TypeWriter);
        chart.Foot().font = font;
        chart.Foot().color = Qt::black;
        chart.Foot().alignment = Qt::AlignLeft;
        chart.Foot().visible = true;
        chart.Invalidate();
    }
    ~FootForPrint()
    {
        chart.Foot().visible = false;
        chart.Foot().lines.clear();
        chart.Invalidate();
    }
    FootForPrint(const FootForPrint&) = delete;
    FootForPrint& operator=(const FootForPrint&) = delete;

private:
    Chart& chart;
};
} // namespace

QStringList PrintFootLines(const std::vector<StatisticLine>& statistics)
{
    QStringList lines{QStringLiteral(" "), QStringLiteral(" ")};
    for (int i = 0; i < StatisticCount; ++i) {
        const auto which = Statistic(i);
        if (which >= Statistic::MaxP && !FindStatistic(statistics, which))
            break;
        const StatisticLine line = NamedStatistic(statistics, which);
        lines << PrintLabel(line, which).leftJustified(LabelWidth) + line.value;
    }
    return lines;
}

QRect PrintArea(const QSize& page, bool withStatistics)
{
    const int bottom = withStatistics ? int(page.height() * StatisticsPageShare) : page.height();
    return QRect(1, 1, page.width() - 1, bottom - 1);
}

namespace {
// The chart on one page of `page`; the reason of a failure, empty on success.
QString PaintPage(Chart& chart, QPaintDevice& page, bool withStatistics)
{
    QPainter painter;
    if (!painter.begin(&page))
        return QStringLiteral("принтер не начал печать");
    chart.Draw(painter, PrintArea(QSize(page.width(), page.height()), withStatistics));
    if (!painter.end())
        return QStringLiteral("принтер не закончил печать");
    return {};
}
} // namespace

QString PrintChart(Chart& chart, QPaintDevice& page, const QStringList& footLines)
{
    const FootForPrint foot(chart, footLines);
    if (const QString reason = PaintPage(chart, page, !footLines.isEmpty()); !reason.isEmpty())
        return QStringLiteral("Печать не удалась: ") + reason + u'.';
    return {};
}

QString PrintChart(Chart& chart, QPrinter& printer, const QStringList& footLines)
{
    const QString path = printer.outputFileName();
    if (path.isEmpty())
        return PrintChart(chart, static_cast<QPaintDevice&>(printer), footLines);
    // The printer's own PDF output would write over the file in place and say nothing of a full disk:
    // the same page goes through a PDF writer into a file saved as every other.
    const FootForPrint foot(chart, footLines);
    TemporaryTarget file(path, TemporaryTarget::Existing::Replace);
    if (QString error = file.Open(); !error.isEmpty())
        return error;
    {
        QPdfWriter pdf(&file.File());
        pdf.setPdfVersion(printer.pdfVersion());
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        if (const QString reason = PaintPage(chart, pdf, !footLines.isEmpty()); !reason.isEmpty())
            return FileErrorText(path, reason);
    }
    return file.Commit();
}
