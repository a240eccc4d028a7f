/*
 * Copies the mesh drawing colours between the colour table and the stored settings. Loading and
 * saving both pair stored value i with table entry kMeshColourEntries[i], so reordering that list
 * would give stored colours to other items.
 */
#include "post/views/mesh_colours.h"

#include "post/core/post_settings.h"
#include "post/views/setting_text.h"

namespace kx::post {

// Both loops index the two arrays with one counter, so their sizes must agree.
static_assert(std::tuple_size_v<decltype(PostProcessorSettings::MeshColours)> ==
              kMeshColourEntries.size());

void loadMeshColours(ColourTable &table)
{
    const PostProcessorSettings s;
    for (std::size_t i = 0; i < kMeshColourEntries.size(); ++i) {
        const auto v = parseIntList(s.MeshColours[i].value());
        // Skipping leaves the entry alone, so the caller fills the table with its defaults first.
        if (!v || v->size() != 3)
            continue;
        // Each part keeps its low 8 bits, as the stored colours always did.
        table[std::size_t(kMeshColourEntries[i])] = {std::uint8_t((*v)[0] & 0xFF),
                                                     std::uint8_t((*v)[1] & 0xFF),
                                                     std::uint8_t((*v)[2] & 0xFF)};
    }
}

long saveMeshColours(const ColourTable &table)
{
    const PostProcessorSettings s;
    for (std::size_t i = 0; i < kMeshColourEntries.size(); ++i) {
        const Rgb c = table[std::size_t(kMeshColourEntries[i])];
        // Stops at the first failure and returns its code; entries already written stay written.
        if (const long rc = s.MeshColours[i].setValue(joinIntList({c.r, c.g, c.b})); rc != 0)
            return rc;
    }
    return 0;
}

} // namespace kx::post
