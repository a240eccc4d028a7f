#pragma once
// Failure messages of tests show a refusal in words, a text by its number.

#include "library/strings/string_table.h"
#include "pre/core/refusal.h"

#include <ostream>

namespace kx::pre {

inline void PrintTo(const Refusal &r, std::ostream *os)
{
    switch (r.kind()) {
    case Refusal::Kind::Done:
        *os << "done";
        return;
    case Refusal::Kind::Degenerate:
        *os << "refused: degenerate";
        return;
    case Refusal::Kind::BadValue:
        *os << "refused: bad value";
        return;
    case Refusal::Kind::Silent:
        *os << "refused silently";
        return;
    case Refusal::Kind::Message:
        *os << "refused with text " << textNumber(*r.message());
        return;
    }
}

} // namespace kx::pre
