// The keypad takes only characters its kind allows, keeps the text a number at every step, and
// a pasted text is checked against the keypad's own kind.
#include "library/controls/keypad.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx {
namespace {

// One key press: the text before it, the code sent, whether it is taken and the text expected
// afterwards.
struct KeyCase
{
    const char *name;
    int kind;
    const char *before;
    int ch;
    bool accepted;
    const char *after;
};

class KeypadTable : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeypadTable, AppliesOrRefusesTheCharacter)
{
    const KeyCase &c = GetParam();
    // An empty selection at the end of the text, where the caret stands after each accepted key.
    KeypadText field{c.before, std::string(c.before).size(), std::string(c.before).size()};
    EXPECT_EQ(keypadCharacter(field, c.ch, c.kind), c.accepted);
    EXPECT_EQ(field.text, c.after);
    // Holds for refused keys too, since the caret began at the end and a refusal does not move it.
    EXPECT_EQ(field.selStart, field.text.size());
}

// Both bits, 1 | 4 = 5, as callers pass for integers that may not be negative.
constexpr int Unsigned = keypad::Integer | keypad::NoSign;

// Refusals come from two places. The kind's character set stops '.' on an integer keypad, while
// the check of the whole text stops a second 'e' in "1e5" or a minus after "1". Unfinished numbers
// such as "-" and "1e" must be accepted, or "-5" and "1e5" could not be typed. The sign change
// code is 33, the same as '!', so UnsignedBang and UnsignedSignChange send the same code.
const KeyCase Keys[] = {
    {"UnsignedDigit", Unsigned, "1", '2', true, "12"},
    {"UnsignedMinus", Unsigned, "1", '-', false, "1"},
    {"UnsignedPoint", Unsigned, "1", '.', false, "1"},
    {"UnsignedExponent", Unsigned, "1", 'e', false, "1"},
    {"UnsignedBang", Unsigned, "1", '!', false, "1"},
    {"UnsignedSignChange", Unsigned, "12", keypad::SignChange, false, "12"},
    {"IntegerLeadingMinus", keypad::Integer, "", '-', true, "-"},
    {"IntegerMinusAfterDigit", keypad::Integer, "1", '-', false, "1"},
    {"IntegerPoint", keypad::Integer, "1", '.', false, "1"},
    {"IntegerExponent", keypad::Integer, "1", 'e', false, "1"},
    {"RealUpperE", keypad::Real, "1", 'E', true, "1e"},
    {"RealExponentDigit", keypad::Real, "1e", '5', true, "1e5"},
    {"RealSecondExponent", keypad::Real, "1e5", 'e', false, "1e5"},
    {"RealSecondPoint", keypad::Real, "1.2", '.', false, "1.2"},
    {"SignChangeAddsMinus", keypad::Real, "12", keypad::SignChange, true, "-12"},
    {"SignChangeDropsMinus", keypad::Real, "-12", keypad::SignChange, true, "12"},
    {"SignChangeReplacesPlus", keypad::Real, "+12", keypad::SignChange, true, "-12"},
    {"DeleteLast", keypad::Real, "12", keypad::DeleteLast, true, "1"},
    {"DeleteOnEmpty", keypad::Real, "", keypad::DeleteLast, false, ""},
    {"Clear", keypad::Real, "12.5", keypad::Clear, true, ""},
    {"NonAscii", keypad::Real, "1", 0xFF11, false, "1"},
};

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Keys, KeypadTable, ::testing::ValuesIn(Keys),
                         kx::testing_support::CaseName{});

// Positions 1 to 3 cover "23", which the 9 replaces, so "1234" becomes "194".
TEST(Keypad, TypedCharacterReplacesTheSelection)
{
    KeypadText field{"1234", 1, 3};
    EXPECT_TRUE(keypadCharacter(field, '9', keypad::Real));
    EXPECT_EQ(field.text, "194");
}

// The same text can fit one kind and not another: "-5" fails only where signs are barred, and
// "1.5" fails for integers.
TEST(Keypad, PastedTextIsCheckedAgainstTheKind)
{
    EXPECT_FALSE(keypadTextFits("-5", keypad::Integer | keypad::NoSign));
    EXPECT_FALSE(keypadTextFits("1.5e3", keypad::Integer | keypad::NoSign));
    EXPECT_FALSE(keypadTextFits("1.5", keypad::Integer));
    EXPECT_TRUE(keypadTextFits("-5", keypad::Integer));
    EXPECT_TRUE(keypadTextFits("1.5e3", keypad::Real));
    EXPECT_FALSE(keypadTextFits("abc", keypad::Real));
}

// The order of the characters counts here, because the strings are compared whole.
TEST(Keypad, CharacterSetsByKind)
{
    EXPECT_EQ(GetNumInputChars(), "0123456789-+.e");
    EXPECT_EQ(acceptedChars(keypad::Real), "0123456789-+.e");
    EXPECT_EQ(acceptedChars(keypad::Integer), "0123456789-");
    EXPECT_EQ(acceptedChars(keypad::Integer | keypad::NoSign), "0123456789");
}

} // namespace
} // namespace kx
