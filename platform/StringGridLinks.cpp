// The rows of a StringGridCells that read a row source instead of texts of their own.
#include "platform/StringGridModel.h"

#include <algorithm>
#include <charconv>
#include <limits>

// Links are kept sorted by row, so the search needs one `upper_bound` plus a step back. It returns
// null for a row before the first link or in a gap. For example, with links over rows 0..9 and
// 20..29, row 15 finds the second link, steps back to the first, and fails because 15 is not below
// its end of 10.
const StringGridCells::Link* StringGridCells::LinkOf(int row) const
{
    // Readers go row by row: the link of the row before is the likeliest.
    if (lastLink < links.size() && links[lastLink].row <= row && row < links[lastLink].End())
        return &links[lastLink];
    const auto after = std::upper_bound(links.begin(), links.end(), row,
                                        [](int r, const Link& link) { return r < link.row; });
    if (after == links.begin())
        return nullptr;
    const Link& link = *(after - 1);
    if (row >= link.End())
        return nullptr;
    // The index is stored in the mutable cache, so the next call for a nearby row skips the
    // search.
    lastLink = static_cast<std::size_t>(after - 1 - links.begin());
    return &link;
}

// Gives the start row of the first link that begins after `row`, or the int maximum when there is
// none; `ColumnRuns` uses it to size a run of unlinked rows.
int StringGridCells::NextLinkRow(int row) const
{
    const auto after = std::upper_bound(links.begin(), links.end(), row,
                                        [](int r, const Link& link) { return r < link.row; });
    return after == links.end() ? std::numeric_limits<int>::max() : after->row;
}

std::string_view StringGridCells::LinkedText(const Link& link, int col, int row) const
{
    const int sourceCol = col + sourceColShift;
    // Each call writes into the next buffer of the `made` ring, so a returned view stays usable
    // until the ring has wrapped round once more.
    std::array<char, StringGridRowSource::textCapacity>& text = made[nextMade++ % made.size()];
    if (sourceCol != 0) {
        // The source row is the link's first source row plus the row's distance into the link; a
        // negative length from the source reads as empty text.
        const int length = source->Text(sourceCol, link.sourceRow + (row - link.row), text.data());
        return {text.data(), static_cast<std::size_t>(std::max(length, 0))};
    }
    // The source's column 0 is the table's own numbering.
    if (link.firstNumber == 0)
        return {};
    // For example, a link starting at row 10 with `firstNumber` 1 shows "3" in row 12;
    // `firstNumber` 0 means the link carries no numbering.
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), link.firstNumber + (row - link.row));
    return {text.data(), static_cast<std::size_t>(end.ptr - text.data())};
}

void StringGridCells::LinkedNumbers(const Link& link, int col, int firstRow, int count, float* out) const
{
    const int sourceCol = col + sourceColShift;
    // The source's bulk read is tried first; when it declines, or for the numbering column, each
    // row's text is parsed on its own.
    if (sourceCol != 0 && source->Numbers(sourceCol, link.sourceRow + (firstRow - link.row), count, out))
        return;
    for (int k = 0; k < count; ++k)
        out[k] = ReadNumber(LinkedText(link, col, firstRow + k));
}

// Calls `visit(start, length, sourceRow)` for consecutive runs covering the requested rows. A
// `sourceRow` of -1 means the rows show their own texts, either because they are unlinked or
// because they were written over a link; otherwise it is the source row of the run's first row.
void StringGridCells::ColumnRuns(int col, int firstRow, int count, const RunVisitor& visit) const
{
    if (col < 0 || col >= ColCount()) {
        if (count > 0)
            visit(firstRow, count, -1);
        return;
    }
    const Column& column = columns[static_cast<std::size_t>(col)];
    for (int k = 0; k < count;) {
        const int row = firstRow + k;
        const Link* link = row >= 0 ? LinkOf(row) : nullptr;
        if (!link) {
            // Negative rows never have a link, so their run ends at row 0. The sum is done in long
            // long because `next` may be the int maximum, and a run of at least one row keeps the
            // loop moving.
            const int next = row < 0 ? 0 : NextLinkRow(row);
            const int run = static_cast<int>(std::min<long long>(count - k, static_cast<long long>(next) - row));
            visit(row, std::max(run, 1), -1);
            k += std::max(run, 1);
            continue;
        }
        // A linked run stops at the link's end or at the end of the request, whichever comes
        // first.
        const int end = std::min(count - k, link->End() - row);
        for (int r = 0; r < end;) {
            int s = r;
            while (s < end && column.Written(row + s))
                ++s;
            if (s > r) {
                visit(row + r, s - r, -1);
                r = s;
                continue;
            }
            while (s < end && !column.Written(row + s))
                s = column.HasChunk(row + s) ? s + 1 : std::min(end, ((row + s) | (chunkRows - 1)) + 1 - row);
            visit(row + r, s - r, link->sourceRow + (row + r - link->row));
            r = s;
        }
        k += end;
    }
}

// Turns rows `row..row+count-1` back into plain rows. Linked texts are first copied as own texts
// into every column outside `[firstCol, endCol)`, leaving already written cells alone. The parts
// of each link before and after the range stay linked with shifted source rows and numbers. For
// example, a link over rows 10..19 from source row 100, detached at 12..13, leaves {10, 2, 100}
// and {14, 6, 104}.
void StringGridCells::Detach(int row, int count, int firstCol, int endCol)
{
    const int end = row + count;
    std::vector<Link> kept;
    for (const Link& link : links) {
        // Empty links left behind by `CutFromLink` are dropped here.
        if (link.count == 0)
            continue;
        const int from = std::max(row, link.row);
        const int to = std::min(end, link.End());
        if (from >= to) {
            kept.push_back(link);
            continue;
        }
        for (int col = 0; col < ColCount(); ++col) {
            if (col >= firstCol && col < endCol)
                continue;
            for (int r = from; r < to; ++r)
                if (!columns[static_cast<std::size_t>(col)].Written(r))
                    if (const std::string_view text = LinkedText(link, col, r); !text.empty())
                        Set(col, r, text);
        }
        if (link.row < from)
            kept.push_back({link.row, from - link.row, link.sourceRow, link.firstNumber});
        if (to < link.End()) {
            const int skipped = to - link.row;
            kept.push_back({to, link.End() - to, link.sourceRow + skipped,
                            link.firstNumber == 0 ? 0 : link.firstNumber + skipped});
        }
    }
    links = std::move(kept);
    if (links.empty())
        source.reset(); // a source nobody reads is let go
}

void StringGridCells::UnsetRows(int firstCol, int endCol, int row, int count)
{
    // The column range is clamped to the existing columns, so callers may pass wider bounds.
    for (int col = std::max(firstCol, 0); col < std::min(endCol, ColCount()); ++col)
        Unset(columns[static_cast<std::size_t>(col)], row, row + count - 1);
}

void StringGridCells::CutFromLink(int row)
{
    const Link* found = LinkOf(row);
    if (!found)
        return;
    // Tables are emptied from the top: a link then only loses its first row, whatever the number
    // of links. One that loses its last row stays, empty, until the rows beyond it go.
    Link& link = links[static_cast<std::size_t>(found - links.data())];
    if (row == link.row) {
        ++link.row;
        ++link.sourceRow;
        link.firstNumber += link.firstNumber == 0 ? 0 : 1;
        --link.count;
    } else if (row == link.End() - 1) {
        --link.count;
    } else {
        const auto at = static_cast<std::size_t>(found - links.data());
        // Splitting at `row + 1` makes `row` the last row of the head link, which then drops it by
        // shrinking.
        SplitLinkAt(row + 1);
        --links[at].count;
    }
}

// Nothing happens when `row` is unlinked or already starts a link. For example, {10, 10, 100, 1}
// split at 14 becomes {10, 4, 100, 1} and {14, 6, 104, 5}.
void StringGridCells::SplitLinkAt(int row)
{
    const Link* link = LinkOf(row);
    if (!link || link->row == row)
        return;
    const auto at = links.begin() + (link - links.data());
    const int before = row - at->row;
    const Link tail{row, at->count - before, at->sourceRow + before,
                    at->firstNumber == 0 ? 0 : at->firstNumber + before};
    at->count = before;
    links.insert(at + 1, tail);
}

void StringGridCells::AddLink(Link link)
{
    const auto at = std::upper_bound(links.begin(), links.end(), link.row,
                                     [](int r, const Link& l) { return r < l.row; });
    if (at != links.begin()) {
        // A run that goes on where the one before ends stays one link (a filter gives many).
        Link& before = *(at - 1);
        // Merging needs rows, source rows and numbering all to continue; for example, {0, 5, 50,
        // 1} followed by {5, 3, 55, 6} becomes {0, 8, 50, 1}.
        const bool numbersGoOn = before.firstNumber == 0
                                     ? link.firstNumber == 0
                                     : link.firstNumber == before.firstNumber + before.count;
        if (before.End() == link.row && before.sourceRow + before.count == link.sourceRow && numbersGoOn) {
            before.count += link.count;
            return;
        }
    }
    links.insert(at, link);
}

bool StringGridCells::CopyLinked(const StringGridCells& from, const Link& sourceLink, int sourceCol,
                                 int sourceRow, int targetCol, int targetRow, int cols, int count)
{
    // Only whole rows (column 0 aside) can read a source, and column 0 reads the numbering then.
    const int shift = sourceCol - targetCol + from.sourceColShift;
    if (targetCol > 1 || targetCol + cols != ColCount() || sourceCol < 0 ||
        sourceCol + cols > from.ColCount() || (targetCol == 1 && shift != 0))
        return false;
    // A table holds one source and one shift for all its links, so a copy needing others is
    // refused while links exist.
    if (!links.empty() && (source != from.source || sourceColShift != shift))
        return false;
    source = from.source;
    sourceColShift = shift;
    // The target's own texts are cleared so the link shows through; texts written in the copied
    // region are set again below.
    UnsetRows(targetCol, targetCol + cols, targetRow, count);
    const int offset = sourceRow - sourceLink.row;
    const bool numbersCarried = targetCol == 0 && shift == 0 && sourceLink.firstNumber != 0;
    AddLink({targetRow, count, sourceLink.sourceRow + offset,
             numbersCarried ? sourceLink.firstNumber + offset : 0});
    // Texts written over the source's rows come along as texts.
    for (int c = 0; c < cols; ++c) {
        const Column& column = from.columns[static_cast<std::size_t>(sourceCol + c)];
        for (int r = 0; r < count; ++r) {
            if (!column.HasChunk(sourceRow + r)) {
                // `r` is set to the chunk's last row, so the loop's increment lands on the next
                // chunk's first row.
                r = ((sourceRow + r) | (chunkRows - 1)) - sourceRow; // on to the next chunk
                continue;
            }
            if (column.Written(sourceRow + r))
                Set(targetCol + c, targetRow + r, from.Get(sourceCol + c, sourceRow + r));
        }
    }
    return true;
}

void StringGridCells::LinkRows(std::shared_ptr<const StringGridRowSource> rowSource, int colShift,
                               int sourceRow, int row, int count, int firstNumber)
{
    // The range is clipped to the table, and `skipped` moves the source row and number by what was
    // cut at the top. For example, row -3, count 10, source row 50 and number 1 give the link {0,
    // 7, 53, 4}.
    const int first = std::max(row, 0);
    const int end = std::min(row + count, rows);
    if (first >= end || !rowSource)
        return;
    if (rowSource != source || colShift != sourceColShift)
        Detach(0, rows, ColCount(), ColCount()); // rows linked to another source keep their texts
    // Excluding every column detaches the target rows without copying, since they are about to
    // read the new source.
    Detach(first, end - first, 0, ColCount());
    UnsetRows(0, ColCount(), first, end - first);
    source = std::move(rowSource);
    sourceColShift = colShift;
    const int skipped = first - row;
    AddLink({first, end - first, sourceRow + skipped, firstNumber == 0 ? 0 : firstNumber + skipped});
}

void StringGridCells::NumberRows(int row, int count, int firstNumber)
{
    const int first = std::max(row, 0);
    const int end = std::min(row + count, rows);
    if (first >= end || ColCount() == 0)
        return;
    // Splitting at both ends leaves every link either wholly inside or wholly outside the range.
    SplitLinkAt(first);
    SplitLinkAt(end);
    char text[16];
    for (int r = first; r < end;) {
        const int number = firstNumber + (r - row);
        const Link* link = LinkOf(r);
        // With shift 0 a linked row numbers itself through `firstNumber`, and its own column-0
        // text is cleared; otherwise column 0 gets the number as text.
        if (link && sourceColShift == 0) {
            links[static_cast<std::size_t>(link - links.data())].firstNumber = number;
            Unset(columns[0], r, link->End() - 1);
            r = link->End();
            continue;
        }
        const auto stop = std::to_chars(text, text + sizeof text, number).ptr;
        Set(0, r, std::string_view(text, static_cast<std::size_t>(stop - text)));
        ++r;
    }
}

void StringGridCells::ReplaceSource(std::shared_ptr<const StringGridRowSource> rowSource)
{
    // Links keep their rows and source rows; the call is ignored when there are no links or no new
    // source.
    if (!links.empty() && rowSource)
        source = std::move(rowSource);
}

bool StringGridCells::Linked(int col, int row) const
{
    return Inside(col, row) && !columns[static_cast<std::size_t>(col)].Written(row) && LinkOf(row);
}
