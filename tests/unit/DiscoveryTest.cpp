// Identity of an instrument and the device table of a scan, over the simulated bus.
#include "protocol/DeviceDiscovery.h"
#include "simulator/SimulatedHid.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Counts requests to one interface that read the given parameter: byte 1 is the command, bytes 2
// and 3 the parameter id, low byte first. Each match adds the comparison's bool, 0 or 1.
int ReadsOf(const SimBus& bus, int interfaceIndex, std::uint16_t param)
{
    int n = 0;
    for (const SimRequest& r : bus.RequestsTo(interfaceIndex))
        n += r[1] == cmdReadParam && (r[2] | r[3] << 8) == param;
    return n;
}

// Sets a 20 ms reply wait so mute instruments cost little time, and puts back 1000 ms afterwards
// because HidLink is one shared instance across tests.
class DiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override { HidLink::Instance().SetReplyTimeoutMs(20); }
    void TearDown() override { HidLink::Instance().SetReplyTimeoutMs(1000); }

    // Scans with no previous table; the rules default to the monitor's.
    ScanResult Scan(const ScanRules& rules = MonitorScanRules) { return ScanDevices(rules, report); }

    SimulatedHid sim;
    sHidReport report;
};

TEST(DiscoveryHexDigitTest, DigitsAndOtherCharacters)
{
    // Digits and upper-case A..F give their values; any other character returns its own unsigned
    // code: 'a' 97, 'G' 71, NUL 0, '\xC0' 192.
    const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15},
                                          {'a', 97}, {'G', 71}, {'\0', 0}, {'\xC0', 192}};
    for (const auto& [c, value] : cases)
        EXPECT_EQ(HexDigitValue(c), value) << "character " << int(static_cast<unsigned char>(c));
}

// Serial, series digit and number given to the simulated instrument, with the series and number
// text the scan must report.
struct IdentityCase
{
    const char* name;
    const wchar_t* serial;
    std::int32_t seriesDigit;
    std::int32_t number;
    std::uint16_t series;
    const char* numberText;
};

class DiscoveryIdentityTest : public DiscoveryTest, public ::testing::WithParamInterface<IdentityCase>
{
};

TEST_P(DiscoveryIdentityTest, SeriesAndNumber)
{
    const IdentityCase& c = GetParam();
    sim.bus.AddInstrument(c.serial, c.number, c.seriesDigit);
    const ScanResult scan = Scan();
    ASSERT_EQ(scan.table.size(), 1u);
    EXPECT_EQ(scan.table[0].series, c.series);
    EXPECT_EQ(scan.table[0].number.toStdString(), c.numberText);
}

// The series is the first serial character's value times 16 plus the second's: '1','A' give 16 +
// 10 = 26. A series digit from 1 to 9 appends a decimal digit, 26 * 10 + 1 = 261, while 0, 10 and
// -1 leave 26. Lower-case 'a' counts 97, giving 16 + 97 = 113. A lone '2' gives 32, and an empty
// serial gives 0 plus the digit.
INSTANTIATE_TEST_SUITE_P(
    Identities, DiscoveryIdentityTest,
    ::testing::Values(IdentityCase{"DigitExtendsSeries", L"1A0042", 1, 1234, 261, "1234"},
                      IdentityCase{"DigitNineExtendsSeries", L"1A0042", 9, 1234, 269, "1234"},
                      IdentityCase{"EmptySerialIsSeriesZero", L"", 0, 1234, 0, "1234"},
                      IdentityCase{"EmptySerialWithDigit", L"", 3, 1234, 3, "1234"},
                      IdentityCase{"DigitZeroKeepsSeries", L"1A0042", 0, 1234, 26, "1234"},
                      IdentityCase{"DigitTenKeepsSeries", L"1A0042", 10, 1234, 26, "1234"},
                      IdentityCase{"NegativeDigitIsLargeUnsigned", L"1A0042", -1, 1234, 26, "1234"},
                      IdentityCase{"LowerCaseIsNoHexDigit", L"1a0042", 0, 1234, 113, "1234"},
                      IdentityCase{"OneCharacterSerial", L"2", 0, 7, 32, "7"},
                      IdentityCase{"NonAsciiBecomesQuestionMark", L"\u0416C", 0, 7, (63 << 4) | 12, "7"},
                      IdentityCase{"NegativeNumberIsSignedText", L"28", 0, -5, 40, "-5"}),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });

TEST(DiscoveryNumberTest, NumberAbove65535IsReadAgainWithinTheBound)
{
    sHidReport report;
    // largeReads is how many reads first return a number above 65535; expectedReads counts reads
    // of the device number.
    struct Case
    {
        std::int32_t number;
        int largeReads;
        ScanRules rules;
        int expectedReads;
        const char* numberText;
    };
    // Monitor rules read at most 5 times, so after 10 large reads the fifth large value stands,
    // while configurator rules read on, 11 times, until 1234 arrives. A true 65536 is read all 5
    // times and then kept.
    const Case cases[] = {
        {1234, 2, MonitorScanRules, 3, "1234"},
        {1234, 10, MonitorScanRules, 5, "66770"}, // still starting after 5 reads: the last value stands
        {1234, 10, ConfiguratorScanRules, 11, "1234"},
        {65535, 0, MonitorScanRules, 1, "65535"}, // only a value above 65535 is read again
        {65535, 0, ConfiguratorScanRules, 1, "65535"},
        {65536, 0, MonitorScanRules, 5, "65536"},
    };
    for (const Case& c : cases) {
        // A fresh bus per case, so request counts start at zero.
        SimulatedHid fresh;
        fresh.bus.AddInstrument(L"1A0042", c.number, 1).largeNumberReads = c.largeReads;
        const ScanResult scan = ScanDevices(c.rules, report);
        ASSERT_EQ(scan.table.size(), 1u);
        const std::string why =
            std::to_string(c.number) + " after " + std::to_string(c.largeReads) + " slow reads";
        EXPECT_EQ(scan.table[0].number.toStdString(), c.numberText) << why;
        EXPECT_EQ(ReadsOf(fresh.bus, 0, parDeviceNumber), c.expectedReads) << why;
        CloseTable(scan.table);
    }
}

// What a scan asks of the instruments on a bus laid out as the row says, with either program's rules.
struct ScanCostCase
{
    const char* name;
    void (*plug)(SimBus&);
    std::vector<int> instrumentInterfaces; // where the instruments are met, each at its own path
    // How many entries the scan's table must hold.
    std::size_t entries;
};

void PrintTo(const ScanCostCase& row, std::ostream* out)
{
    *out << row.name;
}

void InstrumentBehindThreeOtherDevices(SimBus& bus)
{
    bus.AddOtherDevice(0x046d, 0xc31c);
    bus.AddOtherDevice(0x0483, 0x5740); // the maker's, but not of the family
    bus.AddOtherDevice(0x1234, 0x9912);
    bus.AddInstrument(L"1A0042", 1234, 1);
}

void ThreeInstrumentsAmongOtherDevices(SimBus& bus)
{
    bus.AddOtherDevice(0x046d, 0xc31c);
    bus.AddInstrument(L"1A0042", 1234, 1);
    bus.AddOtherDevice(0x1234, 0x0001);
    bus.AddInstrument(L"1C0007", 5678);
    bus.AddInstrument(L"1E0008", 42, 1);
}

// hidapi lists a device once per usage, each time with the same path.
void DeviceListedOncePerUsage(SimBus& bus)
{
    bus.AddInstrument(L"1A0042", 1234, 1);
    bus.AddInstrument(L"1A0042", 1234, 1);
    // With both paths equal, only interface 0 is opened, as the row's interface list {0} and
    // single entry require.
    bus.interfaces[1].path = bus.interfaces[0].path;
}

class DiscoveryScanCostTest : public DiscoveryTest,
                              public ::testing::WithParamInterface<std::tuple<ScanCostCase, bool>>
{
};

// Each instrument is opened once and asked for its identity once per scan, wherever it stands in the
// list: the walk does not start over behind each instrument it found.
TEST_P(DiscoveryScanCostTest, EachInstrumentIsIdentifiedOnce)
{
    const auto& [row, configurator] = GetParam();
    row.plug(sim.bus);
    const ScanRules& rules = configurator ? ConfiguratorScanRules : MonitorScanRules;
    // The second pass hands in the first pass's table, so carried-over entries must not add
    // requests either.
    DeviceTable previous;
    for (int scanNo = 0; scanNo < 2; ++scanNo) {
        const int opensBefore = sim.bus.opens;
        std::vector<std::size_t> before;
        // Request counts before the scan, so only this scan's requests are checked.
        for (int index : row.instrumentInterfaces)
            before.push_back(sim.bus.RequestsTo(index).size());
        ScanResult scan = ScanDevices(rules, report, previous);
        EXPECT_EQ(scan.table.size(), row.entries) << "scan " << scanNo;
        // Opens grow by the number of instrument interfaces alone: other devices are not opened
        // and a shared path opens once.
        EXPECT_EQ(sim.bus.opens - opensBefore, int(row.instrumentInterfaces.size())) << "scan " << scanNo;
        for (std::size_t k = 0; k < row.instrumentInterfaces.size(); ++k) {
            const int index = row.instrumentInterfaces[k];
            const std::vector<SimRequest> all = sim.bus.RequestsTo(index);
            const std::vector<SimRequest> asked(all.begin() + qsizetype(before[k]), all.end());
            // Exactly two requests each: the series digit, then the device number.
            ASSERT_EQ(asked.size(), 2u) << "scan " << scanNo << ", interface " << index;
            EXPECT_EQ(asked[0][2], parSeriesDigit);
            EXPECT_EQ(asked[1][2], parDeviceNumber);
        }
        // Closes the previous table's handles that the new table does not keep, before the new
        // table becomes the previous one.
        CloseTable(previous, scan.table);
        previous = std::move(scan.table);
        // After each scan one handle per entry stays open.
        EXPECT_EQ(sim.bus.OpenHandleCount(), int(row.entries)) << "scan " << scanNo;
    }
    CloseTable(previous);
}

// Each bus layout runs with both rule sets, and the test name gets Configurator or Monitor
// appended.
INSTANTIATE_TEST_SUITE_P(
    Buses, DiscoveryScanCostTest,
    ::testing::Combine(
        ::testing::Values(
            ScanCostCase{"InstrumentBehindThreeOtherDevices", InstrumentBehindThreeOtherDevices, {3}, 1},
            ScanCostCase{
                "ThreeInstrumentsAmongOtherDevices", ThreeInstrumentsAmongOtherDevices, {1, 3, 4}, 3},
            ScanCostCase{"DeviceListedOncePerUsage", DeviceListedOncePerUsage, {0}, 1}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ScanCostCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Configurator" : "Monitor");
    });

TEST_F(DiscoveryTest, EqualSeriesAndNumberAreTwoInstrumentsUnlessTheSerialsAgree)
{
    // Numbers never set: both read 0, and only the USB serial tells them apart.
    sim.bus.AddInstrument(L"1A00012345", 0);
    sim.bus.AddInstrument(L"1A00099999", 0, 0, 0x3257);
    // One instrument behind two interfaces: the same identity twice in a row makes one entry.
    sim.bus.AddInstrument(L"1C0007", 5678);
    sim.bus.AddInstrument(L"1C0007", 5678);

    const ScanResult scan = Scan();
    // Equal series 26 and number 0 with different serials make two entries; the two adjacent
    // 1C0007 interfaces make one.
    ASSERT_EQ(scan.table.size(), 3u);
    EXPECT_EQ(scan.table[0].series, 26);
    EXPECT_EQ(scan.table[0].number, "0");
    EXPECT_EQ(scan.table[0].serial, "1A00012345");
    EXPECT_EQ(scan.table[1].series, 26);
    EXPECT_EQ(scan.table[1].number, "0");
    EXPECT_EQ(scan.table[1].serial, "1A00099999");
    EXPECT_EQ(scan.table[2].serial, "1C0007");
    // interfaces[3] is the second 1C0007, so the later of the pair is the one kept.
    EXPECT_EQ(scan.table[2].path.toStdString(), sim.bus.interfaces[3].path)
        << "the entry holds the later handle";
    // Three open handles out of four interfaces opened: the earlier twin's handle was closed.
    EXPECT_EQ(sim.bus.OpenHandleCount(), 3);
    CloseTable(scan.table);
    EXPECT_EQ(sim.bus.OpenHandleCount(), 0);
}

TEST_F(DiscoveryTest, UnidentifiableInstrumentIsSkippedNotConfused)
{
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    sim.bus.AddInstrument(L"1C0099", 99, 0).mute = true;
    sim.bus.AddInstrument(L"1C0098", 98, 0);
    // Resetting the optional serial makes the serial unreadable for this interface.
    sim.bus.interfaces.back().serial.reset();
    sim.bus.AddInstrument(L"1A0043", 4321, 0);

    const ScanResult scan = Scan();
    // The mute instrument and the one without a serial are left out, each with a note, and the
    // others keep their bus order.
    ASSERT_EQ(scan.table.size(), 2u);
    EXPECT_EQ(scan.table[0].number, "1234");
    EXPECT_EQ(scan.table[1].series, 26);
    EXPECT_EQ(scan.table[1].number, "4321");
    EXPECT_EQ(scan.notes.size(), 2) << scan.notes.join('\n').toStdString();
    int mutedOpens = 0;
    // Counts handles made on interface 1, the mute instrument.
    for (const SimHandle& h : sim.bus.handles)
        mutedOpens += h.interfaceIndex == 1;
    EXPECT_EQ(mutedOpens, 1) << "a mute instrument costs one wait per scan, not one per call";
    EXPECT_EQ(sim.bus.OpenHandleCount(), 2) << "the passed-over instruments are closed";
}

TEST_F(DiscoveryTest, ConfiguratorLeavesOutLaterLargeNumbers)
{
    sim.bus.AddInstrument(L"1A0042", 70000, 1);
    sim.bus.AddInstrument(L"1C0007", 65535, 0);
    sim.bus.AddInstrument(L"1C0008", 65534, 0);

    // Configurator rules keep the first instrument even at 70000 but drop the later one at 65535
    // and keep 65534; the monitor keeps all three.
    const ScanResult configurator = Scan(ConfiguratorScanRules);
    ASSERT_EQ(configurator.table.size(), 2u);
    EXPECT_EQ(configurator.table[0].number, "70000") << "the first instrument is listed whatever its number";
    EXPECT_EQ(configurator.table[1].number, "65534");
    // The dropped instrument's handle is closed, leaving two.
    EXPECT_EQ(sim.bus.OpenHandleCount(), 2);

    const ScanResult monitor = Scan(MonitorScanRules);
    EXPECT_EQ(monitor.table.size(), 3u);
    CloseTable(configurator.table);
    CloseTable(monitor.table);
    EXPECT_EQ(sim.bus.OpenHandleCount(), 0);
}

TEST_F(DiscoveryTest, NewTableReplacesOldWithoutLeaks)
{
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    sim.bus.AddInstrument(L"1C0007", 5678, 0);
    const ScanResult first = Scan();
    // With interface 0 gone, 1C0007 is the only entry left.
    sim.bus.Unplug(0);
    const ScanResult second = Scan();
    ASSERT_EQ(second.table.size(), 1u);
    EXPECT_EQ(second.table[0].number, "5678");
    EXPECT_NE(second.table[0].handle, first.table[1].handle) << "every scan opens anew";

    // Closing the first table against the second leaves only the second's handle open.
    CloseTable(first.table, second.table);
    EXPECT_EQ(sim.bus.OpenHandleCount(), 1);
    EXPECT_TRUE(HidLink::Instance().IsOpen(second.table[0].handle));
}

TEST_F(DiscoveryTest, SlowInstrumentKeepsItsEntryUntilUnplugged)
{
    SimInstrument& slow = sim.bus.AddInstrument(L"1A0042", 1234, 1);
    sim.bus.AddInstrument(L"1C0007", 5678, 0);
    const ScanResult first = Scan();
    ASSERT_EQ(first.table.size(), 2u);

    slow.latencyMs = 1500; // one scan long, it answers too late
    // Passing the first table lets the scan keep the late instrument's entry, identity and old
    // handle.
    const ScanResult second = ScanDevices(MonitorScanRules, report, first.table);
    slow.latencyMs = 0;
    ASSERT_EQ(second.table.size(), 2u);
    EXPECT_EQ(second.table[0].number, "1234");
    EXPECT_EQ(second.table[0].series, 261);
    EXPECT_EQ(second.table[0].handle, first.table[0].handle) << "the entry goes on with its handle";
    EXPECT_NE(second.table[1].handle, first.table[1].handle);
    int slowOpens = 0;
    for (const SimHandle& h : sim.bus.handles)
        slowOpens += h.interfaceIndex == 0;
    // Two opens of the slow interface over two scans: one per scan, no retries.
    EXPECT_EQ(slowOpens, 2) << "one wait for the slow instrument per scan";
    // The slow instrument's handle is in both tables, so it stays; two remain.
    CloseTable(first.table, second.table);
    EXPECT_EQ(sim.bus.OpenHandleCount(), 2);

    sim.bus.Unplug(0);
    // Once it is unplugged, the kept entry goes.
    const ScanResult third = ScanDevices(MonitorScanRules, report, second.table);
    ASSERT_EQ(third.table.size(), 1u);
    EXPECT_EQ(third.table[0].number, "5678");
    // First close the second table's handles that the third does not keep, then the third's own,
    // reaching zero.
    CloseTable(second.table, third.table);
    CloseTable(third.table);
    EXPECT_EQ(sim.bus.OpenHandleCount(), 0);
}

// Lines of the message lists are Russian; which instrument is meant shows by its serial number, or by
// its port when it has none to show.
TEST_F(DiscoveryTest, PassedOverInstrumentsAreNamedInRussian)
{
    sim.bus.AddInstrument(L"1C0099", 99, 0).mute = true;
    sim.bus.AddInstrument(L"1C0098", 98, 0);
    sim.bus.interfaces.back().serial.reset();
    // The reply is cut to 4 bytes, so the note reports 4 of 9.
    sim.bus.AddInstrument(L"1C0097", 97, 0).shortReplyBytes = 4;
    // An empty serial has nothing to show, so the note names its port.
    sim.bus.AddInstrument(L"", 96, 0).mute = true;
    SimInstrument& slow = sim.bus.AddInstrument(L"1A0042", 1234, 1);
    const ScanResult first = Scan();
    ASSERT_EQ(first.table.size(), 1u);
    EXPECT_EQ(first.notes, QStringList({
                               "Прибор с серийным номером 1C0099 пропущен: ответ не получен за 20 мс",
                               "Прибор на порту hidraw-sim1 пропущен: не удалось прочитать серийный номер",
                               "Прибор с серийным номером 1C0097 пропущен: ответ неполный: 4 из 9 байт",
                               "Прибор на порту hidraw-sim3 пропущен: ответ не получен за 20 мс",
                           }));

    // Muting the listed instrument after a second has passed, and passing the previous table,
    // keeps its entry but marks it unanswered; the last note says it stays in the list.
    slow.mute = true;
    sim.bus.sleep(1000);
    const ScanResult second = ScanDevices(MonitorScanRules, report, first.table);
    ASSERT_EQ(second.table.size(), 1u);
    EXPECT_FALSE(second.table[0].answered);
    EXPECT_EQ(second.notes.last(),
              "Прибор серии 261 номер 1234 не ответил (ответ не получен за 20 мс), но остаётся в списке");
    // The message used when the list of HID devices cannot be obtained at all.
    EXPECT_EQ(DeviceSetUnavailableMessage(), "Не удалось получить список устройств HID");
    CloseTable(first.table, second.table);
    CloseTable(second.table);
}

// A silent instrument left plugged in: each scan a second after the one before asks it once and waits
// for it once, one reply wait of the programs, never the late reply of the scan before on top.
TEST_F(DiscoveryTest, SilentInstrumentCostsEachScanOneReplyWait)
{
    // Back to the programs' own 1000 ms reply wait; TearDown sets it again anyway.
    HidLink::Instance().SetReplyTimeoutMs(1000);
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    SimInstrument& silent = sim.bus.AddInstrument(L"1C0007", 5678, 0);
    sim.bus.AddInstrument(L"1C0008", 5679, 0);
    DeviceTable table = Scan().table;
    ASSERT_EQ(table.size(), 3u);
    // Muted only after the first scan, so the monitor has an entry to keep.
    silent.mute = true;
    // The monitor keeps the silent one's entry from the scan before, the configurator drops it.
    for (const bool keepEntries : {true, false}) {
        for (int scan = 0; scan < 4; ++scan) {
            sim.bus.sleep(1000);
            // Virtual time of the scan alone, measured after the one-second pause.
            const auto started = sim.bus.virtualNowMs;
            const auto requestsBefore = sim.bus.RequestsTo(1).size();
            ScanResult next = keepEntries ? ScanDevices(MonitorScanRules, report, table)
                                          : ScanDevices(ConfiguratorScanRules, report);
            // The answering ones take their few milliseconds each.
            EXPECT_LE(sim.bus.virtualNowMs - started, 1000 + 10 * SimDefaultLatencyMs) << "scan " << scan;
            // One new read of the silent instrument per scan: it is not asked again after timing
            // out.
            EXPECT_EQ(sim.bus.RequestsTo(1).size(), requestsBefore + 1) << "one read of the silent one";
            EXPECT_EQ(next.table.size(), keepEntries ? 3u : 2u);
            // Closes the handles the new table drops before replacing the table.
            CloseTable(table, next.table);
            table = std::move(next.table);
        }
    }
    CloseTable(table);
}

TEST_F(DiscoveryTest, NothingWithoutUsableLink)
{
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    // After Release the link is unusable: the scan must return an empty table without opening
    // anything and without flagging the device set unavailable.
    HidLink::Instance().Release();
    const ScanResult scan = Scan();
    EXPECT_TRUE(scan.table.empty());
    EXPECT_FALSE(scan.setUnavailable);
    EXPECT_EQ(sim.bus.opens, 0);
}

} // namespace
