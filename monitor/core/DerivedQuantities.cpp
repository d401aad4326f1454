/*
 * Computes absolute humidity and dew point from tenths of temperature and relative humidity,
 * stores each as 16-bit tenths with a validity flag, and formats them for cells.
 * DerivedQuantitiesCache keeps one computed result per hashed slot of a fixed table and recomputes
 * only when a slot holds a different pair.
 */
#include "monitor/core/DerivedQuantities.h"

#include "platform/FormatSettings.h"

#include <cmath>
#include <limits>

namespace {

// Tenths truncated toward zero, when they fit [low, high]; the float value times 10 is exact in double.
template <typename T> bool ToTenths(float value, T& tenths)
{
    const double scaled = std::trunc(double(value) * 10.0);
    if (!std::isfinite(scaled) || scaled < double(std::numeric_limits<T>::min()) ||
        scaled > double(std::numeric_limits<T>::max()))
        return false;
    tenths = static_cast<T>(scaled);
    return true;
}

// The instrument maker's formula: base 2.718 rather than e, power and product in single precision.
float AbsoluteHumidity(double t, double rh)
{
    // Outside 0 to 60 °C the formula gives 0.
    if (t < 0 || t > 60)
        return 0.0f;
    const float power = std::pow(2.718f, static_cast<float>(0.0548 * t));
    return static_cast<float>((1.07 - 0.000208 * (t - 28) * (t - 28)) * (0.0548 * rh) * power);
}

// Magnus form, each term rounded to single precision as the original arithmetic did.
float DewPoint(double t, double rh)
{
    const double denominator = t + 241.2;
    // A zero denominator or a non-positive humidity, whose logarithm is undefined, yields NaN,
    // which ToTenths then rejects.
    if (denominator == 0 || rh <= 0)
        return std::numeric_limits<float>::quiet_NaN();
    const float humidityTerm = static_cast<float>(std::log(rh / 100) / 17.5043);
    const float temperatureTerm = static_cast<float>(t / denominator);
    const float g = humidityTerm + temperatureTerm;
    if (g == 1.0f)
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(241.2 * g / (1.0 - g));
}

} // namespace

DerivedQuantities ComputeDerived(int t10, int rh10)
{
    const double t = t10 / 10.0;
    const double rh = rh10 / 10.0;
    DerivedQuantities result;
    result.ahValid = ToTenths(AbsoluteHumidity(t, rh), result.ahTenths);
    result.dewValid = ToTenths(DewPoint(t, rh), result.dewTenths);
    if (!result.ahValid)
        result.ahTenths = 0;
    if (!result.dewValid)
        result.dewTenths = 0;
    return result;
}

DerivedQuantitiesCache::DerivedQuantitiesCache() : slotTable(std::make_unique<Slot[]>(slotCount)) {}

const DerivedQuantities& DerivedQuantitiesCache::Of(std::int16_t t10, std::uint16_t rh10)
{
    // The key packs t10's bit pattern into the high half and rh10 into the low half, so each pair
    // has its own key; t10 = -1 puts 0xFFFF in the top 16 bits.
    const std::uint32_t key = std::uint32_t(std::uint16_t(t10)) << 16 | rh10;
    // Neighbouring readings land in neighbouring slots.
    Slot& slot = slotTable[(std::uint32_t(t10) * 61 + rh10) % slotCount];
    // A slot holds one pair, and a different pair hashing here overwrites it, so a returned
    // reference stays valid only until a later Of call reuses the slot.
    if (!slot.filled || slot.key != key) {
        slot.key = key;
        slot.filled = true;
        slot.derived = ComputeDerived(t10, rh10);
    }
    return slot.derived;
}

int FormatAbsoluteHumidity(char* out, const DerivedQuantities& derived, const FormatSettings& format)
{
    return format.FormatTenths(out, derived.ahValid ? derived.ahTenths : 0);
}

int FormatDewPoint(char* out, const DerivedQuantities& derived, const FormatSettings& format)
{
    return format.FormatTenths(out, derived.dewValid ? derived.dewTenths : 0);
}
