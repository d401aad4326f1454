#pragma once
// The logger window's settings as the instrument keeps them: the interval list coded by series, the
// logged quantities, the power-up start and the dated start and stop of series 26, and what a write
// sends.
#include "protocol/HidLink.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// Series 23 lists "5 секунд" first and writes the intervalCode; series 25 keeps the position in the
// 10-item list; the others write the intervalCode of a list starting at 10 seconds.
std::optional<int> LogIntervalItem(std::uint16_t series, std::int32_t code); // nullopt: no item
std::optional<std::int32_t> LogIntervalCode(std::uint16_t series, int item); // nullopt: beyond the list
// Only models below series 200 measure pressure.
bool HasPressure(std::uint16_t series);
// Only series 26 starts and stops logging at a set date and time.
bool HasStartStop(std::uint16_t series);

struct LogQuantities
{
    bool temperature = false, humidity = false, pressure = false;
};
LogQuantities DecodeLogOptions(std::uint16_t series, std::int32_t options);

struct LogStartStop
{
    bool startOn = false;
    QDateTime start;
    bool stopOn = false;
    QDateTime stop;
};

struct LoggerFields
{
    bool logOnPowerUp = false;
    int intervalItem = -1; // -1: no item chosen
    LogQuantities quantities;
    LogStartStop startStop;
};

// What the window read from the instrument it talks to in this showing, and must write back as it was.
struct LoggerReadBack
{
    std::optional<std::int32_t> intervalCode; // a code the list does not hold
    bool startStop = false;                   // parameters 47 to 50 came in whole
};

struct LoggerWrite
{
    std::optional<QString> refusal;
    std::optional<int> selectItem; // the item the write fell back to, for the list to show
    ParamWrites params;
};
LoggerWrite PrepareLoggerWrite(std::uint16_t series, const LoggerFields& fields,
                               const LoggerReadBack& readBack);
