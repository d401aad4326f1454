#include "simulator/SimBus.h"

#include <algorithm>
#include <cstring>

SimInstrument& SimBus::AddInstrument(const std::wstring& serial, std::int32_t number,
                                     std::int32_t seriesDigit, std::uint16_t productId)
{
    instruments.emplace_back(number, seriesDigit);
    SimInterface i;
    i.path = "/dev/hidraw-sim" + std::to_string(interfaces.size());
    i.vendorId = 0x0483;
    i.productId = productId;
    i.serial = serial;
    i.instrument = int(instruments.size()) - 1;
    interfaces.push_back(i);
    return instruments.back();
}

void SimBus::AddOtherDevice(std::uint16_t vendorId, std::uint16_t productId, const std::wstring& serial)
{
    SimInterface i;
    i.path = "/dev/hidraw-sim" + std::to_string(interfaces.size());
    i.vendorId = vendorId;
    i.productId = productId;
    i.serial = serial;
    interfaces.push_back(i);
}

SimInstrument& SimBus::InstrumentAt(int interfaceIndex)
{
    return instruments.at(interfaces.at(interfaceIndex).instrument);
}

void SimBus::Unplug(int interfaceIndex)
{
    interfaces.at(interfaceIndex).present = false;
}

SimHandle* SimBus::Live(int handle)
{
    if (handle < 0 || handle >= int(handles.size()) || !handles[handle].open)
        return nullptr;
    return &handles[handle];
}

int SimBus::Open(const std::string& path)
{
    const auto it = std::find_if(interfaces.begin(), interfaces.end(),
                                 [&](const SimInterface& i) { return i.path == path && i.present; });
    if (it == interfaces.end() || it->openFails) {
        lastError = L"no such device";
        return -1;
    }
    ++opens;
    SimHandle h;
    h.interfaceIndex = int(it - interfaces.begin());
    handles.push_back(h);
    return int(handles.size()) - 1;
}

void SimBus::Close(int handle)
{
    if (SimHandle* h = Live(handle)) {
        h->open = false;
        h->input.clear();
        ++closes;
    }
}

int SimBus::Write(int handle, const std::uint8_t* data, std::size_t length)
{
    SimHandle* h = Live(handle);
    if (!h || !interfaces[h->interfaceIndex].present) {
        lastError = L"device unplugged";
        return -1;
    }
    SimRequest request{};
    std::memcpy(request.data(), data, std::min(length, request.size()));
    h->requests.push_back(request);
    const SimInterface& target = interfaces[h->interfaceIndex];
    if (target.instrument < 0)
        return int(length);

    beforeRequest();
    SimInstrument& instrument = instruments[target.instrument];
    if (instrument.muteAtMs >= 0 && nowMs() >= instrument.muteAtMs)
        instrument.mute = true;
    const std::optional<SimReply> reply = instrument.Respond(request);
    afterRequest();
    if (!reply)
        return int(length);
    SimHandle::Pending pending;
    const std::size_t size =
        instrument.shortReplyBytes > 0 ? std::size_t(instrument.shortReplyBytes) : reply->size();
    pending.bytes.assign(reply->begin(), reply->begin() + std::min(size, reply->size()));
    SimInterface& face = interfaces[h->interfaceIndex];
    pending.arrivesAtMs = std::max(nowMs() + instrument.latencyMs, face.lastReplyAtMs);
    face.lastReplyAtMs = pending.arrivesAtMs;
    for (SimHandle& other : handles)
        if (other.open && other.interfaceIndex == h->interfaceIndex)
            other.input.push_back(pending);
    return int(length);
}

int SimBus::Read(int handle, std::uint8_t* data, std::size_t length, int timeoutMs)
{
    SimHandle* h = Live(handle);
    if (!h || !interfaces[h->interfaceIndex].present) {
        lastError = L"device unplugged";
        return -1;
    }
    const std::int64_t now = nowMs();
    // A reply later than the wait stays on its way and arrives at its own time, for whoever reads then.
    if (h->input.empty() || h->input.front().arrivesAtMs > now + timeoutMs) {
        sleep(timeoutMs);
        return 0;
    }
    SimHandle::Pending& next = h->input.front();
    if (next.arrivesAtMs > now)
        sleep(int(next.arrivesAtMs - now));
    const std::size_t count = std::min(length, next.bytes.size());
    std::memcpy(data, next.bytes.data(), count);
    h->input.pop_front();
    return int(count);
}

int SimBus::OpenHandleCount() const
{
    return int(std::count_if(handles.begin(), handles.end(), [](const SimHandle& h) { return h.open; }));
}

std::vector<SimRequest> SimBus::RequestsTo(int interfaceIndex) const
{
    std::vector<SimRequest> all;
    for (const SimHandle& h : handles)
        if (h.interfaceIndex == interfaceIndex)
            all.insert(all.end(), h.requests.begin(), h.requests.end());
    return all;
}
