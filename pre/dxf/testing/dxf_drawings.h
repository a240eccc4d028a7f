#pragma once
// The drawings the build writes for the DXF import's tests (make_dxf_fixtures.py); the test
// targets that read them define KX_DXF_DRAWINGS.

#include <string>

namespace kx::pre::dxf::testing {

inline std::string drawing(const std::string &name)
{
    std::string path = KX_DXF_DRAWINGS;
    path += '/';
    path += name;
    path += ".dxf";
    return path;
}

} // namespace kx::pre::dxf::testing
