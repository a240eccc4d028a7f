#pragma once
// Table-driven tests print their cases by name: in test names, in ctest listings and in failure
// messages, instead of raw bytes that may differ on every run. A case struct with a `name` (or
// `what`) member gets both by
//
//     using kx::testing_support::operator<<;                 // once, in the test's namespace
//     INSTANTIATE_TEST_SUITE_P(Cases, MyTest, ::testing::ValuesIn(kCases),
//                              kx::testing_support::CaseName{});

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

namespace kx::testing_support {

template <class T>
concept NamedCase = requires(const T &c)
{
    std::string_view(c.name);
};
template <class T>
concept DescribedCase = !NamedCase<T> && requires(const T &c)
{
    std::string_view(c.what);
};

template <NamedCase T> std::ostream &operator<<(std::ostream &os, const T &c)
{
    return os << std::string_view(c.name);
}

template <DescribedCase T> std::ostream &operator<<(std::ostream &os, const T &c)
{
    return os << std::string_view(c.what);
}

// A test-name suffix from the case's name: letters and digits kept, anything else '_'.
struct CaseName
{
    template <class T> std::string operator()(const ::testing::TestParamInfo<T> &info) const
    {
        std::string text = ::testing::PrintToString(info.param);
        for (char &ch : text)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return text.empty() ? std::to_string(info.index) : text;
    }
};

} // namespace kx::testing_support
