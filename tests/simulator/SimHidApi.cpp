/*
 * Serves hidapi's C entry points from a SimBus: enumeration builds a hid_device_info list from the
 * present interfaces, and a hid_device is a heap wrapper holding a bus handle id. The other calls
 * unwrap that id and forward to the bus, returning -1 for a null device.
 */
#include "simulator/SimHidApi.h"

#include <cstring>
#include <cwchar>

namespace {

char* CopyText(const std::string& text)
{
    // Copied with the terminator into new[], matched by the delete[] in SimFreeEnumeration.
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

wchar_t* CopyText(const std::wstring& text)
{
    wchar_t* copy = new wchar_t[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

hid_device_info* SimEnumerate(SimBus& bus, unsigned short vendorId, unsigned short productId)
{
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    for (const SimInterface& i : bus.interfaces) {
        // A zero vendor or product id matches any value; unplugged interfaces are left out.
        if (!i.present || (vendorId && i.vendorId != vendorId) || (productId && i.productId != productId))
            continue;
        auto* info = new hid_device_info{};
        info->path = CopyText(i.path);
        info->vendor_id = i.vendorId;
        info->product_id = i.productId;
        // An unreadable serial gives a null serial_number.
        info->serial_number = i.serial ? CopyText(*i.serial) : nullptr;
        info->manufacturer_string = CopyText(std::wstring(L"Simulated"));
        info->product_string =
            CopyText(std::wstring(i.instrument >= 0 ? L"Simulated instrument" : L"Other device"));
        info->interface_number = 0;
        info->bus_type = HID_API_BUS_USB;
        *tail = info;
        tail = &info->next;
    }
    return head;
}

void SimFreeEnumeration(hid_device_info* list)
{
    while (list) {
        hid_device_info* next = list->next;
        delete[] list->path;
        delete[] list->serial_number;
        delete[] list->manufacturer_string;
        delete[] list->product_string;
        delete list;
        list = next;
    }
}

hid_device* SimOpenPath(SimBus& bus, const char* path)
{
    // A null path is looked up as an empty string; a wrapper is allocated only on success.
    const int id = bus.Open(path ? path : "");
    return id < 0 ? nullptr : new hid_device{id};
}

void SimClose(SimBus& bus, hid_device* device)
{
    if (!device)
        return;
    bus.Close(device->id);
    delete device;
}

int SimWrite(SimBus& bus, hid_device* device, const unsigned char* data, size_t length)
{
    return device ? bus.Write(device->id, data, length) : -1;
}

int SimReadTimeout(SimBus& bus, hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    return device ? bus.Read(device->id, data, length, milliseconds) : -1;
}

const wchar_t* SimError(const SimBus& bus)
{
    // Null only while no failure has set lastError; the shown calls never clear it.
    return bus.lastError.empty() ? nullptr : bus.lastError.c_str();
}
