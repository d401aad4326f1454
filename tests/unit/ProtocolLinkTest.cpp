// The HID link against the simulated bus: what reaches the wire, and every way an exchange can fail.
#include "LinkDetails.h"
#include "protocol/HidFunctions.h"
#include "protocol/HidLink.h"
#include "protocol/InstrumentLock.h"
#include "simulator/SimPoller.h"
#include "simulator/SimulatedHid.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Every byte after the ones given stays zero, because r is value-initialised.
SimRequest Request(std::initializer_list<std::uint8_t> bytes)
{
    SimRequest r{};
    std::copy(bytes.begin(), bytes.end(), r.begin());
    return r;
}

// Each test gets a fresh simulated bus with one instrument and an open handle. HidLink is a single
// process-wide instance, so the 20 ms reply wait set here is put back to 1000 ms in TearDown, and
// ProtocolTimingTest asserts that 1000 ms value.
class ProtocolLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        link.SetReplyTimeoutMs(20);
        instrument = &sim.bus.AddInstrument(L"1A0042", 1234, 1);
        handle = link.Open(sim.bus.interfaces[0].path.c_str());
        // Every test body uses handle, so a failed open stops the test here.
        ASSERT_NE(handle, InvalidHandle);
    }
    void TearDown() override { link.SetReplyTimeoutMs(1000); }

    SimulatedHid sim;
    HidLink& link = HidLink::Instance();
    SimInstrument* instrument = nullptr;
    DeviceHandle handle = InvalidHandle;
    sHidReport report;
};

TEST_F(ProtocolLinkTest, ExchangeWritesTenBytesAndReadsReplyBehindReportId)
{
    // Byte 0 holds 0x77 and bytes 5 to 9 hold a marker pattern, which shows which bytes building
    // the request overwrites.
    report.bytes = {0x77, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    EXPECT_EQ(ReadParam(handle, report, 300), 0);
    ASSERT_EQ(sim.bus.handles[0].requests.size(), 1u);
    // Byte 1 is the command, and bytes 2 and 3 carry parameter 300 little-endian (0x2C, 0x01).
    // Byte 0 goes out as 0, and bytes 5 to 9 go out as the buffer held them.
    EXPECT_EQ(sim.bus.handles[0].requests[0], Request({0, 5, 0x2C, 0x01, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}))
        << "report id 0 on the wire, whatever the buffer held";

    // The reply lands in the same buffer behind a report id of 0, with byte 1 echoing the read
    // command.
    EXPECT_EQ(ReadParam(handle, report, parDeviceNumber), 1234);
    EXPECT_EQ(report.bytes[0], 0);
    EXPECT_EQ(report.bytes[1], cmdReadParam);
}

TEST(ProtocolExchangeTest, FailuresLeaveRequestAndSayWhy)
{
    // Each case injects one fault and gives the user's message and the single detail line expected
    // for it.
    struct Case
    {
        const char* name;
        std::function<void(SimBus&, SimInstrument&)> fault;
        const char* error;  // the user's line
        const char* detail; // the developer's, on the standard error output
    };
    // In the short reply, the four bytes that arrive are the command byte followed by 1234
    // (0x04D2) sent low byte first. A 50 ms latency against the 20 ms wait produces the same
    // message as a mute instrument.
    const Case cases[] = {
        {"mute instrument", [](SimBus&, SimInstrument& i) { i.mute = true; }, "ответ не получен за 20 мс",
         "no reply within 20 ms from {path}"},
        {"short reply", [](SimBus&, SimInstrument& i) { i.shortReplyBytes = 4; },
         "ответ неполный: 4 из 9 байт", "reply of 4 bytes, expected 9: 05 d2 04 00"},
        {"reply slower than the wait", [](SimBus&, SimInstrument& i) { i.latencyMs = 50; },
         "ответ не получен за 20 мс", "no reply within 20 ms from {path}"},
        {"unplugged before the exchange", [](SimBus& bus, SimInstrument&) { bus.Unplug(0); },
         "связь с прибором прервана", "read failed: device unplugged"},
    };
    HidLink& link = HidLink::Instance();
    // HidLink is shared, so the 20 ms wait set here is reset to 1000 ms after the loop.
    link.SetReplyTimeoutMs(20);
    for (const Case& c : cases) {
        // A fresh simulated bus for each case, so a fault never carries over into the next case.
        SimulatedHid sim;
        SimInstrument& instrument = sim.bus.AddInstrument(L"1A0042", 1234, 1);
        const DeviceHandle h = link.Open(sim.bus.interfaces[0].path.c_str());
        c.fault(sim.bus, instrument);
        sHidReport report;
        // Bytes 6 to 9 hold a marker that a failed exchange must leave as BuildReadParamReport
        // left them.
        report.bytes = {0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44};
        BuildReadParamReport(report, parDeviceNumber);
        const auto request = report.bytes;
        // LinkDetailsOf collects the detail lines emitted while the lambda runs.
        const QStringList details = LinkDetailsOf([&] { EXPECT_FALSE(link.Exchange(h, report)) << c.name; });
        EXPECT_EQ(report.bytes, request) << c.name << ": a failed exchange must not leave a reply";
        EXPECT_EQ(link.LastError().toStdString(), c.error) << c.name;
        const QString path = QString::fromStdString(sim.bus.interfaces[0].path);
        // The "{path}" placeholder is replaced by the interface's path, which the detail line
        // names.
        EXPECT_EQ(details, QStringList{QString(c.detail).replace(QLatin1String("{path}"), path)}) << c.name;
    }
    link.SetReplyTimeoutMs(1000);
}

TEST_F(ProtocolLinkTest, ShortWriteFailsWithoutWaiting)
{
    HidFunctions shortWrite = SimulatedHid::Functions();
    // Only write is replaced, and it reports 5 bytes sent for the 10-byte request. The table takes
    // effect through Bind, and the handle is opened after that bind.
    shortWrite.write = [](hid_device*, const unsigned char*, size_t) { return 5; };
    HidLink::SetFunctionsForTest(&shortWrite);
    ASSERT_EQ(link.Bind(), HidLink::BindResult::Ok);
    const DeviceHandle h = link.Open(sim.bus.interfaces[0].path.c_str());
    BuildReadParamReport(report, parDeviceNumber);
    const auto request = report.bytes;
    const auto started = sim.bus.virtualNowMs;
    const QStringList details = LinkDetailsOf([&] { EXPECT_FALSE(link.Exchange(h, report)); });
    EXPECT_EQ(report.bytes, request);
    // The simulated bus's clock has not moved, so the link never started the reply wait after the
    // short write.
    EXPECT_EQ(sim.bus.virtualNowMs, started) << "no reply is awaited for a request that did not go out";
    EXPECT_EQ(link.LastError().toStdString(), "запрос не передан прибору");
    EXPECT_EQ(details, QStringList{"write failed: 5 of 10 bytes"});
}

TEST_F(ProtocolLinkTest, UnplugBetweenWriteAndReadFails)
{
    // The hook runs once the bus has taken the request, so the device is gone while the link waits
    // for the reply.
    sim.bus.afterRequest = [&] { sim.bus.Unplug(0); };
    BuildReadParamReport(report, parDeviceNumber);
    const auto request = report.bytes;
    EXPECT_FALSE(link.Exchange(handle, report));
    EXPECT_EQ(report.bytes, request);
    EXPECT_EQ(link.LastError().toStdString(), "связь с прибором прервана");
    EXPECT_FALSE(ReadParam(handle, report, parDeviceNumber)) << "the handle stays dead";
}

TEST_F(ProtocolLinkTest, InvalidOrClosedHandleNeverReachesHidapi)
{
    // Capture-less lambdas cannot reach a local variable, so the counter they increment is static.
    // It is zeroed here because it keeps its value between runs.
    static int calls;
    calls = 0;
    HidFunctions counting = SimulatedHid::Functions();
    // The comma expression counts the call and then returns -1, a failed write.
    counting.write = [](hid_device*, const unsigned char*, size_t) { return ++calls, -1; };
    counting.readTimeout = [](hid_device*, unsigned char*, size_t, int) { return ++calls, -1; };
    HidLink::SetFunctionsForTest(&counting);
    ASSERT_EQ(link.Bind(), HidLink::BindResult::Ok);
    const DeviceHandle h = link.Open(sim.bus.interfaces[0].path.c_str());
    link.Close(h);

    // Tries an invalid handle, a closed one and one never handed out. The 0x5A fill shows that the
    // request bytes stay as built.
    for (DeviceHandle dead : {InvalidHandle, h, h + 1000}) {
        report.bytes.fill(0x5A);
        BuildReadParamReport(report, parDeviceNumber);
        const auto request = report.bytes;
        EXPECT_FALSE(link.Exchange(dead, report));
        EXPECT_EQ(report.bytes, request);
    }
    // Neither write nor read was called for any of the three handles.
    EXPECT_EQ(calls, 0);
}

TEST_F(ProtocolLinkTest, RepliesForOtherHandlesAndLateRepliesAreDrained)
{
    // hidraw copies each reply to every open handle of the device.
    const DeviceHandle second = link.Open(sim.bus.interfaces[0].path.c_str());
    const DeviceHandle third = link.Open(sim.bus.interfaces[0].path.c_str());
    // After this read, the second and third handles each hold a copy of the reply to parameter 0,
    // which carries 1234.
    EXPECT_EQ(ReadParam(handle, report, parDeviceNumber), 1234);
    // The second handle has to skip the copy carrying 1234 to return its own series digit, 1.
    EXPECT_EQ(ReadParam(second, report, parSeriesDigit), 1) << "the copy of the first reply is not ours";
    // The third handle has two copies queued, one from each earlier read, and skips both.
    EXPECT_EQ(ReadParam(third, report, parLogInterval), 5) << "two copies wait here, neither is ours";

    // A 50 ms latency against the 20 ms wait makes the read fail while its reply is still on the
    // way.
    instrument->latencyMs = 50;
    EXPECT_FALSE(ReadParam(handle, report, parDeviceNumber));
    instrument->latencyMs = SimDefaultLatencyMs;
    // The next read may spend its wait on the reply still owed; none takes that reply for its own.
    EXPECT_NE(ReadParam(handle, report, parSeriesDigit), std::optional<std::int32_t>(1234));
    // After the late reply has been passed over, a read returns its own value, 1, and not the 1234
    // owed to the failed read.
    EXPECT_EQ(ReadParam(handle, report, parSeriesDigit), 1) << "the late reply to parameter 0 is not ours";
}

// The reply wait as the programs use it (1 s), on the simulated bus's clock: no test waits for real.
struct TimingCase
{
    const char* name;
    int latencyMs;     // of the first reply
    bool firstAnswers; // within the wait
    bool otherHandle;  // the next exchanges go through another handle of the instrument
    int pauseMs;       // between the first exchange and the next ones (a scan comes a second later)
};

class ProtocolTimingTest : public ::testing::TestWithParam<TimingCase>
{
};

// Whatever the first reply's delay, no exchange waits more than one reply wait, none takes another
// request's reply for its own, and the link is back to answering within a few exchanges.
TEST_P(ProtocolTimingTest, EveryReplyBelongsToItsOwnRequest)
{
    const TimingCase& c = GetParam();
    SimulatedHid sim;
    SimInstrument& instrument = sim.bus.AddInstrument(L"1A0042", 1234, 1);
    HidLink& link = HidLink::Instance();
    // The cases rely on the default 1000 ms wait, which the other tests restore after lowering it.
    ASSERT_EQ(link.ReplyTimeoutMs(), 1000);
    const DeviceHandle first = link.Open(sim.bus.interfaces[0].path.c_str());
    // A second handle of the same device gets its own copy of each reply.
    const DeviceHandle second = link.Open(sim.bus.interfaces[0].path.c_str());
    sHidReport report;

    instrument.latencyMs = c.latencyMs;
    auto started = sim.bus.virtualNowMs;
    const auto seriesDigit = ReadParam(first, report, parSeriesDigit);
    EXPECT_EQ(seriesDigit.has_value(), c.firstAnswers);
    if (c.firstAnswers) {
        EXPECT_EQ(*seriesDigit, 1);
    }
    // On the virtual clock, an answered read costs exactly its latency and an unanswered one costs
    // the whole 1000 ms wait. So a latency of exactly 1000 ms still counts as answered.
    EXPECT_EQ(sim.bus.virtualNowMs - started, c.firstAnswers ? c.latencyMs : 1000);

    instrument.latencyMs = SimDefaultLatencyMs;
    // With a 2900 ms latency and a 1000 ms pause, the first read ends at 1000 ms and the pause
    // ends at 2000 ms, so the late reply arrives while the next exchanges run.
    sim.bus.sleep(c.pauseMs);
    const DeviceHandle next = c.otherHandle ? second : first;
    // The reads alternate between next and first, so a late reply copied to both handles meets
    // exchanges on each of them.
    const std::pair<DeviceHandle, std::pair<std::uint16_t, std::int32_t>> reads[] = {
        {next, {parDeviceNumber, 1234}},
        {next, {parLogInterval, 5}},
        {first, {parSeriesDigit, 1}},
        {next, {parDeviceNumber, 1234}},
        {first, {parLogInterval, 5}}};
    int answered = 0;
    for (const auto& [handle, read] : reads) {
        started = sim.bus.virtualNowMs;
        const std::optional<std::int32_t> value = ReadParam(handle, report, read.first);
        EXPECT_LE(sim.bus.virtualNowMs - started, 1000) << "parameter " << read.first;
        if (value) {
            EXPECT_EQ(*value, read.second) << "parameter " << read.first << " took another request's reply";
            ++answered;
        }
    }
    // At least 3 of the 5 reads must answer, so at most 2 may be lost while the late reply is
    // drained.
    EXPECT_GE(answered, 3);
    EXPECT_TRUE(ReadParam(first, report, parSeriesDigit)) << "the link is back to answering";
}

// AnswerJustWithinTheWait hits the 1000 ms bound exactly. In the 2900 ms cases, the reply comes
// while the following exchanges are already under way.
INSTANTIATE_TEST_SUITE_P(
    Replies, ProtocolTimingTest,
    ::testing::Values(TimingCase{"AnswerIn200msWithinTheWait", 200, true, false, 0},
                      TimingCase{"AnswerJustWithinTheWait", 1000, true, false, 0},
                      TimingCase{"LateBy1500msOnTheSameHandle", 1500, false, false, 0},
                      TimingCase{"LateBy1500msOnAnotherHandle", 1500, false, true, 0},
                      TimingCase{"LateBy2900ms", 2900, false, false, 0},
                      TimingCase{"LateBy2900msAfterAPause", 2900, false, false, 1000},
                      TimingCase{"LateBy2900msOnAnotherHandleAfterAPause", 2900, false, true, 1000}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST(ProtocolMuteTest, CostsABoundedWaitOnce)
{
    SimulatedHid sim;
    SimInstrument& instrument = sim.bus.AddInstrument(L"1A0042", 1234, 1);
    HidLink& link = HidLink::Instance();
    const DeviceHandle h = link.Open(sim.bus.interfaces[0].path.c_str());
    sHidReport report;
    const auto requestedAt = sim.bus.virtualNowMs;
    // The request sent while the instrument is mute gets no reply, which leaves a reply owed for
    // it.
    instrument.mute = true;
    EXPECT_FALSE(ReadParam(h, report, parDeviceNumber));
    instrument.mute = false;
    // Whether a reply that comes is the owed one or its own, an exchange cannot tell before the owed
    // reply's window has passed: until then each costs its own wait and takes no reply for its own.
    while (sim.bus.virtualNowMs < requestedAt + 3000) {
        const auto started = sim.bus.virtualNowMs;
        const auto reply = ReadParam(h, report, parSeriesDigit);
        // Each read costs at most one wait plus the latency of a reply it receives but does not
        // take as its own.
        EXPECT_LE(sim.bus.virtualNowMs - started, 1000 + instrument.latencyMs);
        EXPECT_FALSE(reply);
    }
    const auto started = sim.bus.virtualNowMs;
    // Once 3000 ms have passed since the missed request, a read returns its value after exactly
    // the instrument's latency.
    EXPECT_EQ(ReadParam(h, report, parSeriesDigit), 1);
    EXPECT_EQ(sim.bus.virtualNowMs - started, instrument.latencyMs);
}

// A silent instrument costs every exchange one reply wait, whether the exchanges follow each other at
// once (a verified read, a write session's closing command) or a second apart (the scans).
TEST(ProtocolMuteTest, EveryExchangeCostsOneReplyWaitAtMost)
{
    // The pauses place the mute exchanges within and across the window in which earlier requests
    // are still owed replies.
    for (const int pauseMs : {0, 300, 1000, 2500}) {
        SimulatedHid sim;
        SimInstrument& instrument = sim.bus.AddInstrument(L"1A0042", 1234, 1);
        HidLink& link = HidLink::Instance();
        const DeviceHandle h = link.Open(sim.bus.interfaces[0].path.c_str());
        sHidReport report;
        instrument.mute = true;
        for (int exchange = 0; exchange < 6; ++exchange) {
            const auto started = sim.bus.virtualNowMs;
            EXPECT_FALSE(ReadParam(h, report, parDeviceNumber));
            EXPECT_LE(sim.bus.virtualNowMs - started, 1000)
                << "exchange " << exchange << ", pause " << pauseMs;
            sim.bus.sleep(pauseMs);
        }
        // The link keeps sending every request even while earlier ones are still owed replies.
        EXPECT_EQ(sim.bus.RequestsTo(0).size(), 6u) << "every request went out, pause " << pauseMs;

        instrument.mute = false;
        sim.bus.sleep(3000);
        const auto started = sim.bus.virtualNowMs;
        EXPECT_EQ(ReadParam(h, report, parSeriesDigit), 1) << "pause " << pauseMs;
        // After 3000 ms of waiting with the instrument answering again, the read costs only its
        // own latency.
        EXPECT_EQ(sim.bus.virtualNowMs - started, instrument.latencyMs)
            << "requests owed past their bound are not awaited";
    }
}

// The window in which a missed reply may still come runs from its request, not from the timeout.
TEST(ProtocolMuteTest, OwedWindowRunsFromTheRequest)
{
    SimulatedHid sim;
    SimInstrument& instrument = sim.bus.AddInstrument(L"1A0042", 1234, 1);
    HidLink& link = HidLink::Instance();
    const DeviceHandle h = link.Open(sim.bus.interfaces[0].path.c_str());
    sHidReport report;
    const auto requestedAt = sim.bus.virtualNowMs;
    instrument.mute = true; // the request is dropped
    EXPECT_FALSE(ReadParam(h, report, parDeviceNumber));
    instrument.mute = false;
    // Sleeps until 3500 ms after the request. The read failed after its 1000 ms wait, so a 3000 ms
    // window counted from that timeout would still be running, and this read would wait behind it.
    sim.bus.sleep(int(requestedAt + 3500 - sim.bus.virtualNowMs));
    const auto started = sim.bus.virtualNowMs;
    EXPECT_EQ(ReadParam(h, report, parSeriesDigit), 1);
    EXPECT_EQ(sim.bus.virtualNowMs - started, instrument.latencyMs) << "answered at once";
}

// One missed reply, then the program goes on as the configurator does: a scan at once and then one a
// second after the last ended, each reading parameters 110 and 0 on a handle of its own, and the
// window's read again 15 s later. The instrument answers again; no exchange outlasts its own wait by
// more than the replies it waited behind, and none takes another request's reply.
struct MissedReplyCase
{
    const char* name;
    std::int64_t muteForMs = 0; // silent from the window's read on, this long
    bool dropOne = false;       // the window's request alone gets no reply
    int lateByMs = 0;           // the window's reply comes this late
};

class ProtocolMissedReplyTest : public ::testing::TestWithParam<MissedReplyCase>
{
};

TEST_P(ProtocolMissedReplyTest, InstrumentComesBack)
{
    const MissedReplyCase& c = GetParam();
    SimulatedHid sim;
    // A second instrument sits on the same bus and is never read.
    SimInstrument& instrument = sim.bus.AddInstrument(L"170001", 1234);
    sim.bus.AddInstrument(L"1C0002", 5678, 1);
    HidLink& link = HidLink::Instance();
    const QByteArray path = sim.bus.interfaces[0].path.c_str();
    // The window's handle stays open for the whole test, while each scan opens and closes a handle
    // of its own.
    const DeviceHandle window = link.Open(path);
    sHidReport windowReport;
    sHidReport scanReport;
    sim.bus.sleep(3500);

    int requests = 0;
    const int firstRequest = int(sim.bus.RequestsTo(0).size());
    // The hook counts requests, so only the first one, the window's read, is dropped or delayed,
    // and every later request gets the default latency.
    sim.bus.beforeRequest = [&] {
        const bool windowsRead = requests++ == 0;
        if (c.dropOne)
            instrument.mute = windowsRead;
        if (c.lateByMs)
            instrument.latencyMs = windowsRead ? c.lateByMs : SimDefaultLatencyMs;
    };
    if (c.muteForMs) {
        // The instrument is silent from now until muteForMs later, a span that covers the window's
        // read and the first scans.
        instrument.muteAtMs = sim.bus.virtualNowMs;
        instrument.muteUntilMs = sim.bus.virtualNowMs + c.muteForMs;
    }
    const auto readAt = sim.bus.virtualNowMs;
    // The read fails within the default 1000 ms wait in every case, including the reply that is
    // 1500 ms late.
    EXPECT_FALSE(ReadParam(window, windowReport, parTLimitMax));
    // Exactly one request went out for the window's read.
    ASSERT_EQ(int(sim.bus.RequestsTo(0).size()), firstRequest + 1);

    std::int64_t backAt = -1;
    // Each scan starts a second after the previous one ended and runs on a fresh handle, for 15 s
    // of virtual time.
    while (sim.bus.virtualNowMs < readAt + 15000) {
        const DeviceHandle scan = link.Open(path);
        bool answered = true;
        for (const auto& [param, value] : {std::pair{parSeriesDigit, 0}, std::pair{parDeviceNumber, 1234}}) {
            const auto started = sim.bus.virtualNowMs;
            const auto reply = ReadParam(scan, scanReport, param);
            // The 2000 ms bound allows one wait plus the replies the exchange waited behind.
            EXPECT_LE(sim.bus.virtualNowMs - started, 2000) << "parameter " << param;
            if (reply) {
                // Any reply that comes must be the one asked for: 0 as this instrument's series
                // digit, 1234 as its device number.
                EXPECT_EQ(*reply, value) << "parameter " << param << " at " << started - readAt << " ms";
            }
            answered = answered && reply;
        }
        link.Close(scan);
        // backAt records the first scan in which both parameters answered, counted from the
        // window's read.
        if (answered && backAt < 0)
            backAt = sim.bus.virtualNowMs - readAt;
        sim.bus.sleep(1000);
    }
    EXPECT_GE(backAt, 0) << "the scans find the instrument again";
    EXPECT_LE(backAt, 6000);
    const auto started = sim.bus.virtualNowMs;
    // The window's handle, idle since its failed read, answers after exactly the default latency,
    // with no owed reply left to wait behind.
    EXPECT_EQ(ReadParam(window, windowReport, parTLimitMax), 557) << "the window's read 15 s later";
    EXPECT_EQ(sim.bus.virtualNowMs - started, SimDefaultLatencyMs);
}

INSTANTIATE_TEST_SUITE_P(Misses, ProtocolMissedReplyTest,
                         ::testing::Values(MissedReplyCase{"SilentFor1500ms", 1500, false, 0},
                                           MissedReplyCase{"OneDroppedReply", 0, true, 0},
                                           MissedReplyCase{"OneReplyLateBy1500ms", 0, false, 1500},
                                           MissedReplyCase{"OneReplyLateBy2900ms", 0, false, 2900},
                                           MissedReplyCase{"OneReplyLateBy5000ms", 0, false, 5000}),
                         [](const ::testing::TestParamInfo<MissedReplyCase>& info) {
                             return std::string(info.param.name);
                         });

// Another program polls the instrument every few milliseconds while this one does what each of its
// windows does. Both take turns with the instrument, so each one's replies stay its own, and no write
// session lets the other's request in.
TEST(ProtocolSecondProgramTest, EachProgramGetsItsOwnReplies)
{
    SimulatedHid sim;
    SimInstrument& instrument = sim.bus.AddInstrument(L"170001", 1234);
    // The steady channel values are the ones the current-measurements entry reads back below.
    instrument.channels[chTemp].steady = -45;
    instrument.channels[chHumi].steady = 783;
    HidLink& link = HidLink::Instance();
    const DeviceHandle h = link.Open(sim.bus.interfaces[0].path.c_str());
    // The poller plays the other program, reading the device number through interface 0 while the
    // windows below run.
    SimPoller other(sim.bus, 0, parDeviceNumber, 3);
    sHidReport r;

    // Each entry does what one window does, and all of them run for 5 rounds in turn while the
    // poller keeps polling.
    const std::vector<std::pair<const char*, std::function<void(int)>>> windows = {
        {"logger",
         [&](int round) {
             EXPECT_EQ(ReadParam(h, r, parLogOnPowerUp), instrument.Param(parLogOnPowerUp));
             EXPECT_EQ(ReadParam(h, r, parLogInterval), instrument.Param(parLogInterval));
             EXPECT_EQ(ReadParam(h, r, parLogOptions), instrument.Param(parLogOptions));
             // The written values depend on the round, for example an interval of 5, 6 or 7, so
             // every session changes what the instrument holds.
             EXPECT_TRUE(WriteSession(h, r, {{parLogOnPowerUp, round % 2}, {parLogInterval, 5 + round % 3}}));
             EXPECT_EQ(instrument.Param(parLogInterval), 5 + round % 3);
         }},
        {"levels, read twice and compared",
         [&](int round) {
             // Every parameter from parTLimitMaxOn to parRHLimitMinHold is read twice, and both
             // reads must match the instrument.
             for (std::uint16_t p = parTLimitMaxOn; p <= parRHLimitMinHold; ++p)
                 for (int twice = 0; twice < 2; ++twice)
                     EXPECT_EQ(ReadParam(h, r, p), instrument.Param(p)) << "parameter " << p;
             EXPECT_TRUE(WriteSession(h, r, {{parTLimitMax, 500 + round}, {parRHLimitMin, 40 + round}}));
             EXPECT_EQ(instrument.Param(parTLimitMax), 500 + round);
         }},
        {"Wi-Fi and LAN",
         [&](int round) {
             for (std::uint16_t p = parDeviceName; p < parNetPassw + 8; ++p)
                 EXPECT_EQ(ReadParam(h, r, p), instrument.Param(p)) << "parameter " << p;
             EXPECT_EQ(ReadParam(h, r, parServerPort), instrument.Param(parServerPort));
             ParamWrites writes;
             for (std::uint16_t p = parDeviceName; p < parDeviceName + 8; ++p)
                 writes.push_back({p, round * 100 + p});
             // Passing true adds the cmdApplyNetwork command after the close, which is the command
             // the wire check at the end looks for.
             EXPECT_TRUE(WriteSession(h, r, writes, true));
             EXPECT_EQ(instrument.Param(parDeviceName + 7), round * 100 + parDeviceName + 7);
         }},
        {"RS-485",
         [&](int round) {
             EXPECT_EQ(ReadParam(h, r, parRS485Addr), instrument.Param(parRS485Addr));
             EXPECT_EQ(ReadParam(h, r, parRS485Baud), instrument.Param(parRS485Baud));
             EXPECT_TRUE(WriteSession(h, r, {{parRS485Addr, round}, {parRS485Baud, 19200}}));
             EXPECT_EQ(instrument.Param(parRS485Addr), round);
         }},
        {"clock",
         [&](int) {
             BuildSetClockReport(r, 30, 45, 13, 5, 15, 3, 24);
             EXPECT_TRUE(link.Exchange(h, r));
             BuildReadClockReport(r);
             EXPECT_TRUE(link.Exchange(h, r));
             // The clock read returns the day and year written just before it.
             EXPECT_EQ(r.bytes[6], 15) << "day of month";
             EXPECT_EQ(r.bytes[8], 24) << "year";
         }},
        {"memory erase",
         [&](int) {
             BuildEraseLogReport(r);
             EXPECT_TRUE(link.Exchange(h, r));
             // After the erase, the memory-used parameter reads 0.
             EXPECT_EQ(ReadParam(h, r, parLogMemUsed), 0);
         }},
        {"current measurements",
         [&](int) {
             EXPECT_EQ(ReadChannel(h, r, chTemp), -45);
             EXPECT_EQ(ReadChannel(h, r, chHumi), 783);
             EXPECT_EQ(ReadParam(h, r, parMeasureExtra), instrument.Param(parMeasureExtra));
         }},
    };
    for (int round = 0; round < 5; ++round)
        for (const auto& [name, run] : windows) {
            SCOPED_TRACE(name);
            run(round);
        }

    // The poller must have had over 100 replies with no timeouts, and every one of them must be
    // its own 1234.
    EXPECT_GT(other.values.size(), 100u);
    EXPECT_EQ(other.timeouts, 0);
    for (const std::int32_t value : other.values)
        ASSERT_EQ(value, 1234) << "the other program took one of ours";
    EXPECT_TRUE(instrument.refusals.empty());
    // From a session's opening to its closing (and the command that applies it), only this program.
    const int poller = int(sim.bus.handles.size()) - 1;
    bool inSession = false;
    int previous = -1;
    // Walks the wire in order, tracking whether this program's session is open. None of the
    // poller's requests may fall inside a session, and the request just before cmdApplyNetwork
    // must not be the poller's.
    for (const auto& [handle, request] : sim.bus.wire) {
        EXPECT_FALSE(inSession && handle == poller) << "the other program's request inside a session";
        if (handle != poller && request[1] == cmdWriteOpen)
            inSession = true;
        if (handle != poller && request[1] == cmdWriteClose)
            inSession = false;
        if (request[1] == cmdApplyNetwork) {
            EXPECT_NE(previous, poller) << "the other program's request before the session's command 10";
        }
        previous = handle;
    }
}

TEST_F(ProtocolLinkTest, WriteSessionOrderAndGuards)
{
    // With true, five requests go out: the open, two parameter writes, the close and the apply
    // command.
    ASSERT_TRUE(WriteSession(handle, report, {{parLogInterval, 7}, {parTLimitMin, -4391}}, true));
    const auto& sent = sim.bus.handles[0].requests;
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0][1], cmdWriteOpen);
    // The guard word is bytes 2 to 5, little-endian. Byte 5 is widened to uint32 before the shift
    // by 24 so the result does not fall into int's sign bit.
    EXPECT_EQ(sent[0][2] | sent[0][3] << 8 | sent[0][4] << 16 | std::uint32_t(sent[0][5]) << 24,
              WriteOpenGuard);
    // Command 6 writes parameter 30, and the value 7 follows as four little-endian bytes.
    EXPECT_EQ(sent[1], Request({0, 6, 30, 0, 7, 0, 0, 0, 0, 0}));
    // As a 32-bit two's-complement value, -4391 is 0xFFFFEED9, which goes out as D9 EE FF FF
    // behind parameter 39.
    EXPECT_EQ(sent[2], Request({0, 6, 39, 0, 0xD9, 0xEE, 0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(sent[3][1], cmdWriteClose);
    EXPECT_EQ(sent[3][2] | sent[3][3] << 8 | sent[3][4] << 16 | std::uint32_t(sent[3][5]) << 24,
              WriteCloseGuard);
    EXPECT_EQ(sent[4][1], cmdApplyNetwork);

    EXPECT_TRUE(instrument->refusals.empty());
    EXPECT_EQ(instrument->Param(parLogInterval), 7);
    EXPECT_EQ(instrument->Param(parTLimitMin), -4391);
    EXPECT_FALSE(instrument->sessionOpen);
    EXPECT_EQ(instrument->applyNetworkCount, 1);
}

TEST_F(ProtocolLinkTest, WriteOutsideSessionIsRefused)
{
    // A write with no cmdWriteOpen before it still completes as an exchange, because the
    // instrument replies. But the instrument records a refusal, and parameter 30 keeps its value
    // 5.
    BuildWriteParamReport(report, parLogInterval, 9);
    ASSERT_TRUE(link.Exchange(handle, report));
    EXPECT_EQ(instrument->Param(parLogInterval), 5);
    ASSERT_EQ(instrument->refusals.size(), 1u);
    EXPECT_EQ(instrument->refusals[0].param, parLogInterval);
}

TEST_F(ProtocolLinkTest, FailedSessionStopsAndTriesToClose)
{
    int requests = 0;
    // The requests go out as the open, parameter 30 and then parameter 31. From the second request
    // on the instrument stays silent, so the write of 31 is the first to get no reply.
    sim.bus.afterRequest = [&] {
        if (++requests == 2)
            instrument->mute = true; // the first parameter is taken, its reply is lost from then on
    };
    EXPECT_FALSE(WriteSession(handle, report, {{30, 1}, {31, 2}, {62, 3}}));
    EXPECT_EQ(link.LastError().toStdString(), "ответ не получен за 20 мс");
    const auto& sent = sim.bus.handles[0].requests;
    // The write of 62 never goes out, yet a close is still sent after the failure.
    ASSERT_EQ(sent.size(), 4u) << "no parameter after the failed one, then one close";
    EXPECT_EQ(sent[2], Request({0, 6, 31, 0, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sent[3][1], cmdWriteClose);
}

TEST(ProtocolBindTest, MissingLibraryOrEntryPoint)
{
    HidLink& link = HidLink::Instance();
    // Points Bind at a library name that does not exist, and the empty name two lines below
    // restores the default.
    HidLink::SetLibraryNameForTest("libzef-no-such-library.so.0");
    EXPECT_EQ(link.Bind(), HidLink::BindResult::LibraryMissing);
    HidLink::SetLibraryNameForTest({});
    EXPECT_FALSE(link.Usable());
    EXPECT_EQ(BindFailureMessages(HidLink::BindResult::LibraryMissing),
              QStringList({"Не удалось загрузить библиотеку HID (libhidapi-hidraw.so.0)",
                           "Не найдены одна или несколько функций библиотеки HID"}));

    SimulatedHid sim;
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    HidFunctions broken = SimulatedHid::Functions();
    // A function table missing readTimeout, while every other entry is the simulator's.
    broken.readTimeout = nullptr;
    HidLink::SetFunctionsForTest(&broken);
    EXPECT_EQ(link.Bind(), HidLink::BindResult::EntryPointMissing);
    EXPECT_EQ(BindFailureMessages(HidLink::BindResult::EntryPointMissing),
              QStringList({"Не найдены одна или несколько функций библиотеки HID"}));
    EXPECT_FALSE(link.Usable());
    // With the table incomplete, Enumerate and Open both fail without reaching the bus.
    EXPECT_FALSE(link.Enumerate());
    EXPECT_EQ(link.Open(sim.bus.interfaces[0].path.c_str()), InvalidHandle);
    EXPECT_EQ(sim.bus.opens, 0);
    EXPECT_EQ(sim.initCalls, 1) << "only the bind of the complete table initialised hidapi";
}

TEST(ProtocolBindTest, ReleaseClosesEveryHandle)
{
    SimulatedHid sim;
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    HidLink& link = HidLink::Instance();
    const auto interfaces = link.Enumerate();
    ASSERT_TRUE(interfaces);
    ASSERT_EQ(interfaces->size(), 1u);
    EXPECT_EQ((*interfaces)[0].serial, QString("1A0042"));
    // Two handles are opened on one interface, and only the first is kept to check afterwards.
    const DeviceHandle a = link.Open((*interfaces)[0].path);
    link.Open((*interfaces)[0].path);
    EXPECT_EQ(sim.bus.OpenHandleCount(), 2);
    // Release closes both handles and shuts hidapi down once, and the kept handle is no longer
    // open.
    link.Release();
    EXPECT_EQ(sim.bus.OpenHandleCount(), 0);
    EXPECT_EQ(sim.exitCalls, 1);
    EXPECT_FALSE(link.IsOpen(a));
}

// The drop-in library as a program would load it, with the default scenario and a state file.
TEST(ProtocolDropInTest, LoadsAndSharesStateThroughFile)
{
    QTemporaryDir dir;
    const std::string state = dir.filePath("state").toStdString();
    // The environment chooses the default scenario and a state file inside the temporary folder,
    // which the drop-in library loads.
    setenv("ZEF_SIM_SCENARIO", ZEF_SIM_DEFAULT_SCENARIO, 1);
    setenv("ZEF_SIM_STATE", state.c_str(), 1);
    InstrumentLock::SetStateDirectoryForTest(dir.path()); // the shared reply state stays in the test's folder
    HidLink& link = HidLink::Instance();
    HidLink::SetLibraryNameForTest(ZEF_SIM_DROPIN_LIBRARY);
    ASSERT_EQ(link.Bind(), HidLink::BindResult::Ok) << link.LastError().toStdString();

    const auto interfaces = link.Enumerate();
    ASSERT_TRUE(interfaces);
    // The default scenario offers 4 interfaces, and the handle is opened on the second one.
    ASSERT_EQ(interfaces->size(), 4u);
    const DeviceHandle h = link.Open((*interfaces)[1].path);
    sHidReport report;
    EXPECT_EQ(ReadParam(h, report, parDeviceNumber), 1234);
    EXPECT_TRUE(WriteSession(h, report, {{parLogInterval, 8}}));
    // The link is released and every override reset before the state file is read, so later tests
    // bind the default library with no scenario.
    link.Release();
    HidLink::SetLibraryNameForTest({});
    InstrumentLock::SetStateDirectoryForTest({});
    unsetenv("ZEF_SIM_SCENARIO");
    unsetenv("ZEF_SIM_STATE");

    std::ifstream in(state);
    std::stringstream text;
    text << in.rdbuf();
    // parLogInterval is parameter 30, as the write session order above shows, so "param 30 8"
    // means the write reached the state file.
    EXPECT_NE(text.str().find("param 30 8\n"), std::string::npos) << text.str().substr(0, 400);
}

} // namespace
