#pragma once
// A printf-form table text with its arguments put in, checked when compiling: the conversions
// of the text (generated with its table as `textFormat(id)`) must match the arguments in number
// and kind, so that a text edited in its table and a call left as it was no longer build.
//
//     kx::formatText(prestr::DxfCannotOpen, path.c_str());
//
// The id must be a name (a constant); a text with "%1" marks is filled by `withArgs`
// (library/text/string_helpers.h) instead.

#include "library/strings/string_table.h"

#include <cstddef>
#include <string>
#include <type_traits>

namespace kx {

namespace text_format {

// Whether an argument of type T fits a conversion kind of tools/strings/gen_string_table.py's
// printf_kinds.
template <class T> consteval bool fits(char kind)
{
    using U = std::remove_cv_t<T>;
    switch (kind) {
    case 'i':
        return std::is_same_v<U, bool> || std::is_same_v<U, char> ||
               std::is_same_v<U, signed char> || std::is_same_v<U, unsigned char> ||
               std::is_same_v<U, short> || std::is_same_v<U, unsigned short> ||
               std::is_same_v<U, int> || std::is_same_v<U, unsigned>;
    case 'l':
        return std::is_same_v<U, long> || std::is_same_v<U, unsigned long>;
    case 'L':
        return std::is_same_v<U, long long> || std::is_same_v<U, unsigned long long>;
    case 'z':
        return std::is_same_v<U, std::size_t> || std::is_same_v<U, std::ptrdiff_t>;
    case 'f':
        return std::is_same_v<U, float> || std::is_same_v<U, double>;
    case 'F':
        return std::is_same_v<U, long double>;
    case 's':
        return std::is_same_v<U, const char *> || std::is_same_v<U, char *>;
    case 'p':
        return std::is_pointer_v<U>;
    default:
        return false;
    }
}

template <class... Args> consteval bool matches(const char *kinds)
{
    std::size_t count = 0;
    while (kinds[count] != '\0')
        ++count;
    if (count != sizeof...(Args))
        return false;
    std::size_t i = 0;
    return (fits<Args>(kinds[i++]) && ... && true);
}

// Not constexpr on purpose: reaching it while compiling stops the build at the call whose
// arguments do not match its text.
inline void printfTextDoesNotMatchItsArguments() {}

// printf into a string; the checked `formatText` is the way in.
std::string printfText(const char *format, ...);

} // namespace text_format

// A table text taken by name, with the argument types of the call it is given to.
template <class... Args> class FormatText
{
public:
    template <TextId Id>
    consteval FormatText(Id id) // NOLINT(google-explicit-constructor): taken at the call
        : m_id(static_cast<int>(id)),
          m_lookup(+[](int i) -> const char * { return str(static_cast<Id>(i)); })
    {
        if (!text_format::matches<Args...>(textFormat(id)))
            text_format::printfTextDoesNotMatchItsArguments();
    }

    const char *format() const { return m_lookup(m_id); }

private:
    int m_id;
    const char *(*m_lookup)(int);
};

// The text with its arguments put in by printf.
template <class... Args>
std::string formatText(FormatText<std::type_identity_t<Args>...> text, Args... args)
{
    return text_format::printfText(text.format(), args...);
}

} // namespace kx
