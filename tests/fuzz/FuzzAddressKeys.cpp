// Keys typed into an IPv4 address field, through its key filter, as the field applies them: the field
// only ever holds digits and dots; typed at the end, or over any selection of a field that held no more
// than four parts of three digits, it never holds more; and every address, typed as the windows show it
// into an empty field or over the whole of what the keys left, arrives whole and packs to itself.
//
// Input: an address to type, then keys, each with where the caret stands and what is selected.
#include "FuzzSupport.h"

#include "platform/KeyFilters.h"
#include "protocol/Encodings.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using KeyFilters::Decision;

// The field after one key, as the line edit and the filter's installer apply the decision: a key that
// goes in replaces the selection.
void Type(KeyFilters::Field& field, QChar key)
{
    const Decision decision = KeyFilters::Decide(KeyFilters::Filter::Ip, field, key, QLatin1Char(','));
    if (decision.kind == Decision::Drop)
        return;
    QString text = field.Unselected();
    int caret = field.selectionStart;
    if (decision.kind == Decision::Replace)
        key = decision.replacement;
    if (decision.kind == Decision::AppendDotThenPass) {
        text += QLatin1Char('.');
        caret = int(text.size());
    }
    if (key != KeyFilters::backspace)
        text.insert(caret++, key);
    else if (field.selectionLength == 0 && caret > 0)
        text.remove(--caret, 1);
    field = {text, caret, 0};
}

bool DigitsAndDots(const QString& text)
{
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.'))
            return false;
    return true;
}

bool FourShortParts(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 4 || text.size() > 15)
        return false;
    for (const QString& part : parts)
        if (part.size() > 3)
            return false;
    return true;
}

// The address typed as shown into a field whose whole text is selected.
void TypeShownAddress(std::uint32_t address, const QString& before)
{
    const QString shown = IpToText(address);
    KeyFilters::Field field{before, 0, int(before.size())};
    for (const QChar c : shown)
        Type(field, c);
    Require(field.text == shown, "an address typed as shown arrives whole",
            before + QStringLiteral(" / ") + shown + QStringLiteral(" -> ") + field.text);
    Require(CheckIpText(field.text) == IpValid && TextToIp(field.text) == address,
            "an address typed as shown packs to itself", field.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto address = in.ConsumeIntegral<std::uint32_t>();
    TypeShownAddress(address, {});

    const bool atTheEnd = in.ConsumeBool();
    KeyFilters::Field field;
    while (in.remaining_bytes() > 0) {
        const QChar key = in.ConsumeBool()
                              ? QChar(char16_t(in.PickValueInArray({'0', '1', '2', '5', '9', '.', '\b'})))
                              : QChar(in.ConsumeIntegral<char16_t>());
        const int length = int(field.text.size());
        const bool selection = in.ConsumeBool();
        if (atTheEnd) {
            field.selectionStart = selection ? in.ConsumeIntegralInRange(0, length) : length;
            field.selectionLength = length - field.selectionStart;
        } else {
            field.selectionStart = in.ConsumeIntegralInRange(0, length);
            field.selectionLength =
                selection ? in.ConsumeIntegralInRange(0, length - field.selectionStart) : 0;
        }
        // Backspace over a selection across a dot joins two parts, as it would in any field.
        const bool keepsShortParts = atTheEnd || (field.selectionLength > 0 && key != KeyFilters::backspace &&
                                                  FourShortParts(field.text));
        const QString before = QStringLiteral("%1 [%2, %3] / %4 -> ")
                                   .arg(field.text)
                                   .arg(field.selectionStart)
                                   .arg(field.selectionLength)
                                   .arg(key);
        Type(field, key);
        Require(DigitsAndDots(field.text), "an address field holds digits and dots only", field.text);
        if (keepsShortParts)
            Require(
                FourShortParts(field.text),
                "typed at the end or over a selection, an address keeps four parts of three digits at most",
                before + field.text);
    }
    TypeShownAddress(address, field.text);
    return 0;
}
