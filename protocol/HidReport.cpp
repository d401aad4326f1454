/*
 * Fills the request bytes of a report for each instrument command and decodes the signed value of
 * a reply. Every builder first calls StartRequest, which sets byte 0 to 0 and byte 1 to the
 * command code. It then writes its arguments from byte 2 onward, least significant byte first.
 */
#include "protocol/HidReport.h"

namespace {

// Low byte first: a number of 0x1234 put at index 2 leaves bytes[2] = 0x34 and bytes[3] = 0x12.
void PutU16(sHidReport& r, int at, std::uint16_t v)
{
    r.bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    r.bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(sHidReport& r, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        r.bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A request owns bytes 0 and 1 and its arguments only; the bytes after them still hold the previous
// reply, which the instrument ignores.
void StartRequest(sHidReport& r, HidCommand command)
{
    r.bytes[0] = 0;
    r.bytes[1] = command;
}

} // namespace

std::int32_t sHidReport::Value() const
{
    // Bytes 2 to 5 of FF FF FF FF assemble to 0xFFFFFFFF, and the cast turns that into -1.
    const std::uint32_t v = std::uint32_t(bytes[2]) | std::uint32_t(bytes[3]) << 8 |
                            std::uint32_t(bytes[4]) << 16 | std::uint32_t(bytes[5]) << 24;
    return static_cast<std::int32_t>(v);
}

void BuildMeasureReport(sHidReport& r, std::uint8_t channel)
{
    StartRequest(r, cmdReadChannel);
    r.bytes[2] = channel;
}

void BuildWriteOpenReport(sHidReport& r)
{
    StartRequest(r, cmdWriteOpen);
    PutU32(r, 2, WriteOpenGuard);
}

void BuildWriteCloseReport(sHidReport& r)
{
    StartRequest(r, cmdWriteClose);
    PutU32(r, 2, WriteCloseGuard);
}

void BuildReadParamReport(sHidReport& r, std::uint16_t number)
{
    StartRequest(r, cmdReadParam);
    PutU16(r, 2, number);
}

// The parameter number takes bytes 2 and 3 and the value takes bytes 4 to 7, so a write of
// parameter 30 sets bytes 0 to 7 and leaves bytes 8 and 9 as they were.
void BuildWriteParamReport(sHidReport& r, std::uint16_t number, std::int32_t value)
{
    StartRequest(r, cmdWriteParam);
    PutU16(r, 2, number);
    // A negative value goes out in two's complement: -2 becomes bytes FE FF FF FF.
    PutU32(r, 4, static_cast<std::uint32_t>(value));
}

void BuildReadClockReport(sHidReport& r)
{
    StartRequest(r, cmdReadClock);
}

void BuildSetClockReport(sHidReport& r, std::uint8_t sec, std::uint8_t min, std::uint8_t hour,
                         std::uint8_t weekday, std::uint8_t day, std::uint8_t month, std::uint8_t year)
{
    StartRequest(r, cmdSetClock);
    r.bytes[2] = sec;
    r.bytes[3] = min;
    r.bytes[4] = hour;
    r.bytes[5] = weekday;
    r.bytes[6] = day;
    r.bytes[7] = month;
    r.bytes[8] = year;
}

void BuildEraseLogReport(sHidReport& r)
{
    StartRequest(r, cmdEraseLog);
}

void BuildApplyNetworkReport(sHidReport& r)
{
    StartRequest(r, cmdApplyNetwork);
}
