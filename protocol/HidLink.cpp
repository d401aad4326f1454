#include "protocol/HidLink.h"
#include "protocol/HidFunctions.h"
#include "protocol/InstrumentLock.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>

Q_LOGGING_CATEGORY(lcHidLink, "zef.hid")

namespace {

constexpr const char* DefaultLibraryName = "libhidapi-hidraw.so.0";
constexpr int ReportSize = 10;
constexpr int ReplySize = ReportSize - 1; // unnumbered input reports arrive without the id byte
constexpr int MaxDrainedReports = 256;    // bounds the drain against an instrument that never stops sending
// How long after its request a reply that missed its exchange may still come, in reply waits.
constexpr int OwedReplyTimeouts = 3;
// Within a shared wait for turns that a busy instrument has used up, what each further turn may still
// wait: another program's exchange, or its write session, holds the instrument this long at most.
constexpr int TurnGraceMs = 50;

struct OpenDevice
{
    hid_device* device = nullptr;
    QByteArray path;
    // SharedReplies::consumed when this handle was last emptied: every reply read off since then by
    // another handle, of this program or another, waits here as a copy.
    std::uint64_t seen = 0;
};

// This program's hold of an instrument's lock; exchanges inside a write session share the session's.
struct Turn
{
    std::unique_ptr<InstrumentLock> lock;
    int depth = 0;
};

struct LinkState
{
    void* library = nullptr;
    HidFunctions functions;
    bool usable = false;
    const HidFunctions* testFunctions = nullptr;
    QByteArray libraryName = DefaultLibraryName;
    std::map<DeviceHandle, OpenDevice> devices;
    std::map<QByteArray, Turn> turns; // by device path
    // Handles are never reused, so a handle kept from an earlier scan can never reach another device.
    DeviceHandle nextHandle = 1;
    int replyTimeoutMs = 1000;
    QString lastError;
    bool lastFailedBusy = false;
    // While a shared wait lives: the time up to which its turns may wait for a busy instrument.
    std::optional<std::int64_t> sharedTurnWaitEndMs;
    // Instruments with which no turn can be had: each is told once, in Russian.
    QSet<QByteArray> uncoordinatedPaths;
    QStringList notices;
    std::function<std::int64_t()> tickMs; // empty: the steady clock
    std::function<void(int)> sleepMs;     // empty: the thread sleeps
};

LinkState& State()
{
    static LinkState state;
    return state;
}

std::int64_t NowMs(const LinkState& s)
{
    if (s.tickMs)
        return s.tickMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepMs(const LinkState& s, int milliseconds)
{
    if (s.sleepMs)
        s.sleepMs(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

QString HidErrorText(hid_device* device)
{
    const wchar_t* text = State().functions.error ? State().functions.error(device) : nullptr;
    return text ? QString::fromWCharArray(text) : QStringLiteral("unknown error");
}

// The user reads `why`; what only a developer can use (hidapi's text, paths, bytes) goes to the
// standard error output.
bool Fail(LinkState& s, const QString& why, const QString& detail)
{
    s.lastError = why;
    s.lastFailedBusy = false;
    qCWarning(lcHidLink).noquote() << detail;
    return false;
}

QString ReadFailed()
{
    return QStringLiteral("связь с прибором прервана");
}

QString HexBytes(const unsigned char* bytes, int count)
{
    return QByteArray(reinterpret_cast<const char*>(bytes), count).toHex(' ');
}

HidFunctions LookUpFunctions(void* library)
{
    auto find = [library](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
    };
    HidFunctions f;
    find(f.init, "hid_init");
    find(f.exit, "hid_exit");
    find(f.enumerate, "hid_enumerate");
    find(f.freeEnumeration, "hid_free_enumeration");
    find(f.openPath, "hid_open_path");
    find(f.write, "hid_write");
    find(f.readTimeout, "hid_read_timeout");
    find(f.close, "hid_close");
    find(f.error, "hid_error");
    return f;
}

void UnloadLibrary(LinkState& s)
{
    if (s.library)
        dlclose(s.library);
    s.library = nullptr;
    s.functions = HidFunctions{};
}

} // namespace

HidLink& HidLink::Instance()
{
    static HidLink link;
    return link;
}

HidLink::BindResult HidLink::Bind()
{
    Release();
    LinkState& s = State();
    if (s.testFunctions) {
        s.functions = *s.testFunctions;
    } else {
        s.library = dlopen(s.libraryName.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!s.library) {
            const char* reason = dlerror();
            Fail(s, QStringLiteral("не удалось загрузить библиотеку HID"),
                 reason ? QString::fromLocal8Bit(reason) : QStringLiteral("cannot load ") + s.libraryName);
            return BindResult::LibraryMissing;
        }
        s.functions = LookUpFunctions(s.library);
    }
    if (!s.functions.Complete()) {
        Fail(s, QStringLiteral("в библиотеке HID нет нужных функций"),
             QStringLiteral("a hidapi function is missing"));
        UnloadLibrary(s);
        return BindResult::EntryPointMissing;
    }
    if (s.functions.init() != 0) {
        Fail(s, QStringLiteral("не удалось загрузить библиотеку HID"), QStringLiteral("hid_init failed"));
        UnloadLibrary(s);
        return BindResult::LibraryMissing;
    }
    s.usable = true;
    return BindResult::Ok;
}

void HidLink::Release()
{
    LinkState& s = State();
    if (!s.usable)
        return;
    for (auto& [handle, open] : s.devices)
        s.functions.close(open.device);
    s.devices.clear();
    s.turns.clear();
    s.functions.exit();
    s.usable = false;
    UnloadLibrary(s);
}

bool HidLink::Usable() const
{
    return State().usable;
}

std::optional<std::vector<HidInterfaceInfo>> HidLink::Enumerate()
{
    LinkState& s = State();
    if (!s.usable)
        return std::nullopt;
    hid_device_info* list = s.functions.enumerate(0, 0);
    std::vector<HidInterfaceInfo> interfaces;
    for (const hid_device_info* d = list; d; d = d->next) {
        HidInterfaceInfo info;
        info.path = QByteArray(d->path ? d->path : "");
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        if (d->serial_number)
            info.serial = QString::fromWCharArray(d->serial_number);
        interfaces.push_back(std::move(info));
    }
    if (list)
        s.functions.freeEnumeration(list);
    return interfaces;
}

namespace {

// How long a turn may wait for a busy instrument: one reply wait, and within a shared wait no longer
// than it lasts, apart from a short grace for an instrument that is merely in another's exchange.
std::int64_t TurnGiveUpMs(const LinkState& s, std::int64_t nowMs)
{
    const std::int64_t ownMs = nowMs + s.replyTimeoutMs;
    if (!s.sharedTurnWaitEndMs)
        return ownMs;
    return std::min(ownMs, std::max(*s.sharedTurnWaitEndMs, nowMs + std::min(TurnGraceMs, s.replyTimeoutMs)));
}

void NoteUncoordinated(LinkState& s, const QByteArray& path)
{
    if (s.uncoordinatedPaths.contains(path))
        return;
    s.uncoordinatedPaths.insert(path);
    s.notices << QStringLiteral("Прибор на порту %1: не удалось занять файл устройства, другие программы "
                                "могут мешать обмену с прибором")
                     .arg(QFileInfo(QString::fromLocal8Bit(path)).fileName());
}

// Takes this program's turn with the instrument at `path`, waiting a bounded time for another
// program's turn to end; nested takes share the outer one. False when the instrument stayed busy.
bool TakeTurn(LinkState& s, const QByteArray& path)
{
    Turn& turn = s.turns[path];
    if (!turn.lock)
        turn.lock = std::make_unique<InstrumentLock>(path);
    if (turn.depth > 0) {
        ++turn.depth;
        return true;
    }
    const std::int64_t startedMs = NowMs(s);
    const std::int64_t giveUpAtMs = TurnGiveUpMs(s, startedMs);
    InstrumentLock& lock = *turn.lock;
    for (;;) {
        if (lock.TryEnterGate()) {
            const InstrumentLock::Turn outcome = lock.TryAcquire();
            if (outcome == InstrumentLock::Turn::Uncoordinated)
                NoteUncoordinated(s, path);
            if (outcome != InstrumentLock::Turn::Busy)
                break;
        }
        if (NowMs(s) >= giveUpAtMs) {
            lock.LeaveGate();
            Fail(s, QStringLiteral("прибор занят другой программой"),
                 QStringLiteral("%1 stayed locked by another program for %2 ms")
                     .arg(QString::fromLocal8Bit(path))
                     .arg(NowMs(s) - startedMs));
            s.lastFailedBusy = true;
            return false;
        }
        SleepMs(s, 1);
    }
    lock.LeaveGate();
    turn.depth = 1;
    return true;
}

// Once this program has no handle on an instrument, its hold of the device node goes too: a node
// given to another instrument later is another node.
void ForgetUnusedTurn(LinkState& s, const QByteArray& path)
{
    const auto it = s.turns.find(path);
    const bool used = std::any_of(s.devices.begin(), s.devices.end(),
                                  [&](const auto& open) { return open.second.path == path; });
    if (it != s.turns.end() && it->second.depth == 0 && !used)
        s.turns.erase(it);
}

void EndTurn(LinkState& s, const QByteArray& path)
{
    const auto it = s.turns.find(path);
    if (it == s.turns.end() || it->second.depth == 0)
        return;
    if (--it->second.depth == 0) {
        it->second.lock->Release();
        // A program waiting for its turn gets it now, before this one can take the next.
        if (s.sleepMs)
            s.sleepMs(0);
        else
            std::this_thread::yield();
    }
}

// The lock's content for the length of a turn: read when it starts, written back when it ends.
class TurnScope
{
public:
    TurnScope(LinkState& s, const QByteArray& path) : s(s), path(path), held(TakeTurn(s, path))
    {
        if (held)
            replies = s.turns[path].lock->Read();
    }
    ~TurnScope()
    {
        if (!held)
            return;
        s.turns[path].lock->Write(replies);
        EndTurn(s, path);
    }
    TurnScope(const TurnScope&) = delete;
    TurnScope& operator=(const TurnScope&) = delete;

    LinkState& s;
    QByteArray path;
    bool held;
    SharedReplies replies;
};

} // namespace

DeviceHandle HidLink::Open(const QByteArray& path)
{
    LinkState& s = State();
    if (!s.usable)
        return InvalidHandle;
    DeviceHandle handle = InvalidHandle;
    {
        // Inside the turn, so that no reply read off elsewhere falls between the open and the count of
        // copies this handle starts from.
        TurnScope turn(s, path);
        hid_device* device = turn.held ? s.functions.openPath(path.constData()) : nullptr;
        if (device) {
            handle = s.nextHandle++;
            s.devices.emplace(handle, OpenDevice{device, path, turn.replies.consumed});
        } else if (turn.held) {
            Fail(s, QStringLiteral("прибор не открывается"),
                 QStringLiteral("cannot open %1: %2")
                     .arg(QString::fromLocal8Bit(path), HidErrorText(nullptr)));
        }
    }
    ForgetUnusedTurn(s, path);
    return handle;
}

void HidLink::Close(DeviceHandle handle)
{
    LinkState& s = State();
    const auto it = s.devices.find(handle);
    if (it == s.devices.end())
        return;
    const QByteArray path = it->second.path;
    s.functions.close(it->second.device);
    s.devices.erase(it);
    // What the instrument owes stays owed: it still sends it to every handle open elsewhere, and only
    // the owed window forgets it.
    ForgetUnusedTurn(s, path);
}

bool HidLink::IsOpen(DeviceHandle handle) const
{
    return State().devices.count(handle) != 0;
}

bool HidLink::BeginTurn(DeviceHandle handle)
{
    LinkState& s = State();
    const auto it = s.devices.find(handle);
    return it != s.devices.end() && TakeTurn(s, it->second.path);
}

void HidLink::EndTurn(DeviceHandle handle)
{
    LinkState& s = State();
    const auto it = s.devices.find(handle);
    if (it != s.devices.end())
        ::EndTurn(s, it->second.path);
}

namespace {

// Owed replies whose window has passed will not come: the instrument dropped those requests. A window
// further ahead than any request can open was written on another clock (a restart) and means nothing.
int OwedAt(const LinkState& s, const SharedReplies& replies, std::int64_t nowMs)
{
    const std::int64_t window = std::int64_t(OwedReplyTimeouts) * s.replyTimeoutMs;
    if (replies.owed <= 0 || nowMs >= replies.owedUntilMs || replies.owedUntilMs > nowMs + window)
        return 0;
    return replies.owed;
}

// Empties the handle's queue before a request: copies of replies that other handles read off, and late
// replies, counted against those owed. False when the device fails.
bool DrainBeforeWrite(LinkState& s, OpenDevice& open, SharedReplies& replies)
{
    unsigned char scratch[64];
    int drained = 0;
    for (; drained < MaxDrainedReports; ++drained) {
        const int pending = s.functions.readTimeout(open.device, scratch, sizeof scratch, 0);
        if (pending == 0)
            break;
        if (pending < 0)
            return Fail(s, ReadFailed(), QStringLiteral("read failed: ") + HidErrorText(open.device));
    }
    const std::uint64_t copies = replies.consumed - std::min(replies.consumed, open.seen);
    const int late = drained - int(std::min<std::uint64_t>(copies, std::uint64_t(drained)));
    replies.owed = std::max(0, OwedAt(s, replies, NowMs(s)) - late);
    replies.consumed += std::uint64_t(late);
    open.seen = replies.consumed;
    return true;
}

enum class ReplyWait { Ours, TimedOut, Failed };

// Reads replies after a request until its own. The instrument answers in order, so the replies it
// still owes come first: each reply that comes while one is owed settles it and restarts this
// exchange's wait, as the instrument turns to our request only then. Owed replies whose window passes
// are given up, and the next reply is ours.
ReplyWait AwaitOwnReply(LinkState& s, SharedReplies& replies, hid_device* device, std::int64_t writtenAtMs,
                        unsigned char* reply, int& received)
{
    std::int64_t deadlineMs = writtenAtMs + s.replyTimeoutMs;
    std::int64_t nowMs = NowMs(s);
    bool anyReply = false;
    for (;;) {
        const int older = OwedAt(s, replies, nowMs);
        if (nowMs >= deadlineMs) {
            if (!anyReply) {
                // Nothing came: ours is owed as well, and every owed reply's window runs from this request.
                replies.owedUntilMs = writtenAtMs + std::int64_t(OwedReplyTimeouts) * s.replyTimeoutMs;
            }
            // Otherwise an owed reply was dropped and ours came, or ours is late as well: the window
            // stays, so an instrument that dropped one request is back once that window has passed,
            // and a run of such failures cannot push it on.
            replies.owed = older + 1;
            return ReplyWait::TimedOut;
        }
        const std::int64_t waitUntilMs = older > 0 ? std::min(deadlineMs, replies.owedUntilMs) : deadlineMs;
        unsigned char next[ReplySize];
        const int got = s.functions.readTimeout(device, next, ReplySize, int(waitUntilMs - nowMs));
        if (got < 0)
            return ReplyWait::Failed;
        if (got == 0) {
            // A read that gives nothing has waited its time, whatever the clock says.
            nowMs = std::max(NowMs(s), waitUntilMs);
            continue;
        }
        anyReply = true;
        ++replies.consumed;
        nowMs = NowMs(s);
        if (older == 0) {
            received = got;
            std::copy(next, next + got, reply);
            replies.owed = 0;
            return ReplyWait::Ours;
        }
        replies.owed = older - 1;
        deadlineMs = std::max(deadlineMs, nowMs + s.replyTimeoutMs);
    }
}

bool RequestAndReply(LinkState& s, OpenDevice& open, sHidReport& report, SharedReplies& replies)
{
    if (!DrainBeforeWrite(s, open, replies))
        return false;
    hid_device* device = open.device;
    unsigned char request[ReportSize];
    std::copy(report.bytes.begin(), report.bytes.end(), request);
    request[0] = 0;
    const int written = s.functions.write(device, request, ReportSize);
    if (written != ReportSize)
        return Fail(s, QStringLiteral("запрос не передан прибору"),
                    written < 0
                        ? QStringLiteral("write failed: ") + HidErrorText(device)
                        : QStringLiteral("write failed: %1 of %2 bytes").arg(written).arg(ReportSize));

    unsigned char reply[ReplySize];
    int received = 0;
    const ReplyWait wait = AwaitOwnReply(s, replies, device, NowMs(s), reply, received);
    open.seen = replies.consumed;
    if (wait == ReplyWait::TimedOut)
        return Fail(s, QStringLiteral("ответ не получен за %1 мс").arg(s.replyTimeoutMs),
                    QStringLiteral("no reply within %1 ms from %2")
                        .arg(s.replyTimeoutMs)
                        .arg(QString::fromLocal8Bit(open.path)));
    if (wait == ReplyWait::Failed)
        return Fail(s, ReadFailed(), QStringLiteral("read failed: ") + HidErrorText(device));
    if (received != ReplySize)
        return Fail(s, QStringLiteral("ответ неполный: %1 из %2 байт").arg(received).arg(ReplySize),
                    QStringLiteral("reply of %1 bytes, expected %2: %3")
                        .arg(received)
                        .arg(ReplySize)
                        .arg(HexBytes(reply, received)));
    report.bytes[0] = 0;
    std::copy(reply, reply + ReplySize, report.bytes.begin() + 1);
    return true;
}

bool ProcessGone(std::int64_t pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A program that died between opening a write session and closing it left the instrument taking
// parameter writes from anyone: the next turn closes it (never applies it) before its own request.
void CloseAbandonedSession(LinkState& s, OpenDevice& open, SharedReplies& replies)
{
    if (replies.sessionPid == 0 || replies.sessionPid == ::getpid() || !ProcessGone(replies.sessionPid))
        return;
    qCWarning(lcHidLink).noquote() << QStringLiteral(
                                          "process %1 ended with a write session open at %2: closing it")
                                          .arg(replies.sessionPid)
                                          .arg(QString::fromLocal8Bit(open.path));
    replies.sessionPid = 0;
    sHidReport closing;
    BuildWriteCloseReport(closing);
    RequestAndReply(s, open, closing, replies);
}

bool ExchangeInTurn(LinkState& s, OpenDevice& open, sHidReport& report, SharedReplies& replies)
{
    CloseAbandonedSession(s, open, replies);
    return RequestAndReply(s, open, report, replies);
}

} // namespace

bool HidLink::Exchange(DeviceHandle handle, sHidReport& report)
{
    LinkState& s = State();
    const auto it = s.usable ? s.devices.find(handle) : s.devices.end();
    if (it == s.devices.end())
        return Fail(s, QStringLiteral("прибор не подключён"),
                    QStringLiteral("handle %1 is not open").arg(handle));
    TurnScope turn(s, it->second.path);
    return turn.held && ExchangeInTurn(s, it->second, report, turn.replies);
}

QString HidLink::LastError() const
{
    return State().lastError;
}

bool HidLink::LastFailedBusy() const
{
    return State().lastFailedBusy;
}

QStringList HidLink::TakeNotices()
{
    return std::exchange(State().notices, {});
}

HidLink::SharedTurnWait::SharedTurnWait()
{
    LinkState& s = State();
    if (!s.sharedTurnWaitEndMs)
        s.sharedTurnWaitEndMs = NowMs(s) + s.replyTimeoutMs;
    else
        nested = true;
}

HidLink::SharedTurnWait::~SharedTurnWait()
{
    if (!nested)
        State().sharedTurnWaitEndMs.reset();
}

void HidLink::SetReplyTimeoutMs(int milliseconds)
{
    State().replyTimeoutMs = std::max(0, milliseconds);
}

int HidLink::ReplyTimeoutMs() const
{
    return State().replyTimeoutMs;
}

void HidLink::SetTickSourceForTest(std::function<std::int64_t()> tickMs)
{
    State().tickMs = std::move(tickMs);
}

void HidLink::SetSleeperForTest(std::function<void(int)> sleepMs)
{
    State().sleepMs = std::move(sleepMs);
}

void HidLink::SetFunctionsForTest(const HidFunctions* functions)
{
    State().testFunctions = functions;
}

void HidLink::SetLibraryNameForTest(const QByteArray& fileName)
{
    State().libraryName = fileName.isEmpty() ? QByteArray(DefaultLibraryName) : fileName;
}

QStringList BindFailureMessages(HidLink::BindResult result)
{
    const QString entryPointsMissing = QStringLiteral("Не найдены одна или несколько функций библиотеки HID");
    switch (result) {
    case HidLink::BindResult::Ok:
        return {};
    case HidLink::BindResult::LibraryMissing:
        return {
            QStringLiteral("Не удалось загрузить библиотеку HID (%1)").arg(QLatin1String(DefaultLibraryName)),
            entryPointsMissing};
    case HidLink::BindResult::EntryPointMissing:
        return {entryPointsMissing};
    }
    return {};
}

std::optional<std::int32_t> ReadParam(DeviceHandle h, sHidReport& r, std::uint16_t number)
{
    BuildReadParamReport(r, number);
    if (!HidLink::Instance().Exchange(h, r))
        return std::nullopt;
    return r.Value();
}

std::optional<std::int32_t> ReadChannel(DeviceHandle h, sHidReport& r, std::uint8_t channel)
{
    BuildMeasureReport(r, channel);
    if (!HidLink::Instance().Exchange(h, r))
        return std::nullopt;
    return r.Value();
}

namespace {

// Written before the session opens and cleared once it is closed, so that the programs after a
// process that dies in between know the session is left open, and by whom.
void RecordSessionOwner(DeviceHandle h, bool open)
{
    LinkState& s = State();
    const auto it = s.devices.find(h);
    if (it == s.devices.end())
        return;
    InstrumentLock& lock = *s.turns.at(it->second.path).lock;
    SharedReplies replies = lock.Read();
    replies.sessionPid = open ? ::getpid() : 0;
    lock.Write(replies);
}

bool WriteSessionInTurn(DeviceHandle h, sHidReport& r, const ParamWrites& params, bool applyNetwork)
{
    HidLink& link = HidLink::Instance();
    BuildWriteOpenReport(r);
    bool ok = link.Exchange(h, r);
    for (std::size_t i = 0; ok && i < params.size(); ++i) {
        BuildWriteParamReport(r, params[i].first, params[i].second);
        ok = link.Exchange(h, r);
    }
    if (!ok) {
        // The instrument may have opened the session before the failure; an open session would accept
        // stray writes, so try to close it. The failure stays the result.
        const QString failure = link.LastError();
        sHidReport closing = r;
        BuildWriteCloseReport(closing);
        link.Exchange(h, closing);
        State().lastError = failure;
        return false;
    }
    BuildWriteCloseReport(r);
    if (!link.Exchange(h, r))
        return false;
    if (applyNetwork) {
        BuildApplyNetworkReport(r);
        return link.Exchange(h, r);
    }
    return true;
}

} // namespace

bool WriteSession(DeviceHandle h, sHidReport& r, const ParamWrites& params, bool applyNetwork)
{
    // One turn for the whole session: another program's request inside it would meet an instrument
    // that takes parameter writes.
    HidLink& link = HidLink::Instance();
    if (!link.BeginTurn(h))
        return false;
    RecordSessionOwner(h, true);
    const bool ok = WriteSessionInTurn(h, r, params, applyNetwork);
    RecordSessionOwner(h, false);
    link.EndTurn(h);
    return ok;
}
