// The axis-line window on models solved by the solver, one with beams and a wire, one with a
// contact surface between two layers: its table holds the member records as the solver stored
// them, each at its element on its segment; the curves stand off the axis at the chosen scale,
// on the side the window is set to; beams are chosen and left out by the commands and a click.

#include "post/views/ui/post_lcurve.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/strings/string_table.h"
#include "library/ui/grid_ex_ctrl.h"
#include "model/file/example_models.h"
#include "model/loads/load_ops.h"
#include "platform/formats/result_layout.h"
#include "platform/testing/case_names.h"
#include "post/core/member_results.h"
#include "post/core/result_loader.h"
#include "post/core/testing/post_fixtures.h"
#include "post/core/view_control.h"
#include "post/resources/post_string_ids.h"
#include "post/views/axis_line_rules.h"
#include "post/views/ui/testing/scale_answer.h"
#include "post/views/window_command_ids.h"
#include "solver/testing/temp_dir.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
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
        model::ModelData st;
        model::file::buildSquareWithMembers(st);
        const std::string path = dir.folder() + "beams" + std::to_string(rstVersion) + ".pmxl";
        EXPECT_EQ(post::testing::writeAndSolve(st, path, rstVersion), "");
        return path;
    }
};

// A 10 x 10 block of two layers, one eight-node element each, the common side at y = 5 a
// contact surface split as the mesh generator splits it (the upper layer on its own nodes, a joint
// element between), on rollers at the sides and the base and pressed by a uniform 10 on its top:
// the contact carries a normal stress of -10 and no shear.
constexpr double kPressure = 10.0;

struct ContactFile
{
    solver::testing::TempDir dir;
    std::string path;

    static ContactFile &get()
    {
        static ContactFile f;
        return f;
    }

private:
    ContactFile()
    {
        model::ModelData st;
        model::file::buildExcavationStep(st, 1, 100.0f);
        st.Material(0, 3) = 0.0f; // no weight
        // The common side (3: (10, 5) -> (0, 5)) has the upper layer on its right: that layer's
        // nodes along it are new ones.
        const float xs[3] = {0, 5, 10};
        for (int k = 0; k < 3; ++k) {
            st.nodeX(13 + k) = xs[k];
            st.nodeY(13 + k) = 5.0f;
        }
        st.nodeCount = 16;
        for (int c = 0; c < 8; ++c) {
            std::int16_t &n = st.elementAt(1, c);
            n = n == 6 ? 14 : n == 7 ? 15 : n == 8 ? 16 : n;
        }
        const std::int16_t joint[10] = {16, 15, 14, 8, 7, 6, 1, 1, 1, 5};
        for (int c = 0; c < 10; ++c)
            st.elementAt(2, c) = joint[c];
        st.elementCount = 3;
        st.SegmentTable[4].nodeChain[0] = 16; // the upper sides end on the new nodes
        st.SegmentTable[6].nodeChain[2] = 14;
        st.SegmentTable[2].flags |= model::segflag::Contact;
        st.SegmentTable[2].memberSet = 1;
        st.contactSetCount = 1;
        st.ContactSetTable[0] = {0.0f, 30.0f, 20.0f, 10.0f, 0.1f};
        st.groupCount = 1;
        st.GroupCountTable[0] = 1;
        st.GroupValueTable[0] = 0;
        st.GroupMemberTable[0] = 3;
        st.SegmentTable[5].flags |= model::segflag::LinearLoad;
        model::C2DQLoad pressure = model::loads::makeSegmentLoad(st, 5);
        pressure.values[0].value2 = kPressure;
        pressure.values[1].value2 = kPressure;
        st.LoadList.loads.push_back(pressure);
        path = dir.folder() + "contact.pmxl";
        EXPECT_EQ(post::testing::writeAndSolve(st, path, 0), "");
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
    static void SetUpTestSuite() { registerStringTable(ProgramModule, poststr::table); }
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

    // The beams' moments alone, drawn once.
    void showBeamMoments(CPostLCurve &w)
    {
        render(w);
        w.setOptions({0, 1, 0, 0, 0, 0});
        w.OnCommand(cmd::BeamMembers);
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

TEST_F(AxisLineWindow, TheMembersAreTheStoredRecordsAtTheirElements)
{
    struct Case
    {
        const char *name;
        bool records44;
        int command;
        int kind;
    } cases[] = {
        {"beams_40_byte_records", false, cmd::BeamMembers, kMemberBeam},
        {"beams_44_byte_records", true, cmd::BeamMembers, kMemberBeam},
        {"wire", false, cmd::WireMembers, kMemberWire},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadFile(c.records44 ? BeamFiles::get().beams44 : BeamFiles::get().beams40);
        const PostModel &m = doc.model();
        CPostLCurve w(doc);
        render(w);
        w.OnCommand(c.command);
        ASSERT_EQ(w.kind(), c.kind);
        ASSERT_TRUE(w.members().has_value());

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
            }
        }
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
    }
}

TEST_F(AxisLineWindow, TheLargestValueStandsTheReferenceLengthOffTheAxisOnTheChosenSide)
{
    loadFile(BeamFiles::get().beams44);
    CPostLCurve w(doc);
    showBeamMoments(w);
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
    w.OnCommand(cmd::ReverseSide);
    EXPECT_TRUE(w.queryCommand(cmd::ReverseSide).checked);
    render(w, false);
    const AxisCurve &flipped = w.curves()[0].second[0];
    bool mirrored = false;
    for (const AxisPoint &p : flipped.points)
        if (p.x == axis.x && p.y == axis.y)
            mirrored = std::fabs(p.graph.x - (2 * axis.x - before.x)) < 1e-9 &&
                       std::fabs(p.graph.y - (2 * axis.y - before.y)) < 1e-9;
    EXPECT_TRUE(mirrored);
}

// The scale dialog keeps the value entered, a negative one drawing the curves on the other side
// of their axis; 0 is chosen again from the values at the next drawing; a number beyond a
// float's reach is refused and the scale stays.
TEST_F(AxisLineWindow, AnEnteredScaleIsKeptAndZeroIsDerivedAgain)
{
    loadFile(BeamFiles::get().beams44);
    CPostLCurve w(doc);
    showBeamMoments(w);
    render(w, false);
    const float derived = float(largestMember(*w.members(), 1));
    ASSERT_GT(derived, 0.0f);
    ScriptedHost host;
    HostScope scope(host);
    const auto enter = [&](double value) {
        testing::answerScaleDialog(host, value,
                                   [&] { EXPECT_TRUE(w.OnCommand(cmd::DisplayScale)); });
        render(w, false);
    };
    const std::pair<double, float> cases[] = {{3.0 * derived, 3.0f * derived},
                                              {0.0, derived},
                                              {-5.0, -5.0f},
                                              {-1e-3 * derived, -1e-3f * derived},
                                              {1e39, 2.0f * derived}};
    // Where the curve's point i stands off its axis point, in pixels.
    const auto offsets = [&] {
        std::vector<WorldPoint> out;
        for (const AxisPoint &p : w.curves()[0].second[0].points)
            out.push_back({(p.graph.x - p.x) * w.view().scale, (p.graph.y - p.y) * w.view().scale});
        return out;
    };
    for (const auto &[entered, expected] : cases) {
        SCOPED_TRACE(entered);
        enter(2.0 * derived); // a value of the user's first
        ASSERT_FLOAT_EQ(*w.GetScaleValue(), 2.0f * derived);
        const std::vector<WorldPoint> first = offsets();
        enter(entered);
        EXPECT_FLOAT_EQ(*w.GetScaleValue(), expected);
        // Each point stands off its axis at that scale, on the side its sign gives.
        const std::vector<WorldPoint> now = offsets();
        ASSERT_EQ(now.size(), first.size());
        const double factor = 2.0 * derived / double(expected);
        for (std::size_t i = 1; i + 1 < now.size(); ++i) {
            EXPECT_NEAR(now[i].x, factor * first[i].x, 1e-3 * (1 + std::fabs(now[i].x))) << i;
            EXPECT_NEAR(now[i].y, factor * first[i].y, 1e-3 * (1 + std::fabs(now[i].y))) << i;
        }
    }
    for (const ScriptedHost::Shown &shown : host.shown)
        EXPECT_EQ(shown.kind, "number") << "a refusal: " << shown.text;
}

// A scale the user entered outlives a change of the display options (a negative one too); only a
// kind command chooses one again from the values.
TEST_F(AxisLineWindow, AnEnteredScaleOutlivesAnOptionsChangeButNotAKindCommand)
{
    loadFile(BeamFiles::get().beams44);
    CPostLCurve w(doc);
    showBeamMoments(w);
    render(w, false);
    const float derived = float(largestMember(*w.members(), 1));
    ASSERT_GT(derived, 0.0f);
    ScriptedHost host;
    HostScope scope(host);
    testing::answerScaleDialog(host, -5.0, [&] { EXPECT_TRUE(w.OnCommand(cmd::DisplayScale)); });
    render(w, false);
    ASSERT_FLOAT_EQ(*w.GetScaleValue(), -5.0f);
    w.setOptions({1, 1, 0, 0, 0, 1}); // the axial force and the labels as well
    render(w, false);
    EXPECT_FLOAT_EQ(*w.GetScaleValue(), -5.0f);
    w.setOptions({0, 1, 0, 0, 0, 0});
    w.OnCommand(cmd::BeamMembers);
    render(w, false);
    EXPECT_FLOAT_EQ(*w.GetScaleValue(), derived);
}

// The largest and the smallest value are written centred on their curve points, where they are,
// even when the two lie close together.
TEST_F(AxisLineWindow, ValueLabelsAreCentredOnTheirCurvePoints)
{
    loadFile(BeamFiles::get().beams44);
    CPostLCurve w(doc);
    showBeamMoments(w);
    const QImage bare = render(w, false);
    w.setOptions({0, 1, 0, 0, 0, 1}); // and its labels
    const QImage labelled = render(w, false);
    const AxisCurve &c = w.curves()[0].second[0];
    const auto extremes = extremeLabelPoints(c);
    ASSERT_TRUE(extremes);
    const QFontMetrics fm(doc.numericFont());
    for (std::size_t i : {extremes->first, extremes->second}) {
        const AxisPoint &a = c.points[i];
        const int x = WorldToScreenX(a.graph.x, w.view()), y = WorldToScreenY(a.graph.y, w.view());
        const int reach = fm.horizontalAdvance(QString::asprintf("%8.3f", a.value).trimmed());
        // The label's ink: what the labels changed within a text's width of the point.
        int left = kPicture.width(), right = -1, top = kPicture.height(), bottom = -1;
        for (int py = y - fm.height(); py <= y + fm.height(); ++py)
            for (int px = x - reach; px <= x + reach; ++px)
                if (bare.rect().contains(px, py) && bare.pixel(px, py) != labelled.pixel(px, py)) {
                    left = std::min(left, px);
                    right = std::max(right, px);
                    top = std::min(top, py);
                    bottom = std::max(bottom, py);
                }
        ASSERT_GE(right, 0) << "no label at point " << i;
        EXPECT_NEAR((left + right) / 2.0, x, 3) << "point " << i;
        EXPECT_NEAR((top + bottom) / 2.0, y, 4) << "point " << i;
        EXPECT_GT(right - left, reach / 2) << "the whole text lies around the point";
    }
}

TEST_F(AxisLineWindow, UnreadableMemberRecordsShowTheModelAndOneMessage)
{
    loadFile(BeamFiles::get().beams40);
    // The step read without its result data.
    doc.model().resultData.clear();
    keepMemberResults(doc.model());
    ScriptedHost host;
    HostScope scope(host);
    host.boxAnswers = {id::Ok, id::Ok};
    CPostLCurve w(doc);
    render(w);
    w.OnCommand(cmd::BeamMembers);
    EXPECT_EQ(w.kind(), kMemberBeam);
    EXPECT_FALSE(w.members().has_value());
    render(w, false);
    render(w, false);
    EXPECT_TRUE(w.curves().empty());
    EXPECT_FALSE(w.HasScaleBar());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "データに異常があります(0002)");
}

TEST_F(AxisLineWindow, StrainValuesAndModelsWithoutTheMembersOfferNoKind)
{
    loadFile(BeamFiles::get().beams40);
    CPostLCurve w(doc);
    render(w);
    EXPECT_TRUE(w.queryCommand(cmd::BeamMembers).enabled);
    EXPECT_TRUE(w.queryCommand(cmd::WireMembers).enabled);
    w.OnCommand(cmd::BeamMembers);
    ASSERT_TRUE(changeResultMode(doc.model(), ResultMode::Strain));
    render(w, false);
    w.SetViewTransform(&w.view());
    EXPECT_EQ(w.kind(), 0);
    EXPECT_FALSE(w.queryCommand(cmd::BeamMembers).enabled);
    EXPECT_FALSE(w.queryCommand(cmd::WireMembers).enabled);
    EXPECT_FALSE(w.HasScaleBar());
}

TEST_F(AxisLineWindow, ContactStressesStandAlongTheContact)
{
    loadFile(ContactFile::get().path);
    CPostLCurve w(doc);
    render(w);
    EXPECT_TRUE(w.queryCommand(cmd::ContactMembers).enabled);
    EXPECT_FALSE(w.queryCommand(cmd::InvertBeams).enabled);
    w.setOptions({1, 1, 1, 1, 1, 0});
    w.OnCommand(cmd::ContactMembers);
    ASSERT_EQ(w.kind(), kMemberContact);
    EXPECT_TRUE(w.queryCommand(cmd::ContactMembers).checked);
    ASSERT_TRUE(w.members().has_value());

    // Two Gauss points of the one joint element, on the contact, at the closed form.
    ASSERT_EQ(w.members()->size(), 1u);
    const SegmentMembers sm = w.members()->front(); // the records are read again at each drawing
    EXPECT_EQ(sm.segment, 2);
    ASSERT_EQ(sm.values.size(), 2u);
    for (const MemberValue &v : sm.values) {
        EXPECT_NEAR(v.y, 5.0, 1e-4);
        EXPECT_GT(v.x, 0.5);
        EXPECT_LT(v.x, 9.5);
        EXPECT_NEAR(v.v[1], -kPressure, 1e-3 * kPressure);
        EXPECT_NEAR(v.v[0], 0.0, 1e-3 * kPressure);
    }

    // Shear then normal stress; the normal stress, the largest value, stands the reference
    // length off the axis, drawn with the second pen; the shear lies on the axis with the first.
    const QImage img = render(w, false);
    EXPECT_FLOAT_EQ(*w.GetScaleValue(), std::fabs(sm.values[0].v[1]) > std::fabs(sm.values[1].v[1])
                                            ? std::fabs(sm.values[0].v[1])
                                            : std::fabs(sm.values[1].v[1]));
    ASSERT_EQ(w.curves().size(), 2u);
    EXPECT_EQ(w.curves()[0].first, 0);
    EXPECT_EQ(w.curves()[1].first, 1);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(w.curves()[std::size_t(pass)].second.size(), 1u);
        const AxisCurve &c = w.curves()[std::size_t(pass)].second[0];
        ASSERT_EQ(c.points.size(), 4u);
        const AxisPoint &p = c.points[1];
        const double pixels = std::hypot(p.graph.x - p.x, p.graph.y - p.y) * w.view().scale;
        EXPECT_NEAR(pixels, pass == 0 ? 0.0 : kReferenceLength, pass == 0 ? 0.5 : 0.5);
        EXPECT_TRUE(colourNear(img, WorldToScreenX(p.graph.x, w.view()),
                               WorldToScreenY(p.graph.y, w.view()), doc.colour(pass == 0 ? 35 : 36),
                               1))
            << "pass " << pass;
    }

    // The compressive stress alone takes the first pen.
    w.setOptions({1, 1, 1, 0, 1, 0});
    const QImage alone = render(w, false);
    ASSERT_EQ(w.curves().size(), 1u);
    EXPECT_EQ(w.curves()[0].first, 1);
    const AxisPoint &p = w.curves()[0].second[0].points[2];
    EXPECT_TRUE(colourNear(alone, WorldToScreenX(p.graph.x, w.view()),
                           WorldToScreenY(p.graph.y, w.view()), doc.colour(35), 1));
}

TEST_F(AxisLineWindow, BeamsAreChosenByTheCommandsAndByAClick)
{
    loadFile(BeamFiles::get().beams44);
    const PostModel &m = doc.model();
    CPostLCurve w(doc);
    render(w);
    w.OnCommand(cmd::BeamMembers);
    w.setOptions({1, 0, 0, 0, 0, 0}); // the axial force only
    QImage img = render(w, false);
    ASSERT_EQ(w.curves().size(), 1u);
    ASSERT_EQ(w.curves()[0].second.size(), 1u); // the two beams meet: one line
    for (int id : {cmd::InvertBeams, cmd::ClearBeams, cmd::ReverseCurves})
        EXPECT_TRUE(w.queryCommand(id).enabled) << id;

    const KeyPoint &a = m.keyPoints[std::size_t(m.segments[1].startKeyPoint - 1)];
    const KeyPoint &b = m.keyPoints[std::size_t(m.segments[1].endKeyPoint - 1)];
    const QPoint mid(WorldToScreenX((a.x + b.x) / 2.0, w.view()),
                     WorldToScreenY((a.y + b.y) / 2.0, w.view()));
    ASSERT_NE(doc.colour(28), doc.colour(48));
    EXPECT_TRUE(colourNear(img, mid.x(), mid.y(), doc.colour(28), 0));

    // None chosen: no curves, the beams drawn in the colour of unchosen ones.
    w.OnCommand(cmd::ClearBeams);
    img = render(w, false);
    ASSERT_EQ(w.curves().size(), 1u);
    EXPECT_TRUE(w.curves()[0].second.empty());
    EXPECT_TRUE(colourNear(img, mid.x(), mid.y(), doc.colour(48), 0));
    EXPECT_FALSE(colourNear(img, mid.x(), mid.y(), doc.colour(28), 1));

    // A click on the right side's beam chooses it: its curve alone.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(mid + QPoint(2, 0)),
                      QPointF(w.canvas()->mapToGlobal(mid)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.canvas(), &press);
    EXPECT_TRUE(w.segmentWork()[1] & work::Selected);
    EXPECT_FALSE(w.segmentWork()[2] & work::Selected);
    img = render(w, false);
    ASSERT_EQ(w.curves()[0].second.size(), 1u);
    const AxisCurve &right = w.curves()[0].second[0];
    for (const AxisPoint &p : right.points)
        EXPECT_NEAR(p.x, 10.0, 1e-4);
    EXPECT_TRUE(colourNear(img, mid.x(), mid.y(), doc.colour(28), 0));

    // Inverted: the top's beam alone; its curve then turned to the other side.
    w.OnCommand(cmd::InvertBeams);
    render(w, false);
    ASSERT_EQ(w.curves()[0].second.size(), 1u);
    const std::vector<AxisPoint> top = w.curves()[0].second[0].points;
    for (const AxisPoint &p : top)
        EXPECT_NEAR(p.y, 10.0, 1e-4);
    w.OnCommand(cmd::ReverseCurves);
    EXPECT_TRUE(w.segmentWork()[2] & work::Reversed);
    EXPECT_FALSE(w.segmentWork()[1] & work::Reversed);
    render(w, false);
    const std::vector<AxisPoint> &turned = w.curves()[0].second[0].points;
    ASSERT_EQ(turned.size(), top.size());
    for (std::size_t i = 1; i + 1 < top.size(); ++i)
        EXPECT_NEAR(turned[i].graph.y - 10.0, -(top[i].graph.y - 10.0), 1e-6) << i;

    // Not for wires.
    w.OnCommand(cmd::WireMembers);
    for (int id : {cmd::InvertBeams, cmd::ClearBeams, cmd::ReverseCurves})
        EXPECT_FALSE(w.queryCommand(id).enabled) << id;
}

} // namespace
} // namespace kx::post::ui
