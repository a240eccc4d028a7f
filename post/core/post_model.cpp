/*
 * Fixed lookups and the one checked accessor behind the post-processor's model. Two functions turn
 * an element type code into its count of Gauss points or nodes, with 0 for a code they don't know.
 * The colour table is a constant shared by reference, and the node accessor turns unusable node
 * numbers into 0.
 */
#include "post/core/post_model.h"

namespace kx::post {

int gaussPointsOfType(int type)
{
    // The range test comes before the index, so type 2 reads kPoints[1] = 3, while 0 or 7 gives 0.
    static constexpr int kPoints[6] = {4, 3, 4, 2, 2, 1};
    return type >= 1 && type <= 6 ? kPoints[type - 1] : 0;
}

int nodesOfType(int type)
{
    switch (type) {
    case Quad8:
        return 8;
    case Tri6:
        return 6;
    case Infinite5:
        return 5;
    default:
        return 0;
    }
}

const std::array<Rgb, kColourEntries> &defaultColourTable()
{
    static constexpr std::array<Rgb, kColourEntries> kTable = {{
        {128, 128, 128}, {0, 0, 64},      {0, 0, 0},     {255, 0, 0},     {255, 255, 255},
        {0, 0, 255},     {0, 255, 0},     {0, 0, 0},     {0, 128, 0},     {255, 255, 255},
        {0, 0, 255},     {0, 0, 255},     {255, 0, 0},   {0, 255, 0},     {0, 0, 255},
        {192, 192, 192}, {255, 255, 0},   {255, 0, 0},   {128, 128, 128}, {255, 255, 0},
        {0, 255, 255},   {255, 0, 0},     {0, 0, 192},   {0, 0, 255},     {128, 128, 128},
        {128, 128, 255}, {192, 192, 192}, {255, 255, 0}, {255, 0, 255},   {0, 255, 255},
        {0, 0, 0},       {0, 0, 255},     {255, 0, 0},   {0, 0, 0},       {0, 0, 255},
        {255, 0, 0},     {255, 0, 255},   {0, 255, 0},   {0, 255, 255},   {255, 255, 0},
        {255, 255, 255}, {128, 128, 128}, {0, 0, 192},   {192, 0, 0},     {192, 0, 192},
        {0, 192, 0},     {0, 192, 192},   {192, 192, 0}, {255, 255, 255},
    }};
    return kTable;
}

int PostModel::node(int e, int r) const
{
    // Only the stored number is checked, against nodeCount; e and r must already be valid indices.
    const int n = elements[std::size_t(e)].nodes[std::size_t(r)];
    return n >= 1 && n <= nodeCount ? n : 0;
}

} // namespace kx::post
