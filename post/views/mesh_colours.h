#pragma once
// The drawing colours the mesh colour dialog edits, and the ones kept between runs.

#include "post/core/post_model.h"

#include <array>

namespace kx::post {

using ColourTable = std::array<Rgb, kColourEntries>;

// Undeformed mesh, deformed mesh, body, scale line, compressive and tensile principal values.
inline constexpr std::array<int, 6> kMeshColourEntries = {1, 15, 14, 18, 31, 32};
inline constexpr std::array<const char *, 6> kMeshColourLabels = {
    "変形前メッシュ", "変形後メッシュ", "解析物色", "スケール線", "圧縮応力線", "引張応力線"};

// The six entries from the profile section ("r,g,b" each); a missing or damaged value keeps
// the table's colour.
void loadMeshColours(ColourTable &table);
long saveMeshColours(const ColourTable &table);

} // namespace kx::post
