/*
 * Translates between the instrument's interval codes and the item positions of the logging and
 * send-interval lists. The logging list is matched by duration: IntervalCodeSeconds turns a code
 * into seconds, and the item with the equal seconds value is chosen. The send list is matched by
 * position, where item = code - 5.
 */
#include "protocol/IntervalLists.h"
#include "protocol/Encodings.h"
#include <QString>
#include <iterator>

namespace {

// This array runs in parallel with logIntervalSeconds, one entry per index, and the static_assert
// keeps the two counts equal.
const char* const logIntervalItems[] = {"1 секунда", "5 секунд", "15 секунд", "30 секунд",
                                        "1 минута",  "5 минут",  "15 минут",  "30 минут",
                                        "1 час",     "5 часов",  "10 часа",   "24 часа"};
const std::int32_t logIntervalSeconds[] = {1, 5, 15, 30, 60, 300, 900, 1800, 3600, 18000, 36000, 86400};
static_assert(std::size(logIntervalItems) == std::size(logIntervalSeconds));

const char* const netIntervalItems[] = {"1 минута", "5 минут", "15 минут", "30 минут",
                                        "1 час",    "5 часов", "10 часа",  "24 часа"};
constexpr std::int32_t firstNetIntervalCode = 5;

} // namespace

std::span<const char* const> LogIntervalItems()
{
    return logIntervalItems;
}

int LogIntervalItemForCode(std::int32_t code)
{
    // A code outside 0 to 255 is refused before the narrowing cast, so that 256 cannot wrap to 0
    // and match an item.
    if (code < 0 || code > 0xFF)
        return -1;
    const std::int32_t seconds = IntervalCodeSeconds(static_cast<std::uint8_t>(code));
    for (std::size_t i = 0; i < std::size(logIntervalSeconds); ++i)
        if (logIntervalSeconds[i] == seconds)
            return static_cast<int>(i);
    return -1;
}

std::span<const char* const> NetIntervalItems()
{
    return netIntervalItems;
}

int NetIntervalItemForCode(std::int32_t code)
{
    // Code 5 gives item 0, code 12 gives item 7, and code 4 or code 13 gives -1.
    const std::int32_t item = code - firstNetIntervalCode;
    return item >= 0 && item < static_cast<std::int32_t>(std::size(netIntervalItems)) ? item : -1;
}

std::optional<std::int32_t> NetIntervalCodeForItem(int item)
{
    if (item < 0 || item >= static_cast<int>(std::size(netIntervalItems)))
        return std::nullopt;
    return firstNetIntervalCode + item;
}

std::optional<std::int32_t> NetIntervalCodeForText(QStringView text)
{
    // The text must equal an item exactly, so any other wording or spacing gives nullopt.
    for (std::size_t i = 0; i < std::size(netIntervalItems); ++i)
        if (text == QString::fromUtf8(netIntervalItems[i]))
            return NetIntervalCodeForItem(static_cast<int>(i));
    return std::nullopt;
}
