// The device table and the selection across scans, and who keeps a handle open, over the simulated bus.
#include "protocol/DeviceSelection.h"
#include "simulator/SimulatedHid.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh simulated bus, report buffer and DeviceSelection; TearDown closes every
// handle the selection keeps, so none stays open past the test.
class DeviceSelectionTest : public ::testing::Test
{
protected:
    // Passes the current table as the previous one, so entries can carry over, and hands the new
    // table to Adopt, whose Outcome tells pending, found or no instrument.
    DeviceSelection::Outcome Scan()
    {
        return devices.Adopt(ScanDevices(MonitorScanRules, report, devices.Table()).table);
    }
    void TearDown() override { devices.CloseAll(); }

    SimulatedHid sim;
    sHidReport report;
    DeviceSelection devices;
};

TEST_F(DeviceSelectionTest, SelectionIsPendingThenFoundThenFallsBackToEntryZero)
{
    // The first instrument, given digit 1, reads as series 261 and number 1111.
    sim.bus.AddInstrument(L"1A0001", 1111, 1);
    sim.bus.AddInstrument(L"280002", 2222);
    EXPECT_FALSE(devices.HasSelection());

    // The first scan picks entry 0 by identity but has no handle yet; the next scan confirms it as
    // Found and supplies the handle.
    EXPECT_EQ(Scan(), DeviceSelection::Outcome::Pending);
    EXPECT_EQ(devices.SelectedSeries(), 261);
    EXPECT_EQ(devices.SelectedNumber(), "1111");
    EXPECT_EQ(devices.SelectedHandle(), InvalidHandle) << "the handle follows at the next scan";
    EXPECT_EQ(Scan(), DeviceSelection::Outcome::Found);
    EXPECT_EQ(devices.SelectedIndex(), 0);
    EXPECT_EQ(devices.SelectedHandle(), devices.Entry(0).handle);

    devices.Select(1); // the user's choice takes effect at once, handle included
    EXPECT_EQ(devices.SelectedNumber(), "2222");
    EXPECT_EQ(devices.SelectedHandle(), devices.Entry(1).handle);
    devices.Select(5);
    EXPECT_EQ(devices.SelectedNumber(), "2222") << "an item outside the table changes nothing";
    EXPECT_EQ(Scan(), DeviceSelection::Outcome::Found);
    EXPECT_EQ(devices.SelectedIndex(), 1);

    // With the selected instrument gone, the selection falls back to entry 0 and is Pending again,
    // without a handle until a later scan.
    sim.bus.Unplug(1);
    EXPECT_EQ(Scan(), DeviceSelection::Outcome::Pending);
    EXPECT_EQ(devices.SelectedNumber(), "1111");
    EXPECT_EQ(devices.SelectedHandle(), InvalidHandle);

    // With nothing left the selection is cleared and the table is empty.
    sim.bus.Unplug(0);
    EXPECT_EQ(Scan(), DeviceSelection::Outcome::NoInstrument);
    EXPECT_FALSE(devices.HasSelection());
    EXPECT_EQ(devices.Count(), 0);
}

TEST_F(DeviceSelectionTest, EqualEntriesSelectTheLast)
{
    sim.bus.AddInstrument(L"1A0001", 1111, 1);
    sim.bus.AddInstrument(L"280002", 2222);
    sim.bus.AddInstrument(L"1A0001", 1111, 1); // not a neighbour of its twin: a second entry
    // This scan only fills the table; the second one settles the selection.
    Scan();
    ASSERT_EQ(devices.Count(), 3);
    EXPECT_EQ(Scan(), DeviceSelection::Outcome::Found);
    // Of equal entries the last one, index 2, is selected rather than index 0.
    EXPECT_EQ(devices.SelectedIndex(), 2);
}

// Two instruments whose numbers were never set: the selection stays with the one chosen, and when it
// is gone the other of equal series and number does not stand in for it.
TEST(DeviceSelectionEqualNumbersTest, EachKeepsItsOwnSelection)
{
    sHidReport report;
    // Run once for each instrument as the chosen one, each time on a fresh bus and selection.
    for (const int chosen : {0, 1}) {
        SimulatedHid bus;
        // Both have number 0 and the same first serial characters, so only the serials differ.
        bus.bus.AddInstrument(L"1A00012345", 0);
        bus.bus.AddInstrument(L"1A00099999", 0);
        DeviceSelection selection;
        // Unlike the fixture's Scan, this one passes no previous table.
        const auto scan = [&] { return selection.Adopt(ScanDevices(MonitorScanRules, report).table); };
        scan();
        ASSERT_EQ(selection.Count(), 2) << "chosen " << chosen;
        selection.Select(chosen);
        EXPECT_EQ(scan(), DeviceSelection::Outcome::Found) << "chosen " << chosen;
        EXPECT_EQ(selection.SelectedIndex(), chosen);
        // The serial, not series and number, shows which one stayed selected.
        EXPECT_EQ(selection.Selected().serial, chosen == 0 ? "1A00012345" : "1A00099999");

        // Once the chosen one is unplugged, the selection moves to the remaining entry as Pending
        // instead of taking the twin for the same instrument.
        bus.bus.Unplug(chosen);
        EXPECT_EQ(scan(), DeviceSelection::Outcome::Pending) << "chosen " << chosen;
        EXPECT_EQ(selection.SelectedHandle(), InvalidHandle);
        EXPECT_EQ(selection.Selected().serial, chosen == 0 ? "1A00099999" : "1A00012345");
        EXPECT_EQ(scan(), DeviceSelection::Outcome::Found);
        selection.CloseAll();
        // CloseAll must have closed every handle opened over these scans.
        EXPECT_EQ(bus.bus.OpenHandleCount(), 0);
    }
}

TEST_F(DeviceSelectionTest, HandlesCloseWhenNeitherTableNorHolderHasThem)
{
    sim.bus.AddInstrument(L"1A0001", 1111, 1);
    Scan();
    Scan();
    // Two scans give the selection its handle.
    const DeviceHandle first = devices.SelectedHandle();
    int window = 0; // a settings window of the configurator working on the selected instrument
    // Hold ties a handle to the holder's address, here that of an int.
    devices.Hold(&window, first);

    // The third scan opens a fresh handle, while the held first one stays open: two open handles.
    Scan();
    EXPECT_NE(devices.SelectedHandle(), first) << "every scan opens anew";
    EXPECT_TRUE(HidLink::Instance().IsOpen(first)) << "the window still holds it";
    EXPECT_EQ(sim.bus.OpenHandleCount(), 2);

    // Moving the holder to the new handle releases the old one, which nothing else keeps, so it
    // closes at once.
    devices.Hold(&window, devices.SelectedHandle());
    EXPECT_FALSE(HidLink::Instance().IsOpen(first));
    Scan();
    EXPECT_EQ(sim.bus.OpenHandleCount(), 2) << "the table's handle and the window's";
    // Releasing with InvalidHandle leaves only the table's handle open.
    devices.Hold(&window, InvalidHandle);
    EXPECT_EQ(sim.bus.OpenHandleCount(), 1);

    // CloseAll closes held handles as well as the table's and clears the selection.
    devices.Hold(&window, devices.SelectedHandle());
    devices.CloseAll();
    EXPECT_EQ(sim.bus.OpenHandleCount(), 0);
    EXPECT_FALSE(devices.HasSelection());
}

TEST_F(DeviceSelectionTest, SlowSelectedInstrumentStaysSelected)
{
    SimInstrument& slow = sim.bus.AddInstrument(L"1A0001", 1111, 1);
    Scan();
    Scan();
    const DeviceHandle selected = devices.SelectedHandle();
    // 1500 ms latency makes the instrument answer too late for this scan; its entry and old handle
    // must stay, and the handle stays open.
    slow.latencyMs = 1500;
    EXPECT_EQ(Scan(), DeviceSelection::Outcome::Found);
    EXPECT_EQ(devices.SelectedHandle(), selected);
    EXPECT_TRUE(HidLink::Instance().IsOpen(selected));
    slow.latencyMs = 0;
    // When it answers again, the next scan gives it a new handle and the old one is closed,
    // leaving one open.
    EXPECT_EQ(Scan(), DeviceSelection::Outcome::Found);
    EXPECT_EQ(sim.bus.OpenHandleCount(), 1);
}

// Settings windows of the configurator holding the handle they were handed while scans go on.
struct HeldAcrossScans
{
    const char* name;
    int windows; // holders of the one handle, as the six windows that follow the selection
    bool unplug; // the scans that follow drop the instrument
    // Scans run between taking the handle and letting it go.
    int scans;
};

void PrintTo(const HeldAcrossScans& row, std::ostream* out)
{
    *out << row.name;
}

class HeldHandleTest : public DeviceSelectionTest, public ::testing::WithParamInterface<HeldAcrossScans>
{
};

TEST_P(HeldHandleTest, StaysOpenUntilTheLastHolderLetsGoAndClosesOnce)
{
    const HeldAcrossScans& row = GetParam();
    sim.bus.AddInstrument(L"1A0001", 1111, 1);
    Scan();
    Scan();
    const DeviceHandle held = devices.SelectedHandle();
    // One int per window. Their addresses are the distinct holder keys, and the vector is never
    // resized, so the addresses stay valid.
    std::vector<int> windows(std::size_t(row.windows));
    for (const int& window : windows)
        devices.Hold(&window, held);
    if (row.unplug)
        sim.bus.Unplug(0);
    for (int i = 0; i < row.scans; ++i)
        Scan();
    EXPECT_TRUE(HidLink::Instance().IsOpen(held));
    // Unplugged (Count 0) or not, exactly one handle beyond the table's stays open: the held one,
    // however many windows share it.
    EXPECT_EQ(sim.bus.OpenHandleCount(), devices.Count() + 1) << "the table's and the windows' one";

    // All but the last window let go; one holder still keeps the handle open.
    for (std::size_t k = 0; k + 1 < windows.size(); ++k)
        devices.Hold(&windows[k], InvalidHandle);
    EXPECT_TRUE(HidLink::Instance().IsOpen(held)) << "one window still holds it";
    devices.Hold(&windows.back(), InvalidHandle);
    EXPECT_FALSE(HidLink::Instance().IsOpen(held));
    EXPECT_EQ(sim.bus.OpenHandleCount(), devices.Count());

    // At the end the windows hold the table's handle: closed once all the same.
    for (const int& window : windows)
        devices.Hold(&window, devices.SelectedHandle());
    // CloseAll must close the shared table handle once even though several windows hold it too.
    devices.CloseAll();
    EXPECT_EQ(sim.bus.OpenHandleCount(), 0);
    // Equal open and close counts show that no handle was closed twice or left open.
    EXPECT_EQ(sim.bus.closes, sim.bus.opens);
}

// Rows vary the number of sharers, whether the instrument leaves and how many scans pass, up to a
// hundred, to show that open handles do not pile up.
INSTANTIATE_TEST_SUITE_P(Windows, HeldHandleTest,
                         ::testing::Values(HeldAcrossScans{"OneWindowInstrumentUnplugged", 1, true, 1},
                                           HeldAcrossScans{"TwoWindowsInstrumentUnplugged", 2, true, 3},
                                           HeldAcrossScans{"SixWindowsShareTheSelectedHandle", 6, false, 1},
                                           HeldAcrossScans{"OneWindowOverAHundredScans", 1, false, 100}),
                         [](const ::testing::TestParamInfo<HeldAcrossScans>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
