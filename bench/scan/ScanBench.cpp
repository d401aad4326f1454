// How long one scan for instruments holds a program, on the real clock, under the monitor's rules and
// the configurator's, with the HID library the loader finds first. Without hardware, put the simulated
// instruments' drop-in library first on LD_LIBRARY_PATH with a scenario whose instruments answer late:
//
//   LD_LIBRARY_PATH=build/simulator ZEF_SIM_SCENARIO=slow.ini ZEF_SIM_STATE=/tmp/zef-scan
//   build/bin/scan-bench 3
//
// Each line: the rules, the scan's number, the milliseconds it took, the instruments it listed.
#include "protocol/DeviceDiscovery.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int scans = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    HidLink& link = HidLink::Instance();
    if (link.Bind() != HidLink::BindResult::Ok) {
        std::fprintf(stderr, "the HID library or one of its functions is missing\n");
        return 1;
    }
    struct Program
    {
        const char* name;
        ScanRules rules;
    };
    sHidReport report;
    // Each program hands a scan the table of the one before.
    for (const Program& program :
         {Program{"monitor", MonitorScanRules}, Program{"configurator", ConfiguratorScanRules}}) {
        DeviceTable table;
        for (int i = 1; i <= scans; ++i) {
            QElapsedTimer held;
            held.start();
            ScanResult scan = ScanDevices(program.rules, report, table);
            const qint64 ms = held.elapsed();
            CloseTable(table, scan.table);
            table = std::move(scan.table);
            std::printf("%-12s scan %d: %6lld ms, %zu listed\n", program.name, i, static_cast<long long>(ms),
                        table.size());
        }
        CloseTable(table);
    }
    link.Release();
    return 0;
}
