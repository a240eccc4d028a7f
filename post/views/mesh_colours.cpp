#include "post/views/mesh_colours.h"

#include "library/settings/typed_setting.h"
#include "post/views/post_settings.h"
#include "post/views/setting_text.h"

#include <string>

namespace kx::post {
namespace {

// Value names in the profile section, by kMeshColourEntries.
constexpr std::array<const char *, 6> kNames = {"ColorAxis",  "ColorDis",         "ColorBody",
                                                "ColorScale", "ColorCompression", "ColorTension"};

std::string nameOf(std::size_t i)
{
    return std::string(PostProfileSection) + "\\" + kNames[i];
}

} // namespace

void loadMeshColours(ColourTable &table)
{
    const CRegProfile profile(RegRoot::CurrentUser, PostProcessorKey);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const auto v = parseIntList(profile.ReadString(nameOf(i), ""));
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
    const CRegProfile profile(RegRoot::CurrentUser, PostProcessorKey);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const Rgb c = table[std::size_t(kMeshColourEntries[i])];
        if (const long rc = profile.WriteString(nameOf(i), joinIntList({c.r, c.g, c.b})); rc != 0)
            return rc;
    }
    return 0;
}

} // namespace kx::post
