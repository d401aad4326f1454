#include "monitor/core/RowLabel.h"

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
