// A text is taken by its table's typed id; a printf-form text gets its arguments through the
// checked call (a mismatch does not build: tools/strings/test_gen_string_table.py compiles one).

#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/strings/text_format.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>

// A table as the generator writes one.
namespace kx::sample {
enum class Id : int { Count = 1, Rate = 2, Plain = 3 };
inline constexpr Id Count = Id::Count;
inline constexpr Id Rate = Id::Rate;
inline constexpr Id Plain = Id::Plain;
const char *str(Id id)
{
    switch (id) {
    case Id::Count:
        return "%d 個の%s";
    case Id::Rate:
        return "開放率%5.1f%%";
    case Id::Plain:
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
static_assert(!std::is_convertible_v<libstr::Id, int>, "an id never becomes a number unasked");
template <class T>
concept Counts = requires(T id)
{
    id + 1;
};
static_assert(!Counts<sample::Id> && !Counts<libstr::Id>, "id arithmetic");
static_assert(text_format::matches<int, const char *>("is"));
static_assert(!text_format::matches<long, const char *>("is"));
static_assert(!text_format::matches<int>("is"));
static_assert(!text_format::matches<std::size_t>("i") && text_format::matches<std::size_t>("z"));

TEST(TypedTexts, TheTableOfTheIdsType)
{
    EXPECT_EQ(text(sample::Plain), "なし");
    EXPECT_EQ(text(libstr::FpeCaption),
              LoadStringFrom(textNumber(libstr::FpeCaption), LibraryModule));
    // A numbered run: the second errno text follows the first.
    EXPECT_EQ(text(textAt(libstr::ErrnoFirst, 1)),
              LoadStringFrom(textNumber(libstr::ErrnoFirst) + 1, LibraryModule));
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
