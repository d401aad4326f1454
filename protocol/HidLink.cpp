#include "protocol/HidLink.h"
#include "protocol/HidFunctions.h"

#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <map>
#include <utility>

Q_LOGGING_CATEGORY(lcHidLink, "zef.hid")

namespace {

constexpr const char* DefaultLibraryName = "libhidapi-hidraw.so.0";
constexpr int ReportSize = 10;
constexpr int ReplySize = ReportSize - 1; // unnumbered input reports arrive without the id byte
constexpr int MaxDrainedReports = 256;    // bounds the drain against an instrument that never stops sending
// How long after its request a reply that missed its exchange may still come, in reply waits.
constexpr int OwedReplyTimeouts = 3;

struct OpenDevice
{
    hid_device* device = nullptr;
    QByteArray path;
    // Replies that other handles of the same instrument read since this one last drained: hidraw put a
    // copy of each into this handle's queue as well.
    int copiesQueued = 0;
};

// Replies an instrument still owes for exchanges that gave up waiting. A late reply reaches every handle
// of the instrument and would be taken for the reply of the next request, shifting every later value.
struct OwedReplies
{
    int count = 0;
    std::int64_t awaitedUntilMs = 0; // measured from the latest request that owes one
};

struct LinkState
{
    void* library = nullptr;
    HidFunctions functions;
    bool usable = false;
    const HidFunctions* testFunctions = nullptr;
    QByteArray libraryName = DefaultLibraryName;
    std::map<DeviceHandle, OpenDevice> devices;
    std::map<QByteArray, OwedReplies> owed; // by device path
    // Handles are never reused, so a handle kept from an earlier scan can never reach another device.
    DeviceHandle nextHandle = 1;
    int replyTimeoutMs = 1000;
    QString lastError;
    std::function<std::int64_t()> tickMs; // empty: the steady clock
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
    s.owed.clear();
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

DeviceHandle HidLink::Open(const QByteArray& path)
{
    LinkState& s = State();
    if (!s.usable)
        return InvalidHandle;
    hid_device* device = s.functions.openPath(path.constData());
    if (!device) {
        Fail(s, QStringLiteral("прибор не открывается"),
             QStringLiteral("cannot open %1: %2").arg(QString::fromLocal8Bit(path), HidErrorText(nullptr)));
        return InvalidHandle;
    }
    const DeviceHandle handle = s.nextHandle++;
    s.devices.emplace(handle, OpenDevice{device, path, 0});
    return handle;
}

void HidLink::Close(DeviceHandle handle)
{
    LinkState& s = State();
    const auto it = s.devices.find(handle);
    if (it == s.devices.end())
        return;
    s.functions.close(it->second.device);
    s.devices.erase(it);
}

bool HidLink::IsOpen(DeviceHandle handle) const
{
    return State().devices.count(handle) != 0;
}

namespace {

// Every open handle of the instrument got a copy of a reply that one of them read.
void CountCopies(LinkState& s, DeviceHandle reader, const QByteArray& path)
{
    for (auto& [handle, open] : s.devices)
        if (handle != reader && open.path == path)
            ++open.copiesQueued;
}

// Empties the handle's queue before a request: copies of replies meant for other handles, and replies
// the instrument owed for exchanges that gave up. An owed reply not yet arrived is waited for until its
// own bound, but only within this exchange's wait (`waitEndMs`): a silent instrument costs each exchange
// one reply wait, never one plus the wait of the exchange before. False when the device fails.
bool DrainBeforeWrite(LinkState& s, DeviceHandle handle, OpenDevice& open, std::int64_t waitEndMs)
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
    const int copies = std::exchange(open.copiesQueued, 0);
    const auto owedIt = s.owed.find(open.path);
    if (owedIt == s.owed.end())
        return true;
    OwedReplies& owed = owedIt->second;
    owed.count -= std::max(0, drained - copies);
    while (owed.count > 0) {
        const std::int64_t left = std::min(owed.awaitedUntilMs, waitEndMs) - NowMs(s);
        if (left <= 0)
            break;
        const int late = s.functions.readTimeout(open.device, scratch, sizeof scratch, int(left));
        if (late < 0)
            return Fail(s, ReadFailed(), QStringLiteral("read failed: ") + HidErrorText(open.device));
        if (late == 0)
            break;
        --owed.count;
        CountCopies(s, handle, open.path);
    }
    // Past its bound the instrument has dropped the request: nothing more will come. Within it the
    // request still goes out (the closing command of a write session must reach the instrument), and
    // the replies still owed are counted against the requests that owe them.
    if (owed.count <= 0 || NowMs(s) >= owed.awaitedUntilMs)
        s.owed.erase(owedIt);
    return true;
}

} // namespace

bool HidLink::Exchange(DeviceHandle handle, sHidReport& report)
{
    LinkState& s = State();
    const auto it = s.usable ? s.devices.find(handle) : s.devices.end();
    if (it == s.devices.end())
        return Fail(s, QStringLiteral("прибор не подключён"),
                    QStringLiteral("handle %1 is not open").arg(handle));
    OpenDevice& open = it->second;
    hid_device* device = open.device;
    const std::int64_t waitEndMs = NowMs(s) + s.replyTimeoutMs;
    if (!DrainBeforeWrite(s, handle, open, waitEndMs))
        return false;

    unsigned char request[ReportSize];
    std::copy(report.bytes.begin(), report.bytes.end(), request);
    request[0] = 0;
    const int written = s.functions.write(device, request, ReportSize);
    if (written != ReportSize)
        return Fail(s, QStringLiteral("запрос не передан прибору"),
                    written < 0
                        ? QStringLiteral("write failed: ") + HidErrorText(device)
                        : QStringLiteral("write failed: %1 of %2 bytes").arg(written).arg(ReportSize));
    const std::int64_t writtenAtMs = NowMs(s);

    unsigned char reply[ReplySize];
    const int received = s.functions.readTimeout(device, reply, ReplySize,
                                                 int(std::max<std::int64_t>(0, waitEndMs - writtenAtMs)));
    if (received == 0) {
        OwedReplies& owed = s.owed[open.path];
        ++owed.count;
        owed.awaitedUntilMs = writtenAtMs + std::int64_t(OwedReplyTimeouts) * s.replyTimeoutMs;
        return Fail(s, QStringLiteral("ответ не получен за %1 мс").arg(s.replyTimeoutMs),
                    QStringLiteral("no reply within %1 ms from %2")
                        .arg(s.replyTimeoutMs)
                        .arg(QString::fromLocal8Bit(open.path)));
    }
    if (received < 0)
        return Fail(s, ReadFailed(), QStringLiteral("read failed: ") + HidErrorText(device));
    CountCopies(s, handle, open.path);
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

QString HidLink::LastError() const
{
    return State().lastError;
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

bool WriteSession(DeviceHandle h, sHidReport& r, const ParamWrites& params, bool applyNetwork)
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
