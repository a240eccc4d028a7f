#pragma once
// Small models with member segments and, for beams and contact surfaces, the result bytes of
// their records as the solver stores them, for the tests of the member readers and drawings.

#include "post/core/post_model.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace kx::post::testing {

struct Line
{
    int from, to; // 1-based key points
    int kind = kMemberBeam;
};

// Key points at `points`, one segment of `divisions` for each line.
PostModel membersModel(const std::vector<std::pair<float, float>> &points,
                       const std::vector<Line> &lines, int divisions = 1);

// A model of solid elements (a quadrilateral unless given) and one beam segment of one division
// (two beam elements) with its result bytes: the directory of step 1, the solid elements'
// records (four a quadrilateral or infinite element, three a triangle), then the beams'. The
// records are read into the model as a step read does.
struct StoredBeams
{
    PostModel m;
    int beamsAt = 0; // record number of the first beam record
    explicit StoredBeams(int recordLength, std::vector<int> solids = {Quad8});
    void put(std::size_t at, float v);
};

// Two contact segments on the x axis from (0, 0) to (2, 0), both drawn towards (1, 0), meshed
// as one chain that starts with the second: after a quadrilateral's four records, two joint
// elements of two records each, in chain order, each segment's from its start key point.
struct StoredContacts
{
    PostModel m;
    explicit StoredContacts(int divisions = 1);
    void put(std::size_t at, float v);
};

} // namespace kx::post::testing
