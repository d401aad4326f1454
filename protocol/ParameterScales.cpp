/*
 * Keeps one table of calibration parameters, each with its wire scale, an integer-text flag and
 * the raw ranges allowed when it is written with its page or alone; ScaleOf finds a parameter's
 * entry by a linear scan of that table.
 */
#include "protocol/ParameterScales.h"
#include "protocol/HidReport.h"

namespace {

// A nullopt range is not checked for that way of writing. Example: parTempSlope has scale 1000, so
// a slope of 1.5 travels as 1500, which is inside both 1..2000 and 1..1999.
const ParameterScale scales[] = {
    {parTempOffset, 100000, false, RawRange{-2000000, 2000000}, RawRange{-1999999, 1999999}},
    {parTempSlope, 1000, false, RawRange{1, 2000}, RawRange{1, 1999}},
    {parTempCoeffA1, 100, false, RawRange{-300, 300}, std::nullopt},
    {parTempCoeffB1, 10000, false, RawRange{-10000, 10000}, std::nullopt},
    {parTempCoeffC1, 100, false, RawRange{-5000, 5000}, std::nullopt},
    {parTempCoeffAlfa1, 1, true, RawRange{1, 2}, std::nullopt},
    {parHumiOffset, 10000, false, RawRange{-200000, 200000}, RawRange{-200000, 200000}},
    {parHumiSlope, 100, false, RawRange{1, 200}, RawRange{0, 200}},
    {parHumiCoeffA1, 100, false, RawRange{-900, 900}, std::nullopt},
    {parHumiCoeffB1, 10000, false, RawRange{-10000, 10000}, std::nullopt},
    {parHumiCoeffC1, 100, false, RawRange{-8000, 8000}, std::nullopt},
    {parHumiCoeffAlfa1, 1, true, RawRange{1, 2}, std::nullopt},
    {parHumiCoeffA2, 100, false, RawRange{-300, 300}, std::nullopt},
    {parHumiCoeffB2, 10000, false, RawRange{-10000, 10000}, std::nullopt},
    {parHumiCoeffC2, 100, false, RawRange{-8000, 8000}, std::nullopt},
    {parHumiCoeffAlfa2, 1, true, RawRange{1, 2}, std::nullopt},
    {parPressOffset, 1000, false, std::nullopt, RawRange{-100000, 100000}},
    {parPressSlope, 100, false, std::nullopt, RawRange{0, 200}},
};

} // namespace

const ParameterScale* ScaleOf(std::uint16_t param)
{
    for (const ParameterScale& scale : scales)
        if (scale.param == param)
            return &scale;
    // A parameter missing from the table gets nullptr.
    return nullptr;
}
