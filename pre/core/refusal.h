#pragma once
// What an edit that may be refused answers: done, a refusal without a text of its own (the
// geometry has no answer, a number is out of range, a pick that is no candidate) or the text the
// caller shows. A refusal is a value of its own, never a number inside the table's text ids.

#include <cstdint>
#include <optional>

#include "pre/resources/pre_string_ids.h"

namespace kx::pre {

class Refusal
{
public:
    enum class Kind : uint8_t {
        Done,       // done or accepted
        Degenerate, // the geometry has no answer (zero length, no circle)
        BadValue,   // a number is not finite or out of float range
        Silent,     // a pick that is no candidate: nothing is said
        Message,    // refused with the table's text
    };

    constexpr Refusal() = default;
    // A text id is the refusal that shows it.
    constexpr Refusal(prestr::Id text) : m_kind(Kind::Message), m_text(text) {}
    static constexpr Refusal degenerate() { return Refusal(Kind::Degenerate); }
    static constexpr Refusal badValue() { return Refusal(Kind::BadValue); }
    static constexpr Refusal silent() { return Refusal(Kind::Silent); }

    constexpr Kind kind() const { return m_kind; }
    constexpr bool done() const { return m_kind == Kind::Done; }
    constexpr bool hasMessage() const { return m_kind == Kind::Message; }
    // The text to show; none for done and for the refusals without a text.
    constexpr std::optional<prestr::Id> message() const
    {
        return hasMessage() ? std::optional<prestr::Id>(m_text) : std::nullopt;
    }

    friend constexpr bool operator==(const Refusal &, const Refusal &) = default;

private:
    constexpr explicit Refusal(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::Done;
    prestr::Id m_text{};
};

constexpr Refusal kNoRefusal{};
constexpr Refusal kRefusedDegenerate = Refusal::degenerate();
constexpr Refusal kRefusedBadValue = Refusal::badValue();
constexpr Refusal kRefusedSilently = Refusal::silent();

// Result of an operation that may be refused: done, or why not.
struct Outcome
{
    Refusal refusal;
    bool ok() const { return refusal.done(); }
    static Outcome Done() { return {}; }
    static Outcome Refused(Refusal r) { return {r}; }
};

} // namespace kx::pre
