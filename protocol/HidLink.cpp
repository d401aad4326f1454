#include "protocol/HidLink.h"
#include "protocol/HidFunctions.h"

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <map>
#include <utility>

namespace {

constexpr const char* DefaultLibraryName = "libhidapi-hidraw.so.0";
constexpr int ReportSize = 10;
constexpr int ReplySize = ReportSize - 1; // unnumbered input reports arrive without the id byte
constexpr int MaxDrainedReports = 256;    // bounds the drain against an instrument that never stops sending
// How long after an exchange gave up its reply is still awaited, in reply timeouts.
constexpr int LateReplyTimeouts = 2;

using SteadyClock = std::chrono::steady_clock;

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
    SteadyClock::time_point awaitedUntil;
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
};

LinkState& State()
{
    static LinkState state;
    return state;
}

QString HidErrorText(hid_device* device)
{
    const wchar_t* text = State().functions.error ? State().functions.error(device) : nullptr;
    return text ? QString::fromWCharArray(text) : QStringLiteral("unknown error");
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
            s.lastError =
                reason ? QString::fromLocal8Bit(reason) : QStringLiteral("cannot load ") + s.libraryName;
            return BindResult::LibraryMissing;
        }
        s.functions = LookUpFunctions(s.library);
    }
    if (!s.functions.Complete()) {
        s.lastError = QStringLiteral("a hidapi function is missing");
        UnloadLibrary(s);
        return BindResult::EntryPointMissing;
    }
    if (s.functions.init() != 0) {
        s.lastError = QStringLiteral("hid_init failed");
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
        s.lastError =
            QStringLiteral("cannot open %1: %2").arg(QString::fromLocal8Bit(path), HidErrorText(nullptr));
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
// the instrument owed for exchanges that gave up. An owed reply not yet arrived is waited for, up to its
// bound. False when the device fails.
bool DrainBeforeWrite(LinkState& s, DeviceHandle handle, OpenDevice& open)
{
    unsigned char scratch[64];
    int drained = 0;
    for (; drained < MaxDrainedReports; ++drained) {
        const int pending = s.functions.readTimeout(open.device, scratch, sizeof scratch, 0);
        if (pending == 0)
            break;
        if (pending < 0) {
            s.lastError = QStringLiteral("read failed: ") + HidErrorText(open.device);
            return false;
        }
    }
    const int copies = std::exchange(open.copiesQueued, 0);
    const auto owedIt = s.owed.find(open.path);
    if (owedIt == s.owed.end())
        return true;
    OwedReplies& owed = owedIt->second;
    owed.count -= std::max(0, drained - copies);
    while (owed.count > 0) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(owed.awaitedUntil - SteadyClock::now());
        if (left.count() <= 0)
            break; // the instrument dropped the request: nothing more will come
        const int late = s.functions.readTimeout(open.device, scratch, sizeof scratch, int(left.count()));
        if (late < 0) {
            s.lastError = QStringLiteral("read failed: ") + HidErrorText(open.device);
            return false;
        }
        if (late == 0)
            break;
        --owed.count;
        CountCopies(s, handle, open.path);
    }
    s.owed.erase(owedIt);
    return true;
}

} // namespace

bool HidLink::Exchange(DeviceHandle handle, sHidReport& report)
{
    LinkState& s = State();
    const auto it = s.usable ? s.devices.find(handle) : s.devices.end();
    if (it == s.devices.end()) {
        s.lastError = QStringLiteral("handle %1 is not open").arg(handle);
        return false;
    }
    OpenDevice& open = it->second;
    hid_device* device = open.device;
    if (!DrainBeforeWrite(s, handle, open))
        return false;

    unsigned char request[ReportSize];
    std::copy(report.bytes.begin(), report.bytes.end(), request);
    request[0] = 0;
    const int written = s.functions.write(device, request, ReportSize);
    if (written != ReportSize) {
        s.lastError = written < 0
                          ? QStringLiteral("write failed: ") + HidErrorText(device)
                          : QStringLiteral("write failed: %1 of %2 bytes").arg(written).arg(ReportSize);
        return false;
    }

    unsigned char reply[ReplySize];
    const int received = s.functions.readTimeout(device, reply, ReplySize, s.replyTimeoutMs);
    if (received == 0) {
        s.lastError = QStringLiteral("no reply within %1 ms").arg(s.replyTimeoutMs);
        OwedReplies& owed = s.owed[open.path];
        ++owed.count;
        owed.awaitedUntil =
            SteadyClock::now() + std::chrono::milliseconds(LateReplyTimeouts * s.replyTimeoutMs);
        return false;
    }
    if (received < 0) {
        s.lastError = QStringLiteral("read failed: ") + HidErrorText(device);
        return false;
    }
    CountCopies(s, handle, open.path);
    if (received != ReplySize) {
        s.lastError = QStringLiteral("reply of %1 bytes, expected %2: %3")
                          .arg(received)
                          .arg(ReplySize)
                          .arg(HexBytes(reply, received));
        return false;
    }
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
    switch (result) {
    case HidLink::BindResult::Ok:
        return {};
    case HidLink::BindResult::LibraryMissing:
        return {QStringLiteral("Failed to load hid.dll"),
                QStringLiteral("Couldn't find one or more HID entry points")};
    case HidLink::BindResult::EntryPointMissing:
        return {QStringLiteral("Couldn't find one or more HID entry points")};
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
