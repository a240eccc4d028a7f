// Hostile clipboard text and stored column information: the paste tokenizer and the paste into
// a grid, and the column-information reader, must stay within their bytes.
#include "library/grid/column_info.h"
#include "library/grid/grid_clipboard.h"
#include "library/host/host.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Answers Yes to message boxes and Continue to error dialogs, so a paste goes on past its
// questions to the code that writes rows.
class YesHost : public kx::Host
{
public:
    int messageBox(const std::string &, const std::string &, unsigned) override
    {
        return kx::id::Yes;
    }
    int errorDialog(const std::string &, const std::string &, unsigned) override
    {
        return kx::errans::Continue;
    }
    void beep(unsigned) override {}
    void statusText(const std::string &, int) override {}
};

// The fields lie at offsets 0, 2, 4, 8 and 12, which the column table below repeats as plain
// numbers; moving a field means changing both.
struct Rec
{
    int16_t s;
    uint16_t us;
    int32_t l;
    uint32_t ul;
    float f;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // Static, so the pointer given to setHost stays valid from one input to the next.
    static YesHost yes;
    kx::setHost(&yes);
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    std::size_t pos = 0;
    // The count bounds the loop even if a token should fail to move pos.
    for (int i = 0; pos < text.size() && i < 100000; ++i) {
        bool end = false;
        kx::NextPasteToken(text, pos, end);
    }

    Rec rows[4] = {};
    kx::CGridExCore grid;
    grid.SetColumns({{kx::coltype::RowNumber, 0, 3, 0, 0, 0, "No"},
                     {kx::coltype::Short, 0, 6, 0, 0, 0, "S"},
                     {kx::coltype::UShort, 2, 6, 0, 0, 0, "US"},
                     {kx::coltype::Long, 4, 11, 0, 0, 0, "L"},
                     {kx::coltype::ULong, 8, 10, 0, 0, 0, "UL"},
                     {kx::coltype::Float, 12, 10, 3, 0, 0, "F"},
                     {kx::coltype::End, sizeof(Rec), 0, 0, 0, 0, ""}});
    grid.SetData(rows, 4, false);
    kx::PasteText(grid, text);

    // The same bytes are now tried as a stored value. Only an accepted one reaches the grid, where
    // each cell is formatted under the widths and precisions it brought.
    if (auto info = kx::readColumnInfo({data, size})) {
        grid.applyColumnInfo(*info, nullptr);
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(); ++c)
                grid.CellText(r, c);
        kx::writeColumnInfo(*info);
    }
    return 0;
}
