// Message boxes sound their icon first and are task-modal without owner.

#include "library/host/message_box.h"

#include "library/host/scripted_host.h"
#include "library/strings/library_strings.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Runs each combination of icon and owner against a recording host, checking the order of sound
// and box and the style that arrives.
TEST(MessageBoxes, IconSoundsAndModality)
{
    const struct
    {
        unsigned type;
        bool owner;
        bool beeps;
        // mb::Ok is zero, so some rows leave it out.
        unsigned shownStyle;
    } cases[] = {
        {mb::YesNo | mb::IconQuestion, false, true, mb::YesNo | mb::IconQuestion | mb::TaskModal},
        {mb::Ok, false, false, mb::Ok | mb::TaskModal},
        {mb::OkCancel | mb::IconExclamation, true, true, mb::OkCancel | mb::IconExclamation},
        {mb::Ok | mb::IconHand, false, true, mb::IconHand | mb::TaskModal},
        {mb::Ok | mb::IconAsterisk, true, true, mb::IconAsterisk},
        {mb::Ok | 0x50, true, false, 0x50}, // not an icon of the four
    };
    for (const auto &c : cases) {
        // A fresh host for each case keeps the records apart.
        ScriptedHost host;
        HostScope scope(host);
        // With one answer queued, a second box would throw. Yes comes back even from an OK box, as
        // the answer is passed through unchecked.
        host.boxAnswers = {id::Yes};
        EXPECT_EQ(MessageBoxById(libstr::QuitQuestion, libstr::QuitCaption, c.type, c.owner),
                  id::Yes);
        // Must stop the test on failure, because the lines below index into the records.
        ASSERT_EQ(host.shown.size(), c.beeps ? 2u : 1u) << c.type;
        if (c.beeps) {
            EXPECT_EQ(host.shown[0].kind, "beep");
            EXPECT_EQ(host.shown[0].style, c.type & mb::IconMask);
        }
        // The box is the last record whether or not a beep came before it.
        const auto &box = host.shown.back();
        EXPECT_EQ(box.text, text(libstr::QuitQuestion));
        EXPECT_EQ(box.caption, text(libstr::QuitCaption));
        EXPECT_EQ(box.style, c.shownStyle);
    }
    unregisterStringTable(ProgramModule);
}

} // namespace
} // namespace kx
