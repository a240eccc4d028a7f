// The axis-line window on a model with beams and a wire solved by the solver: its table holds the
// member records as the solver stored them, each at the middle of its element on its segment; the
// curves stand off the axis at the chosen scale, on the side the window is set to.

#include "post/views/ui/post_lcurve.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/strings/string_table_text.h"
#include "library/ui/grid_ex_ctrl.h"
#include "model/file/example_models.h"
#include "platform/formats/result_layout.h"
#include "platform/testing/case_names.h"
#include "post/core/result_loader.h"
#include "post/core/testing/post_fixtures.h"
#include "post/core/view_control.h"
#include "solver/testing/temp_dir.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kx::post::ui {
namespace {

constexpr QSize kPicture(640, 640);

// The square block with beams on its right side and its loaded top (the top drawn from its
// right end, so that the two meet end to start) and a wire on its left side; 40- or 44-byte
// records.
struct BeamFiles
{
    solver::testing::TempDir dir;
    std::string beams40, beams44;

    static BeamFiles &get()
    {
        static BeamFiles f;
        return f;
    }

private:
    BeamFiles()
    {
        beams40 = solve(0);
        beams44 = solve(1);
    }
    std::string solve(int rstVersion)
    {
        pre::ModelData st;
        modelfile::buildSquareModel(st, true, 1.0, true);
        for (int s : {1, 2}) {
            st.SegmentTable[s].flags |= pre::segflag::Beam;
            st.SegmentTable[s].memberSet = 1;
        }
        st.SegmentTable[3].flags |= pre::segflag::Wire;
        st.SegmentTable[3].memberSet = 1;
        st.beamSetCount = 1;
        st.BeamSetTable[0] = {2.0e5f, 1.0e-3f, 1.0e-2f, 0.2f, 1.0e-2f};
        st.wireSetCount = 1;
        st.WireSetTable[0] = {2.0e5f, 0.05f};
        const std::string path = dir.folder() + "beams" + std::to_string(rstVersion) + ".pmxl";
        EXPECT_EQ(post::testing::writeAndSolve(st, path, rstVersion), "");
        return path;
    }
};

float floatAt(const std::vector<std::uint8_t> &b, std::size_t at)
{
    float f;
    std::memcpy(&f, b.data() + at, 4);
    return f;
}

class AxisLineWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QFile f(KX_SOURCE_DIR "/post/resources/post_strings.txt");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        registerStringTableText(f.readAll().toStdString());
    }
    AxisLineWindow() : m_scope(m_settings) {}

    void loadFile(const std::string &path)
    {
        ScriptedHost host;
        HostScope scope(host);
        ASSERT_TRUE(LoadResultFile(doc.model(), path).loaded)
            << (host.shown.empty() ? "" : host.shown[0].text);
    }

    QImage render(CPostWnd &w, bool newFile = true)
    {
        if (newFile) {
            w.ResetForNewFile();
            w.view().width = kPicture.width();
            w.view().height = kPicture.height();
            w.SetViewTransform(&w.view());
            // Fitted at the first picture, then one step smaller: room for the curves.
            QImage first(kPicture, QImage::Format_RGB32);
            QPainter fp(&first);
            w.renderCopy(fp, kPicture, DrawTarget::Bitmap);
            ZoomAbout(w.view(), kPicture.width() / 2, kPicture.height() / 2,
                      w.view().scale / kZoomStep);
        }
        QImage img(kPicture, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        w.renderCopy(p, kPicture, DrawTarget::Bitmap);
        if (const char *dir = std::getenv("KX_SAVE_PICTURES"))
            img.save(QString::fromUtf8(dir) + "/axis_line_window.png");
        return img;
    }

    bool colourNear(const QImage &img, int x, int y, QColor c, int radius)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint q(x + dx, y + dy);
                if (img.rect().contains(q) && img.pixelColor(q) == c)
                    return true;
            }
        return false;
    }

    MemorySettings m_settings;
    SettingsBackendScope m_scope;
    PostDocument doc;
};

TEST_F(AxisLineWindow, TheTableHoldsTheStoredMemberRecordsAtTheirElements)
{
    struct Case
    {
        const char *name;
        bool records44;
        int command;
        int kind;
        int columns;
    } cases[] = {
        {"beams_40_byte_records", false, 2901, kMemberBeam, 6},
        {"beams_44_byte_records", true, 2901, kMemberBeam, 6},
        {"wire", false, 2900, kMemberWire, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadFile(c.records44 ? BeamFiles::get().beams44 : BeamFiles::get().beams40);
        const PostModel &m = doc.model();
        CPostLCurve w(doc);
        render(w);
        EXPECT_FALSE(w.queryCommand(2107).enabled);
        w.OnCommand(c.command);
        ASSERT_EQ(w.kind(), c.kind);
        ASSERT_TRUE(w.members().has_value());
        w.OnCommand(2107);
        ASSERT_NE(w.table(), nullptr);
        const CGridExCore &grid = w.table()->grid()->core();

        // Every stored record of the kind: each element's records lie between its nodes on the
        // segment (beams at mid-length, wires at the two Gauss points).
        int row = 0;
        for (const SegmentMembers &sm : *w.members()) {
            const Segment &g = m.segments[std::size_t(sm.segment)];
            ASSERT_EQ(g.memberKind, c.kind);
            ASSERT_EQ(sm.values.size(), std::size_t(2 * g.divisions));
            for (std::size_t i = 0; i < sm.values.size(); ++i, ++row) {
                const MemberValue &v = sm.values[i];
                // Beams: element i spans nodes i, i + 1; wires: points i of the element i / 2,
                // which spans nodes i / 2 * 2 to i / 2 * 2 + 2.
                const std::size_t a = c.kind == kMemberBeam ? i : i / 2 * 2;
                const std::size_t b = c.kind == kMemberBeam ? i + 1 : a + 2;
                const int na = g.nodes[a], nb = g.nodes[b];
                const double ax = m.x[std::size_t(na - 1)], ay = m.y[std::size_t(na - 1)];
                const double bx = m.x[std::size_t(nb - 1)], by = m.y[std::size_t(nb - 1)];
                if (c.kind == kMemberBeam) {
                    EXPECT_NEAR(v.x, (ax + bx) / 2, 1e-4) << "record " << row;
                    EXPECT_NEAR(v.y, (ay + by) / 2, 1e-4) << "record " << row;
                } else {
                    // On the element's chord, strictly inside it.
                    const double len = std::hypot(bx - ax, by - ay);
                    const double t = ((v.x - ax) * (bx - ax) + (v.y - ay) * (by - ay)) / len / len;
                    const double off = ((v.x - ax) * (by - ay) - (v.y - ay) * (bx - ax)) / len;
                    EXPECT_GT(t, 0.05) << "record " << row;
                    EXPECT_LT(t, 0.95) << "record " << row;
                    EXPECT_NEAR(off, 0, 1e-4) << "record " << row;
                }
                ASSERT_LT(row, grid.rowCount());
                EXPECT_EQ(grid.CellText(row, 0), QString::asprintf("%6d", row + 1).toStdString());
                EXPECT_EQ(grid.CellText(row, 1),
                          QString::asprintf("%10.4f", double(v.x)).toStdString());
                EXPECT_EQ(grid.CellText(row, 3),
                          QString::asprintf("%12.6f", double(v.v[0])).toStdString());
                if (c.kind == kMemberBeam) {
                    EXPECT_EQ(grid.CellText(row, 4),
                              QString::asprintf("%12.6f", double(v.v[1])).toStdString());
                }
            }
        }
        EXPECT_EQ(row, grid.rowCount());
        EXPECT_EQ(row, c.kind == kMemberBeam ? m.beamCount : 2 * m.wireCount);

        // The values are the stored floats of the records found by their position.
        const std::vector<std::uint8_t> &rst = m.resultData;
        const std::size_t len = std::size_t(m.recordLength);
        for (const SegmentMembers &sm : *w.members())
            for (const MemberValue &v : sm.values) {
                int found = 0;
                for (std::size_t at = 0; at + len <= rst.size(); at += len) {
                    const bool beam = c.kind == kMemberBeam;
                    if (floatAt(rst, at + (beam ? rst::BeamX : rst::BoltX)) != v.x ||
                        floatAt(rst, at + (beam ? rst::BeamY : rst::BoltY)) != v.y)
                        continue;
                    ++found;
                    EXPECT_EQ(floatAt(rst, at + (beam ? rst::BeamAxial : rst::BoltForce)), v.v[0]);
                    if (beam) {
                        EXPECT_EQ(floatAt(rst, at + rst::BeamMoment), v.v[1]);
                        EXPECT_EQ(c.records44 ? floatAt(rst, at + rst::BeamShear) : 0.0f, v.v[2]);
                    }
                }
                EXPECT_GE(found, 1);
            }

        // Copied as text: a title line and one line a record, TAB-separated.
        ASSERT_TRUE(w.table()->copyText());
        const QStringList lines =
            QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), grid.rowCount() + 1);
        EXPECT_EQ(lines[0].split('\t').size(), c.columns);
        const MemberValue &first = w.members()->front().values.front();
        EXPECT_NEAR(lines[1].split('\t')[3].trimmed().toDouble(), double(first.v[0]),
                    1e-6 * (1 + std::fabs(first.v[0])));
    }
}

TEST_F(AxisLineWindow, TheLargestValueStandsTheReferenceLengthOffTheAxisOnTheChosenSide)
{
    loadFile(BeamFiles::get().beams44);
    CPostLCurve w(doc);
    render(w);
    w.OnCommand(2901);
    w.setOptions({0, 1, 0, 0, 0, 0}); // the moment only
    const QImage img = render(w, false);
    ASSERT_EQ(w.curves().size(), 1u);
    ASSERT_EQ(w.curves()[0].first, 1);
    const double largest = largestMember(*w.members(), 1);
    ASSERT_GT(largest, 0);
    EXPECT_FLOAT_EQ(*w.GetScaleValue(), float(largest));

    // The two beams meet end to start: one open chain, the key points at its ends.
    const std::vector<AxisCurve> &curves = w.curves()[0].second;
    ASSERT_EQ(curves.size(), 1u);
    const AxisCurve &c = curves[0];
    EXPECT_FALSE(c.closed);
    EXPECT_EQ(c.points.size(), std::size_t(doc.model().beamCount + 2));
    const AxisPoint *peak = nullptr;
    for (std::size_t i = 1; i + 1 < c.points.size(); ++i)
        if (!peak || std::fabs(c.points[i].value) > std::fabs(peak->value))
            peak = &c.points[i];
    ASSERT_NE(peak, nullptr);
    EXPECT_NEAR(std::fabs(peak->value), largest, 1e-6 * largest);
    const double pixels =
        std::hypot(peak->graph.x - peak->x, peak->graph.y - peak->y) * w.view().scale;
    EXPECT_NEAR(pixels, kReferenceLength, 1e-3);
    // The curve is drawn with the moment's pen.
    const std::vector<WorldPoint> drawn = memberCurvePolyline(c);
    ASSERT_GT(drawn.size(), 10u);
    for (std::size_t i : {drawn.size() / 4, drawn.size() / 2, 3 * drawn.size() / 4}) {
        const int gx = WorldToScreenX(drawn[i].x, w.view());
        const int gy = WorldToScreenY(drawn[i].y, w.view());
        EXPECT_TRUE(colourNear(img, gx, gy, doc.colour(36), 1)) << gx << "," << gy;
    }

    // The other side: the same point mirrored about the axis.
    const WorldPoint before = peak->graph;
    const WorldPoint axis{peak->x, peak->y};
    w.OnCommand(3204);
    EXPECT_TRUE(w.queryCommand(3204).checked);
    render(w, false);
    const AxisCurve &flipped = w.curves()[0].second[0];
    bool mirrored = false;
    for (const AxisPoint &p : flipped.points)
        if (p.x == axis.x && p.y == axis.y)
            mirrored = std::fabs(p.graph.x - (2 * axis.x - before.x)) < 1e-9 &&
                       std::fabs(p.graph.y - (2 * axis.y - before.y)) < 1e-9;
    EXPECT_TRUE(mirrored);
}

TEST_F(AxisLineWindow, AnOpenTableFollowsTheChosenKind)
{
    loadFile(BeamFiles::get().beams40);
    CPostLCurve w(doc);
    render(w);
    w.OnCommand(2901);
    w.OnCommand(2107);
    ASSERT_NE(w.table(), nullptr);
    EXPECT_EQ(w.table()->grid()->core().rowCount(), doc.model().beamCount);
    w.OnCommand(2900);
    ASSERT_NE(w.table(), nullptr);
    ASSERT_TRUE(w.table()->isVisible());
    const CGridExCore &grid = w.table()->grid()->core();
    EXPECT_EQ(grid.rowCount(), 2 * doc.model().wireCount);
    EXPECT_EQ(grid.caption(3), "軸力");
    EXPECT_EQ(grid.columnCount(), 4);
}

TEST_F(AxisLineWindow, UnreadableMemberRecordsShowTheModelAndOneMessage)
{
    loadFile(BeamFiles::get().beams40);
    // The result data is gone (its records were read at the load).
    doc.model().resultData.clear();
    ScriptedHost host;
    HostScope scope(host);
    host.boxAnswers = {id::Ok, id::Ok};
    CPostLCurve w(doc);
    render(w);
    w.OnCommand(2901);
    EXPECT_EQ(w.kind(), kMemberBeam);
    EXPECT_FALSE(w.members().has_value());
    render(w, false);
    render(w, false);
    EXPECT_TRUE(w.curves().empty());
    EXPECT_FALSE(w.HasScaleBar());
    EXPECT_FALSE(w.queryCommand(2107).enabled);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, ".RST ファイルが見つかりません。");
}

TEST_F(AxisLineWindow, StrainValuesAndModelsWithoutTheMembersOfferNoKind)
{
    loadFile(BeamFiles::get().beams40);
    CPostLCurve w(doc);
    render(w);
    EXPECT_TRUE(w.queryCommand(2901).enabled);
    EXPECT_TRUE(w.queryCommand(2900).enabled);
    w.OnCommand(2901);
    ASSERT_TRUE(changeResultMode(doc.model(), ResultMode::Strain));
    render(w, false);
    w.SetViewTransform(&w.view());
    EXPECT_EQ(w.kind(), 0);
    EXPECT_FALSE(w.queryCommand(2901).enabled);
    EXPECT_FALSE(w.queryCommand(2900).enabled);
    EXPECT_FALSE(w.HasScaleBar());
}

} // namespace
} // namespace kx::post::ui
