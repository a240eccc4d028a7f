/*
 * Holds the fixed tables behind the material list and the lookups into them. A physical model's
 * two codes give a row, row and slot give a parameter letter, and the letter leads to a label and
 * perhaps a default value. Separately, each material name carries a brush index, chosen when the
 * name is added and decoded into pattern and colour when drawn. The lookups answer bad input with
 * a fallback value instead of failing.
 */
#include "model/material_table.h"

#include "library/strings/string_table.h"
#include "model/resources/model_string_ids.h"

#include <array>

namespace kx::model {

namespace {

constexpr std::array<uint32_t, 14> kColours = {0xFF0000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                                               0xFF00FF, 0x000080, 0x008080, 0x008000, 0x808000,
                                               0x800000, 0x800080, 0xFF8080, 0xFF8000};

// One row per result of materialModelRow, one character per value slot, so each string must keep
// kMaterialSlots characters. Case matters: 'e' and 'E' are different parameters.
constexpr const char *kLetters[11] = {
    "enhrs.............", "enhrs.............", "enhr..............", "enhr..............",
    "enhrcf..T.ENka....", "enhrcf....EN......", "unhrcf....RKmp....", "enhrs....H........",
    "enhrs....H........", "enhrcfCFTH........", "enhrcf...H........",
};

// The label of each parameter letter, by its text's id.
struct Label
{
    char letter;
    modelstr::Id text;
};
constexpr Label kLabels[] = {
    {'e', modelstr::LabelYoungsModulus},
    {'n', modelstr::LabelPoissonRatio},
    {'h', modelstr::LabelThickness},
    {'r', modelstr::LabelUnitWeight},
    {'s', modelstr::LabelYieldStress},
    {'c', modelstr::LabelCohesion},
    {'f', modelstr::LabelFrictionAngle},
    {'C', modelstr::LabelResidualCohesion},
    {'F', modelstr::LabelResidualFrictionAngle},
    {'T', modelstr::LabelTensileStrength},
    {'H', modelstr::LabelHardening},
    {'E', modelstr::LabelFinalYoungsModulus},
    {'R', modelstr::LabelFailureRatio},
    {'N', modelstr::LabelFinalPoissonRatio},
    {'K', modelstr::LabelModulusNumber},
    {'k', modelstr::LabelElasticLimit},
    {'m', modelstr::LabelModulusExponent},
    {'a', modelstr::LabelNonlinearExponent},
    {'p', modelstr::LabelAtmosphericPressure},
    {'d', modelstr::LabelTemperatureDifference},
    {'A', modelstr::LabelExpansion},
    {'i', modelstr::LabelInertia},
    {'o', modelstr::LabelInertiaAngle},
    {'u', modelstr::LabelUnloadingModulus},
    {'G', modelstr::LabelPoissonG},
    {'U', modelstr::LabelPoissonF},
    {'D', modelstr::LabelPoissonD},
    {'.', modelstr::LabelSeparator},
};

struct Default
{
    char letter;
    float value;
};
constexpr Default kDefaults[] = {
    {'e', 2000},  {'n', 0.3f},  {'r', 0}, {'c', 5},   {'f', 40},   {'E', 800},
    {'N', 0.48f}, {'k', 3},     {'a', 1}, {'K', 600}, {'m', 0.6f}, {'R', 0.7f},
    {'G', 0.38f}, {'F', 0.12f}, {'D', 5}, {'p', 10},
};

} // namespace

MaterialBrush materialBrush(int n)
{
    if (n < 0 || n >= kMaterialBrushCount)
        n = 0;
    MaterialBrush b;
    // The 70 entries are 5 patterns of 14 colours each: n = 30 gives pattern 2, Horizontal, and
    // colour 2. A new pattern or colour must keep this product equal to kMaterialBrushCount.
    b.pattern = static_cast<MaterialBrush::Pattern>(n / 14);
    b.colorRef = kColours[n % 14];
    // Colour 12 is replaced in the patterned entries (26, 40, 54 and 68); the solid entry 12 keeps
    // the table's value.
    if (n >= 14 && n % 14 == 12)
        b.colorRef = 0xF0C8A4;
    return b;
}

MaterialBrush brushOfMaterial(const std::vector<MaterialName> &names, int index)
{
    // Entry 0 is the first material's: a region without one must not look as if it had it.
    if (index < 0 || index >= int(names.size()))
        return kNoMaterialBrush;
    return materialBrush(names[index].brushIndex);
}

int materialModelRow(int c, int m)
{
    // The codes fill the rows in three blocks: c from -1 to -4 gives rows 0 to 3, c = 0 with m
    // from 1 to 3 gives rows 4 to 6, and c from 1 to 4 gives rows 7 to 10.
    if (c >= -4 && c <= -1)
        return -c - 1;
    if (c >= 1 && c <= 4)
        return c + 6;
    if (c == 0 && m >= 1 && m <= 3)
        return m + 3;
    return -1;
}

char parameterLetter(int row, int k)
{
    if (row < 0 || row > 10 || k < 0 || k >= kMaterialSlots)
        return '.';
    return kLetters[row][k];
}

std::string letterLabel(char letter)
{
    // The '.' of an unused slot has an entry of its own, so it gets the separator text; only
    // letters absent from the table reach the blank.
    for (const Label &l : kLabels)
        if (l.letter == letter)
            return kx::text(l.text);
    return kx::text(modelstr::LabelBlank);
}

std::optional<float> letterDefault(char letter)
{
    for (const Default &d : kDefaults)
        if (d.letter == letter)
            return d.value;
    // No value differs from a default of 0: 'r' yields 0, while 'h' has no entry and ends here.
    return std::nullopt;
}

bool addMaterialName(std::vector<MaterialName> &names, const std::string &name)
{
    if (names.size() >= std::size_t(kMaxMaterials))
        return false;
    int brush = 0;
    // Takes the first gap: with brushes 0, 1 and 3 in use the new name gets 2. If the loop finds
    // none free, brush keeps its initial 0 and is shared.
    for (int b = 0; b < kMaterialBrushCount; ++b) {
        bool used = false;
        for (const MaterialName &m : names)
            used = used || m.brushIndex == b;
        if (!used) {
            brush = b;
            break;
        }
    }
    names.push_back({name, brush});
    return true;
}

int findMaterialName(const std::vector<MaterialName> &names, const std::string &name)
{
    // addMaterialName does not refuse a name already present, so with duplicates the lowest index
    // wins.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].name == name)
            return int(i);
    return -1;
}

} // namespace kx::model
