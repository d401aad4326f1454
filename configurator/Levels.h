#pragma once
// The alarm levels as the instrument keeps them and as the window shows them: tenths of a degree or
// of a percent, exact decimal text both ways, hold codes, and the checks before a write.
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

enum class LevelKind { Temperature, Humidity };

struct LevelParams
{
    std::uint16_t on, value, hold;
    LevelKind kind;
};

// In the order the window shows and checks them: temperature maximum and minimum, humidity maximum
// and minimum.
enum LevelIndex { TempMax, TempMin, HumiMax, HumiMin, LevelCount };
extern const std::array<LevelParams, LevelCount> levelParams;

// The text of a number times 10, rounded to the nearest integer with halves to the even neighbour,
// worked out on the decimal digits (3 x 0,1 is 0,3, not 0,30000000000000004). Accepts blanks around,
// a sign, digits with the decimal separator, and an exponent ("6E1"); nullopt for anything else.
// Magnitudes beyond every valid level are clamped, so they fail the checks instead of overflowing.
std::optional<std::int64_t> TextToTenths(QStringView text, QChar separator);
// The shortest text of tenths / 10 with the locale's separator: 600 shows 60, -295 shows -29,5.
QString TenthsToText(std::int32_t tenths);
// The message of a text that is not a number, as the application's error box shows it.
QString NotAFloatText(const QString& text);

std::int32_t EncodeLevel(LevelKind kind, std::int32_t tenths, bool enabled);
std::int32_t DecodeLevel(LevelKind kind, std::int32_t raw);

// Hold list items "0 секунд", "10 секунд", "30 секунд", "1 минута" stand for the codes 0, 3, 4, 5.
// A code without an item gives -1 (no item chosen).
int HoldItemForCode(std::int32_t code);
// The code to write: the chosen item's, or, with no item chosen, the code last read (a code the list
// does not hold goes back unchanged).
std::int32_t HoldCodeToWrite(int item, std::int32_t codeRead);

// The first failing check's message for the tenths (indexed by LevelIndex), or nothing when all pass.
// Every level is checked, switched on or not.
std::optional<QString> CheckLevels(const std::array<std::int64_t, LevelCount>& tenths);
