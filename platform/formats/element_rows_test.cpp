// Element rows as the mesh writer writes them pass, whatever their filler; a row whose type word
// contradicts its node slots is refused, whichever way the type was changed.

#include "platform/formats/element_rows.h"

#include "platform/formats/store_capacities.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using kx::testing_support::operator<<;

struct RowCase
{
    const char *name;
    int type;
    ElementSlots slots;
    bool sound;
};

// Nodes 1 to 20 exist. Generated rows carry the filler 1 past their nodes, older ones 0.
const RowCase kRows[] = {
    {"quadrilateral", etype::Quad8, {3, 5, 9, 7, 4, 8, 10, 6}, true},
    {"quadrilateral_naming_node_one", etype::Quad8, {1, 3, 9, 7, 2, 8, 10, 6}, true},
    {"triangle_with_generated_filler", etype::Tri6, {3, 5, 9, 4, 8, 7, 1, 1}, true},
    {"triangle_with_zero_filler", etype::Tri6, {3, 5, 9, 4, 8, 7, 0, 0}, true},
    {"triangle_whose_filler_is_one_of_its_nodes", etype::Tri6, {1, 5, 9, 4, 8, 7, 1, 1}, true},
    {"triangle_split_at_a_contact_filler_renumbered",
     etype::Tri6,
     {3, 5, 9, 4, 8, 7, 12, 12},
     true},
    {"infinite_element", etype::Infinite5, {3, 5, 9, 7, 4, 1, 1, 1}, true},
    {"wire", etype::Bolt, {3, 4, 5, 0, 0, 0, 0, 0}, true},
    {"wire_with_generated_filler", etype::Bolt, {3, 4, 5, 1, 1, 1, 1, 1}, true},
    {"beam", etype::Beam, {3, 4, 0, 0, 0, 0, 0, 0}, true},
    {"beam_pinned_at_an_end", etype::Beam, {3, 4, -1, 0, 0, 0, 0, 0}, true},
    {"joint_at_a_contact_tip", etype::Joint, {3, 11, 12, 3, 4, 5, 1, 2}, true},
    {"joint_with_its_regions_material_past_the_nodes",
     etype::Joint,
     {3, 11, 12, 13, 14, 15, 1, 30},
     true},
    // The type word changed: the rows of another shape.
    {"triangle_typed_quadrilateral", etype::Quad8, {3, 5, 9, 4, 8, 7, 1, 1}, false},
    {"triangle_typed_infinite_element", etype::Infinite5, {3, 5, 9, 4, 8, 7, 1, 1}, false},
    {"quadrilateral_typed_triangle", etype::Tri6, {3, 5, 9, 7, 4, 8, 10, 6}, false},
    {"quadrilateral_typed_infinite_element", etype::Infinite5, {3, 5, 9, 7, 4, 8, 10, 6}, false},
    {"infinite_element_typed_quadrilateral", etype::Quad8, {3, 5, 9, 7, 4, 1, 1, 1}, false},
    {"infinite_element_naming_node_one_typed_triangle",
     etype::Tri6,
     {1, 5, 9, 7, 4, 1, 1, 1},
     false},
    {"triangle_typed_quadrilateral_zero_filler", etype::Quad8, {3, 5, 9, 4, 8, 7, 0, 0}, false},
    // Damage of the slots themselves.
    {"triangle_naming_a_node_twice", etype::Tri6, {3, 5, 3, 4, 8, 7, 1, 1}, false},
    {"node_beyond_the_table", etype::Quad8, {3, 5, 9, 7, 4, 8, 10, 21}, false},
    {"negative_node", etype::Tri6, {3, 5, 9, 4, -8, 7, 1, 1}, false},
    {"wire_pin_mark", etype::Bolt, {3, 4, -1, 0, 0, 0, 0, 0}, false},
    {"unknown_type", 7, {3, 4, 5, 6, 7, 8, 9, 10}, false},
};

class ElementRow : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(ElementRow, IsRefusedOnlyWhenItsTypeContradictsItsSlots)
{
    const RowCase &c = GetParam();
    const std::string fault = elementRowFault(c.type, c.slots, 20);
    EXPECT_EQ(fault.empty(), c.sound) << fault;
}

INSTANTIATE_TEST_SUITE_P(Cases, ElementRow, ::testing::ValuesIn(kRows),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx
