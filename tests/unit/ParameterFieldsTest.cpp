/*
 * Checks turning the instrument's parameter fields between display text and raw integers, and the
 * checks run before a write of one field, a whole page of temperature or humidity fields, or the
 * device number. A WriteCheck carries either (parameter number, raw value) pairs to send or a
 * refusal text. Texts are parsed under Russian settings, so the decimal separator is a comma. Each
 * field has a scale and limits. A field written alone can have different limits from the same
 * field in a page write.
 */
#include "monitor/device/ParameterFields.h"
#include "platform/FormatSettings.h"
#include <QLocale>
#include <gtest/gtest.h>
#include <map>

namespace {

using Params = std::vector<std::pair<std::uint16_t, std::int32_t>>;

class ParameterFieldsRu : public ::testing::Test
{
protected:
    void SetUp() override { FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia)); }
};

// --- single writes ---------------------------------------------------------------------------

struct SingleCase
{
    const char* name;
    const char* field;
    const char* text;
    Params sent;         // empty: refused
    const char* message; // expected refusal
};

class ParameterFieldsSingleWrite : public ::testing::TestWithParam<SingleCase>
{
protected:
    void SetUp() override { FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia)); }
};

TEST_P(ParameterFieldsSingleWrite, SendsOrRefuses)
{
    const SingleCase& c = GetParam();
    // The field is looked up by its widget name. Both params and error are compared, so an
    // accepted write has no error and a refused one sends nothing.
    const WriteCheck check = CheckSingleWrite(*SingleValueFor(c.field), QString::fromUtf8(c.text));
    EXPECT_EQ(check.params, c.sent);
    EXPECT_EQ(check.error, QString::fromUtf8(c.message));
}

const char* const tempOffsetRefused = "ОШИБКА! Смещение для температуры задано неправильно";

// EditTempOffset keeps 100000 per unit (1,25 gives 125000, -19,99999 gives -1999999),
// EditTempSlope 1000 (1,999 gives 1999) and EditPressSlope 100 (2 gives 200). 42949,67296 times
// 100000 is 4294967296, one past the 32-bit unsigned range, so it is refused rather than wrapped.
// An empty text counts as not a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterFieldsSingleWrite,
    ::testing::Values(
        SingleCase{"TempOffsetDecimalComma", "EditTempOffset", "1,25", {{10, 125000}}, ""},
        SingleCase{"TempOffsetAboveSingleLimit", "EditTempOffset", "20", {}, tempOffsetRefused},
        SingleCase{"TempOffsetNegativeEdge", "EditTempOffset", "-19,99999", {{10, -1999999}}, ""},
        SingleCase{"TempOffsetHugeDoesNotWrap", "EditTempOffset", "42949,67296", {}, tempOffsetRefused},
        SingleCase{
            "TempOffsetFarBeyondInt64", "EditTempOffset", "99999999999999999999", {}, tempOffsetRefused},
        SingleCase{"TempOffsetNotANumber",
                   "EditTempOffset",
                   "abc",
                   {},
                   "ОШИБКА! Смещение для температуры: введено не число"},
        SingleCase{"TempOffsetEmpty",
                   "EditTempOffset",
                   "",
                   {},
                   "ОШИБКА! Смещение для температуры: введено не число"},
        SingleCase{"TempGainTwoRefused",
                   "EditTempSlope",
                   "2",
                   {},
                   "ОШИБКА! Усиление для температуры задано неправильно"},
        SingleCase{"TempGainZeroRefused",
                   "EditTempSlope",
                   "0",
                   {},
                   "ОШИБКА! Усиление для температуры задано неправильно"},
        SingleCase{"TempGainUpperEdge", "EditTempSlope", "1,999", {{9, 1999}}, ""},
        SingleCase{"HumiGainZeroAccepted", "EditHumiSlope", "0", {{24, 0}}, ""},
        SingleCase{"HumiOffsetEdge", "EditHumiOffset", "-20", {{25, -200000}}, ""},
        SingleCase{"PressOffsetRefusedText",
                   "EditPressOffset",
                   "100,001",
                   {},
                   "ОШИБКА! Смещение для давления заданно не правильно!"},
        SingleCase{"PressGainTwo", "EditPressSlope", "2", {{26, 200}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- page-wide writes ------------------------------------------------------------------------

std::map<std::string, QString> DefaultTexts(std::span<const ParameterField> fields)
{
    const ParameterDefaults defaults = DefaultParameterValues();
    std::map<std::string, QString> texts;
    for (const ParameterField& field : fields)
        texts[field.name] = RawToText(field, defaults.raw.at(field.param));
    return texts;
}

struct PageCase
{
    const char* name;
    bool humidity;
    // Field name mapped to the text that replaces that field's default.
    std::map<std::string, const char*> changed;
    const char* message; // empty: accepted
};

class ParameterFieldsPageWrite : public ::testing::TestWithParam<PageCase>
{
protected:
    void SetUp() override { FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia)); }
};

TEST_P(ParameterFieldsPageWrite, ChecksEveryFieldBeforeSending)
{
    const PageCase& c = GetParam();
    const std::span<const ParameterField> fields = c.humidity ? HumiFields() : TempFields();
    std::map<std::string, QString> texts = DefaultTexts(fields);
    for (const auto& [field, text] : c.changed)
        texts[field] = QString::fromUtf8(text);
    const WriteCheck check =
        CheckPageWrite(fields, [&](const ParameterField& f) { return texts.at(f.name); });
    EXPECT_EQ(check.error, QString::fromUtf8(c.message));
    // An accepted page sends one pair per field; a refused one sends none, not even the fields
    // before the failure.
    if (check.Ok())
        EXPECT_EQ(check.params.size(), fields.size());
    else
        EXPECT_TRUE(check.params.empty());
}

const char* const tempA1Refused = "ОШИБКА ! Коэффициент А для температуры задан не правильно";
const char* const tempAlfaRefused = "ОШИБКА ! Коэффициент Alfa для температуры задан не правильно";

// In a page, EditTempOffset accepts 20 and refuses 20,00001, and EditTempSlope accepts 2; both 20
// and 2 are refused when written alone. Alfa accepts 1 and refuses 0 and 3. 4294967297 taken
// modulo 2 to the 32 would be 1, an accepted value, so it must be refused instead. When two fields
// fail the range check, the earlier one in the page is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterFieldsPageWrite,
    ::testing::Values(
        PageCase{"TempDefaults", false, {}, ""},
        PageCase{"TempOffsetTwentyAccepted", false, {{"EditTempOffset", "20"}}, ""},
        PageCase{"TempOffsetJustAbove",
                 false,
                 {{"EditTempOffset", "20,00001"}},
                 "ОШИБКА ! Смещение для температуры заданно не правильно"},
        PageCase{"TempGainTwoAccepted", false, {{"EditTempSlope", "2"}}, ""},
        PageCase{"TempA1RefusedBeforeLaterFine", false, {{"EditTempCoeffA1", "3,5"}}, tempA1Refused},
        PageCase{"TempFirstFailureWins",
                 false,
                 {{"EditTempCoeffA1", "3,5"}, {"EditTempCoeffAlfa1", "3"}},
                 tempA1Refused},
        PageCase{"TempAlfaThree", false, {{"EditTempCoeffAlfa1", "3"}}, tempAlfaRefused},
        PageCase{"TempAlfaZero", false, {{"EditTempCoeffAlfa1", "0"}}, tempAlfaRefused},
        PageCase{"TempAlfaOne", false, {{"EditTempCoeffAlfa1", "1"}}, ""},
        PageCase{"TempAlfaHugeDoesNotWrap", false, {{"EditTempCoeffAlfa1", "4294967297"}}, tempAlfaRefused},
        PageCase{"TempAlfaBeyondInt64",
                 false,
                 {{"EditTempCoeffAlfa1", "99999999999999999999999"}},
                 tempAlfaRefused},
        // Every text is converted before any range is checked.
        PageCase{"TempNotANumberBeforeRange",
                 false,
                 {{"EditTempCoeffA1", "3,5"}, {"EditTempCoeffAlfa1", "1,5"}},
                 "ОШИБКА! Коэффициент Alfa для температуры: введено не число"},
        PageCase{"HumiDefaults", true, {}, ""},
        PageCase{"HumiGainZeroRefused",
                 true,
                 {{"EditHumiSlope", "0"}},
                 "ОШИБКА! Усиление для влажности задано неправильно"},
        PageCase{"HumiA2Edge", true, {{"EditHumiCoeffA2", "-3"}}, ""},
        PageCase{"HumiC2Above",
                 true,
                 {{"EditHumiCoeffC2", "80,01"}},
                 "ОШИБКА! Коэффициент C2 для влажности задан неправильно"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParameterFieldsRu, PageWriteSendsInPageOrder)
{
    std::map<std::string, QString> texts = DefaultTexts(TempFields());
    texts["EditTempOffset"] = QStringLiteral("1,25");
    const WriteCheck check =
        CheckPageWrite(TempFields(), [&](const ParameterField& f) { return texts.at(f.name); });
    // Pairs follow the order of TempFields, with 10 and 9 ahead of 5 to 8 rather than sorted by
    // number; only the offset differs from its default.
    const Params expected{{10, 125000}, {9, 995}, {5, 0}, {6, -3}, {7, 3000}, {8, 2}};
    EXPECT_EQ(check.params, expected);
}

// --- conversions ------------------------------------------------------------------------------

TEST_F(ParameterFieldsRu, DefaultsShowAsTheQuantity)
{
    // Defaults show as the quantity: scaled down, with a comma and without trailing zeros.
    const std::pair<const char*, const char*> shown[] = {
        {"EditTempOffset", "0,05"},  {"EditTempSlope", "0,995"},    {"EditTempCoeffB1", "-0,0003"},
        {"EditTempCoeffC1", "30"},   {"EditTempCoeffAlfa1", "2"},   {"EditHumiOffset", "0"},
        {"EditHumiCoeffA1", "-1,5"}, {"EditHumiCoeffB2", "-0,001"}, {"EditPressOffset", "0,001"},
        {"EditPressSlope", "2"}};
    const ParameterDefaults defaults = DefaultParameterValues();
    for (const auto& [name, text] : shown) {
        const ParameterField& field = *FieldNamed(name);
        EXPECT_EQ(RawToText(field, defaults.raw.at(field.param)), QString::fromUtf8(text)) << name;
    }
}

TEST_F(ParameterFieldsRu, RoundsHalvesToEven)
{
    const ParameterField& a1 = *FieldNamed("EditTempCoeffA1"); // scale 100
    // 0,125 and -0,125 scale to the ties 12,5 and -12,5 and go to 12 and -12; 0,375 scales to 37,5
    // and goes up to 38.
    EXPECT_EQ(TextToRaw(a1, u"0,125"), 12);
    EXPECT_EQ(TextToRaw(a1, u"0,375"), 38);
    EXPECT_EQ(TextToRaw(a1, u"-0,125"), -12);
}

TEST_F(ParameterFieldsRu, AlarmLevelsShowInTenths)
{
    // Whole values show no decimal part: -300 tenths becomes -30, not -30,0.
    EXPECT_EQ(TenthsToText(-300), QStringLiteral("-30"));
    EXPECT_EQ(TenthsToText(992), QStringLiteral("99,2"));
    EXPECT_EQ(TenthsToText(-295), QStringLiteral("-29,5"));
}

TEST(ParameterFieldsDeviceNumber, KeepsTheInstrumentListable)
{
    // Numbers 0 to 65534 are sent as parameter 0; 65535, negatives and values beyond 32 bits all
    // get the same refusal.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {{"0", 0},
                                                                         {"65534", 65534},
                                                                         {"65535", std::nullopt},
                                                                         {"-1", std::nullopt},
                                                                         {"99999999999", std::nullopt}};
    for (const auto& [text, number] : cases) {
        const WriteCheck check = CheckDeviceNumberWrite(QString::fromLatin1(text));
        if (number) {
            EXPECT_EQ(check.params, (Params{{0, *number}})) << text;
        } else {
            EXPECT_EQ(check.error, QStringLiteral("ОШИБКА! Номер прибора должен быть от 0 до 65534")) << text;
            EXPECT_TRUE(check.params.empty()) << text;
        }
    }
    // An empty text is refused as not a number, not as out of range.
    EXPECT_EQ(CheckDeviceNumberWrite(u"").error, QStringLiteral("ОШИБКА! Номер прибора: введено не число"));
}

} // namespace
