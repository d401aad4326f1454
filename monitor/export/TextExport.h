#pragma once
// The ";"-separated text export of the shown table: a device line, the statistics, the header, one line
// per data row and the signature, in the Windows Cyrillic code page with CR LF after every line and no
// signature bytes, as the spreadsheet programs of the users' offices open it.
#include "monitor/export/TableExport.h"
#include <QString>

class FormatSettings;
class QIODevice;

// Writes the whole file into `out`; returns an error text, empty on success.
QString WriteTextExport(QIODevice& out, const TableExport& data, const FormatSettings& format);
