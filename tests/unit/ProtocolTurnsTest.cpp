// Programs take turns on the instrument's device node; what they agree on about replies lives in a
// state file beside it. Several clients of one simulated instrument, with replies that take their
// milliseconds: another program stopped in its turn, started with another environment, gone with a
// reply owed or with a write session open.
#include "LinkDetails.h"
#include "protocol/DeviceDiscovery.h"
#include "protocol/InstrumentLock.h"
#include "simulator/SimPoller.h"
#include "simulator/SimulatedHid.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray PathOf(const SimulatedHid& sim, int interfaceIndex)
{
    return QByteArray::fromStdString(sim.bus.interfaces[std::size_t(interfaceIndex)].path);
}

// Another program on the same instrument, with a state folder of its own: one started through sudo,
// ssh or cron, or by another user, finds other files than the desktop's programs do.
class OtherProgram
{
public:
    OtherProgram(SimulatedHid& sim, int interfaceIndex)
    {
        InstrumentLock::SetStateDirectoryForTest(itsFolder.path());
        lock = std::make_unique<InstrumentLock>(PathOf(sim, interfaceIndex));
        InstrumentLock::SetStateDirectoryForTest(sim.StateFolder());
    }
    InstrumentLock& Lock() { return *lock; }

private:
    QTemporaryDir itsFolder;
    std::unique_ptr<InstrumentLock> lock;
};

TEST(InstrumentTurnTest, OneTurnWhateverTheEnvironment)
{
    SimulatedHid sim;
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    OtherProgram other(sim, 0);
    InstrumentLock mine(PathOf(sim, 0));
    ASSERT_EQ(other.Lock().TryAcquire(), InstrumentLock::Turn::Had);
    EXPECT_EQ(mine.TryAcquire(), InstrumentLock::Turn::Busy);
    other.Lock().Release();
    EXPECT_EQ(mine.TryAcquire(), InstrumentLock::Turn::Had);
    EXPECT_EQ(other.Lock().TryAcquire(), InstrumentLock::Turn::Busy);
}

// A program in a long operation, exchange after exchange with a slow instrument, lets a waiting program
// in between two of its exchanges instead of taking turn after turn.
TEST(InstrumentTurnTest, AProgramBetweenExchangesLetsAWaitingOneIn)
{
    SimulatedHid sim;
    SimInstrument& instrument = sim.bus.AddInstrument(L"1A0042", 1234, 1);
    instrument.latencyMs = 300;
    HidLink& link = HidLink::Instance();
    const DeviceHandle h = link.Open(PathOf(sim, 0));
    SimPoller busy(sim.bus, 0, parDeviceNumber, 0);
    sHidReport r;
    for (int k = 0; k < 5; ++k) {
        const auto started = sim.bus.virtualNowMs;
        EXPECT_EQ(ReadParam(h, r, parTLimitMax), 557) << link.LastError().toStdString();
        EXPECT_LE(sim.bus.virtualNowMs - started, 2 * instrument.latencyMs + 10) << "read " << k;
    }
    EXPECT_GE(busy.values.size(), 4u) << "the other program goes on between the reads";
    for (const std::int32_t value : busy.values)
        EXPECT_EQ(value, 1234);
}

// A program stopped (Ctrl+Z, a debugger) while it holds the instrument costs an operation of ours one
// reply wait, and says why; once it goes on, everything works at the next operation.
TEST(BusyInstrumentTest, CostsAnOperationOneReplyWait)
{
    SimulatedHid sim;
    SimInstrument* instrument = &sim.bus.AddInstrument(L"1A0042", 1234, 1);
    HidLink& link = HidLink::Instance();
    const DeviceHandle h = link.Open(PathOf(sim, 0));
    sHidReport r;
    OtherProgram stopped(sim, 0);
    ASSERT_EQ(stopped.Lock().TryAcquire(), InstrumentLock::Turn::Had);
    const std::size_t sent = sim.bus.wire.size();
    const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
        {"read", [&] { return ReadParam(h, r, parTLimitMax).has_value(); }},
        {"write session",
         [&] {
             return WriteSession(h, r, {{parTLimitMax, 600}}, true);
         }},
        {"turn for a session", [&] { return link.BeginTurn(h); }},
    };
    for (const auto& [name, run] : operations) {
        const auto started = sim.bus.virtualNowMs;
        EXPECT_FALSE(run()) << name;
        EXPECT_LE(sim.bus.virtualNowMs - started, link.ReplyTimeoutMs() + 1) << name;
        EXPECT_GE(sim.bus.virtualNowMs - started, link.ReplyTimeoutMs()) << name;
        EXPECT_EQ(link.LastError(), QStringLiteral("прибор занят другой программой")) << name;
        EXPECT_TRUE(link.LastFailedBusy()) << name;
    }
    EXPECT_EQ(sim.bus.wire.size(), sent) << "nothing reached the instrument";

    stopped.Lock().Release();
    EXPECT_EQ(ReadParam(h, r, parTLimitMax), 557);
    EXPECT_TRUE(WriteSession(h, r, {{parTLimitMax, 600}}));
    EXPECT_EQ(instrument->Param(parTLimitMax), 600);
}

// A scan meets two instruments held by another program and a free one: it waits one reply wait in all,
// keeps the held ones as the last scan had them (no window loses its instrument) and lists the free one.
TEST(BusyScanTest, WaitsOneReplyWaitInAllAndKeepsTheBusyEntries)
{
    for (const ScanRules& rules : {MonitorScanRules, ConfiguratorScanRules}) {
        SCOPED_TRACE(rules.keepSilentEntries ? "monitor" : "configurator");
        SimulatedHid sim;
        sim.bus.AddInstrument(L"1A0042", 1234, 1);
        sim.bus.AddInstrument(L"1C0007", 5678, 1);
        sim.bus.AddInstrument(L"1E0001", 4321, 0);
        sHidReport report;
        const ScanResult before = ScanDevices(rules, report);
        ASSERT_EQ(before.table.size(), 3u);

        OtherProgram first(sim, 0), second(sim, 1);
        ASSERT_EQ(first.Lock().TryAcquire(), InstrumentLock::Turn::Had);
        ASSERT_EQ(second.Lock().TryAcquire(), InstrumentLock::Turn::Had);
        const auto started = sim.bus.virtualNowMs;
        const ScanResult busy = ScanDevices(rules, report, before.table);
        EXPECT_LE(sim.bus.virtualNowMs - started, 1200) << "one reply wait, and a short grace";
        ASSERT_EQ(busy.table.size(), 3u);
        for (int k : {0, 1}) {
            EXPECT_EQ(busy.table[k].Identity(), before.table[k].Identity()) << "entry " << k;
            EXPECT_EQ(busy.table[k].handle, before.table[k].handle) << "entry " << k;
            EXPECT_FALSE(busy.table[k].answered) << "entry " << k;
        }
        EXPECT_TRUE(busy.table[2].answered);
        EXPECT_EQ(busy.table[2].number, "4321");
        EXPECT_TRUE(busy.notes.join('\n').contains(QStringLiteral("прибор занят другой программой")))
            << busy.notes.join('\n').toStdString();

        // A program started while the other holds its instrument lists what it can, and says why not.
        const ScanResult fresh = ScanDevices(rules, report);
        ASSERT_EQ(fresh.table.size(), 1u);
        EXPECT_TRUE(fresh.notes.contains(
            QStringLiteral("Прибор с серийным номером 1A0042 пропущен: прибор занят другой программой")))
            << fresh.notes.join('\n').toStdString();

        first.Lock().Release();
        second.Lock().Release();
        const ScanResult after = ScanDevices(rules, report, busy.table);
        ASSERT_EQ(after.table.size(), 3u);
        EXPECT_TRUE(after.table[0].answered && after.table[1].answered);
        CloseTable(before.table, after.table);
        CloseTable(busy.table, after.table);
        CloseTable(fresh.table);
        CloseTable(after.table);
    }
}

// Where the device node cannot be opened, no turn can be had: the program goes on, and says so once.
TEST(InstrumentTurnTest, NoTurnAtAllIsToldOnce)
{
    SimulatedHid sim;
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    sim.bus.interfaces[0].path = QDir(sim.StateFolder()).filePath("gone/hidraw-sim0").toStdString();
    sHidReport report;
    ScanResult first;
    const QStringList details = LinkDetailsOf([&] { first = ScanDevices(MonitorScanRules, report); });
    ASSERT_EQ(first.table.size(), 1u);
    EXPECT_EQ(first.table[0].number, "1234");
    EXPECT_EQ(first.notes,
              QStringList{QStringLiteral("Прибор на порту hidraw-sim0: не удалось занять файл "
                                         "устройства, другие программы могут мешать обмену с прибором")});
    EXPECT_TRUE(details.join('\n').contains("cannot open")) << details.join('\n').toStdString();
    const ScanResult second = ScanDevices(MonitorScanRules, report, first.table);
    EXPECT_TRUE(second.notes.isEmpty()) << second.notes.join('\n').toStdString();
    CloseTable(first.table, second.table);
    CloseTable(second.table);
}

// The state file is best effort: whatever stands at its name, nothing is written through it, the turn
// still holds, and standard error hears of it once.
TEST(InstrumentTurnTest, StateFileThatCannotBeSharedLeavesTheTurn)
{
    const std::vector<std::pair<const char*, std::function<void(const QString&, const QString&)>>> obstacles =
        {
            {"symbolic link", [](const QString& name, const QString& target) { QFile::link(target, name); }},
            {"directory", [](const QString& name, const QString&) { QDir().mkpath(name); }},
            {"pipe", [](const QString& name,
                        const QString&) { ::mkfifo(QFile::encodeName(name).constData(), 0666); }},
        };
    for (const auto& [what, place] : obstacles) {
        SCOPED_TRACE(what);
        SimulatedHid sim;
        SimInstrument& instrument = sim.bus.AddInstrument(L"1A0042", 1234, 1);
        const QString stateFile = InstrumentLock::StateFileFor(PathOf(sim, 0));
        const QString target = QDir(sim.StateFolder()).filePath("someone-elses-file");
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("precious\n");
        }
        place(stateFile, target);

        HidLink& link = HidLink::Instance();
        sHidReport r;
        DeviceHandle h = InvalidHandle;
        std::optional<std::int32_t> value;
        const QStringList details = LinkDetailsOf([&] {
            h = link.Open(PathOf(sim, 0));
            sim.bus.beforeRequest = [&] {
                InstrumentLock probe(PathOf(sim, 0));
                EXPECT_EQ(probe.TryAcquire(), InstrumentLock::Turn::Busy) << "the turn holds";
            };
            // A dropped reply is owed, in this program's memory alone.
            instrument.muteAtMs = sim.bus.virtualNowMs;
            instrument.muteUntilMs = sim.bus.virtualNowMs + 1;
            EXPECT_FALSE(ReadParam(h, r, parDeviceNumber));
            sim.bus.sleep(3000);
            value = ReadParam(h, r, parTLimitMax);
            sim.bus.beforeRequest = [] {};
        });
        EXPECT_EQ(value, 557);
        EXPECT_EQ(details.filter("cannot be shared").size(), 1) << details.join('\n').toStdString();
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "precious\n") << "nothing written through the name";
        link.Close(h);
    }
}

// The moments where the shared reply state decides which reply is whose. Replies come in order; one
// late reply is owed while other handles (a scan's, a window's, another program's) go on.
class SharedReplyStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instrument = &sim.bus.AddInstrument(L"1A0042", 1234, 1);
        instrument->SetParam(parTLimitMin, 111);
        instrument->SetParam(parTLimitMax, 222);
    }
    DeviceHandle Open() { return link.Open(PathOf(sim, 0)); }
    // The next request is answered `ms` late.
    void NextReplyLateBy(int ms)
    {
        instrument->lateReplyAtMs = sim.bus.virtualNowMs;
        instrument->lateByMs = ms;
    }

    SimulatedHid sim;
    HidLink& link = HidLink::Instance();
    SimInstrument* instrument = nullptr;
    sHidReport r;
};

// Copies of replies another handle read off wait on this one while a reply is owed: they are copies,
// not the owed reply, which is still to come and is not taken for ours.
TEST_F(SharedReplyStateTest, CopiesWaitingWhileAReplyIsOwed)
{
    const DeviceHandle window = Open();
    const DeviceHandle other = Open();
    EXPECT_EQ(ReadParam(other, r, parDeviceNumber), 1234); // its copy waits on the window's handle
    NextReplyLateBy(1500);
    EXPECT_FALSE(ReadParam(other, r, parTLimitMin)); // 111 comes 1.5 s after its request
    sim.bus.sleep(100);
    EXPECT_EQ(ReadParam(window, r, parTLimitMax), 222);
    EXPECT_EQ(ReadParam(other, r, parDeviceNumber), 1234);
}

// A handle opened while a reply is owed counts the replies read off before it as none of its own: the
// late reply that reaches it is the owed one.
TEST_F(SharedReplyStateTest, HandleOpenedWhileAReplyIsOwed)
{
    const DeviceHandle window = Open();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ReadParam(window, r, parDeviceNumber), 1234);
    NextReplyLateBy(1500);
    EXPECT_FALSE(ReadParam(window, r, parTLimitMin));
    sim.bus.sleep(100);
    const DeviceHandle scan = Open(); // the late reply reaches it at 1.5 s
    sim.bus.sleep(500);
    EXPECT_EQ(ReadParam(scan, r, parSeriesDigit), 1);
    EXPECT_EQ(ReadParam(scan, r, parDeviceNumber), 1234);
}

// A program that exits with a reply owed, followed at once by another: the reply still reaches the new
// one, whose first read must not take it.
TEST_F(SharedReplyStateTest, LastHandleClosedWhileAReplyIsOwed)
{
    instrument->SetParam(parTLimitMax, 557);
    const DeviceHandle leaving = Open();
    NextReplyLateBy(2500);
    EXPECT_FALSE(ReadParam(leaving, r, parTLimitMax));
    sim.bus.sleep(1000);
    link.Close(leaving);
    const DeviceHandle next = Open();
    EXPECT_EQ(ReadParam(next, r, parSeriesDigit), 1) << "the series read took the old reply";
    EXPECT_EQ(ReadParam(next, r, parDeviceNumber), 1234);
}

// A dropped reply is owed for three reply waits from its request; a reply that comes after that window
// is the reply of the request it follows.
TEST_F(SharedReplyStateTest, ReplyRightAfterTheOwedWindow)
{
    const DeviceHandle h = Open();
    const auto requestedAt = sim.bus.virtualNowMs;
    instrument->muteAtMs = requestedAt;
    instrument->muteUntilMs = requestedAt + 1;
    EXPECT_FALSE(ReadParam(h, r, parDeviceNumber));
    sim.bus.sleep(int(requestedAt + 3 * link.ReplyTimeoutMs() - 1 - sim.bus.virtualNowMs));
    const auto started = sim.bus.virtualNowMs;
    EXPECT_EQ(ReadParam(h, r, parTLimitMax), 222);
    EXPECT_EQ(sim.bus.virtualNowMs - started, SimDefaultLatencyMs);
}

pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A program killed between opening a write session and closing it: the next program to take its turn
// closes the session (command 4, never 10) before its own request. A session of a program still
// running is its own business.
TEST(AbandonedSessionTest, NextTurnClosesASessionOfAProgramThatDied)
{
    struct Case
    {
        const char* name;
        pid_t owner;
        bool closed;
    };
    for (const Case& c :
         {Case{"owner ended", EndedProcess(), true}, Case{"owner running", ::getppid(), false}}) {
        SCOPED_TRACE(c.name);
        SimulatedHid sim;
        SimInstrument& instrument = sim.bus.AddInstrument(L"1A0042", 1234, 1);
        const QByteArray path = PathOf(sim, 0);
        // The other program opened its session and recorded itself, then nothing more came from it.
        const int killed = sim.bus.Open(path.toStdString());
        sHidReport open;
        BuildWriteOpenReport(open);
        sim.bus.Write(killed, open.bytes.data(), open.bytes.size());
        sim.bus.sleep(10);
        {
            InstrumentLock lock(path);
            SharedReplies shared = lock.Read();
            shared.consumed += 1;
            shared.sessionPid = c.owner;
            lock.Write(shared);
        }
        ASSERT_TRUE(instrument.sessionOpen);

        HidLink& link = HidLink::Instance();
        const DeviceHandle h = link.Open(path);
        const std::size_t before = sim.bus.wire.size();
        sHidReport r;
        std::optional<std::int32_t> value;
        const QStringList details = LinkDetailsOf([&] { value = ReadParam(h, r, parDeviceNumber); });
        EXPECT_EQ(value, 1234);
        EXPECT_EQ(instrument.sessionOpen, !c.closed);
        std::vector<std::uint8_t> commands;
        for (std::size_t k = before; k < sim.bus.wire.size(); ++k)
            commands.push_back(sim.bus.wire[k].second[1]);
        const std::vector<std::uint8_t> expected =
            c.closed ? std::vector<std::uint8_t>{cmdWriteClose, cmdReadParam}
                     : std::vector<std::uint8_t>{cmdReadParam};
        EXPECT_EQ(commands, expected);
        EXPECT_EQ(details.filter("write session open").size(), c.closed ? 1 : 0)
            << details.join('\n').toStdString();
        EXPECT_EQ(InstrumentLock(path).Read().sessionPid, c.closed ? 0 : c.owner);
        EXPECT_TRUE(instrument.refusals.empty());
        link.Close(h);
    }
}

// Our own session is recorded while it is open, and the record goes when it is closed.
TEST(AbandonedSessionTest, SessionOwnerIsRecordedWhileTheSessionIsOpen)
{
    SimulatedHid sim;
    sim.bus.AddInstrument(L"1A0042", 1234, 1);
    const QByteArray path = PathOf(sim, 0);
    HidLink& link = HidLink::Instance();
    const DeviceHandle h = link.Open(path);
    std::vector<std::int64_t> owners;
    sim.bus.beforeRequest = [&] { owners.push_back(InstrumentLock(path).Read().sessionPid); };
    sHidReport r;
    EXPECT_TRUE(WriteSession(h, r, {{parTLimitMax, 600}, {parTLimitMin, -100}}, true));
    sim.bus.beforeRequest = [] {};
    EXPECT_EQ(owners, std::vector<std::int64_t>(5, ::getpid())) << "commands 3, 6, 6, 4 and 10";
    EXPECT_EQ(InstrumentLock(path).Read().sessionPid, 0);
    link.Close(h);
}

} // namespace
