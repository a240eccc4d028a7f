// Hostile saved selections: the reader must stay within the stream's bytes whatever its counts
// say, give back what it read when written again, and a selection it accepts must match onto a
// model without reading outside its tables.
#include "post/views/value_selection.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

kx::post::PostModel smallModel()
{
    using namespace kx::post;
    PostModel m;
    // Two quadrilaterals side by side, the right one with its own nodes on the shared side.
    const float xs[] = {0, 1, 2, 0, 1, 2, 1, 1};
    const float ys[] = {0, 0, 0, 1, 1, 1, 0, 1};
    m.x.assign(std::begin(xs), std::end(xs));
    m.y.assign(std::begin(ys), std::end(ys));
    m.nodeCount = int(m.x.size());
    m.disp.assign(std::size_t(2 * m.nodeCount), 0.0f);
    Element a, b;
    a.type = b.type = Quad8;
    a.nodes = {1, 2, 5, 4, 1, 2, 5, 4};
    b.nodes = {7, 3, 6, 8, 7, 3, 6, 8};
    m.elements = {a, b};
    m.elementCount = m.continuumCount = 2;
    m.gauss.assign(8, Record{});
    for (int g = 0; g < 8; ++g) {
        m.gauss[std::size_t(g)][0] = 0.25 + (g / 4) + 0.5 * (g % 2);
        m.gauss[std::size_t(g)][1] = 0.25 + 0.5 * ((g / 2) % 2);
    }
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kx::post;
    const auto s = readSelection({data, size});
    if (!s)
        return 0;
    // Written again it is the same stream, but for the reserved word, which is written as 0.
    kx::Bytes same(data, data + size);
    std::fill(same.begin() + 8, same.begin() + 12, std::uint8_t(0));
    if (writeSelection(*s) != same)
        std::abort();
    static const PostModel m = smallModel();
    PickSet p;
    p.reset(m, s->kind, {});
    p.restore(m, *s, PickTolerance(m));
    p.saved(m);
    return 0;
}
