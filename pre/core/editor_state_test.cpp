// Guards: the editor's state starts with its colours and keeps its settings over a model's reset.
#include "pre/core/editor_state.h"

#include <gtest/gtest.h>

namespace kx::pre {
namespace {

TEST(EditorState, DefaultColoursAndAClearedSelection)
{
    EditorState e;
    EXPECT_EQ(e.colours[3], 0x0000FFu);
    EXPECT_EQ(e.colours[19], 0xC0C0C0u);
    EXPECT_EQ(e.memberSetColours[0], 0xFF0000u);
    EXPECT_EQ(e.memberSetColours[19], 0x808080u);
    e.selection.segments = {1, 2};
    e.pickSize = 5;
    e.clearModelState();
    EXPECT_TRUE(e.selection.empty());
    EXPECT_EQ(e.pickSize, 5); // a setting, not part of the model
}

} // namespace
} // namespace kx::pre
