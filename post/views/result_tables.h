#pragma once
// The post-processor's result tables apart from their windows: the number format of a real field
// built from width, precision and kind, the columns of each table (label, position and values,
// each value column in such a format), the rows as records of the library's editable grid, and
// the grid set up with them (read-only), and the copy options all the tables share.

#include "library/grid/grid_ex_core.h"
#include "library/settings/reg_profile.h"
#include "post/core/post_model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::post {

// "%" width "." precision and f, e or g for kind 0, 1 or 2; none for any other kind, whose
// format would have no conversion.
std::optional<std::string> numericEditFormat(int width, int precision, int kind);

// A real field's format as numericEditFormat takes it.
struct EditFormatParts
{
    int width = 4;
    int precision = 6;
    int kind = 0;
    friend bool operator==(const EditFormatParts &, const EditFormatParts &) = default;
};
// The format kept in the settings value `valueName` taken apart; `fallback` when nothing is kept
// there or what is kept is not one real conversion.
EditFormatParts storedEditFormat(const CRegProfile &profile, std::string_view valueName,
                                 EditFormatParts fallback);

// The tables and the settings value their column layout is kept under.
enum class ResultTableKind {
    Displacement,
    SheetNormal,
    SheetShear,
    SheetStrength,
    WireForces,
    BeamForces
};
const char *columnSettingName(ResultTableKind kind);
// The width in pixels of a column no width is stored for: "No." 40, x and y 80, values 96.
int defaultColumnPixels(int column);

inline constexpr int kResultValues = 6;
// One row: the label and up to six values (position first).
struct ResultRecord
{
    std::int32_t label = 0;
    std::array<float, kResultValues> values{};
};
static_assert(sizeof(ResultRecord) == 28);

struct ResultColumn
{
    std::string title;
    int width = 10;
    int precision = 4;
    int kind = 0; // of numericEditFormat
    bool sorts = true;
    bool empty = false; // a column the analysis has no value for: its cells stay blank
};

// The value columns of a table (the label column "No." comes first in the grid): the
// displacements of nodes; the axial force of wires; the axial force, moment and shear force of
// beams.
std::vector<ResultColumn> resultColumns(ResultTableKind kind);

// The value sheet's pages at picked Gauss points: 0 the normal components, 1 the shear and
// principal components with the direction, 2 the equivalent value (Mises stress or largest
// shear strain). Columns: x, y and the page's values, titled for the mode and the analysis.
inline constexpr int kSheetPages = 3;
std::vector<ResultColumn> sheetColumns(int page, ResultMode mode, bool axisymmetric);
// The record components of a page's value columns (after x and y).
std::vector<int> sheetComponents(int page, ResultMode mode, bool axisymmetric);
// The page's caption.
std::string sheetCaption(int page, ResultMode mode, bool axisymmetric);
ResultTableKind sheetTableKind(int page);

// The grid's descriptors: "No." as a 6-wide integer, then the value columns, all read-only.
std::vector<GridColumnDesc> resultGridColumns(const std::vector<ResultColumn> &columns);

// The style of the result grids apart from the copy options: printed with the titles and page
// numbers.
inline constexpr unsigned kResultGridStyle =
    gxstyle::PrintHeader | gxstyle::PrintPageNumbers | gxstyle::ReadOnlyCopy;

// `GridCBStatus`, the copy options that every result table shares: 0x20 a first line of column
// titles, 0x2 every field in double quotes, 0x4 commas between the fields, else 0x8 TABs, else a
// blank. By default a title line and commas.
inline constexpr unsigned kDefaultCopyStatus = 0x24;
unsigned resultCopyStatus();
void setResultCopyStatus(unsigned status);
// A grid style with the copy options of `status`, and the status of a style's copy options.
unsigned styleWithCopyStatus(unsigned style, unsigned status);
unsigned copyStatusOfStyle(unsigned style);

} // namespace kx::post
