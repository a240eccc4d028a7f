#pragma once
// Splitting the nodes along contact surfaces: the contact segments are gathered into chains,
// the region on the right of each segment gets its own copies of the nodes along it, and one
// 6-node joint element per division joins the two node lines.

#include "model/model_data.h"

#include <array>
#include <cstdint>

namespace kx::mesh {

constexpr int kMaxContactChains = 80;
constexpr int kMaxChainSegments = 80;

// The contact chains of the last generation (read by the solver-input writer).
struct ContactChainTable
{
    struct Chain
    {
        int16_t length = 0;
        std::array<int16_t, kMaxChainSegments> segments{}; // 1-based, in chain order
        int16_t closed = 0;
    };
    int16_t count = 0;
    std::array<Chain, kMaxContactChains> chains{};
};

// Forms the chains; leaves flag 0x200 only on chained segments. Returns the number of chains.
// More than 80 chains or 80 segments in one chain raise error 3509.
int ChainContactSegments(model::ModelData &store, ContactChainTable &table);

// Splits the nodes along every chain. Returns 1 when contact segments were processed, 0 when
// there are none, -1 when the new nodes or joint elements would exceed the node limit or the
// element table (the mesh is then unusable and is cleared by the caller). Errors 3509 and 406
// are raised through raiseMeshError.
int SplitContactNodes(model::ModelData &store, ContactChainTable &table);

// 1 or 2 = which of `pair` (0-based regions) lies on the right of segment `seg` (0-based),
// 0 when the segment does not lie between exactly two regions.
int ChooseSplitRegion(const model::ModelData &store, int seg, int pair[2]);

// True when no segment other than `seg` that ends at key point kp (1-based) is a contact or an
// outer-boundary segment.
bool IsContactTip(const model::ModelData &store, int seg, int kp);

} // namespace kx::mesh
