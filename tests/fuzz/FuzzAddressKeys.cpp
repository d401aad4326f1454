// Keys typed into an IPv4 address field, through its key filter, as the field applies them: the field
// only ever holds digits and dots; typed at the end it never holds more than four parts of three
// digits; and every address, typed as the windows show it, arrives whole and packs to itself.
//
// Input: an address to type, then keys, each with where the caret stands.
#include "FuzzSupport.h"

#include "platform/KeyFilters.h"
#include "protocol/Encodings.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using KeyFilters::Decision;

// The field after one key, as the line edit and the filter's installer apply the decision.
void Type(QString& text, int& caret, QChar key)
{
    const Decision decision = KeyFilters::IpKeyFilter(text, caret, key);
    switch (decision.kind) {
    case Decision::Drop:
        return;
    case Decision::Replace:
        key = decision.replacement;
        break;
    case Decision::AppendDotThenPass:
        text += QLatin1Char('.');
        caret = int(text.size());
        break;
    case Decision::Pass:
        break;
    }
    if (key == KeyFilters::backspace) {
        if (caret > 0)
            text.remove(--caret, 1);
        return;
    }
    text.insert(caret++, key);
}

bool DigitsAndDots(const QString& text)
{
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.'))
            return false;
    return true;
}

void CheckParts(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    Require(parts.size() <= 4 && text.size() <= 15, "typed at the end, an address has four parts at most",
            text);
    for (const QString& part : parts)
        Require(part.size() <= 3, "typed at the end, a part has three digits at most", text);
}

void TypeShownAddress(std::uint32_t address)
{
    const QString shown = IpToText(address);
    QString text;
    int caret = 0;
    for (const QChar c : shown)
        Type(text, caret, c);
    Require(text == shown, "an address typed as shown arrives whole", shown + QStringLiteral(" -> ") + text);
    Require(CheckIpText(text) == IpValid && TextToIp(text) == address,
            "an address typed as shown packs to itself", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    TypeShownAddress(in.ConsumeIntegral<std::uint32_t>());

    const bool atTheEnd = in.ConsumeBool();
    QString text;
    int caret = 0;
    while (in.remaining_bytes() > 0) {
        const QChar key = in.ConsumeBool()
                              ? QChar(char16_t(in.PickValueInArray({'0', '1', '2', '5', '9', '.', '\b'})))
                              : QChar(in.ConsumeIntegral<char16_t>());
        if (!atTheEnd)
            caret = in.ConsumeIntegralInRange(0, int(text.size()));
        Type(text, caret, key);
        Require(DigitsAndDots(text), "an address field holds digits and dots only", text);
        if (atTheEnd)
            CheckParts(text);
    }
    return 0;
}
