#pragma once
// The numeric keypad's character handler, apart from the dialog: which characters a kind of
// keypad takes, and what a typed or clicked character does to the text.

#include <string>
#include <string_view>

namespace kx {

// Kind flags of a keypad. Callers pass Real (2) for real numbers, Integer (1) for integers that
// may be negative and Integer | NoSign (5) for those that may not.
namespace keypad {
constexpr int Integer = 1;
constexpr int Real = 2;
constexpr int NoSign = 4;

// Character codes of the keypad's own buttons besides digits, '-', '.' and 'e'.
constexpr int SignChange = 33;
constexpr int SignButton = 43; // the button id that stands for the sign change
constexpr int DeleteLast = 8;
constexpr int Clear = 36;
} // namespace keypad

// "0123456789-+.e": the characters of a keypad before its kind cuts them.
std::string GetNumInputChars();
// The characters a keypad of the kind takes.
std::string acceptedChars(int kind);
// Whether a whole text fits the kind: digits only with NoSign, an integer with Integer, a real
// number otherwise. Pasted text is checked with this, so a keypad for unsigned integers never
// returns "-5" or "1.5e3".
bool keypadTextFits(std::string_view text, int kind);

// The entry field's text and selection (byte positions, start <= end).
struct KeypadText
{
    std::string text;
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
};

// Applies one character (a typed key or a button's code). Returns false when the character is
// refused or changes nothing it may change (the keypad then beeps); the text is then as before.
// Afterwards the caret stands at the end of the text.
bool keypadCharacter(KeypadText &field, int ch, int kind);

} // namespace kx
