#pragma once
// One record of the instrument's measurement log ("data.log"): 16 bytes, 16-bit fields
// little-endian, as the instrument keeps them in its memory.
#include <bit>
#include <cstddef>
#include <cstdint>

struct sLogRecord
{
    std::uint8_t mult; // high nibble: interval multiplier (0 counts as 1)
    std::uint8_t code; // high nibble: interval index; low nibble: quantities present
    std::uint8_t sec;
    std::uint8_t min;
    std::uint8_t hour;
    std::uint8_t day;
    std::uint8_t month;
    std::uint8_t year;  // year of the century
    std::int16_t t10;   // tenths of °C
    std::uint16_t rh10; // tenths of %
    std::uint16_t p10;  // tenths of kPa
    std::uint8_t reserved[2];
};
static_assert(sizeof(sLogRecord) == 16 && offsetof(sLogRecord, t10) == 8 && offsetof(sLogRecord, p10) == 12);
static_assert(std::endian::native == std::endian::little, "log records are read in place");

constexpr int maxLogRecords = 0x80000; // 524,288: the reader never takes more from one file
constexpr std::uint8_t invalidIntervalCode = 0xFF;

// Bits of the quantity set (low nibble of byte 1).
constexpr std::uint8_t quantityT = 1;
constexpr std::uint8_t quantityRH = 2;
constexpr std::uint8_t quantityP = 4;

// Bytes 0, 1 and 4 all 0xFF end the log; the rest of that record is not looked at.
inline bool IsEndMarker(const sLogRecord& record)
{
    return record.mult == 0xFF && record.code == 0xFF && record.hour == 0xFF;
}

// Some instruments write 1 into byte 0 of their second record: their interval codes then come
// from byte 1 alone. Decided once for the whole file.
inline bool UsesMultiplierFreeCodes(const sLogRecord* records, int count)
{
    return count >= 2 && records[1].mult == 1;
}

inline std::uint8_t IntervalCodeOf(const sLogRecord& record, bool multiplierFree)
{
    const std::uint8_t index = record.code >> 4;
    return multiplierFree ? index : std::uint8_t((record.mult & 0xF0) | index);
}

inline std::uint8_t QuantitiesOf(const sLogRecord& record)
{
    return record.code & 0x0F;
}

// A decoded time stamp: full year, real calendar.
struct LogDateTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LogDateTime&) const = default;
    std::int64_t ElapsedSeconds() const; // seconds since 1970-01-01 00:00:00
};

// A date and time in 32 bits: seconds since 1 January of a base year. A log's two-digit years span
// a hundred years, which fit.
std::uint32_t PackMoment(const LogDateTime& when, int baseYear);
LogDateTime UnpackMoment(std::uint32_t packed, int baseYear);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
