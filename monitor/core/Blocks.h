#pragma once
// Splitting the master table into blocks: stretches of records with one interval code and a
// regular time step.
#include "monitor/core/LogRecord.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

struct BlockRange
{
    int first = 0; // master-table rows, inclusive
    int last = 0;
    bool operator==(const BlockRange&) const = default;
};

class BlockSplitter
{
public:
    // Every load starts afresh; its first block begins at firstRow.
    void Reset(int firstRow = 1);
    // A further file of the same load: its first record starts a new block.
    void BeginFile();
    // One accepted record at master row `row`.
    void Step(int row, std::uint8_t intervalCode, const LogDateTime& when);
    // The same, with the record's moment in seconds from any fixed origin.
    void Step(int row, std::uint8_t intervalCode, std::int64_t stamp);
    // Closes the last block at lastRow; empty when the load gave no rows.
    std::vector<BlockRange> Finish(int lastRow);

private:
    std::vector<BlockRange> blocks;
    int blockFirst = 1;
    bool haveRecord = false;
    bool fileStarts = false;
    std::uint8_t blockCode = 0;
    std::int64_t previousStamp = 0;
};

// "12.03.2024 10:00:00 - 14.03.2024  09:00:00": the first block's item has two blanks before
// its last time, every other block one; users have long seen it so.
QString BlockItemText(QStringView firstDate, QStringView firstTime, QStringView lastDate,
                      QStringView lastTime, bool firstBlock);
