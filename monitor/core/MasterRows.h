#pragma once
// The records of the main window's tables: a load leaves a blank row under the master's last record,
// and an emptied table, master or shown, keeps one under its header until a reading fills it. That
// row holds no measurement: whatever counts, sums up or exports rows stops above it.
class StringGrid;

// The rows of records: 1 to the last row, or the one before it when that is the blank row (not a
// cell written); 0 when there is no record.
int LastRecordRow(const StringGrid& table);
