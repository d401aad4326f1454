#pragma once
// What the main window's menu asks of the analysis windows above it (statistics, interval filter,
// chart appearance), without their form headers. The program's form set registers it.

class ReportsLink
{
public:
    virtual ~ReportsLink() = default;
    // Each shows its window, or hides it when it is shown; the statistics are computed when shown.
    virtual void ToggleStatistics() = 0;
    virtual void ToggleFilter() = 0;
    virtual void ToggleGraphSet() = 0;
};

extern ReportsLink* reportsLink;
