#pragma once
// Cells of the owners' records, read and written without alignment or aliasing assumptions.

#include <cstring>

namespace kx::grid_internal {

template <typename T> T readCell(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void writeCell(unsigned char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace kx::grid_internal
