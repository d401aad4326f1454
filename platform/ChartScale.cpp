/*
 * Turns numbers into axis scales: a range made ordered, finite and non-empty, padded when
 * automatic, and split by a 1-2-5 step whose labels stay far enough apart in pixels; font point
 * sizes become pixel sizes for a given dpi.
 */
#include "platform/ChartPrivate.h"
#include <cmath>

namespace ChartDetail {

double NiceStep(double atLeast)
{
    if (!std::isfinite(atLeast) || atLeast <= 0)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(atLeast)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        // The tolerance stops rounding in pow from pushing an already nice value to the next
        // factor; 35 gives power 10 and returns 50.
        if (factor * power >= atLeast * (1 - 1e-9))
            return factor * power;
    }
    return 10 * power;
}

Range SaneRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return {0, 1};
    if (minimum > maximum)
        std::swap(minimum, maximum);
    // Bounds this close count as flat and are widened on each side by 5% of the minimum, at least
    // 1: 200..200 gives 190..210.
    if (maximum - minimum <= std::max(std::abs(minimum), std::abs(maximum)) * 1e-12) {
        const double half = std::max(std::abs(minimum) * 0.05, 1.0);
        return {minimum - half, maximum + half};
    }
    return {minimum, maximum};
}

Range AutoRange(double low, double high, Range fallback)
{
    if (!(low <= high) || !std::isfinite(low) || !std::isfinite(high))
        return SaneRange(fallback.low, fallback.high);
    const Range range = SaneRange(low, high);
    if (range.low != low)
        return range;  // a flat series: SaneRange has widened it already
    // 10..30 gets a margin of 1 and becomes 9..31.
    const double margin = (high - low) * 0.05;
    return {low - margin, high + margin};
}

double LabelStep(Range range, double increment, double pixels, double minimumLabelPixels)
{
    const double span = range.high - range.low;
    // The value span that covers minimumLabelPixels: 0..100 over 400 px with 40 px gives 10, which
    // NiceStep keeps as 10.
    const double apart = span * minimumLabelPixels / std::max(pixels, 1.0);
    return NiceStep(std::max(increment > 0 ? increment : 0.0, apart));
}

int DecimalsFor(double step)
{
    if (!(step > 0) || step >= 1)
        return 0;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 15);
}

QFont PixelFont(const QFont& font, double dpi)
{
    QFont result = font;
    if (font.pointSizeF() > 0)
        result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0))));
    return result;
}

QFont LabelFont(double dpi)
{
    return PixelFont(QFont(QStringLiteral("Arial"), 8), dpi);
}

}  // namespace ChartDetail
