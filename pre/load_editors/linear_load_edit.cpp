/*
 * Holds the value points of a distributed load as rows while they are edited and builds a new load
 * from them on request. The constructor copies the load, keeps only its chain in m_chain to turn
 * positions into coordinates, and makes one row of each value point. addPoint and editRow check a
 * position, fetch its coordinates through pointAt and finish in sortRows, which restores the order
 * and sets the selection. The model is only read here, and result() returns a load without a
 * chain.
 */
#include "pre/load_editors/linear_load_edit.h"

#include "model/loads/load_ops.h"
#include "pre/core/loads/load_chain.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <cmath>

namespace kx::pre::loadcmd {

std::pair<prestr::Id, prestr::Id> valueCaptions(int coordinateMode)
{
    // The first caption belongs to value2 and the second to value1. Any mode other than 1 counts
    // as local.
    return coordinateMode == 1 ? std::pair{prestr::LoadColumnVertical, prestr::LoadColumnHorizontal}
                               : std::pair{prestr::LoadColumnNormal, prestr::LoadColumnShear};
}

LinearLoadEdit::LinearLoadEdit(const model::ModelData &d, const model::C2DQLoad &edited)
    : m_chain(edited)
{
    m_chain.values.clear();
    coordinateMode = model::loads::coordinateMode(edited);
    interpolationMode = model::loads::interpolation(edited);
    inclinationDeg = model::loads::inclination(edited);
    for (const model::C2DQLoadValue &v : edited.values) {
        LoadRow r = pointAt(d, v.position);
        // pointAt clamps the position to 0..1, so the stored one is put back to keep the load's
        // own number.
        r.position = v.position;
        r.value1 = v.value1;
        r.value2 = v.value2;
        m_rows.push_back(r);
    }
}

LoadRow LinearLoadEdit::pointAt(const model::ModelData &d, double position) const
{
    LoadRow r;
    r.position = std::clamp(position, 0.0, 1.0);
    try {
        const auto [x, y] = loads::PointAt(d, m_chain, r.position);
        r.x = static_cast<float>(x);
        r.y = static_cast<float>(y);
    } catch (const std::invalid_argument &) {
        // A load without segments has no points to show.
    }
    return r;
}

LoadRow LinearLoadEdit::pointAtCoordinate(const model::ModelData &d, float x, float y,
                                          int mode) const
{
    // The typed coordinates are the fallback: when the chain lookup throws, they come back
    // unchanged.
    LoadRow r;
    r.x = x;
    r.y = y;
    try {
        const model::FPoint p = loads::PointAtCoordinate(d, m_chain, x, y, mode, &r.position);
        r.x = p.x;
        r.y = p.y;
    } catch (const std::invalid_argument &) {
    }
    return r;
}

bool LinearLoadEdit::betweenNodes(const model::ModelData &d, double position) const
{
    return loads::betweenNodes(d, m_chain, position);
}

bool LinearLoadEdit::pointExistsAt(double position, int skip) const
{
    // Positions are compared exactly, so points very close together still count as different.
    // `skip` leaves out the row being edited, and -1 leaves out none.
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (i != skip && m_rows[i].position == position)
            return true;
    return false;
}

void LinearLoadEdit::sortRows(int row)
{
    // Each row carries its old index so the selection can follow it. With positions 0, 0.7, 1 and
    // a new 0.3 at index 3, the order becomes 0, 0.3, 0.7, 1 and m_selected 1. There must be at
    // least one row, as the sort starts at the second.
    std::vector<std::pair<LoadRow, int>> tagged;
    for (int i = 0; i < int(m_rows.size()); ++i)
        tagged.push_back({m_rows[i], i});
    // The first row (position 0) never moves.
    std::stable_sort(tagged.begin() + 1, tagged.end(), [](const auto &a, const auto &b) {
        return a.first.position < b.first.position;
    });
    for (int i = 0; i < int(tagged.size()); ++i) {
        m_rows[i] = tagged[i].first;
        if (tagged[i].second == row)
            m_selected = i;
    }
}

Refusal LinearLoadEdit::addPoint(const model::ModelData &d, double position, double value1,
                                 double value2)
{
    if (int(m_rows.size()) >= kMaxRows)
        return prestr::SamplePointsTooMany;
    // Written as a negated range test so that NaN is refused too. Positions 0 and 1 belong to the
    // ends.
    if (!(position > 0.0 && position < 1.0) || pointExistsAt(position, -1))
        return prestr::SamplePointDuplicate;
    LoadRow r = pointAt(d, position);
    r.value1 = value1;
    r.value2 = value2;
    m_rows.push_back(r);
    sortRows(int(m_rows.size()) - 1);
    return kNoRefusal;
}

Refusal LinearLoadEdit::editRow(const model::ModelData &d, int row, double position, double value1,
                                double value2)
{
    // A row out of range changes nothing but also gives kNoRefusal, so the caller can't tell it
    // from success.
    if (row < 0 || row >= int(m_rows.size()))
        return kNoRefusal;
    // For the first and last row a different position is ignored without a refusal, and only the
    // values are taken.
    const bool inner = row > 0 && row + 1 < int(m_rows.size());
    if (inner && position != m_rows[row].position) {
        if (!(position > 0.0 && position < 1.0) || pointExistsAt(position, row))
            return prestr::SamplePointDuplicate;
        const LoadRow at = pointAt(d, position);
        m_rows[row].position = at.position;
        m_rows[row].x = at.x;
        m_rows[row].y = at.y;
    }
    m_rows[row].value1 = value1;
    m_rows[row].value2 = value2;
    // Needed even when the position is unchanged, because it also selects the edited row.
    sortRows(row);
    return kNoRefusal;
}

void LinearLoadEdit::setValues(int row, double value1, double value2)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[row].value1 = value1;
    m_rows[row].value2 = value2;
}

int LinearLoadEdit::removeRow(int row)
{
    const int n = int(m_rows.size());
    if (row <= 0 || row + 1 >= n)
        return -1;
    m_rows.erase(m_rows.begin() + row);
    // The second to last of more than three rows: the row before it, else the same place.
    m_selected = row == n - 2 && n > 3 ? row - 1 : row;
    return m_selected;
}

bool LinearLoadEdit::allZero() const
{
    // Looks at each value by itself, so 1 and -1 don't cancel out. With no rows the answer is
    // true.
    return std::all_of(m_rows.begin(), m_rows.end(),
                       [](const LoadRow &r) { return r.value1 == 0.0 && r.value2 == 0.0; });
}

model::C2DQLoad LinearLoadEdit::result() const
{
    model::C2DQLoad l;
    for (const LoadRow &r : m_rows)
        l.values.push_back({r.position, r.value1, r.value2, 0.0});
    model::loads::coordinateMode(l) = coordinateMode;
    model::loads::interpolation(l) = interpolationMode;
    // The member keeps its angle in local mode, so switching back to global before confirming
    // brings it back.
    model::loads::inclination(l) = coordinateMode == 1 ? inclinationDeg : 0.0;
    return l;
}

} // namespace kx::pre::loadcmd
