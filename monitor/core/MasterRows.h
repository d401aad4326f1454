#pragma once
// The records of the master table: a load leaves a blank row under its last record, current
// measurements do not.
class StringGrid;

// The rows of records: 1 to the last row, or the one before it when that is the blank row a
// load leaves behind.
int LastRecordRow(const StringGrid& master);
