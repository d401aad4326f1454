#pragma once
// The hidapi functions the link calls, as one table: loaded from the library by name, or replaced by a
// test's own table (the simulated instrument).
#include <hidapi/hidapi.h>

struct HidFunctions
{
    decltype(&::hid_init) init = nullptr;
    decltype(&::hid_exit) exit = nullptr;
    decltype(&::hid_enumerate) enumerate = nullptr;
    decltype(&::hid_free_enumeration) freeEnumeration = nullptr;
    decltype(&::hid_open_path) openPath = nullptr;
    decltype(&::hid_write) write = nullptr;
    decltype(&::hid_read_timeout) readTimeout = nullptr;
    decltype(&::hid_close) close = nullptr;
    decltype(&::hid_error) error = nullptr;

    bool Complete() const
    {
        return init && exit && enumerate && freeEnumeration && openPath && write && readTimeout && close &&
               error;
    }
};
