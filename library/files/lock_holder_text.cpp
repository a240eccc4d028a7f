/*
 * Builds the holder text by filling five places of a template, each missing value replaced by one
 * shared text for unknown.
 */
#include "library/files/lock_holder_text.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"

#include <ctime>

namespace kx {

std::string lockHolderText(const platform::LockHolder &h)
{
    // One field with a value is enough for the full text.
    if (h.program.empty() && h.user.empty() && h.host.empty() && h.pid <= 0 && h.since == 0)
        return kx::text(libstr::LockHolderEmpty);
    const std::string unknown = kx::text(libstr::LockHolderUnknown);
    auto known = [&unknown](const std::string &s) { return s.empty() ? unknown : s; };
    std::string since = unknown;
    std::tm local{};
    // since keeps the unknown text unless conversion and formatting both succeed; the time is
    // local, to the minute.
    if (h.since > 0 && ::localtime_r(&h.since, &local) != nullptr) {
        char text[32];
        if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) > 0)
            since = text;
    }
    return withArgs(kx::text(libstr::LockHolderText),
                    {known(h.program), known(h.user), known(h.host),
                     h.pid > 0 ? std::to_string(h.pid) : unknown, since});
}

} // namespace kx
