// The process-wide host is never null and scoped hosts restore the previous one.
#include "library/host/scripted_host.h"

#include <gtest/gtest.h>

namespace kx {

TEST(Host, ScopedHostRestoresTheSilentDefault)
{
    Host &silent = host();
    {
        ScriptedHost scripted;
        HostScope scope(scripted);
        scripted.boxAnswers = {id::Yes};
        EXPECT_EQ(host().messageBox("q", "c", mb::YesNo), id::Yes);
        ASSERT_EQ(scripted.shown.size(), 1u);
        EXPECT_EQ(scripted.shown[0].text, "q");
    }
    EXPECT_EQ(&host(), &silent);
    // The silent host takes the safe way out of every question.
    EXPECT_EQ(host().messageBox("q", "c", mb::YesNo), id::No);
    EXPECT_EQ(host().errorDialog("e", "", 0xE), errans::Continue);
}

} // namespace kx
