// How values travel in 32-bit parameters and in the 10-byte report: every encoding reads back as
// what was encoded, every decoding takes any bits the instrument may send, an address text is taken
// or refused as a plain reading of it says, and a request builder touches only its own bytes.
//
// Input: operations with their arguments until the bytes run out.
#include "FuzzSupport.h"

#include "protocol/Encodings.h"
#include "protocol/HidReport.h"

#include <QStringList>
#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Expects the low four bits to pick an entry of intervalSec and the high four bits to multiply it,
// with a multiplier of 0 counted as 1; indexes 13 to 15 must give 0 seconds. Example: code 0x23
// expects intervalSec[3] * 2, and 0x03 expects intervalSec[3] * 1.
void Interval(std::uint8_t code)
{
    const int index = code & 0x0F;
    const int multiplier = std::max(1, code >> 4);
    Require(IntervalCodeSeconds(code) == (index < 13 ? intervalSec[index] * multiplier : 0),
            "an interval code counts its index's seconds times its multiplier");
}

// The count may be negative (the caller draws -2 to 40), and then no values may come back. Each
// value carries four bytes, so the text must read back as its first 4 * count bytes, cut at any
// zero byte: "abcdef" with one parameter reads back as "abcd".
void TextParams(const std::string& text, int paramCount)
{
    const QByteArray bytes = QByteArray::fromStdString(text);
    const std::vector<std::int32_t> values = EncodeTextParams(bytes, paramCount);
    Require(values.size() == std::size_t(std::max(0, paramCount)), "one value per parameter");
    QByteArray expected = bytes.left(4 * qsizetype(values.size()));
    if (const qsizetype zero = expected.indexOf('\0'); zero >= 0)
        expected.truncate(zero);
    Require(DecodeTextParams(values) == expected, "a text reads back up to its end or its first zero byte");
}

// Starts from arbitrary 32-bit values rather than from a text, so every bit pattern the instrument
// could hold is decoded; the result may hold at most four bytes per value and no zero byte, and
// must encode into the same number of parameters.
void TextValues(const std::vector<std::int32_t>& values)
{
    const QByteArray text = DecodeTextParams(values);
    Require(text.size() <= qsizetype(values.size()) * 4 && !text.contains('\0'),
            "a decoded text holds no zero byte");
    const std::vector<std::int32_t> again = EncodeTextParams(text, int(values.size()));
    Require(DecodeTextParams(again) == text, "a decoded text encodes to the same text");
}

// An address text read the plain way: the parts by splitting at every dot, the numbers by their digits.
struct PlainAddress
{
    int check = IpValid;
    std::uint32_t packed = 0;
};

// The reference reading that CheckIpText and TextToIp are held to; it relies on nothing but
// splitting, trimming and digit tests.
PlainAddress ReadPlainAddress(const QString& text)
{
    const QStringList pieces = text.split(u'.');
    // The first three dots end the first three parts; without them the missing parts are empty and the
    // last piece is still the fourth. The fourth keeps any further dots.
    const qsizetype dots = std::min<qsizetype>(pieces.size() - 1, 3);
    // Pads to three leading parts. Example: "1.2" gives pieces "1" and "2", so parts "1", "", "",
    // "2", and the empty parts make it not a number. "1.2.3.4.5" gives "1", "2", "3", "4.5".
    QStringList parts = pieces.mid(0, dots);
    while (parts.size() < 3)
        parts << QString();
    parts << pieces.mid(dots).join(u'.');
    PlainAddress address;
    bool tooLarge = false;
    bool allEmpty = true;
    for (QString part : parts) {
        // Trims every character with a code of 32 or below from both ends of each part, so " 1
        // .2.3.4" still reads as 1.2.3.4.
        while (!part.isEmpty() && part.front().unicode() <= 32)
            part.remove(0, 1);
        while (!part.isEmpty() && part.back().unicode() <= 32)
            part.chop(1);
        allEmpty = allEmpty && part.isEmpty();
        const bool digits =
            !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!digits) {
            address.check = IpNotANumber;
            continue;
        }
        // Leading zeros are dropped first, so "0007" is 7; a part still longer than three digits
        // counts as 256, too large, without converting a long digit string that could overflow
        // toInt.
        while (part.size() > 1 && part.front() == u'0')
            part.remove(0, 1);
        const int number = part.size() > 3 ? 256 : part.toInt();
        tooLarge = tooLarge || number > 255;
        address.packed = address.packed << 8 | std::uint32_t(number & 0xFF);
    }
    // A non-digit part wins over a too-large one, and the text counts as empty only when every one
    // of the four parts trimmed to nothing, as "" or " . . . " do.
    if (address.check == IpNotANumber && allEmpty)
        address.check = IpEmpty;
    else if (address.check == IpValid && tooLarge)
        address.check = IpPartTooLarge;
    if (address.check != IpValid)
        address.packed = 0;
    return address;
}

// Both the refusal reason and the packed bits must match the plain reading; an accepted text must
// then survive IpToText and back to identical bits.
void IpText(const std::u16string& units)
{
    const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));
    const int check = CheckIpText(text);
    const PlainAddress plain = ReadPlainAddress(text);
    Require(check == plain.check, "an address is refused, and why, as a plain reading says",
            text + QStringLiteral(": %1, plainly %2").arg(check).arg(plain.check));
    Require(TextToIp(text) == plain.packed, "an address packs as a plain reading says (0 when refused)", text);
    if (check != IpValid)
        return;
    const std::uint32_t packed = TextToIp(text);
    const QString shown = IpToText(packed);
    Require(CheckIpText(shown) == IpValid && TextToIp(shown) == packed,
            "a valid address packs, shows and packs back to the same bits");
}

// The separator is the one the caller chose, comma or point; a valid port must read back from its
// own decimal digits with that same separator.
void Port(const std::u16string& units, bool comma)
{
    const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));
    const QChar separator = comma ? u',' : u'.';
    const PortValue read = ReadPortValue(text, separator);
    if (read.check != PortValue::Valid) {
        Require(read.port == 0, "a refused port carries no value");
        return;
    }
    Require(read.port >= 1, "a valid port is 1 to 65535");
    const PortValue again = ReadPortValue(QString::number(read.port), separator);
    Require(again.check == PortValue::Valid && again.port == read.port, "a port reads back from its number");
}

// Only bit patterns that unpack to a valid date and time are checked; the rest are skipped without
// a requirement.
void DateTime(std::int32_t packed)
{
    const QDateTime when = UnpackDateTime(packed);
    if (!when.isValid())
        return;
    const PackedDateTime again = PackDateTime(when);
    Require(again.Ok() && again.value == packed, "a packed date and time packs back to the same bits");
    const std::uint8_t weekday = ClockWeekday(when.date());
    Require(weekday >= 1 && weekday <= 7, "a weekday is 1 to 7");
}

// The decode results of raw are discarded; only the calls themselves are exercised.
void Limits(std::int32_t raw, std::int32_t tenths, bool enabled)
{
    // Any bits the instrument holds decode without fault; the levels the fields allow come back whole.
    DecodeTempLimit(raw);
    DecodeHumiLimit(raw);
    // Clamps into the ranges the fields allow: tenths 5000 gives 4095 for both levels, and -20
    // gives -20 for temperature but 0 for humidity.
    const std::int32_t temp = std::clamp(tenths, -4095, 4095);
    Require(DecodeTempLimit(EncodeTempLimit(temp, enabled)) == temp, "a temperature level reads back");
    const std::int32_t humi = std::clamp(tenths, 0, 4095);
    Require(DecodeHumiLimit(EncodeHumiLimit(humi, enabled)) == humi, "a humidity level reads back");
}

// Reads `count` bytes from `at`, the byte at the highest index shifted in first, so bytes 01 02 03
// 04 read as 0x04030201.
std::int32_t LittleEndian(const sHidReport& r, int at, int count)
{
    std::uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = v << 8 | r.bytes[std::size_t(at + i)];
    return std::int32_t(v);
}

// A builder writes byte 0 and 1 and the bytes from 2 up to `end`; the rest keeps the previous reply.
void Request(FuzzedDataProvider& in)
{
    // Every byte of the previous reply comes from the input, so a builder that leaves a byte alone
    // is seen to keep whatever was there.
    sHidReport before;
    for (auto& b : before.bytes)
        b = in.ConsumeIntegral<std::uint8_t>();
    Require(before.Value() == LittleEndian(before, 2, 4), "a reply value is bytes 2 to 5, little-endian");

    sHidReport r = before;
    // `end` is the first byte the chosen builder may not change; builders 5 to 7 keep it at 2, so
    // they may write only the report id and the command.
    int end = 2;
    HidCommand command{};
    const std::uint16_t number = in.ConsumeIntegral<std::uint16_t>();
    const std::int32_t value = in.ConsumeIntegral<std::int32_t>();
    const std::uint8_t channel = in.ConsumeIntegral<std::uint8_t>();
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        BuildMeasureReport(r, channel);
        command = cmdReadChannel;
        end = 3;
        Require(r.bytes[2] == channel, "a measure request names its channel");
        break;
    case 1:
        BuildWriteOpenReport(r);
        command = cmdWriteOpen;
        end = 6;
        Require(std::uint32_t(LittleEndian(r, 2, 4)) == WriteOpenGuard,
                "a write-open request carries its guard");
        break;
    case 2:
        BuildWriteCloseReport(r);
        command = cmdWriteClose;
        end = 6;
        Require(std::uint32_t(LittleEndian(r, 2, 4)) == WriteCloseGuard,
                "a write-close request carries its guard");
        break;
    case 3:
        BuildReadParamReport(r, number);
        command = cmdReadParam;
        end = 4;
        Require(LittleEndian(r, 2, 2) == number, "a read request names its parameter");
        break;
    case 4:
        BuildWriteParamReport(r, number, value);
        command = cmdWriteParam;
        end = 8;
        Require(LittleEndian(r, 2, 2) == number && LittleEndian(r, 4, 4) == value,
                "a write request carries its parameter and value");
        break;
    case 5:
        BuildReadClockReport(r);
        command = cmdReadClock;
        break;
    case 6:
        BuildEraseLogReport(r);
        command = cmdEraseLog;
        break;
    case 7:
        BuildApplyNetworkReport(r);
        command = cmdApplyNetwork;
        break;
    }
    Require(r.bytes[0] == 0 && r.bytes[1] == command, "a request starts with report id 0 and its command");
    // Compares from `end` to the end of the report with the same bytes of the previous reply.
    Require(std::equal(r.bytes.begin() + end, r.bytes.end(), before.bytes.begin() + end),
            "a request leaves the bytes after its own alone");
}

std::u16string Units(FuzzedDataProvider& in)
{
    std::u16string units;
    // Up to 24 UTF-16 units; half come from digits, dots, a space and signs, so that near-valid
    // addresses and ports turn up often, and the rest are any unit, lone surrogates included.
    for (int n = in.ConsumeIntegralInRange(0, 24); n > 0; --n)
        units.push_back(in.ConsumeBool()
                            ? char16_t(in.PickValueInArray({'0', '1', '2', '5', '.', ' ', '-', '+'}))
                            : in.ConsumeIntegral<char16_t>());
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // Runs operations until the input is used up; each operation takes its own arguments from the
    // bytes after its selector.
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            Interval(in.ConsumeIntegral<std::uint8_t>());
            break;
        case 1: {
            // Starts at -2 so that negative parameter counts are tried as well.
            const int paramCount = in.ConsumeIntegralInRange(-2, 40);
            TextParams(in.ConsumeRandomLengthString(200), paramCount);
            break;
        }
        case 2: {
            std::vector<std::int32_t> values(in.ConsumeIntegralInRange(0, 10));
            for (auto& v : values)
                v = in.ConsumeIntegral<std::int32_t>();
            TextValues(values);
            break;
        }
        case 3:
            IpText(Units(in));
            break;
        case 4: {
            const bool comma = in.ConsumeBool();
            Port(Units(in), comma);
            break;
        }
        case 5:
            DateTime(in.ConsumeIntegral<std::int32_t>());
            break;
        case 6: {
            const std::int32_t raw = in.ConsumeIntegral<std::int32_t>();
            const std::int32_t tenths = in.ConsumeIntegral<std::int32_t>();
            Limits(raw, tenths, in.ConsumeBool());
            break;
        }
        case 7:
            Request(in);
            break;
        }
    }
    return 0;
}
