#pragma once
// What the main window's menu asks of the analysis layer above it (the statistics, interval filter and
// chart appearance windows, the save and print commands), without their headers. The program's form
// set registers it.

class ReportsLink
{
public:
    virtual ~ReportsLink() = default;
    // Each shows its window, or hides it when it is shown; the statistics are computed when shown.
    virtual void ToggleStatistics() = 0;
    virtual void ToggleFilter() = 0;
    virtual void ToggleGraphSet() = 0;
    // "Сохранить"; "Печать графика" and, with statistics, "Печать графика + статистика".
    virtual void Save() = 0;
    virtual void Print(bool withStatistics) = 0;
    // The shown rows, or the pressure unit they are in, changed: what a window shows of them follows.
    virtual void ShownRowsChanged() = 0;
};

extern ReportsLink* reportsLink;
