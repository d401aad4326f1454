#pragma once
// The 10-byte report both programs exchange with the instrument, its commands, channels and
// parameter numbers. A request sets only its own bytes; the rest still holds the previous reply.
#include <array>
#include <cstdint>

struct sHidReport
{
    std::array<std::uint8_t, 10> bytes{};
    // Signed 32-bit little-endian value of a reply, bytes 2 to 5.
    std::int32_t Value() const;
};

enum HidCommand : std::uint8_t {
    cmdReadChannel = 2,
    cmdWriteOpen = 3,
    cmdWriteClose = 4,
    cmdReadParam = 5,
    cmdWriteParam = 6,
    cmdReadClock = 7,
    cmdSetClock = 8,
    cmdEraseLog = 9,
    cmdApplyNetwork = 10,
};

enum MeasureChannel : std::uint8_t { chTemp = 0, chHumi = 1, chPress = 2, chExtra = 3 };

// The instrument refuses parameter writes outside a session opened and closed with these.
constexpr std::uint32_t WriteOpenGuard = ZEF_WRITE_OPEN_GUARD;
constexpr std::uint32_t WriteCloseGuard = ZEF_WRITE_CLOSE_GUARD;

enum ParamNumber : std::uint16_t {
    parDeviceNumber = 0,
    parInit1 = 1,
    parInit2 = 2,
    parTempSensD1 = 3,
    parTempSensD2 = 4,
    parTempCoeffA1 = 5,
    parTempCoeffB1 = 6,
    parTempCoeffC1 = 7,
    parTempCoeffAlfa1 = 8,
    parTempSlope = 9,
    parTempOffset = 10,
    parHumiSensC1 = 11,
    parHumiSensC2 = 12,
    parHumiSensC3 = 13,
    parHumiSensT1 = 14,
    parHumiSensT2 = 15,
    parHumiCoeffA1 = 16,
    parHumiCoeffB1 = 17,
    parHumiCoeffC1 = 18,
    parHumiCoeffAlfa1 = 19,
    parHumiCoeffA2 = 20,
    parHumiCoeffB2 = 21,
    parHumiCoeffC2 = 22,
    parHumiCoeffAlfa2 = 23,
    parHumiSlope = 24,
    parHumiOffset = 25,
    parPressSlope = 26,
    parPressOffset = 27,
    parLogOnPowerUp = 29,
    parLogInterval = 30,
    parLogOptions = 31,
    parLogMemUsed = 34,
    parTLimitMaxOn = 35,
    parTLimitMax = 36,
    parTLimitMaxHold = 37,
    parTLimitMinOn = 38,
    parTLimitMin = 39,
    parTLimitMinHold = 40,
    parRHLimitMaxOn = 41,
    parRHLimitMax = 42,
    parRHLimitMaxHold = 43,
    parRHLimitMinOn = 44,
    parRHLimitMin = 45,
    parRHLimitMinHold = 46,
    parAutoStartOn = 47,
    parAutoStartTime = 48,
    parAutoStopOn = 49,
    parAutoStopTime = 50,
    parNetInterval = 62,
    parDeviceName = 63,
    parNetName = 71,
    parNetPassw = 79,
    parIPAddr = 87,
    parMask = 91,
    parGateway = 95,
    parServerPort = 99,
    parServerAddr = 100,
    parIPStatic = 104,
    parMeasureExtra = 109,
    parSeriesDigit = 110,
    parRS485Addr = 111,
    parRS485Baud = 112,
    parRS485Parity = 113,
};

// Request builders: each sets bytes 0, 1 and its own argument bytes only.
void BuildMeasureReport(sHidReport& r, std::uint8_t channel);
void BuildWriteOpenReport(sHidReport& r);
void BuildWriteCloseReport(sHidReport& r);
void BuildReadParamReport(sHidReport& r, std::uint16_t number);
void BuildWriteParamReport(sHidReport& r, std::uint16_t number, std::int32_t value);
void BuildReadClockReport(sHidReport& r);
void BuildSetClockReport(sHidReport& r, std::uint8_t sec, std::uint8_t min, std::uint8_t hour,
                         std::uint8_t weekday, std::uint8_t day, std::uint8_t month, std::uint8_t year);
void BuildEraseLogReport(sHidReport& r);
void BuildApplyNetworkReport(sHidReport& r);
