#include "monitor/reports/PressureUnit.h"

#include "monitor/core/DerivedQuantities.h"
#include "monitor/core/MainTexts.h"
#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include <string>
#include <string_view>
#include <unordered_map>

namespace {
constexpr int pressureColumn = 5;

const QString kPa = QStringLiteral("кПа");
const QString mmHgText = QStringLiteral("мм рт. ст.");

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
} // namespace

QString PressureTitle(bool mmHg)
{
    return mmHg ? MainTexts::LegendPmmHg() : MainTexts::LegendPkPa();
}

QString RightAxisTitleIn(const QString& title, bool mmHg)
{
    return QString(title).replace(mmHg ? kPa : mmHgText, mmHg ? mmHgText : kPa);
}

std::optional<QString> ConvertPressure(const std::vector<PressureRows>& tables, bool toMmHg,
                                       const FormatSettings& format)
{
    // A log holds few distinct pressures, so each text is converted once; the rows then only
    // look their new text up. Every row is checked before any is written.
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> converted;
    std::vector<std::vector<const std::string*>> newTexts(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const PressureRows& rows = tables[t];
        newTexts[t].reserve(std::size_t(std::max(rows.last - rows.first + 1, 0)));
        for (int row = rows.first; row <= rows.last; ++row) {
            const std::string_view text = rows.table->CellUtf8(pressureColumn, row);
            auto found = converted.find(text);
            if (found == converted.end()) {
                std::string result;
                if (!text.empty()) {
                    const std::optional<double> value = format.TryStrToFloat(text);
                    if (!value)
                        return QStringLiteral("Давление не пересчитано: в строке %1 не число «%2».")
                            .arg(row)
                            .arg(QString::fromUtf8(text.data(), qsizetype(text.size())));
                    char out[32];
                    const double to = toMmHg ? *value * mmHgPerKPa : *value / mmHgPerKPa;
                    result.assign(out, std::size_t(format.FormatFixed(out, to, 4, 1)));
                }
                found = converted.emplace(std::string(text), std::move(result)).first;
            }
            newTexts[t].push_back(&found->second);
        }
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        StringGrid& table = *tables[t].table;
        table.BeginUpdate();
        for (std::size_t k = 0; k < newTexts[t].size(); ++k)
            table.SetCellUtf8(pressureColumn, tables[t].first + int(k), *newTexts[t][k]);
        table.EndUpdate();
    }
    return std::nullopt;
}
