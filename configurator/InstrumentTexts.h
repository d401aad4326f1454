#pragma once
// The instrument's names (device name, network name, passphrase): 32 characters of 8-bit text in the
// Cyrillic code page, four to a parameter. A name read back shows whole, 32 characters included.
#include "protocol/HidLink.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TSettingsForm;

constexpr int NameParamCount = 8;
constexpr int NameMaxBytes = 4 * NameParamCount;
// What the name fields take from the keyboard; a name read back may hold one more.
constexpr int NameMaxTyped = NameMaxBytes - 1;

QString NameFromParams(const std::vector<std::int32_t>& values);
// The name's bytes, or nullopt when it is longer than the instrument keeps, holds a character the
// code page lacks or a NUL character: such a name would be cut or turn into question marks.
std::optional<QByteArray> NameBytes(const QString& name);
// The refusal of a device name that NameBytes rejects, in every window that writes one.
constexpr const char* BadDeviceNameMessage = "Ошибка! Название устройства задано не корректно!";

// The eight writes of a name from `base` on, zero padded; a longer text is cut to 32 bytes.
ParamWrites NameWrites(std::uint16_t base, const QByteArray& bytes);

// Reads the eight parameters of a name from `base` on, each after the pause the instrument needs
// between text reads, with the window's plain or verified read; nullopt once a read failed.
using ParamRead = std::optional<std::int32_t> (TSettingsForm::*)(std::uint16_t);
std::optional<QString> ReadName(TSettingsForm& window, ParamRead read, std::uint16_t base);
