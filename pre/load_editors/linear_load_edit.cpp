#include "pre/load_editors/linear_load_edit.h"

#include "model/loads/load_ops.h"
#include "pre/core/loads/load_chain.h"

#include <algorithm>

namespace kx::pre::loadcmd {

std::pair<int, int> valueCaptions(int coordinateMode)
{
    return coordinateMode == 1 ? std::pair{1625, 1626} : std::pair{1621, 1622};
}

LinearLoadEdit::LinearLoadEdit(const ModelData &d, const C2DQLoad &edited)
{
    coordinateMode = loads::coordinateMode(edited);
    interpolationMode = loads::interpolation(edited);
    inclinationDeg = loads::inclination(edited);
    for (const C2DQLoadValue &v : edited.values) {
        LoadRow r;
        r.position = v.position;
        try {
            const auto [x, y] = loads::PointAt(d, edited, v.position);
            r.x = static_cast<float>(x);
            r.y = static_cast<float>(y);
        } catch (const std::invalid_argument &) {
            // A load without segments has no points to show.
        }
        r.value1 = v.value1;
        r.value2 = v.value2;
        m_rows.push_back(r);
    }
}

void LinearLoadEdit::setValues(int row, double value1, double value2)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[row].value1 = value1;
    m_rows[row].value2 = value2;
}

bool LinearLoadEdit::removeRow(int row)
{
    if (row <= 0 || row + 1 >= int(m_rows.size()))
        return false;
    m_rows.erase(m_rows.begin() + row);
    return true;
}

bool LinearLoadEdit::allZero() const
{
    return std::all_of(m_rows.begin(), m_rows.end(),
                       [](const LoadRow &r) { return r.value1 == 0.0 && r.value2 == 0.0; });
}

C2DQLoad LinearLoadEdit::result() const
{
    C2DQLoad l;
    for (const LoadRow &r : m_rows)
        l.values.push_back({r.position, r.value1, r.value2, 0.0});
    loads::coordinateMode(l) = coordinateMode;
    loads::interpolation(l) = interpolationMode;
    loads::inclination(l) = coordinateMode == 1 ? inclinationDeg : 0.0;
    return l;
}

} // namespace kx::pre::loadcmd
