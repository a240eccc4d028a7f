/*
 * Builds the stem for a hidden side file from a name, a suffix length and a limit. Only nameLimit
 * asks the system; hiddenSideStem works on its arguments alone, so equal arguments give equal
 * stems.
 */
#include "platform/files/side_name.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <unistd.h>

namespace kx::platform {

namespace {

// "~" and 16 hex digits.
constexpr std::size_t kDigestBytes = 17;

std::uint64_t digestOf(const std::string &name)
{
    // FNV-1a: stable across programs and builds, which is all the stem needs.
    std::uint64_t h = 1469598103934665603u;
    for (const char c : name) {
        // The cast keeps bytes from 0x80 up from sign-extending where char is signed, which would
        // change the digest.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211u;
    }
    return h;
}

} // namespace

std::size_t nameLimit(const std::string &folder)
{
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string hiddenSideStem(const std::string &name, std::size_t suffixBytes, std::size_t limit)
{
    if (1 + name.size() + suffixBytes <= limit)
        return "." + name;
    // With limit 255 and a 10-byte suffix, 227 bytes of the name stay. The comparison comes first
    // because the unsigned subtraction would wrap.
    const std::size_t room =
        limit > 1 + kDigestBytes + suffixBytes ? limit - 1 - kDigestBytes - suffixBytes : 0;
    std::size_t cut = std::min(room, name.size());
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    char digest[kDigestBytes + 1];
    std::snprintf(digest, sizeof digest, "~%016llx",
                  static_cast<unsigned long long>(digestOf(name)));
    return "." + name.substr(0, cut) + digest;
}

} // namespace kx::platform
