#pragma once
// The solver's console: every progress and diagnostic line goes through this one object, so that
// tests capture it and the program sends it to standard output.

#include <iostream>
#include <sstream>
#include <string>

namespace kx::solver {

class Console
{
public:
    explicit Console(std::ostream &out = std::cout) : m_out(&out) {}

    // One list-directed line: the values separated by blanks.
    template <typename... Args> void line(const Args &...args)
    {
        std::ostringstream os;
        os.imbue(std::locale::classic());
        bool first = true;
        ((os << (first ? "" : " ") << args, first = false), ...);
        *m_out << os.str() << '\n';
        m_out->flush();
    }

    std::ostream &stream() { return *m_out; }

private:
    std::ostream *m_out;
};

} // namespace kx::solver
