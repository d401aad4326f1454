#pragma once
// The numeric fields of the service pages: which parameter each one carries, its scale, the
// ranges the instrument tolerates and the texts the pages report. Conversions run in 64-bit and
// double so that a typed value times its scale can never wrap before it is range-checked.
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

struct RawRange
{
    std::int64_t min = 0;
    std::int64_t max = 0;
    bool Contains(std::int64_t raw) const { return raw >= min && raw <= max; }
};

struct ParameterField
{
    const char* name;  // the edit's component name
    const char* title; // what the field holds, for messages ("Смещение для температуры")
    std::uint16_t param;
    std::int64_t scale; // 1 with integerText: shown and parsed as a whole number
    bool integerText;
    KeyFilterKind filter;
    std::optional<RawRange> all; // range of the page-wide "Записать"
    const char* allMessage;      // refusal of the page-wide write, nullptr without one
};

// Offset and gain have their own read and write buttons, with a range and texts of their own.
struct SingleValueButtons
{
    const char* fieldName;
    RawRange range;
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

// The logging-interval list and the network send-interval list.
std::span<const char* const> LogIntervalItems();
std::span<const char* const> NetIntervalItems();
// Item of the logging list whose duration equals the code's; -1 when none does.
int LogIntervalItemForCode(std::int32_t code);
// Item of the send list for a code 5 to 12; -1 otherwise.
int NetIntervalItemForCode(std::int32_t code);
// Code of the send-list item whose text equals the given text; nullopt when none matches.
std::optional<std::int32_t> NetIntervalCodeForText(QStringView text);
