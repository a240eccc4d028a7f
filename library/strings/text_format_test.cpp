// A text is taken by its table's typed id; a printf-form text gets its arguments through the
// checked call (a mismatch does not build: tools/strings/test_gen_string_table.py compiles one).

#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/strings/text_format.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// A table as the generator writes one.
namespace kx::sample {
enum Id : int { Count = 1, Rate = 2, Plain = 3 };
const char *str(Id id)
{
    switch (id) {
    case Count:
        return "%d 個の%s";
    case Rate:
        return "開放率%5.1f%%";
    case Plain:
        return "なし";
    }
    return "";
}
constexpr const char *textFormat(Id id)
{
    return id == Count ? "is" : id == Rate ? "f" : "";
}
} // namespace kx::sample

namespace kx {
namespace {

template <class T>
concept LooksUp = requires(T id)
{
    text(id);
};

static_assert(LooksUp<sample::Id> && LooksUp<libstr::Id>);
static_assert(!LooksUp<int>, "a lookup by number");
static_assert(!LooksUp<decltype(sample::Count + 1)>, "a lookup by id arithmetic");
static_assert(text_format::matches<int, const char *>("is"));
static_assert(!text_format::matches<long, const char *>("is"));
static_assert(!text_format::matches<int>("is"));
static_assert(!text_format::matches<std::size_t>("i") && text_format::matches<std::size_t>("z"));

TEST(TypedTexts, TheTableOfTheIdsType)
{
    EXPECT_EQ(text(sample::Plain), "なし");
    EXPECT_EQ(text(libstr::FpeCaption), LoadStringFrom(libstr::FpeCaption, LibraryModule));
    // A numbered run: the second errno text follows the first.
    EXPECT_EQ(text(textAt(libstr::ErrnoFirst, 1)),
              LoadStringFrom(libstr::ErrnoFirst + 1, LibraryModule));
}

TEST(TypedTexts, PrintfFormTextsFilled)
{
    const struct
    {
        const char *name;
        std::string got;
        std::string expected;
    } cases[] = {
        {"int and string", formatText(sample::Count, 3, "節点"), "3 個の節点"},
        {"precision and percent", formatText(sample::Rate, 42.25), "開放率 42.2%"},
        {"no directive", formatText(sample::Plain), "なし"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

} // namespace
} // namespace kx
