#pragma once
// Where linked rows of a StringGrid take their cells from. A table of half a million rows then
// keeps no text at all: a cell's text is made when something asks for it (a visible row, an
// export, Cells), and its number without making the text.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class StringGridRowSource
{
public:
    static constexpr std::size_t textCapacity = 32;
    // The new text of a cell text.
    using Recode = std::function<std::string(std::string_view)>;

    virtual ~StringGridRowSource() = default;
    // The text of a cell into out (textCapacity bytes), its length returned; a column the source
    // does not have is empty.
    virtual int Text(int col, int row, char* out) const = 0;
    // The numbers that the grid's reader makes of count texts of one column from row on, NaN
    // where a text is not a number; false when the column's texts have to be read after all.
    virtual bool Numbers(int col, int row, int count, float* out) const = 0;
    // The same rows with the texts of column col recoded, each distinct text once, and their
    // numbers those of the new texts (StringGrid::ReplaceRowSource puts it under linked rows).
    // Null when the source cannot recode that column: its cells are then to be written one by one.
    virtual std::shared_ptr<const StringGridRowSource> Recoded(int /*col*/, const Recode& /*recode*/) const
    {
        return nullptr;
    }
};
