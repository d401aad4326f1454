#pragma once
// The RS-485 window's settings as the instrument keeps them: address, baud rate, parity and the
// device name, the checks before a write and what it sends.
#include "protocol/HidLink.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The six rates the instrument knows, as the rate list shows them.
QStringList BaudRateItems();
std::optional<int> BaudRateItem(std::int32_t rate);
// "Нет", "Чет", "Нечет" for the codes 0, 1024, 1536.
QStringList ParityItems();
std::optional<int> ParityItem(std::int32_t code);

struct RS485Fields
{
    QString address;
    QString baudRate;    // the rate box's text, chosen or typed
    int parityItem = -1; // -1: no item chosen
    QString deviceName;
};

// A parity read from the instrument that the list lacks, written back unless the user chose an item.
struct RS485ReadBack
{
    std::optional<std::int32_t> parity;
};

struct RS485Write
{
    std::optional<QString> refusal;
    ParamWrites params;
};
RS485Write PrepareRS485Write(const RS485Fields& fields, const RS485ReadBack& readBack);
