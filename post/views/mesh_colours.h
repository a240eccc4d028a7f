#pragma once
// The drawing colours the mesh colour dialog edits, and the ones kept between runs.

#include "post/core/post_model.h"
#include "post/resources/post_string_ids.h"

#include <array>

namespace kx::post {

using ColourTable = std::array<Rgb, kColourEntries>;

// Undeformed mesh, deformed mesh, body, scale line, compressive and tensile principal values.
inline constexpr std::array<int, 6> kMeshColourEntries = {1, 15, 14, 18, 31, 32};
// Their labels' string ids.
inline constexpr std::array<poststr::Id, 6> kMeshColourLabels = {
    poststr::UndeformedMesh, poststr::DeformedMesh,    poststr::BodyColour,
    poststr::ScaleLine,      poststr::CompressionLine, poststr::TensionLine};

// The six entries from the profile section ("r,g,b" each); a missing or damaged value keeps
// the table's colour.
void loadMeshColours(ColourTable &table);
long saveMeshColours(const ColourTable &table);

} // namespace kx::post
