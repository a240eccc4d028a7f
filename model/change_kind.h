#pragma once
// What a command changed in the model. The values are the kinds the windows are told about; a
// command may change several at once, so its edit scope announces them together as a ChangeSet.

#include <cstdint>

namespace kx::model {

enum class ChangeKind : uint32_t {
    DataOnly = 0,    // data no window redraws for (settings, member values)
    Geometry = 1,    // key points, segments, arcs
    Regions = 2,     // analysis regions; the generated mesh no longer fits
    Divisions = 16,  // division counts or centres; the generated mesh no longer fits
    Materials = 32,  // materials
    PageLayout = 64, // the page layout only: not the model, so no undo snapshot either
};

// The kinds one command changed. Empty = nothing changed; DataOnly alone = changed, but no kind
// a window redraws for.
class ChangeSet
{
public:
    constexpr ChangeSet() = default;
    constexpr ChangeSet(ChangeKind kind) { add(kind); }

    constexpr void add(ChangeKind kind)
    {
        m_changed = true;
        m_modelChanged = m_modelChanged || kind != ChangeKind::PageLayout;
        m_bits |= static_cast<uint32_t>(kind);
    }
    constexpr void add(ChangeSet other)
    {
        m_changed = m_changed || other.m_changed;
        m_modelChanged = m_modelChanged || other.m_modelChanged;
        m_bits |= other.m_bits;
    }
    constexpr bool empty() const { return !m_changed; }
    constexpr bool contains(ChangeKind kind) const
    {
        return kind == ChangeKind::DataOnly ? m_changed
                                            : (m_bits & static_cast<uint32_t>(kind)) != 0;
    }
    // Only the page layout changed: the model itself is unchanged.
    constexpr bool pageLayoutOnly() const { return m_changed && !m_modelChanged; }
    // The kinds as the bit word of the change message (0 = data only).
    constexpr uint32_t bits() const { return m_bits; }

    friend constexpr bool operator==(const ChangeSet &, const ChangeSet &) = default;

private:
    bool m_changed = false;
    bool m_modelChanged = false; // a kind other than the page layout
    uint32_t m_bits = 0;
};

} // namespace kx::model
