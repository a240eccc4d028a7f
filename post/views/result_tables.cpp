/*
 * Describes the result tables as plain data and translates the options kept for them.
 * resultColumns or sheetColumns lists the value columns of a table, and resultGridColumns turns
 * that list into grid descriptors that point into ResultRecord. Column order ties these together:
 * value column i reads values[i], with x and y first. The copy options travel between the shared
 * setting and a grid style through styleWithCopyStatus and copyStatusOfStyle.
 */
#include "post/views/result_tables.h"

#include "library/controls/numeric_field.h"
#include "library/strings/string_table.h"
#include "library/text/number_format.h"
#include "post/core/post_settings.h"
#include "post/resources/post_string_ids.h"
#include "post/views/window_rules.h"

#include <algorithm>
#include <cstddef>

namespace kx::post {

// Width 10, precision 4 and kind 0 give "%10.4f".
std::optional<std::string> numericEditFormat(int width, int precision, int kind)
{
    static constexpr char kLetters[] = {'f', 'e', 'g'};
    if (kind < 0 || kind > 2 || width < 0 || precision < 0)
        return std::nullopt;
    return "%" + std::to_string(width) + "." + std::to_string(precision) +
           kLetters[std::size_t(kind)];
}

EditFormatParts storedEditFormat(const CRegProfile &profile, std::string_view valueName,
                                 EditFormatParts fallback)
{
    const std::string stored = profile.ReadString(valueName, "");
    // A stored format counts only if sanitizing leaves it unchanged; one that would need repair
    // yields the fallback.
    if (stored.empty() || sanitizeFieldFormat(stored) != stored)
        return fallback;
    EditFormatParts f;
    // Starts at an invalid kind, so a format in which the parser sets none is caught below.
    f.kind = -1;
    ParseNumberFormat(stored, &f.width, &f.precision, &f.kind);
    // The built text is not used here; the call serves as the range check on the three parts.
    if (f.kind < 0 || !numericEditFormat(f.width, f.precision, f.kind))
        return fallback;
    return f;
}

const char *columnSettingName(ResultTableKind kind)
{
    // These names are keys of stored settings: changing one loses the column layouts users have
    // kept under it.
    switch (kind) {
    case ResultTableKind::Displacement:
        return "DispDialogColumn";
    case ResultTableKind::SheetNormal:
        return "SampPageStress";
    case ResultTableKind::SheetShear:
        return "SampPageTauFU";
    case ResultTableKind::SheetStrength:
        return "SampPageSafe";
    case ResultTableKind::WireForces:
        return "BoltDialogColumn";
    case ResultTableKind::BeamForces:
        return "BeamDialogColumn";
    }
    return "";
}

namespace {

// A component's name from the string table without its menu accelerator.
std::string componentName(poststr::Id id)
{
    std::string s = kx::text(id);
    const auto open = s.rfind("(&");
    // Cuts only a closing accelerator of at least four characters, so "Name(&X)" becomes "Name"
    // while a "(&" elsewhere in the text stays.
    if (open != std::string::npos && s.size() >= open + 4 && s.back() == ')')
        s.erase(open);
    return s;
}

// A column titled by the component texts of the mode and problem (x, y, xy, z, major, minor,
// equivalent: `offset` into that run), or by its own symbols (the principal values, as the
// other columns are titled), or "Theta" (the direction, which does not sort).
struct SheetColumn
{
    int component; // of the Gauss-point record
    // 0 to 6 into the run of component texts, or one of the negative markers below, which lie
    // outside that run.
    int offset;
    poststr::Id ownStress = poststr::Empty, ownStrain = poststr::Empty;
};
constexpr int kOwnTitle = -1, kTheta = -2, kZ = 3;
const std::vector<SheetColumn> &sheetTable(int page)
{
    static const std::vector<SheetColumn> pages[kSheetPages] = {
        {{2, 0}, {3, 1}, {5, kZ}},
        {{4, 2},
         {6, kOwnTitle, poststr::SheetSigma1, poststr::SheetEpsilon1},
         {7, kOwnTitle, poststr::SheetSigma2, poststr::SheetEpsilon2},
         {9, kTheta}},
        // The equivalent value is the Mises stress (or the largest shear strain) whatever the
        // strength criterion: the result model keeps no criterion.
        {{8, 6}},
    };
    // A page out of range gets the nearest existing one.
    return pages[std::clamp(page, 0, kSheetPages - 1)];
}

// Plane strain results have no zz strain: that column stays, untitled and empty.
bool empty(const SheetColumn &c, ResultMode mode, bool axisymmetric)
{
    return c.offset == kZ && mode == ResultMode::Strain && !axisymmetric;
}

std::string title(const SheetColumn &c, ResultMode mode, bool axisymmetric)
{
    const bool strain = mode == ResultMode::Strain;
    // Tested first, because the zz column has an ordinary offset and would otherwise be given a
    // component's name.
    if (empty(c, mode, axisymmetric))
        return kx::text(poststr::Empty);
    if (c.offset == kTheta)
        return "Theta";
    if (c.offset == kOwnTitle)
        return kx::text(strain ? c.ownStrain : c.ownStress);
    return componentName(kx::textAt(firstComponentText(mode, axisymmetric), c.offset));
}

} // namespace

std::vector<ResultColumn> sheetColumns(int page, ResultMode mode, bool axisymmetric)
{
    // The shear page adds four columns to these two and so fills all six values of a ResultRecord;
    // a seventh column would be dropped by resultGridColumns.
    std::vector<ResultColumn> out = {{"x", 10, 4, 0}, {"y", 10, 4, 0}};
    for (const SheetColumn &c : sheetTable(page)) {
        const bool blank = empty(c, mode, axisymmetric);
        out.push_back(
            {title(c, mode, axisymmetric), 10, 6, 0, c.offset != kTheta && !blank, blank});
    }
    return out;
}

std::vector<int> sheetComponents(int page, ResultMode mode, bool axisymmetric)
{
    std::vector<int> out;
    // The zz component is listed even where its column is blank, so that entry i always belongs to
    // column i + 2 of sheetColumns.
    for (const SheetColumn &c : sheetTable(page))
        out.push_back(c.component);
    return out;
}

std::string sheetCaption(int page, ResultMode mode, bool axisymmetric)
{
    static constexpr poststr::Id kCaptions[2][2] = {
        {poststr::NormalStressPage, poststr::Strain},
        {poststr::ShearStressPage, poststr::ShearStrainPage}};
    const int m = mode == ResultMode::Strain ? 1 : 0;
    // The first two pages have fixed captions by mode; the last has a single value column and
    // borrows its title.
    if (page < 2)
        return kx::text(kCaptions[std::clamp(page, 0, 1)][m]);
    return title(sheetTable(2)[0], mode, axisymmetric);
}

ResultTableKind sheetTableKind(int page)
{
    // Each page has its own kind, so that its column layout is kept under its own settings name.
    return page == 0 ? ResultTableKind::SheetNormal
                     : (page == 1 ? ResultTableKind::SheetShear : ResultTableKind::SheetStrength);
}

std::vector<ResultColumn> resultColumns(ResultTableKind kind)
{
    // Positions with four decimals, values with six.
    std::vector<ResultColumn> c = {{"x", 10, 4, 0}, {"y", 10, 4, 0}};
    if (kind == ResultTableKind::WireForces || kind == ResultTableKind::BeamForces) {
        c.push_back({kx::text(poststr::AxialForce), 10, 6, 0});
        if (kind == ResultTableKind::BeamForces) {
            c.push_back({kx::text(poststr::Moment), 10, 6, 0});
            c.push_back({kx::text(poststr::ShearForce), 10, 6, 0});
        }
    } else {
        c.push_back({kx::text(poststr::DisplacementX), 10, 6, 0});
        c.push_back({kx::text(poststr::DisplacementY), 10, 6, 0});
    }
    return c;
}

int defaultColumnPixels(int column)
{
    // Counted with "No." as column 0, so x and y are 1 and 2.
    return column == 0 ? 40 : (column <= 2 ? 80 : 96);
}

std::vector<GridColumnDesc> resultGridColumns(const std::vector<ResultColumn> &columns)
{
    std::vector<GridColumnDesc> d;
    GridColumnDesc label;
    label.type = coltype::Long;
    label.offset = offsetof(ResultRecord, label);
    label.width = 6;
    label.flags = colflag::ReadOnly;
    label.caption = "No.";
    d.push_back(label);
    // Columns past the record's six values are left out, since their offsets would point beyond
    // it.
    for (std::size_t i = 0; i < columns.size() && i < std::size_t(kResultValues); ++i) {
        GridColumnDesc v;
        v.type = coltype::Float;
        // Value column 2, the first after x and y, lies at 4 + 2 * 4 = 12 bytes.
        v.offset = int32_t(offsetof(ResultRecord, values) + i * sizeof(float));
        v.width = columns[i].width;
        v.precision = columns[i].precision;
        v.realForm = columns[i].kind;
        v.flags = colflag::ReadOnly | (columns[i].sorts ? 0u : colflag::NoSort);
        v.caption = columns[i].title;
        // A cell beyond the record is one the grid shows blank.
        if (columns[i].empty)
            v.offset = sizeof(ResultRecord);
        d.push_back(v);
    }
    // The end descriptor closes the list and carries the record size, 28 bytes.
    GridColumnDesc end;
    end.type = coltype::End;
    end.offset = sizeof(ResultRecord);
    d.push_back(end);
    return d;
}

namespace {

constexpr unsigned kStatusTitles = 0x20;
// These bits have the same values in the stored status and in a grid style, so they are copied as
// they are; only the title bit needs translating.
constexpr unsigned kStatusSeparators = gxstyle::Quote | gxstyle::Comma | gxstyle::Tab;

} // namespace

unsigned resultCopyStatus()
{
    // Read from the settings on each call, so a change made through one table reaches the others
    // when they next ask.
    return unsigned(PostProcessorSettings().GridCBStatus.value());
}

void setResultCopyStatus(unsigned status)
{
    PostProcessorSettings().GridCBStatus.setValue(std::int32_t(status));
}

unsigned styleWithCopyStatus(unsigned style, unsigned status)
{
    // The old copy options are cleared first, or a separator switched off in the status would
    // survive in the style. The default 0x24 then sets Comma and CopyHeader.
    style &= ~gxstyle::CopyMask;
    style |= status & kStatusSeparators;
    if (status & kStatusTitles)
        style |= gxstyle::CopyHeader;
    return style;
}

unsigned copyStatusOfStyle(unsigned style)
{
    // The reverse of styleWithCopyStatus for the title and separator bits; other style bits do not
    // reach the stored status.
    return (style & kStatusSeparators) | ((style & gxstyle::CopyHeader) ? kStatusTitles : 0u);
}

} // namespace kx::post
