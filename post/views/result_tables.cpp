#include "post/views/result_tables.h"

#include <cstddef>

namespace kx::post {

std::optional<std::string> numericEditFormat(int width, int precision, int kind)
{
    static constexpr char kLetters[] = {'f', 'e', 'g'};
    if (kind < 0 || kind > 2 || width < 0 || precision < 0)
        return std::nullopt;
    return "%" + std::to_string(width) + "." + std::to_string(precision) +
           kLetters[std::size_t(kind)];
}

const char *columnSettingName(ResultTableKind kind)
{
    return kind == ResultTableKind::Section ? "SectionDialogColumn" : "DispDialogColumn";
}

std::vector<ResultColumn> resultColumns(ResultTableKind kind, const std::string &valueTitle)
{
    // Positions with four decimals, values with six.
    std::vector<ResultColumn> c = {{"x", 10, 4, 0}, {"y", 10, 4, 0}};
    if (kind == ResultTableKind::Section) {
        c.push_back({valueTitle, 10, 6, 0});
    } else {
        c.push_back({"変位x", 10, 6, 0});
        c.push_back({"変位y", 10, 6, 0});
    }
    return c;
}

std::vector<GridColumnDesc> resultGridColumns(const std::vector<ResultColumn> &columns)
{
    std::vector<GridColumnDesc> d;
    GridColumnDesc label;
    label.type = coltype::Long;
    label.offset = offsetof(ResultRecord, label);
    label.width = 6;
    label.flags = colflag::ReadOnly;
    label.caption = "No.";
    d.push_back(label);
    for (std::size_t i = 0; i < columns.size() && i < std::size_t(kResultValues); ++i) {
        GridColumnDesc v;
        v.type = coltype::Float;
        v.offset = int32_t(offsetof(ResultRecord, values) + i * sizeof(float));
        v.width = columns[i].width;
        v.precision = columns[i].precision;
        v.realForm = columns[i].kind;
        v.flags = colflag::ReadOnly;
        v.caption = columns[i].title;
        d.push_back(v);
    }
    GridColumnDesc end;
    end.type = coltype::End;
    end.offset = sizeof(ResultRecord);
    d.push_back(end);
    return d;
}

void fillResultGrid(CGridExCore &grid, const std::vector<ResultColumn> &columns,
                    std::vector<ResultRecord> rows)
{
    grid.SetColumns(resultGridColumns(columns));
    grid.SetData(rows.data(), int(rows.size()), true);
    grid.SetStyle(kResultGridStyle);
}

} // namespace kx::post
