// Guards: a refusal is one of its kinds, never mistaken for another, and only a text refusal
// has a text to show.
#include "pre/core/refusal.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pre/core/testing/print_refusal.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre {
namespace {

// Both tests walk this table, and the second takes its expectation from the names: an entry
// refused with a text needs "text" in its name, and the accepted one is called "done".
const std::vector<std::pair<std::string, Refusal>> &everyKind()
{
    static const std::vector<std::pair<std::string, Refusal>> kinds = {
        {"done", kNoRefusal},
        {"degenerate", kRefusedDegenerate},
        {"bad value", kRefusedBadValue},
        {"silent", kRefusedSilently},
        {"a text", prestr::CapacityExceeded},
        {"another text", prestr::SegmentLocked},
    };
    return kinds;
}

TEST(Refusal, NoTwoKindsShareAValue)
{
    const auto &kinds = everyKind();
    // Starting j after i compares each pair once. The two text entries share a kind, so they
    // differ only if equality also looks at the text id.
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = i + 1; j < kinds.size(); ++j)
            EXPECT_NE(kinds[i].second, kinds[j].second)
                << kinds[i].first << " is taken for " << kinds[j].first;
}

TEST(Refusal, OnlyATextRefusalHasATextToShow)
{
    for (const auto &[name, r] : everyKind()) {
        const bool text = name.find("text") != std::string::npos;
        EXPECT_EQ(r.message().has_value(), text) << name;
        EXPECT_EQ(r.done(), name == "done") << name;
    }
    // Checks that the id given is the id answered, not merely that some text is present.
    EXPECT_EQ(Refusal(prestr::SegmentLocked).message(), prestr::SegmentLocked);
}

} // namespace
} // namespace kx::pre
