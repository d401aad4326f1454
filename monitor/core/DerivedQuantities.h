#pragma once
// Absolute humidity and dew point from temperature and relative humidity, for the log rows and
// the live readings alike.
#include <cstddef>
#include <cstdint>
#include <memory>

class FormatSettings;

struct DerivedQuantities
{
    std::uint16_t ahTenths = 0; // absolute humidity, tenths of g/m3
    std::int16_t dewTenths = 0; // dew point, tenths of °C
    // False when the value is not a number or does not fit its 16 bits of tenths (relative
    // humidity 0, corrupt records); the tenths are then 0 and the cell shows "0".
    bool ahValid = false;
    bool dewValid = false;
};

DerivedQuantities ComputeDerived(int t10, int rh10);

// ComputeDerived of the pairs a log repeats, each worked out once: a log of half a million records
// holds a few thousand distinct readings at most, mostly one after another.
class DerivedQuantitiesCache
{
public:
    DerivedQuantitiesCache();
    const DerivedQuantities& Of(std::int16_t t10, std::uint16_t rh10);

private:
    struct Slot
    {
        std::uint32_t key = 0;
        bool filled = false;
        DerivedQuantities derived;
    };
    static constexpr std::size_t slotCount = 4096;
    std::unique_ptr<Slot[]> slotTable; // "slots" is taken by Qt
};

// Cell texts: the tenths divided by 10 in the general format, "0" for an invalid value.
int FormatAbsoluteHumidity(char* out, const DerivedQuantities& derived, const FormatSettings& format);
int FormatDewPoint(char* out, const DerivedQuantities& derived, const FormatSettings& format);

constexpr double mmHgPerKPa = 7.50062;
