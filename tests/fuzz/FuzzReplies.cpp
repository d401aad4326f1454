// The link and the scan over an instrument that answers anything: short, long, late or failed reads,
// failed writes and opens, odd serial numbers. An exchange that succeeds holds exactly the reply;
// one that fails leaves the request as it was; a scan lists only open, identified instruments; and
// every handle opened is closed once. Then what the values of the replies become: live readings with
// their table cells and log line, and alarm levels as the chart draws them and the logger page shows
// them.
//
// Input: the interfaces the enumeration reports, then, one value at a time, how the instrument
// answers each call the link makes, then exchanges and channel values to try.
#include "FuzzSupport.h"

#include "monitor/device/Measurement.h"
#include "monitor/device/ParameterFields.h"
#include "platform/FormatSettings.h"
#include "protocol/DeviceDiscovery.h"
#include "protocol/Encodings.h"
#include "protocol/HidFunctions.h"
#include "protocol/HidLink.h"
#include "protocol/InstrumentLock.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <set>
#include <string>

namespace {

struct Interface
{
    std::string path;
    unsigned short vendor = 0;
    unsigned short product = 0;
    bool hasSerial = false;
    std::wstring serial;
};

// The fake hidapi below answers from these; function pointers carry no state of their own.
struct Instrument
{
    FuzzedDataProvider* in = nullptr;
    std::vector<Interface> interfaces;
    std::set<hid_device*> open;
    std::map<std::string, int> opensOfPath;
    int calls = 0;
    bool replied = false; // a whole reply was read since the last write
    unsigned char reply[9] = {};
    unsigned char request[10] = {};
};
Instrument instrument;

hid_device* FakeDevice()
{
    // Each open is its own allocation, so that a handle closed twice or used after its close is caught.
    return reinterpret_cast<hid_device*>(new char[1]);
}

int Init()
{
    return 0;
}

int Exit()
{
    return 0;
}

hid_device_info* Enumerate(unsigned short, unsigned short)
{
    ++instrument.calls;
    hid_device_info* list = nullptr;
    for (auto it = instrument.interfaces.rbegin(); it != instrument.interfaces.rend(); ++it) {
        auto* info = new hid_device_info{};
        info->path = strdup(it->path.c_str());
        info->vendor_id = it->vendor;
        info->product_id = it->product;
        info->serial_number = it->hasSerial ? wcsdup(it->serial.c_str()) : nullptr;
        info->next = list;
        list = info;
    }
    return list;
}

void FreeEnumeration(hid_device_info* list)
{
    while (list) {
        hid_device_info* next = list->next;
        free(list->path);
        free(list->serial_number);
        delete list;
        list = next;
    }
}

hid_device* OpenPath(const char* path)
{
    ++instrument.calls;
    ++instrument.opensOfPath[path];
    if (!instrument.in->ConsumeBool())
        return nullptr;
    hid_device* device = FakeDevice();
    instrument.open.insert(device);
    return device;
}

void Close(hid_device* device)
{
    Require(instrument.open.erase(device) == 1, "only open handles are closed");
    delete[] reinterpret_cast<char*>(device);
}

int Write(hid_device* device, const unsigned char* data, size_t length)
{
    ++instrument.calls;
    Require(instrument.open.count(device) == 1, "writes go to open handles");
    Require(length == 10 && data[0] == 0, "a request is 10 bytes with report id 0");
    std::copy(data, data + length, instrument.request);
    instrument.replied = false;
    switch (instrument.in->ConsumeIntegralInRange(0, 7)) {
    case 0:
        return -1;
    case 1:
        return int(instrument.in->ConsumeIntegralInRange<size_t>(0, length - 1));
    default:
        return int(length);
    }
}

int ReadTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    ++instrument.calls;
    Require(instrument.open.count(device) == 1, "reads come from open handles");
    Require(milliseconds >= 0, "every wait for a reply is bounded");
    FuzzedDataProvider& in = *instrument.in;
    // Mostly nothing waits before a request; mostly a whole reply comes after one.
    const int choice = in.ConsumeIntegralInRange(0, 7);
    if (choice == 0)
        return -1;
    if (choice == 1 || (milliseconds == 0 && choice < 6))
        return 0;
    const size_t count =
        choice == 2 ? in.ConsumeIntegralInRange<size_t>(1, length) : std::min<size_t>(9, length);
    for (size_t i = 0; i < count; ++i)
        data[i] = in.ConsumeIntegral<unsigned char>();
    if (count == 9) {
        std::copy(data, data + 9, instrument.reply);
        instrument.replied = true;
    }
    return int(count);
}

const wchar_t* Error(hid_device*)
{
    return L"fuzzed failure";
}

const HidFunctions fake{Init, Exit, Enumerate, FreeEnumeration, OpenPath, Write, ReadTimeout, Close, Error};

Interface MakeInterface(FuzzedDataProvider& in, const std::string& folder, int index)
{
    Interface i;
    i.path = folder + "/hidraw" + std::to_string(index);
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        i.vendor = ZefVendorId;
        i.product = ZefProductIds[0];
        break;
    case 1:
        i.vendor = ZefVendorId;
        i.product = ZefProductIds[1];
        break;
    case 2:
        // The same path twice: two interfaces of one instrument.
        i.path = folder + "/hidraw0";
        i.vendor = ZefVendorId;
        i.product = ZefProductIds[0];
        break;
    default:
        i.vendor = in.ConsumeIntegral<unsigned short>();
        i.product = in.ConsumeIntegral<unsigned short>();
        break;
    }
    i.hasSerial = in.ConsumeIntegralInRange(0, 7) != 0;
    for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n)
        i.serial.push_back(in.ConsumeBool()
                               ? wchar_t(in.PickValueInArray({'0', '1', '2', '9', 'A', 'F', 'a'}))
                               : wchar_t(in.ConsumeIntegralInRange<int>(1, 0x10FFFF)));
    return i;
}

void CheckScan(const ScanResult& scan, const ScanRules& rules)
{
    HidLink& link = HidLink::Instance();
    Require(scan.table.size() <= std::size_t(MaxDevices), "a scan lists at most 100 instruments");
    std::set<DeviceHandle> handles;
    for (std::size_t i = 0; i < scan.table.size(); ++i) {
        const FoundDevice& d = scan.table[i];
        Require(link.IsOpen(d.handle) && handles.insert(d.handle).second,
                "every entry owns its own open handle");
        bool isNumber = false;
        const qlonglong number = d.number.toLongLong(&isNumber);
        Require(isNumber && number >= INT32_MIN && number <= INT32_MAX && QString::number(number) == d.number,
                "a number is parameter 0 as signed decimal text");
        if (i > 0) {
            Require(d.Identity() != scan.table[i - 1].Identity(),
                    "an instrument met again replaces its entry");
            Require(!rules.dropLaterLargeNumbers || number < 65535,
                    "the configurator lists no later instrument with a number of 65535 or more");
        }
    }
    Require(handles.size() == instrument.open.size(), "a scan keeps open only the handles it lists");
    for (const auto& [path, opens] : instrument.opensOfPath)
        Require(opens == 1, "a scan opens each path once", QString::fromStdString(path));
}

// One exchange on a handle: on success the report holds the reply read after the request, on
// failure the request as it was, and a handle that is not open never reaches the library.
void CheckExchange(DeviceHandle handle, FuzzedDataProvider& in)
{
    HidLink& link = HidLink::Instance();
    sHidReport report;
    for (auto& b : report.bytes)
        b = in.ConsumeIntegral<std::uint8_t>();
    const sHidReport request = report;
    const int callsBefore = instrument.calls;
    const bool open = link.IsOpen(handle);
    const bool ok = link.Exchange(handle, report);
    if (!open)
        Require(!ok && instrument.calls == callsBefore, "a handle that is not open fails without a call");
    if (!ok) {
        Require(report.bytes == request.bytes, "a failed exchange leaves the request");
        Require(!link.LastError().isEmpty(), "a failed exchange says why");
        return;
    }
    Require(instrument.replied && report.bytes[0] == 0 &&
                std::equal(report.bytes.begin() + 1, report.bytes.end(), instrument.reply),
            "a successful exchange holds the reply read after its request");
    Require(std::equal(request.bytes.begin() + 1, request.bytes.end(), instrument.request + 1),
            "the request went out as it was");
}

// A reading within its channel's range is taken, anything else gives way to the channel's last good
// value; the texts of a live row read back as its values.
void CheckReading(const RawReading& raw, LastGoodValues& lastGood, bool mmHg)
{
    const LastGoodValues before = lastGood;
    const RawReading accepted = AcceptReading(raw, lastGood);
    const auto took = [](std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t used,
                         std::int32_t previous) {
        return value >= low && value <= high ? used == value : used == previous;
    };
    Require(took(raw.t, -300, 1000, accepted.t, before.t) && took(raw.rh, 0, 1000, accepted.rh, before.rh) &&
                took(raw.p, 0, 150000, accepted.p, before.p) && took(raw.x, 0, 1000, accepted.x, before.x),
            "a channel value out of its range gives way to the last good one");

    static const FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    const LiveValues values = ComputeLiveValues(accepted, mmHg);
    const QDateTime now(QDate(2024, 3, 15), QTime(12, 30, 0));
    const QStringList cells = LiveRowCells(7, now, values, ru);
    Require(cells.size() == 9 && cells[6].isEmpty(), "a live row has nine cells, the interval empty");
    const double shown[] = {values.t, values.rh, values.pShown, values.AbsoluteHumidity(), values.DewPoint()};
    const int columns[] = {3, 4, 5, 7, 8};
    for (int i = 0; i < 5; ++i)
        Require(ru.TryStrToFloat(cells[columns[i]]) == shown[i], "a live cell reads back as its value",
                cells[columns[i]]);
    const QByteArray line = LogFileLine(261, QStringLiteral("-1"), now, values, ru);
    Require(line.endsWith("\r\n") && line.count(';') == 6 && !line.chopped(2).contains('\n'),
            "a log file line is seven fields and CR LF");
    Require(!TrayHintText(now, values, ru).isEmpty(), "the tray hint has a text");
}

// The chart draws each alarm level where the instrument holds it, and the logger page shows the same
// level as its text: whole tenths, and the value the line is drawn at.
void CheckLimits(FuzzedDataProvider& in)
{
    std::int32_t raw[4];
    for (auto& r : raw)
        r = in.ConsumeIntegral<std::int32_t>();
    const LimitLevels levels = DecodeLimitLevels(raw[0], raw[1], raw[2], raw[3]);
    const struct
    {
        float drawn;
        std::int32_t tenths;
    } limits[] = {{levels.tMin, DecodeTempLimit(raw[0])},
                  {levels.tMax, DecodeTempLimit(raw[1])},
                  {levels.rhMin, DecodeHumiLimit(raw[2])},
                  {levels.rhMax, DecodeHumiLimit(raw[3])}};
    const FormatSettings& format = FormatSettings::Current();
    static const QRegularExpression tenthsText(
        QStringLiteral("-?[0-9]+(%1[0-9])?").arg(QRegularExpression::escape(format.DecimalSeparator())));
    for (const auto& limit : limits) {
        const QString shown = TenthsToText(limit.tenths);
        const QString detail = QStringLiteral("%1 tenths shown as \"%2\", drawn at %3")
                                   .arg(limit.tenths)
                                   .arg(shown)
                                   .arg(double(limit.drawn), 0, 'g', 12);
        Require(tenthsText
                        .match(shown, 0, QRegularExpression::NormalMatch,
                               QRegularExpression::AnchorAtOffsetMatchOption)
                        .capturedLength() == shown.size(),
                "a level is shown in whole tenths", detail);
        const std::optional<double> read = format.TryStrToFloat(QStringView(shown));
        Require(read && std::llround(*read * 10) == limit.tenths, "a level shows its own tenths", detail);
        // A float holds 24 bits: the line stands where the text says within that precision.
        Require(std::abs(double(limit.drawn) - *read) <= std::abs(*read) * 2e-7,
                "a level is drawn where the window shows it", detail);
    }
}

} // namespace

// Every failed exchange tells the standard error output why; millions of them would drown the run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("zef.hid.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // The fuzzed devices and their state files stay apart from real ones, and each input starts with
    // no reply owed.
    static QTemporaryDir stateFolder;
    QDir(stateFolder.path()).removeRecursively();
    QDir().mkpath(stateFolder.path());
    InstrumentLock::SetStateDirectoryForTest(stateFolder.path());
    instrument = Instrument{};
    instrument.in = &in;
    for (int n = in.ConsumeIntegralInRange(0, 4), k = 0; k < n; ++k)
        instrument.interfaces.push_back(MakeInterface(in, stateFolder.path().toStdString(), k));
    HidLink& link = HidLink::Instance();
    HidLink::SetFunctionsForTest(&fake);
    Require(link.Bind() == HidLink::BindResult::Ok, "the fake library binds");

    const ScanRules rules = in.ConsumeBool() ? MonitorScanRules : ConfiguratorScanRules;
    sHidReport report;
    const ScanResult scan = ScanDevices(rules, report);
    CheckScan(scan, rules);

    LastGoodValues lastGood;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            CheckExchange(
                scan.table.empty() || in.ConsumeBool()
                    ? in.ConsumeIntegralInRange(-2, 1000)
                    : scan.table[in.ConsumeIntegralInRange<std::size_t>(0, scan.table.size() - 1)].handle,
                in);
            break;
        case 1:
            CheckLimits(in);
            break;
        default: {
            RawReading raw;
            for (std::int32_t* channel : {&raw.t, &raw.rh, &raw.p, &raw.x})
                *channel = in.ConsumeBool() ? in.ConsumeIntegralInRange(-400, 151000)
                                            : in.ConsumeIntegral<std::int32_t>();
            CheckReading(raw, lastGood, in.ConsumeBool());
            break;
        }
        }
    }

    CloseTable(scan.table);
    Require(instrument.open.empty(), "closing the table closes every handle");
    link.Release();
    return 0;
}
