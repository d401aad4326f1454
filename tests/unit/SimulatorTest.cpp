// The simulated instrument itself: tests of the programs lean on it, so its clock, log, session
// bookkeeping, scenario files and shared state must be right.
#include "simulator/SimScenario.h"
#include "simulator/SimulatedHid.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <hidapi/hidapi.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bytes go in from the start of a zeroed request; unnamed trailing bytes stay zero.
SimRequest Req(std::initializer_list<std::uint8_t> bytes)
{
    SimRequest r{};
    std::copy(bytes.begin(), bytes.end(), r.begin());
    return r;
}

// Little-endian 32-bit value in bytes 1 to 4, read as signed: bytes D2 04 00 00 give 1234.
std::int32_t ValueOf(const SimReply& reply)
{
    return static_cast<std::int32_t>(std::uint32_t(reply[1]) | std::uint32_t(reply[2]) << 8 |
                                     std::uint32_t(reply[3]) << 16 | std::uint32_t(reply[4]) << 24);
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SimulatorInstrumentTest, ClockRunsFromTheTimeItWasSet)
{
    SimInstrument inst;
    std::int64_t pc = SimCivilSeconds(2030, 6, 1, 12, 0, 0);
    // The instrument reads time only through now, so moving pc moves its clock.
    inst.now = [&] { return pc; };
    // The bytes are seconds, minutes, hours, weekday, day, month and year.
    inst.Respond(Req({0, cmdSetClock, 3, 5, 9, 7, 7, 1, 24}));
    pc += 70;
    // 3 seconds plus 70 makes 73, which is 13 seconds with the minute carried from 5 to 6.
    const auto reply = inst.Respond(Req({0, cmdReadClock}));
    ASSERT_TRUE(reply);
    EXPECT_EQ((std::vector<int>(reply->begin() + 1, reply->begin() + 8)),
              (std::vector<int>{13, 6, 9, 7, 7, 1, 24}))
        << "09:06:13 on Sunday 7 January 2024";

    // A refused set adds an entry to refusals.
    inst.Respond(Req({0, cmdSetClock, 0, 0, 24, 1, 1, 13, 24}));
    EXPECT_EQ(inst.refusals.size(), 1u) << "hour 24 and month 13 are refused, not wrapped";
}

TEST(SimulatorInstrumentTest, LogMemoryEraseAndMirror)
{
    QTemporaryDir dir;
    SimInstrument inst;
    inst.logMirrorPath = dir.filePath("data.log").toStdString();
    inst.channels[chPress].steady = 1003;
    // Three records from 23:59 on 15 March 2024.
    inst.FillLog(3, 0x15, SimCivilSeconds(2024, 3, 15, 23, 59, 0)); // 1 minute x 1

    // Three records of 16 bytes each give 48.
    EXPECT_EQ(ValueOf(*inst.Respond(Req({0, cmdReadParam, parLogMemUsed}))), 48);
    const std::string file = ReadFile(inst.logMirrorPath);
    // The mirror holds the three records plus a 16-byte end marker.
    ASSERT_EQ(file.size(), 4u * 16);
    const auto byte = [&](int record, int at) { return static_cast<std::uint8_t>(file[16 * record + at]); };
    EXPECT_EQ(byte(0, 0), 0x10);
    EXPECT_EQ(byte(0, 1), 0x57) << "interval index 5, temperature, humidity and pressure";
    // Bytes 2 to 7 of record 1 give 00:00:00 on 16 March 2024, one minute after 23:59.
    EXPECT_EQ((std::vector<int>{byte(1, 2), byte(1, 3), byte(1, 4), byte(1, 5), byte(1, 6), byte(1, 7)}),
              (std::vector<int>{0, 0, 0, 16, 3, 24}))
        << "the second record crosses midnight";
    // Pressure sits little-endian in bytes 12 and 13.
    EXPECT_EQ(byte(0, 12) | byte(0, 13) << 8, 1003);
    EXPECT_EQ(byte(3, 0) & byte(3, 1) & byte(3, 4), 0xFF) << "end marker";

    inst.Respond(Req({0, cmdEraseLog}));
    EXPECT_EQ(ValueOf(*inst.Respond(Req({0, cmdReadParam, parLogMemUsed}))), 0);
    // After an erase, the mirror keeps only the end marker.
    EXPECT_EQ(ReadFile(inst.logMirrorPath).size(), 16u);
}

TEST(SimulatorInstrumentTest, GuardsAndScriptedFaults)
{
    // Device number 1234 and series digit 1, as Param returns them in the scenario test.
    SimInstrument inst(1234, 1);
    // With a wrong guard, the session stays closed and the refusal is recorded with its reason.
    inst.Respond(Req({0, cmdWriteOpen, 1, 2, 3, 4}));
    EXPECT_FALSE(inst.sessionOpen);
    ASSERT_EQ(inst.refusals.size(), 1u);
    EXPECT_EQ(inst.refusals[0].reason, "wrong open guard");

    // Scripted values are served one per read; once the script is used up, every read returns
    // steady.
    inst.channels[chTemp].script = {-300, 1200};
    inst.channels[chTemp].steady = 215;
    std::vector<std::int32_t> temps;
    for (int i = 0; i < 3; ++i)
        temps.push_back(ValueOf(*inst.Respond(Req({0, cmdReadChannel, chTemp}))));
    EXPECT_EQ(temps, (std::vector<std::int32_t>{-300, 1200, 215}));

    // The next two replies to the same read differ; after that the true number, 1234, comes back.
    inst.differingReplies = 2;
    const auto a = ValueOf(*inst.Respond(Req({0, cmdReadParam, 0})));
    const auto b = ValueOf(*inst.Respond(Req({0, cmdReadParam, 0})));
    const auto c = ValueOf(*inst.Respond(Req({0, cmdReadParam, 0})));
    const auto d = ValueOf(*inst.Respond(Req({0, cmdReadParam, 0})));
    EXPECT_NE(a, b);
    EXPECT_EQ(c, d);
    EXPECT_EQ(c, 1234);
}

TEST(SimulatorScenarioTest, DefaultScenario)
{
    // Reads the default scenario file whose path the build supplies.
    std::ifstream in(ZEF_SIM_DEFAULT_SCENARIO);
    SimBus bus;
    std::string error;
    ASSERT_TRUE(LoadScenario(in, bus, error)) << error;
    ASSERT_EQ(bus.interfaces.size(), 4u);
    // Interface 0 has no instrument behind it; InstrumentAt takes an interface index.
    EXPECT_EQ(bus.interfaces[0].instrument, -1);
    const SimInstrument& first = bus.InstrumentAt(1);
    EXPECT_EQ(bus.interfaces[1].serial->substr(0, 2), L"1A");
    EXPECT_EQ(first.Param(parSeriesDigit), 1);
    EXPECT_EQ(first.Param(parDeviceNumber), 1234);
    // 360 records of 16 bytes each.
    EXPECT_EQ(first.Param(parLogMemUsed), 360 * 16);
    EXPECT_EQ(bus.interfaces[2].productId, 0x3257);
    EXPECT_EQ(bus.InstrumentAt(2).Param(parDeviceNumber), 5678);
    EXPECT_EQ(bus.InstrumentAt(2).log[0][1], 0x67) << "5-minute records with pressure";
    EXPECT_EQ(bus.interfaces[3].serial->substr(0, 2), L"1E") << "series 30, the RS-485 logger";
    EXPECT_EQ(bus.InstrumentAt(3).Param(parRS485Addr), 17);
}

TEST(SimulatorScenarioTest, MirrorsGoBesideTheStateFileOnly)
{
    QTemporaryDir workDir;
    QTemporaryDir stateDir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    std::ifstream in(ZEF_SIM_DEFAULT_SCENARIO);
    SimBus bus;
    std::string error;
    ASSERT_TRUE(LoadScenario(in, bus, error)) << error;
    // Loading alone creates no log mirrors in the working folder.
    EXPECT_TRUE(QDir(workDir.path()).isEmpty()) << "loading a scenario writes nothing where it runs";

    // The mirrors go into the state file's folder, not the working one.
    PlaceLogMirrors(bus, stateDir.filePath("state").toStdString());
    QDir::setCurrent(before);
    EXPECT_TRUE(QDir(workDir.path()).isEmpty());
    // Each mirror holds its instrument's records plus one end marker: 361 times 16 bytes for the
    // first.
    EXPECT_EQ(ReadFile(stateDir.filePath("data-261.log").toStdString()).size(), (360u + 1) * 16);
    EXPECT_EQ(ReadFile(stateDir.filePath("data-28.log").toStdString()).size(), (240u + 1) * 16);
    EXPECT_EQ(ReadFile(stateDir.filePath("data-30.log").toStdString()).size(), (120u + 1) * 16);

    SimBus stateless;
    stateless.AddInstrument(L"1A0042", 1234, 1).logMirrorPath = "mirror-of-a-test.log";
    // With no state path, mirrors go to zef-simulated in the system temporary folder, keeping
    // their file names.
    PlaceLogMirrors(stateless, "");
    const std::filesystem::path temporary = std::filesystem::temp_directory_path() / "zef-simulated";
    EXPECT_EQ(stateless.instruments[0].logMirrorPath, (temporary / "mirror-of-a-test.log").string());
    EXPECT_EQ(ReadFile(stateless.instruments[0].logMirrorPath).size(), 16u) << "the end marker alone";
    // The file lives outside any temporary directory the test owns, so it is removed here.
    std::filesystem::remove(stateless.instruments[0].logMirrorPath);
}

TEST(SimulatorScenarioTest, BadLinesAreNamed)
{
    // Messages count lines from 1, comment lines included, and repeat the bad line as written.
    // latencyMs is unknown in a section other than [instrument].
    const std::pair<const char*, const char*> cases[] = {
        {"number = 5\n", "line 1: expected a section or key = value: number = 5"},
        {"[instrument]\nnumber = five\n", "line 2: unknown key or bad value: number = five"},
        {"[instrument]\n# fine\nchannel7 = 1\n", "line 3: unknown key or bad value: channel7 = 1"},
        {"[other]\nlatencyMs = 3\n", "line 2: unknown key or bad value: latencyMs = 3"},
    };
    for (const auto& [text, message] : cases) {
        std::istringstream in(text);
        SimBus bus;
        std::string error;
        EXPECT_FALSE(LoadScenario(in, bus, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(SimulatorScenarioTest, StateSurvivesSaveAndLoad)
{
    SimBus writer;
    SimInstrument& w = writer.AddInstrument(L"1A0042", 1234, 1);
    w.FillLog(5, 5, SimCivilSeconds(2024, 1, 1, 0, 0, 0));
    w.SetParam(parNetName, -123456);
    w.clockOffsetSeconds = -3600;
    w.sessionOpen = true;
    std::stringstream state;
    // Holds params, log, clock offset and session flag together.
    SaveBusState(state, writer);

    SimBus reader;
    // The reader's instrument starts with number 1 and digit 0, so the restored values can only
    // come from the state.
    reader.AddInstrument(L"1A0042", 1, 0);
    LoadBusState(state, reader);
    const SimInstrument& r = reader.instruments[0];
    EXPECT_EQ(r.params, w.params);
    EXPECT_EQ(r.log, w.log);
    EXPECT_EQ(r.clockOffsetSeconds, -3600);
    EXPECT_TRUE(r.sessionOpen);

    // Has no valid header, so nothing is applied, and the 1234 from the earlier load stays.
    std::istringstream garbage("something else\ninstrument 0\nparam 0 5\n");
    LoadBusState(garbage, reader);
    EXPECT_EQ(reader.instruments[0].Param(parDeviceNumber), 1234) << "a foreign file leaves the state alone";
}

// The timing a link meets: replies a few milliseconds after the request, in the order of the requests,
// to every open handle; a silence with an end; one reply late once.
TEST(SimulatorBusTest, RepliesTakeTheirTimeReachEveryHandleInOrder)
{
    SimBus bus;
    SimInstrument& instrument = bus.AddInstrument(L"1A0042", 1234, 1);
    // Two handles on one interface both receive every reply.
    const int a = bus.Open(bus.interfaces[0].path);
    const int b = bus.Open(bus.interfaces[0].path);
    const SimRequest readNumber = Req({0, cmdReadParam, 0});
    const SimRequest readDigit = Req({0, cmdReadParam, parSeriesDigit});
    std::uint8_t reply[9];

    instrument.lateReplyAtMs = 0;
    instrument.lateByMs = 1500;
    // Each write is 10 bytes; the late delay applies to the reply to the first request.
    bus.Write(a, readNumber.data(), 10);
    bus.Write(a, readDigit.data(), 10);
    EXPECT_EQ(bus.Read(a, reply, 9, 0), 0) << "nothing the moment the request has gone out";
    EXPECT_EQ(bus.Read(a, reply, 9, 1000), 0) << "the late one holds back the one behind it";
    // Waiting moves virtualNowMs: 1000 ms pass in the read before, and this read stops at 1500,
    // when the late reply is due.
    EXPECT_EQ(bus.Read(a, reply, 9, 1000), 9);
    EXPECT_EQ(bus.virtualNowMs, 1500);
    EXPECT_EQ(reply[1] | reply[2] << 8, 1234);
    EXPECT_EQ(bus.Read(a, reply, 9, 0), 9) << "the next follows at once";
    EXPECT_EQ(reply[1], 1);
    EXPECT_EQ(bus.Read(b, reply, 9, 0), 9) << "the other handle has both as well";
    EXPECT_EQ(bus.Read(b, reply, 9, 0), 9);

    bus.Write(b, readNumber.data(), 10);
    EXPECT_EQ(bus.Read(b, reply, 9, 1000), 9);
    EXPECT_EQ(bus.virtualNowMs, 1500 + SimDefaultLatencyMs) << "late only once";

    instrument.muteAtMs = 2000;
    instrument.muteUntilMs = 3500;
    // Both handles are drained first, so leftover replies are not counted as answers; the new
    // request is then sent at the given virtual time.
    const auto answeredAt = [&](std::int64_t at) {
        for (const int handle : {a, b})
            while (bus.Read(handle, reply, 9, 0) > 0) {
            }
        bus.virtualNowMs = at;
        bus.Write(a, readNumber.data(), 10);
        return bus.Read(a, reply, 9, 100) > 0;
    };
    EXPECT_TRUE(answeredAt(1999));
    // Muting covers 2000 up to, but not including, 3500.
    EXPECT_FALSE(answeredAt(2000));
    EXPECT_FALSE(answeredAt(3499));
    EXPECT_TRUE(answeredAt(3500));
}

// Two processes on the drop-in library with one state file: each reply reaches the other's handles.
TEST(SimulatorDropInTest, RepliesReachEveryProcess)
{
    QTemporaryDir dir;
    // Set before the fork, so both processes load the same scenario and state.
    setenv("ZEF_SIM_SCENARIO", ZEF_SIM_DEFAULT_SCENARIO, 1);
    setenv("ZEF_SIM_STATE", dir.filePath("state").toLocal8Bit().constData(), 1);
    int opened[2];
    // The pipe holds the child back until the parent has opened its own handle, which must exist
    // to receive copies of the child's reply.
    ASSERT_EQ(pipe(opened), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Each process loads the library on its own, after the fork.
    struct Api
    {
        // Symbols are looked up by name once, when the library is opened; dlopen and dlsym run
        // while Api is built.
        void* library = dlopen(ZEF_SIM_DROPIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        decltype(&::hid_init) init = reinterpret_cast<decltype(init)>(dlsym(library, "hid_init"));
        decltype(&::hid_open_path) open = reinterpret_cast<decltype(open)>(dlsym(library, "hid_open_path"));
        decltype(&::hid_write) write = reinterpret_cast<decltype(write)>(dlsym(library, "hid_write"));
        decltype(&::hid_read_timeout) read =
            reinterpret_cast<decltype(read)>(dlsym(library, "hid_read_timeout"));
        decltype(&::hid_close) close = reinterpret_cast<decltype(close)>(dlsym(library, "hid_close"));
        decltype(&::hid_enumerate) enumerate =
            reinterpret_cast<decltype(enumerate)>(dlsym(library, "hid_enumerate"));
        decltype(&::hid_free_enumeration) freeEnumeration =
            reinterpret_cast<decltype(freeEnumeration)>(dlsym(library, "hid_free_enumeration"));

        // The scenario's instrument of number 5678, at its device node beside the state file.
        hid_device* OpenThird()
        {
            hid_device_info* list = enumerate(0, 0);
            // The third entry in the enumeration, or null if the list has fewer than three.
            const hid_device_info* third = list && list->next ? list->next->next : nullptr;
            hid_device* device = third ? open(third->path) : nullptr;
            freeEnumeration(list);
            return device;
        }
    };
    if (child == 0) {
        ::close(opened[1]); // a parent that gives up ends the wait below
        char go;
        // A read that does not return the byte, such as end of file when the parent closes its
        // end, ends the child with code 2.
        if (::read(opened[0], &go, 1) != 1)
            _exit(2);
        Api api;
        api.init();
        hid_device* device = api.OpenThird();
        const SimRequest request = Req({0, cmdReadParam, 0});
        unsigned char reply[9];
        const bool ok = device && api.write(device, request.data(), 10) == 10 &&
                        api.read(device, reply, 9, 1000) == 9 && (reply[1] | reply[2] << 8) == 5678;
        // _exit skips the exit handlers that the child's copy of the test runner would otherwise
        // run.
        _exit(ok ? 0 : 1);
    }
    Api api;
    ASSERT_NE(api.library, nullptr) << dlerror();
    api.init();
    ::close(opened[0]);
    hid_device* device = api.OpenThird();
    // Closing the write end before the ASSERT lets a waiting child see end of file and exit
    // instead of blocking.
    if (!device)
        ::close(opened[1]);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(::write(opened[1], "g", 1), 1);
    int status = -1;
    // The child has sent and received by now, so its reply's copy is already waiting on the
    // parent's handle.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process got its reply";
    unsigned char copy[9] = {};
    EXPECT_EQ(api.read(device, copy, 9, 1000), 9) << "the copy of the other process's reply";
    EXPECT_EQ(copy[1] | copy[2] << 8, 5678);
    // Exactly one copy arrives.
    EXPECT_EQ(api.read(device, copy, 9, 0), 0);
    api.close(device);
    ::close(opened[1]);
    dlclose(api.library); // the next test to load it starts afresh
    unsetenv("ZEF_SIM_SCENARIO");
    unsetenv("ZEF_SIM_STATE");
}

} // namespace
