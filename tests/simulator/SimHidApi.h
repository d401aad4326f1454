#pragma once
// hidapi's C calls over a simulated bus, shared by the in-process table and the drop-in library.
#include "simulator/SimBus.h"

#include <hidapi/hidapi.h>

struct hid_device_
{
    int id;
};

hid_device_info* SimEnumerate(SimBus& bus, unsigned short vendorId, unsigned short productId);
void SimFreeEnumeration(hid_device_info* list);
hid_device* SimOpenPath(SimBus& bus, const char* path);
void SimClose(SimBus& bus, hid_device* device);
int SimWrite(SimBus& bus, hid_device* device, const unsigned char* data, size_t length);
int SimReadTimeout(SimBus& bus, hid_device* device, unsigned char* data, size_t length, int milliseconds);
const wchar_t* SimError(const SimBus& bus);
