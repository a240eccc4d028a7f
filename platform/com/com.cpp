/*
 * Formats an identifier as braced upper-case hex; its 38 characters and the terminating zero fit
 * the 40-byte buffer.
 */
#include "platform/com/com.h"

#include <cstdio>

namespace kx::com {

std::string toString(const GUID &g)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(g.data1), unsigned(g.data2), unsigned(g.data3), g.data4[0], g.data4[1],
                  g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return buf;
}

} // namespace kx::com
