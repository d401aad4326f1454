#pragma once
// libxcb is taken from the process at run time: the xcb platform plugin has already loaded it, and on
// any other platform the program must not depend on it.
#include <dlfcn.h>

namespace XcbLibrary {

inline void* Handle()
{
    static void* const library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    return library;
}

// False when the library or the function is missing.
template <typename F> bool Resolve(const char* name, F& function)
{
    void* library = Handle();
    function = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

} // namespace XcbLibrary
