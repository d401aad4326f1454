#pragma once
// The interval lists of the logger and network settings and the interval codes their items stand for
// (intervalCode, Encodings.h).
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>

// The logging-interval list, 1 second to 24 hours.
std::span<const char* const> LogIntervalItems();
// Item of the logging list whose duration equals the code's; -1 when none does.
int LogIntervalItemForCode(std::int32_t code);

// The network send-interval list, codes 5 (1 minute) to 12 (24 hours).
std::span<const char* const> NetIntervalItems();
// Item of the send list for a code 5 to 12; -1 otherwise.
int NetIntervalItemForCode(std::int32_t code);
// Code of a send-list item; nullopt for an item the list lacks. The configurator words its own list
// ("10 часов") but codes it the same.
std::optional<std::int32_t> NetIntervalCodeForItem(int item);
// Code of the send-list item whose text equals the given text; nullopt when none matches.
std::optional<std::int32_t> NetIntervalCodeForText(QStringView text);
