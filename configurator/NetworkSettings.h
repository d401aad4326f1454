#pragma once
// The Wi-Fi and LAN windows' settings as the instrument keeps them: defaults, the send interval list,
// the checks before a write in their order, and what the write session sends.
#include "protocol/HidLink.h"
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

enum class NetworkKind { WiFi, LAN };

// The send interval list, "1 минута" to "24 часа", coded as protocol/IntervalLists codes it.
QStringList NetworkIntervalItems();
// The code of the item whose text this is; nullopt for text that names no item.
std::optional<std::int32_t> NetworkIntervalCode(const QString& text);

struct NetworkFields
{
    QString deviceName;
    QString interval;           // the interval box's text, chosen or typed
    QString netName, passw;     // Wi-Fi only
    bool staticAddress = false; // LAN only
    QString ip, mask, gateway, server, port;
};
NetworkFields NetworkDefaults(NetworkKind kind);

struct NetworkWrite
{
    enum Outcome {
        Ready,   // params hold the session's writes; command 10 follows the session
        Refused, // message is the first failing check's
        PortNotANumber,
    };
    Outcome outcome = Ready;
    QString message;
    ParamWrites params;
};
// `separator` is the locale's decimal separator, which the port field may hold once.
NetworkWrite PrepareNetworkWrite(NetworkKind kind, const NetworkFields& fields, QChar separator);
