#include "monitor/reports/PressureUnit.h"

#include "monitor/core/DerivedQuantities.h"
#include "monitor/core/MainTexts.h"
#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include "platform/StringGridRowSource.h"
#include <algorithm>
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

// Each distinct text converted once: a log holds few distinct pressures. nullopt: not a number.
class TextConverter
{
public:
    TextConverter(bool toMmHg, const FormatSettings& format) : toMmHg(toMmHg), format(format) {}

    const std::optional<std::string>& operator()(std::string_view text)
    {
        auto found = converted.find(text);
        if (found != converted.end())
            return found->second;
        std::optional<std::string> result(std::in_place); // an empty cell stays empty
        if (!text.empty()) {
            if (const std::optional<double> value = format.TryStrToFloat(text)) {
                char out[32];
                const double to = toMmHg ? *value * mmHgPerKPa : *value / mmHgPerKPa;
                result->assign(out, std::size_t(format.FormatFixed(out, to, 4, 1)));
            } else {
                result.reset();
            }
        }
        return converted.emplace(std::string(text), std::move(result)).first->second;
    }

private:
    bool toMmHg;
    const FormatSettings& format;
    std::unordered_map<std::string, std::optional<std::string>, TextHash, std::equal_to<>> converted;
};

// The row source each table's linked rows read, converted once for all tables that share it; null
// for a table without linked rows, or whose source cannot convert them. A source text that is no
// number stays as it is there and clears everyConverted.
std::vector<std::shared_ptr<const StringGridRowSource>>
ConvertedSources(const std::vector<PressureRows>& tables, TextConverter& convert, bool& everyConverted)
{
    struct Done
    {
        StringGrid::RowLink link;
        std::shared_ptr<const StringGridRowSource> converted;
    };
    std::vector<Done> done;
    std::vector<std::shared_ptr<const StringGridRowSource>> converted(tables.size());
    const auto recode = [&](std::string_view text) {
        const std::optional<std::string>& to = convert(text);
        everyConverted = everyConverted && to;
        return to ? *to : std::string(text);
    };
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const StringGrid::RowLink link = tables[t].table->LinkedSource();
        if (!link.source)
            continue;
        auto same = std::find_if(done.begin(), done.end(), [&](const Done& other) {
            return other.link.source == link.source && other.link.colShift == link.colShift;
        });
        if (same == done.end())
            same =
                done.insert(done.end(), {link, link.source->Recoded(pressureColumn + link.colShift, recode)});
        converted[t] = same->converted;
    }
    return converted;
}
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
    TextConverter convert(toMmHg, format);
    // Linked rows are converted at their row source, so they keep their links and none of them
    // gets a text. Only when a source text is no number are they read one by one, to tell whether
    // a table shows such a text.
    bool everySourceTextConverted = true;
    const std::vector<std::shared_ptr<const StringGridRowSource>> sources =
        ConvertedSources(tables, convert, everySourceTextConverted);

    // Every cell is checked before any is written.
    std::vector<std::vector<std::pair<int, const std::string*>>> newTexts(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const PressureRows& rows = tables[t];
        for (int row = rows.first; row <= rows.last; ++row) {
            const bool atSource = sources[t] && rows.table->CellLinked(pressureColumn, row);
            if (atSource && everySourceTextConverted)
                continue;
            const std::string_view text = rows.table->CellUtf8(pressureColumn, row);
            const std::optional<std::string>& to = convert(text);
            if (!to)
                return QStringLiteral("Давление не пересчитано: в строке %1 не число «%2».")
                    .arg(row)
                    .arg(QString::fromUtf8(text.data(), qsizetype(text.size())));
            if (!atSource)
                newTexts[t].emplace_back(row, &*to);
        }
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        StringGrid& table = *tables[t].table;
        table.BeginUpdate();
        for (const auto& [row, text] : newTexts[t])
            table.SetCellUtf8(pressureColumn, row, *text);
        if (sources[t])
            table.ReplaceRowSource(sources[t]);
        table.EndUpdate();
    }
    return std::nullopt;
}
