// Feeds arbitrary model data to the post-processor's readers and, when a load succeeds, to the
// computations that walk what was read. The first byte chooses the form:
//   0, 1  a plain text or binary data set: u32 sizes of the solver input and the mesh data,
//         then the solver input, the mesh data and the results;
//   2     a whole compound file;
//   3     the same three parts put into a compound model file, after an i16 format version and
//         an i16 result-file version;
//   4     as 3, with a third u32 size and the step's segment objects ("StepData_1/Segment.DAT")
//         between the mesh data and the results.

#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "post/core/iso_geometry.h"
#include "post/core/result_loader.h"
#include "post/core/view_geometry.h"
#include "post/core/yield_zone.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using kx::Bytes;

struct Cursor
{
    const std::uint8_t *p;
    std::size_t n;
    bool take(void *out, std::size_t k)
    {
        if (k > n)
            return false;
        std::memcpy(out, p, k);
        p += k;
        n -= k;
        return true;
    }
    Bytes part(std::uint32_t k)
    {
        k = std::uint32_t(std::min<std::size_t>(k, n));
        Bytes b(p, p + k);
        p += k;
        n -= k;
        return b;
    }
};

void exercise(kx::post::PostModel &m)
{
    using namespace kx::post;
    const Levels l{m.range.min[2], m.range.max[2], (double(m.range.max[2]) - m.range.min[2]) / 10,
                   11};
    colourBands(m, 2, l);
    contourLines(m, 8, Levels{l.a, l.b, l.c, 11});
    const YieldOutline y = buildYieldZoneOutline(m);
    for (const auto &chain : y.chains)
        smoothCurvePoints(chain);
    GetModelExtents(m);
    for (int r = 0; r < int(m.regions.size()); ++r)
        BuildRegionPolygon(m, r);
    changeResultMode(m, ResultMode::Strain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kx::post;
    if (size < 1)
        return 0;
    static PostModel *model = new PostModel();
    Cursor in{data + 1, size - 1};
    const int form = data[0] % 5;
    LoadOutcome r;
    if (form == 2) {
        r = loadCompoundBytes(
            *model, std::span<const std::byte>(reinterpret_cast<const std::byte *>(in.p), in.n), 7);
    } else {
        std::int16_t versions[2] = {7, 0};
        if (form >= 3 && !in.take(versions, sizeof versions))
            return 0;
        std::uint32_t sizes[3] = {};
        if (!in.take(sizes, form == 4 ? sizeof sizes : 2 * sizeof sizes[0]))
            return 0;
        Bytes dat = in.part(sizes[0]), msh = in.part(sizes[1]);
        const Bytes objects = in.part(sizes[2]), rst = in.part(std::uint32_t(in.n));
        if (form < 2) {
            r = loadPlainBytes(*model, form == 0 ? FileKind::PlainText : FileKind::PlainBinary, dat,
                               msh, rst);
        } else {
            std::shared_ptr<kx::Storage> root;
            if (kx::Failed(kx::StgCreateDocfileInMemory(root)))
                return 0;
            kx::model::file::writeStreamCreate(*root, "CSelFileDlg.Header", {'T', 'K', 'P', '4', 0},
                                               "");
            kx::model::file::writeStreamCreate(
                *root, "FileVersion", {std::uint8_t(versions[0]), std::uint8_t(versions[0] >> 8)},
                "");
            kx::model::file::writeStreamCreate(
                *root, "RSTFileVersion",
                {std::uint8_t(versions[1]), std::uint8_t(versions[1] >> 8)}, "");
            kx::model::file::writeStreamCreate(*root, "Quiva.DAT", dat, "");
            kx::model::file::writeStreamCreate(*root, "Quiva.MSH", msh, "");
            kx::model::file::writeStreamCreate(*root, "Quiva.RST", rst, "");
            if (form == 4) {
                auto step = kx::model::file::openOrCreateStorage(*root, "StepData_1", "");
                kx::model::file::writeStreamCreate(*step, "Segment.DAT", objects, "");
            }
            std::vector<std::byte> file;
            (void)root->saveToBytes(file);
            r = loadCompoundBytes(*model, file, std::uint16_t(versions[0]));
        }
    }
    if (r.loaded)
        exercise(*model);
    return 0;
}
