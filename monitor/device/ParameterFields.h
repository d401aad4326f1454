#pragma once
// The numeric fields of the service pages: which parameter each one carries and the texts the pages
// report; the scales and ranges are the parameters' own (protocol/ParameterScales.h). Conversions run in
// 64-bit and double so that a typed value times its scale can never wrap before it is range-checked.
#include "protocol/ParameterScales.h"
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// Which keystroke filter a field's edit gets (the order matches the installer's table).
enum class KeyFilterKind { None, Digits, Unsigned, Signed };

struct ParameterField
{
    const char* name;  // the edit's component name
    const char* title; // what the field holds, for messages ("Смещение для температуры")
    std::uint16_t param;
    KeyFilterKind filter;
    // Refusal of the page-wide "Записать" (outside the scale's page range), nullptr without one.
    const char* allMessage;
    const ParameterScale& Scale() const { return *ScaleOf(param); }
};

// Offset and gain have their own read and write buttons, with texts of their own (and the scale's single
// range).
struct SingleValueButtons
{
    const char* fieldName;
    const char* readDone;
    const char* writeDone;
    const char* refused;
};

// Fields of each page in page order (offset, gain, then the coefficients).
std::span<const ParameterField> TempFields();
std::span<const ParameterField> HumiFields();
std::span<const ParameterField> PressFields();
const ParameterField* FieldNamed(std::string_view name); // nullptr when no page has it
const SingleValueButtons* SingleValueFor(std::string_view fieldName);

// Raw defaults of parameters 0 to 27 and the four alarm levels in tenths.
struct ParameterDefaults
{
    std::array<std::int32_t, 28> raw{};
    std::int32_t tLimitMin = 0;
    std::int32_t tLimitMax = 0;
    std::int32_t rhLimitMin = 0;
    std::int32_t rhLimitMax = 0;
};
ParameterDefaults DefaultParameterValues();

// The field's text for a raw parameter value: the quantity in the locale's general float format,
// or the whole number for integer fields.
QString RawToText(const ParameterField& field, std::int32_t raw);
// The raw value for a field's text: the quantity times the scale, rounded half to even.
// nullopt when the text is no number; values too large for any range come back clamped.
std::optional<std::int64_t> TextToRaw(const ParameterField& field, QStringView text);

// Outcome of checking fields before a write: what to send, or the one message to report.
struct WriteCheck
{
    std::vector<std::pair<std::uint16_t, std::int32_t>> params;
    QString error; // empty when params may be sent
    bool Ok() const { return error.isEmpty(); }
};
WriteCheck CheckSingleWrite(const SingleValueButtons& buttons, QStringView text);
// Converts every field first, then checks them in order against the page-wide ranges.
WriteCheck CheckPageWrite(std::span<const ParameterField> fields,
                          const std::function<QString(const ParameterField&)>& textOf);

// The device number must stay below 65535: above it the scan keeps re-reading the number.
WriteCheck CheckDeviceNumberWrite(QStringView text);

QString NotANumberMessage(const char* title);
QString NoReplyMessage(const QString& what); // a failed exchange, "what" says which step

// Alarm levels travel in tenths; the page shows them as the quantity.
QString TenthsToText(std::int32_t tenths);
