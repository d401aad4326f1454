/*
 * Counts holders of each device handle in one process-wide map. Each holder adds a count for a
 * valid handle and removes it when destroyed or reassigned. The last removal erases the entry and
 * closes the handle through HidLink. Moves hand the count over without touching the map.
 */
#include "configurator/HeldHandle.h"

#include <map>

namespace {
std::map<DeviceHandle, int>& Counts()
{
    // As a function-local static, it is built on first use, whatever the order of static
    // initialisation.
    static std::map<DeviceHandle, int> counts;
    return counts;
}

void Hold(DeviceHandle handle)
{
    if (handle != InvalidHandle)
        ++Counts()[handle];
}

void LetGo(DeviceHandle handle)
{
    const auto it = Counts().find(handle);
    // Handles the map lacks, InvalidHandle among them, are ignored.
    if (it == Counts().end() || --it->second > 0)
        return;
    Counts().erase(it);
    HidLink::Instance().Close(handle);
}
} // namespace

HeldHandle::HeldHandle(DeviceHandle handle) : handle(handle)
{
    Hold(handle);
}

HeldHandle::HeldHandle(const HeldHandle& other) : handle(other.handle)
{
    Hold(handle);
}

HeldHandle::HeldHandle(HeldHandle&& other) noexcept : handle(other.handle)
{
    other.handle = InvalidHandle;
}

HeldHandle& HeldHandle::operator=(const HeldHandle& other)
{
    // Goes through the DeviceHandle assignment, which holds before letting go, so self-assignment
    // keeps the count.
    return *this = other.handle;
}

HeldHandle& HeldHandle::operator=(HeldHandle&& other) noexcept
{
    if (this != &other) {
        LetGo(handle);
        handle = other.handle;
        other.handle = InvalidHandle;
    }
    return *this;
}

HeldHandle& HeldHandle::operator=(DeviceHandle newHandle)
{
    // Hold the new one first: it may be the one this holder already had.
    Hold(newHandle);
    LetGo(handle);
    handle = newHandle;
    return *this;
}

HeldHandle::~HeldHandle()
{
    LetGo(handle);
}

int HeldHandle::Holders(DeviceHandle handle)
{
    const auto it = Counts().find(handle);
    return it == Counts().end() ? 0 : it->second;
}
