/*
 * Splits a load's accepted records into blocks as they arrive and formats each block's list text.
 * Reset starts a load, BeginFile marks the start of each further file, Step is called once per
 * accepted record in row order, and Finish closes the open block and hands over the list. A new
 * block begins at a file's first record, at a change of interval code, or where the step between
 * stamps leaves the interval by more than the tolerance.
 */
#include "monitor/core/Blocks.h"

#include "protocol/Encodings.h"

namespace {

// The logger's clock may drift this many seconds either way from its interval.
constexpr std::int64_t stepTolerance = 10;

} // namespace

void BlockSplitter::Reset(int firstRow)
{
    blocks.clear();
    blockFirst = firstRow;
    haveRecord = false;
    fileStarts = false;
    blockCode = 0;
    previousStamp = 0;
}

void BlockSplitter::BeginFile()
{
    fileStarts = haveRecord;
}

void BlockSplitter::Step(int row, std::uint8_t intervalCode, const LogDateTime& when)
{
    // Real elapsed seconds, so a recording that runs across the end of a short month or a year
    // stays one block.
    Step(row, intervalCode, when.ElapsedSeconds());
}

void BlockSplitter::Step(int row, std::uint8_t intervalCode, std::int64_t stamp)
{
    if (!haveRecord) {
        haveRecord = true;
        blockCode = intervalCode;
    } else {
        const std::int64_t step = stamp - previousStamp;
        const std::int64_t interval = IntervalCodeSeconds(intervalCode);
        // For an interval of 600 s, a step of 605 s stays in the block and a step of 615 s opens a
        // new one.
        if (fileStarts || intervalCode != blockCode || step > interval + stepTolerance ||
            step < interval - stepTolerance) {
            if (row > blockFirst)
                blocks.push_back({blockFirst, row - 1});
            blockFirst = row;
            blockCode = intervalCode;
        }
    }
    // Cleared after every record, so only the first record of a file forces a break.
    fileStarts = false;
    previousStamp = stamp;
}

std::vector<BlockRange> BlockSplitter::Finish(int lastRow)
{
    if (haveRecord && lastRow >= blockFirst)
        blocks.push_back({blockFirst, lastRow});
    return std::move(blocks);
}

QString BlockItemText(QStringView firstDate, QStringView firstTime, QStringView lastDate,
                      QStringView lastTime, bool firstBlock)
{
    QString text;
    text.reserve(firstDate.size() + firstTime.size() + lastDate.size() + lastTime.size() + 6);
    text.append(firstDate).append(u' ').append(firstTime).append(u" - ").append(lastDate);
    text.append(firstBlock ? QStringView(u"  ") : QStringView(u" ")).append(lastTime);
    return text;
}
