#include "platform/process/print_service.h"

#include <cstdio>

#include <dlfcn.h>

namespace kx::platform {

std::string lastPrintServiceRefusal()
{
    // The print client the toolkit loaded, if it did: never loaded here for the question.
    void *cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!cups)
        return {};
    using LastError = int (*)();
    using LastErrorText = const char *(*)();
    const auto error = reinterpret_cast<LastError>(::dlsym(cups, "cupsLastError"));
    const auto text = reinterpret_cast<LastErrorText>(::dlsym(cups, "cupsLastErrorString"));
    // Status codes from 0x0400 are the service's refusals (client and server errors).
    constexpr int kFirstRefusal = 0x0400;
    std::string said;
    if (const int status = error ? error() : 0; status >= kFirstRefusal) {
        const char *words = text ? text() : nullptr;
        char number[16];
        std::snprintf(number, sizeof number, "0x%04x", status);
        said = words && *words ? words : number;
    }
    ::dlclose(cups);
    return said;
}

} // namespace kx::platform
