#pragma once
// How the calibration parameters and the device number travel: the quantity times the scale is the raw
// value on the wire, and the raw ranges the instrument tolerates. The texts a window shows around them
// belong to that window.
#include <cstdint>
#include <optional>

struct RawRange
{
    std::int64_t min = 0;
    std::int64_t max = 0;
    bool Contains(std::int64_t raw) const { return raw >= min && raw <= max; }
};

struct ParameterScale
{
    std::uint16_t param;
    std::int64_t scale; // 1 with integerText: a whole number
    bool integerText;
    std::optional<RawRange> pageRange;   // written with the rest of its page; none: not checked
    std::optional<RawRange> singleRange; // written alone (offsets and gains only)
};

// The scale of a calibration parameter (3 to 27); nullptr for any other.
const ParameterScale* ScaleOf(std::uint16_t param);

// The device number stays below 65535: from there on a scan keeps reading it again.
inline constexpr RawRange DeviceNumberRange{0, 65534};
