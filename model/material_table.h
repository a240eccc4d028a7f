#pragma once
// What a material is beside its 20 values: the names and display brushes of the material list,
// the fixed table of 70 brushes, and which parameter letter each value slot carries under the
// current physical model (the letters are also the keys of the material files).

#include "model/model_data.h"

#include <optional>
#include <string>
#include <vector>

namespace kx::model {

constexpr int kMaterialBrushCount = 70;
constexpr int kMaterialSlots = 18; // slots with a letter; 18 and 19 have none

// A brush of the fixed table: a fill pattern and a colour reference (0x00BBGGRR).
struct MaterialBrush
{
    enum Pattern { Solid, BDiagonal, Horizontal, DiagCross, Cross };
    Pattern pattern = Solid;
    uint32_t colorRef = 0;
};

// Entry n of the brush table; n outside 0..69 gives entry 0.
MaterialBrush materialBrush(int n);

// The fill of a region without a material: a light grey outside the brush table, apart from
// every material's colour and from the window's white.
inline constexpr MaterialBrush kNoMaterialBrush{MaterialBrush::Solid, 0xDCDCDC};

// The brush of material index i of a name list; kNoMaterialBrush for an index naming no
// material (a region without one, an empty list, a stray index).
MaterialBrush brushOfMaterial(const std::vector<MaterialName> &names, int index);

// The parameter-letter row of a physical model: 0..10, or -1 for codes the letters do not cover
// (a nonlinear model without its law, or values a damaged file brought).
int materialModelRow(int materialModel, int nonlinearModel);

// Letter of slot k (0..17) in row `row` ('.' = unused slot); '.' for a bad row.
char parameterLetter(int row, int k);

// Label of a parameter letter as the editor shows it; blank for an unknown letter.
std::string letterLabel(char letter);

// The value a newly registered material gets for a letter, when it has one.
std::optional<float> letterDefault(char letter);

// Appends a name to the list with the lowest brush no other material uses (0 when all are in
// use). False, nothing added, when the list already holds the table's 120 materials.
bool addMaterialName(std::vector<MaterialName> &names, const std::string &name);

// Index of the name (exact comparison); -1 when absent.
int findMaterialName(const std::vector<MaterialName> &names, const std::string &name);

} // namespace kx::model
