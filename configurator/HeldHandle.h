#pragma once
// A device handle stays open while anything holds it: an entry of the latest scan's table or a
// settings window that was handed it. The last holder to let go closes it. A scan per second opens
// every instrument anew, so without this a run of days would leak a descriptor per second.
#include "protocol/HidLink.h"

class HeldHandle
{
public:
    HeldHandle() = default;
    explicit HeldHandle(DeviceHandle handle);
    HeldHandle(const HeldHandle& other);
    HeldHandle(HeldHandle&& other) noexcept;
    HeldHandle& operator=(const HeldHandle& other);
    HeldHandle& operator=(HeldHandle&& other) noexcept;
    HeldHandle& operator=(DeviceHandle handle);
    ~HeldHandle();

    operator DeviceHandle() const { return handle; }

    // How many holders keep the handle open.
    static int Holders(DeviceHandle handle);

private:
    DeviceHandle handle = InvalidHandle;
};
