#include "monitor/core/RowLabel.h"
#include "platform/StringGrid.h"

#include <algorithm>
#include <string>

namespace {
bool Ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
} // namespace

QStringView RowLabel::Compose(std::string_view upper, std::string_view lower)
{
    if (upper.size() + 1 + lower.size() > sizeof wide / sizeof wide[0] || !Ascii(upper) || !Ascii(lower)) {
        std::string bytes(upper);
        bytes.push_back('\r');
        bytes.append(lower);
        fallback = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        return fallback;
    }
    char16_t* end = std::copy(upper.begin(), upper.end(), wide);
    *end++ = u'\r';
    end = std::copy(lower.begin(), lower.end(), end);
    return QStringView(wide, end - wide);
}

std::shared_ptr<const PointLabels> TableRowLabels(const StringGrid& grid, int upperCol, int lowerCol,
                                                  int points)
{
    const auto compose = [&grid, upperCol, lowerCol](int index) {
        RowLabel label;
        return label.Compose(grid.CellUtf8(upperCol, index + 1), grid.CellUtf8(lowerCol, index + 1))
            .toString();
    };
    // A live reading fills an emptied table's blank row in place; the point made from that row
    // keeps the label the row had when the points were made.
    const QString last = points > 0 ? compose(points - 1) : QString();
    return std::make_shared<const PointLabels>(
        [compose, last, points](int index) { return index == points - 1 ? last : compose(index); });
}
