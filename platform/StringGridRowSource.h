#pragma once
// Where linked rows of a StringGrid take their cells from. A table of half a million rows then
// keeps no text at all: a cell's text is made when something asks for it (a visible row, an
// export, Cells), and its number without making the text.
#include <cstddef>

class StringGridRowSource
{
public:
    static constexpr std::size_t textCapacity = 32;

    virtual ~StringGridRowSource() = default;
    // The text of a cell into out (textCapacity bytes), its length returned; a column the source
    // does not have is empty.
    virtual int Text(int col, int row, char* out) const = 0;
    // The numbers that the grid's reader makes of count texts of one column from row on, NaN
    // where a text is not a number; false when the column's texts have to be read after all.
    virtual bool Numbers(int col, int row, int count, float* out) const = 0;
};
