// The result windows drawn offscreen the way a person looks at them, on models solved by the
// solver: the deformed mesh lies where the computed displacements put it, principal crosses lie
// along the principal directions of their Gauss points with the colour of their sign, colour
// bands follow the levels with the legend in the scheme's colours, contour lines sit in their
// level's colour, and restraint symbols and load arrows sit on the nodes and segments that
// carry them. Pixels are probed at computed positions; no whole-image comparison.

#include "post/views/ui/column_form_dlg.h"
#include "post/views/ui/grid_dialog.h"
#include "post/views/ui/post_color.h"
#include "post/views/ui/post_condition.h"
#include "post/views/ui/post_conter.h"
#include "post/views/ui/post_danmen.h"
#include "post/views/ui/post_henkei.h"
#include "post/views/ui/post_ohryoku.h"
#include "post/views/ui/post_value.h"
#include "post/views/ui/result_painter.h"
#include "post/views/ui/table_print_dlg.h"
#include "post/views/ui/testing/scale_answer.h"
#include "post/views/ui/total_view.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/strings/library_strings.h"
#include "library/ui/grid_ex_ctrl.h"
#include "library/ui/testing/input_events.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "platform/files/file_calls.h"
#include "platform/testing/case_names.h"
#include "post/core/iso_geometry.h"
#include "post/core/result_loader.h"
#include "post/core/testing/hole_mesh.h"
#include "post/core/testing/post_fixtures.h"
#include "post/resources/post_string_ids.h"
#include "post/views/condition_symbols.h"
#include "post/views/window_command_ids.h"
#include "solver/io/console.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"
#include "solver/update/test_mesh.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::post::ui {
namespace {

namespace st = solver::testing;

constexpr QSize kPicture(640, 640);

// Solved models, made once for the whole program.
struct SolvedFiles
{
    st::TempDir dir;
    std::string square, excavation;
    std::string hole; // plain data set: hole.DAT beside hole.MSH and hole.RST

    static SolvedFiles &get()
    {
        static SolvedFiles f;
        return f;
    }

private:
    SolvedFiles()
    {
        model::ModelData store;
        model::file::buildSquareModel(store, true, 1.0, true);
        square = dir.folder() + "square.pmxl";
        EXPECT_EQ(post::testing::writeAndSolve(store, square, 0), "");
        model::ModelData exc;
        model::file::buildExcavationStep(exc, 1, 100.0f);
        excavation = dir.folder() + "excavation.pmxl";
        EXPECT_EQ(post::testing::writeAndSolve(exc, excavation, 0), "");
        hole = solveHole();
    }

    // An unsupported circular hole in elastic ground under an all-round pressure, a quarter
    // modelled: step 1 holds the pressure, step 2 digs the hole out.
    std::string solveHole()
    {
        constexpr double a = 1.0, b = 5.0, p0 = 6.0;
        constexpr int rings = 6;
        const post::testing::HoleMesh quarter =
            post::testing::buildQuarterHoleMesh(rings, a, b, 1.0e4, 0.3);
        st::BuilderStep mesh = quarter.mesh;
        const std::vector<std::int16_t> &wall = quarter.wall;
        mesh.materials.push_back(st::SolverInputBuilder::material(1.0e4f, 0.3f));
        mesh.groups.push_back({1.0f, 1.0f, float(quarter.elements), 1.0f});
        st::BuilderStep first = mesh;
        first.initialStress = {float(-p0), float(-p0), 0.0f, float(-p0)};
        st::BuilderStep dig = mesh;
        dig.releaseFlag = 1;
        dig.referenceStep = 1.0f;
        dig.releaseRatio = 100.0f;
        dig.boundaryNodes = wall;
        const std::set<int> onWall(wall.begin(), wall.end());
        for (auto &el : dig.elements)
            for (std::size_t k = 0; k < 8; ++k)
                if (onWall.count(el[k])) {
                    el[8] = std::int16_t(-el[8]);
                    break;
                }
        st::SolverInputBuilder builder;
        builder.steps = {first, dig};
        EXPECT_TRUE(builder.write(dir.folder() + "hole.DAT", dir.folder() + "hole.MSH"));
        std::ostringstream out;
        solver::Console console(out);
        EXPECT_EQ(solver::MAIN({"Solver", std::string(solver::protocol::StartToken), "hole", "0",
                                dir.folder()},
                               console),
                  solver::RunOutcome::Solved)
            << out.str();
        return dir.folder() + "hole";
    }
};

class ResultWindows : public ::testing::Test
{
protected:
    ResultWindows() : m_scope(m_settings) {}

    void loadFile(const std::string &path, int step = 1)
    {
        ScriptedHost host;
        HostScope scope(host);
        LoadOptions o;
        o.step = step;
        ASSERT_TRUE(LoadResultFile(doc.model(), path, o).loaded)
            << (host.shown.empty() ? "" : host.shown[0].text);
        // As the frame does after each read.
        doc.deformationMode().stepRead(doc.model().largestDisplacement);
        doc.principalScale().reset();
    }

    void loadHole()
    {
        ScriptedHost host;
        HostScope scope(host);
        const std::string base = SolvedFiles::get().hole;
        LoadOptions o;
        o.step = 2;
        ASSERT_TRUE(loadPlainBytes(doc.model(), FileKind::PlainBinary,
                                   post::testing::fileBytes(base + ".DAT"),
                                   post::testing::fileBytes(base + ".MSH"),
                                   post::testing::fileBytes(base + ".RST"), true, o)
                        .loaded);
        doc.deformationMode().stepRead(doc.model().largestDisplacement);
        doc.principalScale().reset();
    }

    // The window's picture on white, as the frame's copies draw it. The first picture after a
    // load fits the model (by its nodes when it has no key points), `zoomOut` one step smaller
    // so that symbols outside the model show.
    QImage render(CPostWnd &w, bool newFile = true, bool zoomOut = false)
    {
        const PostModel &m = doc.model();
        if (newFile) {
            w.ResetForNewFile();
            w.view().width = kPicture.width();
            w.view().height = kPicture.height();
            w.SetViewTransform(&w.view());
        }
        if (newFile && m.keyPoints.empty()) {
            Extents e{m.x[0], m.y[0], m.x[0], m.y[0]};
            for (int n = 0; n < m.nodeCount; ++n) {
                e.xMin = std::min(e.xMin, double(m.x[std::size_t(n)]));
                e.xMax = std::max(e.xMax, double(m.x[std::size_t(n)]));
                e.yMin = std::min(e.yMin, double(m.y[std::size_t(n)]));
                e.yMax = std::max(e.yMax, double(m.y[std::size_t(n)]));
            }
            w.view().width = kPicture.width();
            w.view().height = kPicture.height();
            fitToClient(w.view(), e);
        }
        if (newFile && zoomOut)
            ZoomAbout(w.view(), kPicture.width() / 2, kPicture.height() / 2,
                      w.view().scale / kZoomStep);
        QImage img(kPicture, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        w.renderCopy(p, kPicture, DrawTarget::Bitmap);
        if (const char *dir = std::getenv("KX_SAVE_PICTURES"))
            img.save(QString("%1/%2_%3.png")
                         .arg(dir)
                         .arg(::testing::UnitTest::GetInstance()->current_test_info()->name())
                         .arg(++m_saved));
        return img;
    }

    // Whether `colour` is within `radius` pixels of (x, y).
    static bool colourNear(const QImage &img, int x, int y, QColor colour, int radius = 1)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint q(x + dx, y + dy);
                if (img.rect().contains(q) && img.pixelColor(q) == colour)
                    return true;
            }
        return false;
    }

    MemorySettings m_settings;
    SettingsBackendScope m_scope;
    int m_saved = 0;
    PostDocument doc;
};

// The node with the largest displacement.
int largestDisplacementNode(const PostModel &m)
{
    int best = 1;
    double most = -1;
    for (int n = 1; n <= m.nodeCount; ++n) {
        const double u =
            std::hypot(m.disp[2 * std::size_t(n - 1)], m.disp[2 * std::size_t(n - 1) + 1]);
        if (u > most) {
            most = u;
            best = n;
        }
    }
    return best;
}

// The window's vector copy, as the SVG text a copy writes.
QString svgCopyOf(CPostWnd &w)
{
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator gen;
    gen.setOutputDevice(&svg);
    gen.setSize(kPicture);
    {
        QPainter p(&gen);
        w.renderCopy(p, kPicture, DrawTarget::Vector);
    }
    return QString::fromUtf8(svg.data());
}

TEST_F(ResultWindows, DeformedMeshLiesWhereTheDisplacementsPutIt)
{
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "hole" : "square");
        if (hole)
            loadHole();
        else
            loadFile(SolvedFiles::get().square);
        CPostHenkei w(doc);
        w.setOptions({false, false}); // the displaced mesh alone
        const QImage img = render(w, true, true);
        const PostModel &m = doc.model();
        const int n = largestDisplacementNode(m);
        const auto i = std::size_t(n - 1);
        const double ux = m.disp[2 * i], uy = m.disp[2 * i + 1];
        const double u = std::hypot(ux, uy);
        ASSERT_GT(u, 0);
        const double ref = w.deformationValue();
        ASSERT_GT(ref, 0);
        // At rest, and moved along the displacement so that the reference value is 33 pixels
        // (screen y downwards).
        const int x0 = WorldToScreenX(m.x[i], w.view()), y0 = WorldToScreenY(m.y[i], w.view());
        const int x1 = x0 + int(std::lround(33 * ux / ref)),
                  y1 = y0 - int(std::lround(33 * uy / ref));
        ASSERT_GT(std::hypot(x1 - x0, y1 - y0), 20);
        const QColor deformed = doc.colour(15);
        EXPECT_TRUE(colourNear(img, x1, y1, deformed, 2)) << x1 << "," << y1;
        if (!hole) {
            // (The hole's wall nodes move along the symmetry lines, which stay drawn.)
            EXPECT_FALSE(colourNear(img, x0, y0, deformed, 1)) << "nothing left at rest";
        }

        // The hole closes in: the wall node moves towards the centre.
        if (hole) {
            EXPECT_LT(ux * m.x[i] + uy * m.y[i], 0);
        }
        // Multiplier mode: x 10 of the model coordinates.
        w.setRelativeScale(false);
        EXPECT_FLOAT_EQ(w.deformationValue(), 10.0f);
        w.setRelativeScale(true);
        EXPECT_FLOAT_EQ(w.deformationValue(), float(ref)) << "the relative value comes back";
        doc.model() = PostModel{};
    }
}

TEST_F(ResultWindows, UndeformedMeshAndConditionsUnderTheDeformedOne)
{
    loadFile(SolvedFiles::get().square);
    CPostHenkei w(doc);
    ASSERT_TRUE(w.options().conditions && w.options().undeformedMesh);
    const QImage img = render(w);
    // The undeformed mesh line x = 5, away from the symbols.
    const int x = WorldToScreenX(5, w.view()), y = WorldToScreenY(6.5, w.view());
    EXPECT_TRUE(colourNear(img, x, y, doc.colour(1), 1));
    // The region is filled with the body colour in the middle of an element.
    EXPECT_EQ(img.pixelColor(WorldToScreenX(1.1, w.view()), WorldToScreenY(3.7, w.view())),
              doc.colour(14));

    // A deformation value of 0 draws no displaced mesh; the rest stays.
    ASSERT_TRUE(w.setDeformationValue(0));
    const QImage flat = render(w, false);
    EXPECT_EQ(flat.pixelColor(WorldToScreenX(1.1, w.view()), WorldToScreenY(3.7, w.view())),
              doc.colour(14));
    bool anyDeformed = false;
    for (int yy = 0; yy < flat.height() && !anyDeformed; ++yy)
        for (int xx = 0; xx < flat.width() && !anyDeformed; ++xx)
            anyDeformed = flat.pixelColor(xx, yy) == doc.colour(15);
    EXPECT_FALSE(anyDeformed);
    EXPECT_FALSE(w.setDeformationValue(-1)) << "a negative value is refused";
    EXPECT_FALSE(w.setDeformationValue(std::nanf("")));
}

// The multiplier's text ("x %f") starts where the bar would, but stays whole on the picture
// however long the value is.
TEST_F(ResultWindows, TheMultiplierIsWrittenWholeInsideThePicture)
{
    loadFile(SolvedFiles::get().square);
    CPostHenkei w(doc);
    w.setOptions({false, false});
    render(w);
    w.setRelativeScale(false);
    for (const float value : {10.0f, 123456.5f}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(w.setDeformationValue(value));
        const QImage img = render(w, false);
        const QString text = QString::asprintf("x %f", double(value));
        // The text's ink in the bottom right corner, where nothing else is drawn.
        const QRect corner(img.width() / 2, img.height() - 120, img.width() / 2, 120);
        int left = img.width(), right = -1;
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x)
                if (img.pixelColor(x, y) == doc.scaleTextColour()) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no text";
        // Ends inside the edge, and starts far enough left to hold the whole text.
        EXPECT_LT(right, img.width() - 2);
        EXPECT_LE(left, img.width() - QFontMetrics(doc.scaleFont()).horizontalAdvance(text) + 2);
    }
}

TEST_F(ResultWindows, PrincipalCrossesLieAlongThePrincipalDirections)
{
    loadHole();
    CPostOhryoku w(doc);
    const QImage img = render(w);
    const PostModel &m = doc.model();
    const double k = kReferenceLength / m.largestPrincipal;
    int checked = 0, hoopLonger = 0;
    for (int g = 0; g < 4 * m.continuumCount; ++g) {
        const Record &r = m.gauss[std::size_t(g)];
        // The principal direction from the stresses, by the textbook formula.
        const double theta = 0.5 * std::atan2(2 * r[4], r[2] - r[3]);
        const double s1 = 0.5 * (r[2] + r[3]) + std::hypot(0.5 * (r[2] - r[3]), r[4]);
        const double s2 = 0.5 * (r[2] + r[3]) - std::hypot(0.5 * (r[2] - r[3]), r[4]);
        ASSERT_NEAR(r[6], s1, 1e-3 * std::max(1.0, std::fabs(s1)));
        ASSERT_NEAR(r[7], s2, 1e-3 * std::max(1.0, std::fabs(s2)));
        const int x = WorldToScreenX(r[0], w.view()), y = WorldToScreenY(r[1], w.view());
        for (const auto &[angle, value] :
             {std::pair{theta, r[6]}, std::pair{theta + std::numbers::pi / 2, r[7]}}) {
            const double half = std::fabs(value) * k * 0.5;
            if (half < 6)
                continue;
            // Halfway along the bar, either side of the point.
            const QColor c = doc.colour(value > 0 ? 32 : 31);
            for (const double side : {0.5, -0.5}) {
                const int px = x + int(std::lround(side * half * std::cos(angle)));
                const int py = y - int(std::lround(side * half * std::sin(angle)));
                EXPECT_TRUE(colourNear(img, px, py, c, 1))
                    << "point " << g << " at " << px << "," << py;
            }
            ++checked;
        }
        // Around the dug hole the compressive hoop stress is the larger one: the longer bar
        // runs across the radius.
        const double radial = std::atan2(r[1], r[0]);
        const bool majorAcross =
            std::fabs(std::remainder(theta - radial, std::numbers::pi)) > std::numbers::pi / 4;
        if ((std::fabs(r[7]) > std::fabs(r[6])) != majorAcross)
            ++hoopLonger;
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(hoopLonger, 4 * m.continuumCount * 3 / 4);
}

// The principal window's display scale stores whatever number is entered; 0 or a negative one
// makes the next drawing derive the reference from the ranges again.
TEST_F(ResultWindows, PrincipalReferenceEnteredZeroOrNegativeIsDerivedAgain)
{
    loadHole();
    CPostOhryoku w(doc);
    render(w);
    const float derived = principalReference(doc.model().range);
    ASSERT_GT(derived, 0.0f);
    const std::pair<double, float> cases[] = {
        {-5.0, derived}, {0.0, derived}, {-1e-6, derived}, {3.0 * derived, 3.0f * derived}};
    ScriptedHost host;
    HostScope scope(host);
    for (const auto &[entered, expected] : cases) {
        SCOPED_TRACE(entered);
        ASSERT_TRUE(w.setPrincipalReference(2 * derived)); // a value of the user's first
        testing::answerScaleDialog(host, entered,
                                   [&] { EXPECT_TRUE(w.OnCommand(cmd::DisplayScale)); });
        render(w, false);
        EXPECT_FLOAT_EQ(*w.GetScaleValue(), expected);
    }
    for (const ScriptedHost::Shown &shown : host.shown)
        EXPECT_EQ(shown.kind, "number") << "a refusal: " << shown.text;
}

// A legend reads alike on the screen and in a copy (the printed page draws it the same way):
// its values in the format the user gave it, whatever the mode.
TEST_F(ResultWindows, CopiedLegendWritesItsValuesAsTheScreenDoes)
{
    loadHole();
    for (const char *format : {"%10.5f", "%.2e"}) {
        SCOPED_TRACE(format);
        CPostColor w(doc);
        w.resize(kPicture);
        w.selectComponent(1);
        render(w);
        w.legend()->setFormat(QString::fromUtf8(format));
        ASSERT_TRUE(w.shownLegendOrigin());
        const QString copied = svgCopyOf(w);
        const std::vector<QString> shown = legendRowTexts(w.legend()->format(), w.legend()->rows());
        ASSERT_FALSE(shown.empty());
        for (const QString &t : shown) {
            const QRegularExpression written(
                ">\\s*" + QRegularExpression::escape(t.trimmed().toHtmlEscaped()) + "\\s*<");
            EXPECT_TRUE(written.match(copied).hasMatch()) << t.toStdString();
        }
    }
}

TEST_F(ResultWindows, ColourBandsFollowTheLevelsAndTheLegendTheScheme)
{
    loadHole();
    CPostColor w(doc);
    w.resize(kPicture);   // room for the legend's full rows
    w.selectComponent(1); // σy
    const QImage img = render(w);
    const PostModel &m = doc.model();
    const Levels l = w.currentLevels();
    ASSERT_EQ(l.n, 20);
    ASSERT_LT(l.a, l.b);
    const std::vector<Rgb> colours = w.currentBandColours();
    ASSERT_EQ(colours.size(), 20u);
    // The standard scheme in order (σy is not reversed).
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(colours[std::size_t(k)], standardScheme()[std::size_t(k)]);
    // The middle of every sub-triangle shows the band of its value there, except under the
    // legend, which the picture shows where the window has it.
    const QRect legendArea =
        w.shownLegendOrigin() ? QRect(*w.shownLegendOrigin(), w.GetLegendRect().size()) : QRect();
    int probed = 0;
    std::vector<IsoTriangle> tris;
    for (int e = 0; e < m.continuumCount; ++e) {
        tris.clear();
        elementSubTriangles(m, e, 3, tris);
        for (const IsoTriangle &t : tris) {
            const double cx = (t[0].x + t[1].x + t[2].x) / 3, cy = (t[0].y + t[1].y + t[2].y) / 3;
            const double v = (t[0].value + t[1].value + t[2].value) / 3;
            const double pos = (v - l.a) / l.c;
            if (std::fabs(pos - std::round(pos)) < 0.15)
                continue; // too near a band edge to tell by one pixel
            const int band = std::clamp(int(std::floor(pos)), 0, l.n - 1);
            const QPoint at(WorldToScreenX(cx, w.view()), WorldToScreenY(cy, w.view()));
            if (legendArea.contains(at))
                continue;
            EXPECT_EQ(img.pixelColor(at), toQColor(colours[std::size_t(band)]))
                << "element " << e << " value " << v;
            ++probed;
        }
    }
    EXPECT_GT(probed, 20);

    // The legend lists the bands from the lowest up, each in its band's colour.
    const std::vector<LegendRow> &rows = w.legend()->rows();
    ASSERT_EQ(rows.size(), 20u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].colour, toQColor(colours[k]));
        if (k) {
            EXPECT_GT(rows[k].value, rows[k - 1].value);
        }
    }
    const QImage legend = w.legend()->grab().toImage();
    EXPECT_EQ(legend.pixelColor(9, 2 + 18 * 5 + 9), toQColor(colours[5]));

    // The grey scheme never runs backwards; the Mises component runs from the other end
    // in the standard one.
    SchemeChoice grey(w.schemes());
    grey.choose(GreySchemeIndex);
    grey.apply(w.schemes());
    w.schemesChanged();
    EXPECT_EQ(w.legend()->rows()[0].colour, toQColor(greyScheme()[0]));
    w.selectComponent(6);
    EXPECT_EQ(w.currentBandColours()[0], greyScheme()[0]);
    doc.SetColourScheme(StandardSchemeIndex);
    EXPECT_EQ(w.currentBandColours()[0], standardScheme()[19]);
}

TEST_F(ResultWindows, ContourLinesInTheirLevelColours)
{
    loadHole();
    CPostConter w(doc);
    w.selectComponent(0);
    render(w);
    ASSERT_EQ(w.applyLevelEntry(0, -12, -2, 6, true), LevelCheck::Ok);
    const QImage img = render(w, false);
    const auto lines = contourLines(doc.model(), 2, w.currentLevels());
    ASSERT_FALSE(lines.empty());
    std::set<int> levelsSeen;
    for (const IsoSegment &s : lines) {
        const double len = std::hypot(s.to.x - s.from.x, s.to.y - s.from.y) * w.view().scale;
        if (len < 6)
            continue;
        const int x = WorldToScreenX((s.from.x + s.to.x) / 2, w.view());
        const int y = WorldToScreenY((s.from.y + s.to.y) / 2, w.view());
        EXPECT_TRUE(colourNear(img, x, y, contourColour(s.level), 1)) << "level " << s.level;
        levelsSeen.insert(s.level);
    }
    EXPECT_GE(levelsSeen.size(), 3u);
    // The legend shows the entered levels.
    ASSERT_EQ(w.legend()->rows().size(), 6u);
    EXPECT_DOUBLE_EQ(w.legend()->rows()[0].value, -12);
    EXPECT_DOUBLE_EQ(w.legend()->rows()[5].value, -2);
    EXPECT_EQ(w.legend()->rows()[1].colour, contourColour(1));
    // A refused entry changes nothing.
    EXPECT_EQ(w.applyLevelEntry(0, -12, -2, 16, true), LevelCheck::LevelCountOutOfRange);
    EXPECT_EQ(w.legend()->rows().size(), 6u);
}

// A component is constant by its data alone: a range the user fixes narrower than the
// round-off fraction of the largest stress (σx of the hole varies) is drawn with all its levels,
// lines in the contour window and bands in the colour map, and listed row by row.
TEST_F(ResultWindows, ANarrowFixedRangeOfAVaryingComponentIsDrawnWithItsLevels)
{
    loadHole();
    const RangeBlock &range = doc.model().range;
    ASSERT_FALSE(isConstantComponent(range, 0));
    const double middle = (double(range.min[2]) + double(range.max[2])) / 2;
    const double width = 0.5 * kConstantFraction * familyLargest(range);
    const auto countColour = [](const QImage &img, const QColor &c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == c;
        return n;
    };
    CPostConter contour(doc);
    CPostColor colour(doc);
    for (CComponentWnd *w : std::initializer_list<CComponentWnd *>{&contour, &colour}) {
        SCOPED_TRACE(w == &contour ? "contour" : "colour map");
        w->selectComponent(0);
        render(*w);
        ASSERT_EQ(w->applyLevelEntry(0, middle - width, middle + width, 6, true), LevelCheck::Ok);
        const QImage img = render(*w, false);
        EXPECT_FALSE(w->showsConstant());
        ASSERT_EQ(w->legend()->rows().size(), 6u);
        EXPECT_TRUE(w->legend()->rows()[0].note.isEmpty());
        if (w == &contour) {
            EXPECT_FALSE(contourLines(doc.model(), 2, w->currentLevels()).empty());
            int lined = 0;
            for (int k = 0; k < 6; ++k)
                lined += countColour(img, contourColour(k)) > 0;
            EXPECT_GE(lined, 1);
        } else {
            // Below the range the first band, above it the last.
            const std::vector<Rgb> bands = colour.currentBandColours();
            EXPECT_GT(countColour(img, toQColor(bands.front())), 100);
            EXPECT_GT(countColour(img, toQColor(bands.back())), 100);
        }
    }
}

TEST_F(ResultWindows, ContourTagsShowTheLevelOfTheLineClickedNearOnScreenAndInCopies)
{
    loadHole();
    CPostConter w(doc);
    w.selectComponent(0);
    render(w);
    ASSERT_EQ(w.applyLevelEntry(0, -12, -2, 6, true), LevelCheck::Ok);
    render(w, false);
    const PostViewTransform &v = w.view();
    const Levels levels = w.currentLevels();
    const auto lines = contourLines(doc.model(), 2, levels);
    // Clicks 2 pixels beside the middle of a long segment of each level, where no other level's
    // line is within twice the pick distance.
    std::map<int, QPoint> clicks;
    for (const IsoSegment &s : lines) {
        const QPoint a(WorldToScreenX(s.from.x, v), WorldToScreenY(s.from.y, v));
        const QPoint b(WorldToScreenX(s.to.x, v), WorldToScreenY(s.to.y, v));
        const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (len < 16 || clicks.count(s.level))
            continue;
        const QPoint mid = (a + b) / 2;
        const QPoint at = mid + QPoint(int(std::lround(2 * -(b.y() - a.y()) / len)),
                                       int(std::lround(2 * (b.x() - a.x()) / len)));
        const WorldPoint wat = screenToWorld(at.x(), at.y(), v);
        bool alone = true;
        for (const IsoSegment &o : lines)
            if (o.level != s.level &&
                SnapPointToSegment(wat, {o.from.x, o.from.y}, {o.to.x, o.to.y}, 8 / v.scale))
                alone = false;
        if (alone)
            clicks[s.level] = at;
    }
    ASSERT_GE(clicks.size(), 3u);
    for (const auto &[level, at] : clicks) {
        ASSERT_TRUE(w.placeTagAt(at)) << "level " << level;
        EXPECT_DOUBLE_EQ(w.tags(0).back().value, levels.a + level * levels.c);
    }
    ASSERT_EQ(w.tags(0).size(), clicks.size());
    // A click outside the model places nothing.
    EXPECT_FALSE(w.placeTagAt(QPoint(kPicture.width() - 2, 2)));

    // The picture: each tag's label hides its line at the tag; the vector copy holds the texts.
    const QImage img = render(w, false);
    for (const ContourTag &t : w.tags(0)) {
        const int level = int(std::lround((t.value - levels.a) / levels.c));
        EXPECT_FALSE(colourNear(img, WorldToScreenX(t.x, v), WorldToScreenY(t.y, v),
                                contourColour(level), 1))
            << "level " << level;
    }
    const QString text = svgCopyOf(w);
    for (const ContourTag &t : w.tags(0))
        EXPECT_TRUE(text.contains(QString::asprintf("%lf", t.value))) << t.value;

    // Tags belong to their component; the delete command, new levels and a new file end them.
    w.selectComponent(1);
    EXPECT_TRUE(w.tags(1).empty());
    EXPECT_FALSE(w.tags(0).empty());
    w.selectComponent(0);
    ASSERT_TRUE(w.OnCommand(cmd::DeleteTags));
    EXPECT_TRUE(w.tags(0).empty());
    ASSERT_TRUE(w.placeTagAt(clicks.begin()->second));
    ASSERT_EQ(w.applyLevelEntry(0, -12, -2, 11, true), LevelCheck::Ok);
    EXPECT_TRUE(w.tags(0).empty());
    ASSERT_TRUE(w.placeTagAt(clicks.begin()->second));
    w.setFitPending(true);
    w.SetViewTransform(&w.view());
    EXPECT_TRUE(w.tags(0).empty());

    // The right-click popup ends with the delete command.
    ASSERT_TRUE(w.placeTagAt(clicks.begin()->second));
    QString last;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            last = menu->actions().back()->text();
            menu->hide();
            menu->actions().back()->trigger();
        }
    });
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5),
                      QPointF(w.canvas()->mapToGlobal(QPoint(5, 5))), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w.canvas(), &right);
    EXPECT_EQ(last.toStdString(), kx::ui::text(poststr::DeleteContourTexts).toStdString());
    EXPECT_TRUE(w.tags(0).empty());
}

// A frame that shows one active result window and a model file, and does nothing else.
struct TestFrame : PostFrameServices
{
    CPostWnd *active = nullptr;
    std::string path;
    void NotifyOverview(int) override {}
    void UpdateStatusBar() override {}
    void setStatusPane(int, const QString &) override {}
    CPostWnd *GetActiveResultWnd() const override { return active; }
    bool IsModalScreenActive() const override { return false; }
    void closeFrame() override {}
    void BroadcastToResultWnds(int) override {}
    int PickTolerance() const override { return 8; }
    std::string modelPath() const override { return path; }
};

// A document and such a frame, which its windows are handed.
struct FramedDocument : PostDocument
{
    TestFrame frame;
};

using kx::testing_input::mouse;

// A model without regions (solver input without a drawing) shows no mesh in the overview.
TEST_F(ResultWindows, OverviewOfAModelWithoutRegionsDrawsNoMesh)
{
    loadFile(SolvedFiles::get().square);
    FramedDocument od;
    od.model() = doc.model();
    od.model().regions.clear();
    CPostHenkei w(od, od.frame);
    od.frame.active = &w;
    w.ResetForNewFile();
    w.view().width = kPicture.width();
    w.view().height = kPicture.height();
    w.SetViewTransform(&w.view());
    CTotalView o(od, od.frame, nullptr);
    o.resize(240, 200);
    ASSERT_TRUE(o.recompute());
    const QImage img = o.grab().toImage();
    // The mesh's colour, outside the view frame or inverted inside it.
    const QRgb mesh = od.colour(17).rgb() & 0xFFFFFF;
    int meshPixels = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            meshPixels += c == mesh || c == (mesh ^ 0x808080);
        }
    EXPECT_EQ(meshPixels, 0);
}

TEST_F(ResultWindows, OverviewDragAtTheEdgeScrollsAndTheReleasePansByTheScrollToo)
{
    loadFile(SolvedFiles::get().square);
    FramedDocument od;
    od.model() = doc.model();
    CPostHenkei w(od, od.frame);
    od.frame.active = &w;
    w.ResetForNewFile();
    w.view().width = kPicture.width();
    w.view().height = kPicture.height();
    w.SetViewTransform(&w.view());
    ASSERT_GT(w.view().scale, 0);
    // Zoomed in so far that the window shows a small part of the model.
    ZoomAbout(w.view(), kPicture.width() / 2, kPicture.height() / 2, w.view().scale * 5);
    CTotalView o(od, od.frame, nullptr);
    o.resize(240, 200);
    ASSERT_TRUE(o.recompute());
    const OverviewLayout layout = o.layout();
    const QRect frame(QPoint(layout.frame.left, layout.frame.top),
                      QPoint(layout.frame.right, layout.frame.bottom));
    ASSERT_GT(frame.width(), 2);
    ASSERT_LT(frame.width(), o.width() / 2);

    const PostViewTransform &v = w.view();
    const float scale = v.scale;
    const double left = -v.originX / double(scale), top = (v.height - v.originY) / double(scale);
    const QPoint press = frame.center();
    mouse(&o, QEvent::MouseButtonPress, press);
    ASSERT_TRUE(o.dragging());
    // Two moves at the top edge and one above it: the picture scrolls, the drag goes on.
    const int step = o.fontMetrics().height();
    for (int y : {0, 0, -25})
        mouse(&o, QEvent::MouseMove, QPoint(press.x(), y));
    EXPECT_TRUE(o.dragging());
    mouse(&o, QEvent::MouseMove, press + QPoint(0, 1));
    mouse(&o, QEvent::MouseButtonRelease, press + QPoint(0, 1));
    EXPECT_FALSE(o.dragging());

    // The frame ends one pixel below where it began, over a picture moved three steps down:
    // the window now shows what lay (3 steps - 1) overview pixels higher.
    const double perPixel = 1.0 / layout.miniature.scale; // model units per overview pixel
    const double slack = 1.5 * perPixel + 1.0 / scale;
    EXPECT_FLOAT_EQ(v.scale, scale);
    EXPECT_NEAR((v.height - v.originY) / double(v.scale), top + (3 * step - 1) * perPixel, slack);
    EXPECT_NEAR(-v.originX / double(v.scale), left, slack);
}

TEST_F(ResultWindows, RestraintsAndLoadsOnTheirKeyPointsAndSegments)
{
    loadFile(SolvedFiles::get().square);
    CPostCondition w(doc);
    w.setOptions({true, false, false, false, false});
    const QImage img = render(w, true, true);
    const PostModel &m = doc.model();
    const QColor restraint = doc.colour(kRestraintEntry);

    const SupportSymbols supports = supportSymbolsOf(m, w.view());
    ASSERT_FALSE(supports.marks.empty());
    int keyPointMarks = 0;
    for (int k = 0; k < int(m.keyPoints.size()); ++k) {
        const KeyPoint &p = m.keyPoints[std::size_t(k)];
        const int x = WorldToScreenX(p.x, w.view()), y = WorldToScreenY(p.y, w.view());
        if (p.restraint != 0 && p.restraint != 4) {
            // The filled circle of the mark covers the key point.
            EXPECT_EQ(img.pixelColor(x, y), restraint) << "key point " << k + 1;
            ++keyPointMarks;
        }
    }
    EXPECT_EQ(keyPointMarks, 1) << "the square holds one key point";
    // The base rests on rollers: marks along segment 1 at least every 30 pixels.
    const KeyPoint &a = m.keyPoints[0], &b = m.keyPoints[1];
    const double len = (b.x - a.x) * w.view().scale;
    int onBase = 0;
    for (const SupportMark &mark : supports.marks)
        if (mark.y == WorldToScreenY(0, w.view()) && mark.code == m.segments[0].restraint)
            ++onBase;
    EXPECT_EQ(onBase, std::max(2, int(len / 30)) + 1);
    for (const SupportMark &mark : supports.marks)
        EXPECT_EQ(img.pixelColor(mark.x, mark.y), restraint);

    // Loads: the point load at key point 3 points down; the segment load's arrows touch
    // segment 3 and point into the body.
    const LoadSymbols loads = loadSymbolsOf(m, w.view(), false);
    ASSERT_EQ(m.pointLoads.size(), 1u);
    const KeyPoint &loaded = m.keyPoints[std::size_t(m.pointLoads[0].number - 1)];
    const QPoint at(WorldToScreenX(loaded.x, w.view()), WorldToScreenY(loaded.y, w.view()));
    ASSERT_EQ(loads.pointSquares.size(), 1u);
    EXPECT_EQ(img.pixelColor(at), doc.colour(7)) << "the conditions window's square";
    int down = 0, intoTop = 0;
    const int topY = WorldToScreenY(10, w.view());
    for (const LoadArrow &arrow : loads.arrows) {
        const QPointF dir(arrow.tip.x - arrow.tail.x, arrow.tip.y - arrow.tail.y);
        if (arrow.entry == kTangentialLoadEntry &&
            std::hypot(arrow.tip.x - at.x(), arrow.tip.y - at.y()) < 1 && dir.y() > 0 &&
            dir.x() == 0)
            ++down;
        if (arrow.entry == kNormalLoadEntry || arrow.entry == kDistributedLoadEntry) {
            // On the loaded top edge, pointing into the body.
            EXPECT_NEAR(std::min(std::fabs(arrow.tip.y - topY), std::fabs(arrow.tail.y - topY)), 0,
                        1);
            if (dir.y() > 0)
                ++intoTop;
        }
        // The outline runs through the tip and across the tail.
        for (const SymbolPoint &end : {arrow.tip, arrow.tail}) {
            if (arrow.entry != kTangentialLoadEntry &&
                std::hypot(end.x - at.x(), end.y - at.y()) < 4)
                continue; // under the point load's own arrow
            EXPECT_TRUE(colourNear(img, int(std::lround(end.x)), int(std::lround(end.y)),
                                   doc.colour(arrow.entry), 1))
                << "arrow in entry " << arrow.entry << " at " << end.x << "," << end.y;
        }
    }
    EXPECT_EQ(down, 1);
    EXPECT_GT(intoTop, 2);
}

TEST_F(ResultWindows, SelectionInTheConditionsWindowLimitsThePrincipalCrosses)
{
    loadFile(SolvedFiles::get().excavation);
    const PostModel &m = doc.model();
    ASSERT_EQ(m.regions.size(), 2u);
    CPostCondition cond(doc);
    const QImage all = render(cond);
    const QColor unselected = doc.colour(41);

    cond.beginSelection(RegionSelection::ByRegion);
    const Region &upper = m.regions[0].labelY > m.regions[1].labelY ? m.regions[0] : m.regions[1];
    const QPoint click(WorldToScreenX(upper.labelX, cond.view()),
                       WorldToScreenY(upper.labelY, cond.view()));
    ASSERT_TRUE(cond.clickRegion(click));
    const QImage choosing = render(cond, false);
    EXPECT_NE(choosing.pixelColor(click), unselected) << "the clicked region shows its material";
    const Region &lower = &upper == &m.regions[0] ? m.regions[1] : m.regions[0];
    EXPECT_EQ(choosing.pixelColor(WorldToScreenX(lower.labelX, cond.view()),
                                  WorldToScreenY(lower.labelY, cond.view())),
              unselected);
    cond.decide();
    EXPECT_EQ(cond.selectionMode(), RegionSelection::None);

    // Crosses only at the Gauss points of the chosen region's elements.
    CPostOhryoku principal(doc);
    const QImage crosses = render(principal);
    EXPECT_EQ(cond.selectionMode(), RegionSelection::None);
    const auto [first, last] = RegionSelection::elementRange(m, int(&upper - m.regions.data()));
    const QColor c31 = doc.colour(31), c32 = doc.colour(32);
    for (int e = 0; e < m.continuumCount; ++e)
        for (int j = 0; j < 4; ++j) {
            const Record &r = m.gauss[std::size_t(4 * e + j)];
            const int x = WorldToScreenX(r[0], principal.view()),
                      y = WorldToScreenY(r[1], principal.view());
            const bool drawn =
                colourNear(crosses, x, y, c31, 1) || colourNear(crosses, x, y, c32, 1);
            EXPECT_EQ(drawn, e + 1 >= first && e + 1 <= last) << "element " << e + 1;
        }

    // Abort selects everything again.
    cond.beginSelection(RegionSelection::ByMaterial);
    cond.Abort();
    for (int e = 0; e < m.continuumCount; ++e)
        EXPECT_EQ(doc.elementFlags()[std::size_t(e)], 1);
    (void)all;
}

} // namespace
} // namespace kx::post::ui

namespace kx::post::ui {
namespace {

// The section window on a solved model: a line laid by a release at a client point.
class SectionWindow : public ResultWindows
{
protected:
    // The component names of the tables come from the program's string table.
    static void SetUpTestSuite() { registerStringTable(ProgramModule, poststr::table); }

    // A vertical (or horizontal) line through model x (or y) `at` after the first picture of
    // the model (zoomed out one step, so that there is room beside it), for `component`.
    void lay(CPostDanmen &w, SectionKind kind, double at, int component)
    {
        render(w, true, true);
        w.selectComponent(component);
        w.OnCommand(kind == SectionKind::Vertical ? cmd::VerticalSection : cmd::HorizontalSection);
        const int sx = kind == SectionKind::Vertical ? WorldToScreenX(at, w.view()) : 10;
        const int sy = kind == SectionKind::Vertical ? 10 : WorldToScreenY(at, w.view());
        w.releaseAt({sx, sy});
        ASSERT_TRUE(w.input().defined());
    }
};

TEST_F(SectionWindow, TheGeostaticStepGivesTheWeightOfTheGroundAbove)
{
    // The excavation example before digging: 10 units of ground of unit weight 17 on rollers,
    // so that sigma_yy = -17 (10 - y) at every depth.
    loadFile(SolvedFiles::get().excavation);
    CPostDanmen w(doc);
    lay(w, SectionKind::Vertical, 5.3, 1);
    const SectionSamples &s = w.samples();
    ASSERT_EQ(s.status, SectionStatus::Ok);
    ASSERT_GE(s.samples.size(), 4u);
    for (const SectionSample &p : s.samples) {
        EXPECT_NEAR(p.x, 5.3, 1 / w.view().scale); // the line lies on a pixel
        EXPECT_NEAR(p.value, -17.0 * (10.0 - p.y), 0.02 * 170) << "at y = " << p.y;
    }
    EXPECT_NEAR(s.samples.front().y, 0, 1e-4);
    EXPECT_NEAR(s.samples.back().y, 10, 1e-4);

    // The curve: the deepest value, the largest, stands 171 pixels off the line, to the left for
    // a compression.
    const QImage img = render(w, false);
    EXPECT_NEAR(w.graphMaximum(), 170, 0.02 * 170);
    const SectionSample &deepest = s.samples.front();
    const int x0 = WorldToScreenX(deepest.x, w.view()), y0 = WorldToScreenY(deepest.y, w.view());
    const int across = int(std::lround(deepest.value / w.graphMaximum() * kGraphHeight));
    EXPECT_TRUE(colourNear(img, x0 + across, y0, doc.colour(19), 2)) << x0 + across << "," << y0;
}

TEST_F(SectionWindow, ScaleCommandsWantASectionFirst)
{
    loadFile(SolvedFiles::get().excavation);
    CPostDanmen w(doc);
    render(w);
    for (const int command : {cmd::DisplayScale, cmd::GraphMaximum}) {
        ScriptedHost host;
        host.boxAnswers = {id::Ok};
        HostScope scope(host);
        EXPECT_TRUE(w.OnCommand(command));
        ASSERT_EQ(host.shown.size(), 1u) << command;
        EXPECT_EQ(host.shown[0].kind, "box");
        EXPECT_EQ(host.shown[0].text, kx::ui::text(poststr::NoSectionYet).toStdString());
    }
}

TEST_F(SectionWindow, ALineMissingTheMeshBeepsAndLeavesNoSection)
{
    loadFile(SolvedFiles::get().excavation);
    CPostDanmen w(doc);
    lay(w, SectionKind::Vertical, 12.0, 1);
    ScriptedHost host;
    HostScope scope(host);
    render(w, false);
    EXPECT_FALSE(w.input().defined());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].kind, "beep");
}

TEST_F(SectionWindow, ANewFileForgetsTheSectionAndTheComponent)
{
    loadFile(SolvedFiles::get().excavation);
    CPostDanmen w(doc);
    lay(w, SectionKind::Vertical, 5.0, kSectionUy);
    loadFile(SolvedFiles::get().square);
    render(w);
    EXPECT_FALSE(w.input().defined());
    EXPECT_EQ(w.input().kind(), SectionKind::None);
    EXPECT_EQ(w.component(), 0);
}

} // namespace
} // namespace kx::post::ui

namespace kx::post::ui {
namespace {

// The values window on a copy of the solved excavation example, which it saves into.
class ValuesWindow : public ResultWindows
{
protected:
    struct FileDocument : FramedDocument
    {
        std::string &path = frame.path;
    };

    ValuesWindow()
    {
        file.path = SolvedFiles::get().dir.folder() + "values.pmxl";
        post::testing::writeBytes(file.path,
                                  post::testing::fileBytes(SolvedFiles::get().excavation));
        ScriptedHost host;
        HostScope scope(host);
        EXPECT_TRUE(LoadResultFile(file.model(), file.path, LoadOptions{}).loaded);
        window = std::make_unique<CPostValue>(file, file.frame);
        window->ResetForNewFile();
        window->view().width = kPicture.width();
        window->view().height = kPicture.height();
        window->SetViewTransform(&window->view());
        QImage img(kPicture, QImage::Format_RGB32);
        QPainter p(&img);
        window->renderCopy(p, kPicture, DrawTarget::Bitmap);
    }

    QPoint nodeOnScreen(int node) const
    {
        const PostModel &m = file.model();
        return {WorldToScreenX(m.x[std::size_t(node - 1)], window->view()),
                WorldToScreenY(m.y[std::size_t(node - 1)], window->view())};
    }

    void click(int node, bool add)
    {
        const QPoint at = nodeOnScreen(node) + QPoint(2, -1);
        window->mouseSelect(at, at, add);
    }

    FileDocument file;
    std::unique_ptr<CPostValue> window;
};

TEST_F(ValuesWindow, PickedNodesListTheirDisplacements)
{
    click(12, false);
    click(7, true);
    const PostModel &m = file.model();
    ASSERT_NE(window->table(), nullptr);
    const CGridExCore &grid = window->table()->grid()->core();
    ASSERT_EQ(grid.rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const int node = r == 0 ? 12 : 7;
        const std::size_t i = std::size_t(node - 1);
        EXPECT_EQ(grid.CellText(r, 0), QString::asprintf("%6d", r + 1).toStdString());
        EXPECT_EQ(grid.CellText(r, 1), QString::asprintf("%10.4f", double(m.x[i])).toStdString());
        EXPECT_EQ(grid.CellText(r, 4),
                  QString::asprintf("%10.6f", double(m.disp[2 * i + 1])).toStdString());
    }
    // A plain click starts again with label 1.
    click(1, false);
    ASSERT_EQ(window->picks().picks().size(), 1u);
    EXPECT_EQ(window->picks().picks()[0].candidate, 0);
    EXPECT_EQ(grid.rowCount(), 1);
}

TEST_F(ValuesWindow, TheSelectionAndTheColumnFormatsSurviveSaveAndOpen)
{
    click(3, false);
    click(13, true);
    click(7, true);
    // A column's format changed by the user.
    kx::CGridEx *grid = window->table()->grid();
    GridColumnDesc d = grid->core().GetColumn(4);
    d.precision = 3;
    grid->core().SetColumn(4, d);
    const std::vector<Pick> before = window->picks().picks();
    ASSERT_TRUE(window->saveSelection());
    EXPECT_TRUE(post::testing::streamOf(file.path, kSelectionStream).size() > 12);

    // Opened again in a new window.
    window = std::make_unique<CPostValue>(file, file.frame);
    window->ResetForNewFile();
    window->view().width = kPicture.width();
    window->view().height = kPicture.height();
    window->SetViewTransform(&window->view());
    EXPECT_TRUE(window->picks().picks().empty());
    ASSERT_TRUE(window->loadSelection());
    const std::vector<Pick> &after = window->picks().picks();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].candidate, before[i].candidate) << i;
        EXPECT_EQ(after[i].label, before[i].label) << i;
    }
    ASSERT_NE(window->table(), nullptr);
    EXPECT_EQ(window->table()->grid()->core().GetColumn(4).precision, 3);
}

TEST_F(ValuesWindow, ADamagedSelectionOpensEmptySayingItIsDamaged)
{
    registerStringTable(ProgramModule, poststr::table);
    click(3, false);
    click(13, true);
    ASSERT_TRUE(window->saveSelection());
    kx::Bytes damaged = post::testing::streamOf(file.path, kSelectionStream);
    damaged[4] = 0xFF; // a count far beyond the stream
    post::testing::replaceStream(file.path, kSelectionStream, damaged);
    ScriptedHost host;
    host.boxAnswers = {id::Ok, id::Ok};
    HostScope scope(host);
    EXPECT_FALSE(window->loadSelection());
    EXPECT_TRUE(window->picks().picks().empty());
    EXPECT_EQ(window->table(), nullptr);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "保存された選択状態が壊れているため、読み込めません。");

    // Without a saved selection the message says that none is saved.
    post::testing::writeBytes(file.path, post::testing::fileBytes(SolvedFiles::get().excavation));
    EXPECT_FALSE(window->loadSelection());
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[1].text, "選択領域が保存されていません。");
}

// A model without a saved selection says so and leaves the picks and their table as they were.
TEST_F(ValuesWindow, LoadingWhereNoSelectionIsSavedKeepsThePicks)
{
    registerStringTable(ProgramModule, poststr::table);
    click(3, false);
    click(13, true);
    const std::vector<Pick> before = window->picks().picks();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_NE(window->table(), nullptr);
    ScriptedHost host;
    host.boxAnswers = {id::Ok};
    HostScope scope(host);
    EXPECT_FALSE(window->loadSelection());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "選択領域が保存されていません。");
    const std::vector<Pick> &after = window->picks().picks();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].candidate, before[i].candidate) << i;
        EXPECT_EQ(after[i].label, before[i].label) << i;
    }
    EXPECT_NE(window->table(), nullptr);
}

// A table whose widths were never stored opens with the tables' own: "No." 40, x and y 80 and
// every value 96 pixels.
TEST_F(ValuesWindow, ATableWithoutStoredWidthsOpensWithTheTablesWidths)
{
    registerStringTable(ProgramModule, poststr::table);
    click(12, false);
    ASSERT_NE(window->table(), nullptr);
    const CGridList *grid = window->table()->grid();
    std::vector<int> widths;
    for (int c = 0; c < 5; ++c)
        widths.push_back(grid->columnWidth(c));
    EXPECT_EQ(widths, (std::vector<int>{40, 80, 80, 96, 96}));
}

// The table's own menu: the column format, copy, print and the copy options, no paste into a
// table of results.
TEST_F(ValuesWindow, TheTablesMenuHoldsItsOwnCommands)
{
    registerStringTable(ProgramModule, poststr::table);
    click(12, false);
    ASSERT_NE(window->table(), nullptr);
    QMenu menu;
    window->table()->grid()->fillMenu(menu, 4);
    std::vector<std::pair<std::string, std::string>> items;
    for (const QAction *a : menu.actions())
        items.emplace_back(a->objectName().toStdString(), a->text().toStdString());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"20016", "列の書式設定"}, {"20021", "複写"}, {"20018", "印刷"}, {"20017", "複写時の設定"}};
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(menu.actions()[0]->isEnabled());
    QMenu none;
    window->table()->grid()->fillMenu(none, -1);
    EXPECT_FALSE(none.actions()[0]->isEnabled()) << "no column under the cursor";
}

// The column dialog on the vertical displacement: the user takes the exponent form with two
// decimals and a sign; the sample follows every change and the column (only it) takes the format.
TEST_F(ValuesWindow, TheColumnDialogSetsTheColumnsFormat)
{
    registerStringTable(ProgramModule, poststr::table);
    click(12, false);
    CGridList *list = window->table()->grid();
    const std::string before = list->core().CellText(0, 3);
    std::vector<std::string> samples;
    bool realEnabled = false;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CColumnFormDlg *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        caption = dlg->windowTitle();
        realEnabled = dlg->findChild<QRadioButton *>("20009")->isEnabled();
        samples.push_back(dlg->sample().toStdString());
        dlg->findChild<QRadioButton *>("20009")->click();
        samples.push_back(dlg->sample().toStdString());
        dlg->findChild<QSpinBox *>("20003")->setValue(2);
        dlg->findChild<QRadioButton *>("20006")->click();
        samples.push_back(dlg->findChild<QLabel *>("20004")->text().toStdString());
        dlg->findChild<QLineEdit *>("20013")->setText("-0.5");
        samples.push_back(dlg->sample().toStdString());
        dlg->accept();
    });
    ASSERT_TRUE(list->formatColumn(4));
    EXPECT_EQ(caption.toStdString(), list->core().caption(4));
    EXPECT_TRUE(realEnabled);
    EXPECT_EQ(samples, (std::vector<std::string>{"123456.123456", "1.234561e+05", " +1.23e+05",
                                                 " -5.00e-01"}));
    const PostModel &m = file.model();
    EXPECT_EQ(list->core().CellText(0, 4),
              QString::asprintf("%+10.2e", double(m.disp[2 * 11 + 1])).toStdString());
    EXPECT_EQ(list->core().CellText(0, 3), before);

    // The number column is an integer: no real form, no precision.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CColumnFormDlg *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        realEnabled = dlg->findChild<QGroupBox *>("20010")->isEnabled() &&
                      dlg->findChild<QSpinBox *>("20003")->isEnabled();
        samples = {dlg->sample().toStdString()};
        dlg->reject();
    });
    EXPECT_FALSE(list->formatColumn(0));
    EXPECT_FALSE(realEnabled);
    EXPECT_EQ(samples, (std::vector<std::string>{"123456"}));
}

TEST_F(ValuesWindow, OnePickIsNoSelectionToSave)
{
    click(3, false);
    ScriptedHost host;
    host.boxAnswers = {id::Ok};
    HostScope scope(host);
    EXPECT_FALSE(window->saveSelection());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "選択範囲が指定されていません");
}

// A model file another program holds: the save says so and names the file.
TEST_F(ValuesWindow, ASelectionSaveThatCannotWriteSaysWhy)
{
    click(3, false);
    click(13, true);
    const int held = platform::openLocked(file.path, O_RDONLY, false);
    ASSERT_GE(held, 0);
    ScriptedHost host;
    host.boxAnswers = {id::Ok};
    HostScope scope(host);
    EXPECT_FALSE(window->saveSelection());
    platform::closeDescriptor(held);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "ﾌｧｲﾙｵｰﾌﾟﾝ失敗\n" +
                                      kx::ui::text(libstr::ReasonInUse).toStdString() +
                                      "\n対象: " + file.path);
}

// The model opened through another user's link in a shared folder (sticky, writable by all):
// the selection is not written through it, and the box says another user holds the name, not
// that a permission is missing.
TEST_F(ValuesWindow, ASelectionSaveAtAnotherUsersLinkSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    click(3, false);
    click(13, true);
    const std::filesystem::path shared =
        std::filesystem::path(SolvedFiles::get().dir.folder()) / "shared";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string mine = file.path, link = (shared / "values.pmxl").string();
    std::filesystem::remove(link);
    std::filesystem::create_symlink(mine, link);
    ASSERT_EQ(::lchown(link.c_str(), 60120, 60120), 0);
    file.path = file.model().file = link;
    ScriptedHost host;
    host.boxAnswers = {id::Ok};
    HostScope scope(host);
    EXPECT_FALSE(window->saveSelection());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "ﾌｧｲﾙｵｰﾌﾟﾝ失敗\n" +
                                      kx::ui::text(libstr::ReasonOthersLink).toStdString() +
                                      "\n対象: " + link);
    EXPECT_TRUE(post::testing::streamOf(mine, kSelectionStream).empty());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::filesystem::remove(link);
}

using testing_support::operator<<;

// What stands at the model's path when the selection is saved. A link put there leads the write
// to another file: the user is asked first, told which file that is; No writes nothing anywhere.
enum class AtThePath { Unchanged, RegularFile, Link };

struct AtThePathCase
{
    const char *name;
    AtThePath at;
    int answer;         // to the question, when one is asked
    bool asked;         // a question before the save
    bool savedAtTarget; // the selection is in the file the path leads to
};

class ValuesWindowSaveOverAReplacedModel : public ValuesWindow,
                                           public ::testing::WithParamInterface<AtThePathCase>
{
protected:
    void TearDown() override
    {
        // The next test writes its model at the path: never through a link into the other file.
        std::filesystem::remove(file.path);
    }
};

TEST_P(ValuesWindowSaveOverAReplacedModel, AsksWhereALinkLeadsTheWrite)
{
    registerStringTable(ProgramModule, poststr::table);
    const AtThePathCase &c = GetParam();
    click(3, false);
    click(13, true);
    const std::string other = SolvedFiles::get().dir.folder() + "elsewhere/other.pmxl";
    std::filesystem::create_directories(std::filesystem::path(other).parent_path());
    post::testing::writeBytes(other, post::testing::fileBytes(SolvedFiles::get().excavation));
    if (c.at == AtThePath::RegularFile) {
        std::filesystem::remove(file.path);
        std::filesystem::copy_file(other, file.path);
    } else if (c.at == AtThePath::Link) {
        std::filesystem::remove(file.path);
        std::filesystem::create_symlink(other, file.path);
    }
    ScriptedHost host;
    host.boxAnswers = {c.answer};
    HostScope scope(host);
    EXPECT_EQ(window->saveSelection(), c.savedAtTarget);

    const std::vector<std::string> boxes = host.texts("box");
    ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_NE(boxes[0].find(kx::ui::text(libstr::ModelFileChanged).toStdString()),
                  std::string::npos);
        EXPECT_NE(boxes[0].find(file.path), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(other), std::string::npos) << "the file a Yes writes";
        EXPECT_EQ(host.shown.back().caption, "値の出力");
    }
    const std::string written = c.at == AtThePath::Link ? other : file.path;
    EXPECT_EQ(post::testing::streamOf(written, kSelectionStream).empty(), !c.savedAtTarget);
    EXPECT_TRUE(post::testing::streamOf(other, kSelectionStream).empty() ||
                (c.at == AtThePath::Link && c.savedAtTarget))
        << "written where the user did not say";
    EXPECT_EQ(std::filesystem::is_symlink(file.path), c.at == AtThePath::Link);
}

const AtThePathCase kAtThePath[] = {
    {"Unchanged", AtThePath::Unchanged, id::Ok, false, true},
    {"ReplacedByARegularFile", AtThePath::RegularFile, id::Ok, false, true},
    {"ReplacedByALinkAndDeclined", AtThePath::Link, id::No, true, false},
    {"ReplacedByALinkAndConfirmed", AtThePath::Link, id::Yes, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ValuesWindowSaveOverAReplacedModel, ::testing::ValuesIn(kAtThePath),
                         testing_support::CaseName{});

// The values window's boxes: those of the selection's save under the save's caption, every other
// one (the load, a kind or a table that cannot be shown) under the caption of showing values.
enum class ValuesBox { NothingToSave, NothingSaved, DamagedSelection, MembersUnreadable };

struct ValuesBoxCase
{
    const char *name;
    ValuesBox box;
    const char *caption;
};

class ValuesWindowBoxes : public ValuesWindow, public ::testing::WithParamInterface<ValuesBoxCase>
{
};

TEST_P(ValuesWindowBoxes, ShowTheCaptionOfTheirCommand)
{
    registerStringTable(ProgramModule, poststr::table);
    ScriptedHost host;
    host.boxAnswers = {id::Ok};
    HostScope scope(host);
    switch (GetParam().box) {
    case ValuesBox::NothingToSave:
        click(3, false);
        EXPECT_FALSE(window->saveSelection());
        break;
    case ValuesBox::NothingSaved:
        EXPECT_FALSE(window->loadSelection());
        break;
    case ValuesBox::DamagedSelection: {
        click(3, false);
        click(13, true);
        ASSERT_TRUE(window->saveSelection());
        kx::Bytes damaged = post::testing::streamOf(file.path, kSelectionStream);
        damaged[4] = 0xFF;
        post::testing::replaceStream(file.path, kSelectionStream, damaged);
        EXPECT_FALSE(window->loadSelection());
        break;
    }
    case ValuesBox::MembersUnreadable:
        // The element table lacks the members and no mesh data lies beside the model.
        file.model().elementCount = int(file.model().elements.size()) + 1;
        EXPECT_FALSE(window->setKind(kPickWire));
        break;
    }
    ASSERT_EQ(host.texts("box").size(), 1u);
    EXPECT_EQ(host.shown.back().caption, GetParam().caption) << host.shown.back().text;
}

const ValuesBoxCase kValuesBoxes[] = {
    {"NothingToSave", ValuesBox::NothingToSave, "値の出力"},
    {"NothingSaved", ValuesBox::NothingSaved, "値表示"},
    {"DamagedSelection", ValuesBox::DamagedSelection, "値表示"},
    {"MembersUnreadable", ValuesBox::MembersUnreadable, "値表示"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ValuesWindowBoxes, ::testing::ValuesIn(kValuesBoxes),
                         testing_support::CaseName{});

TEST_F(ValuesWindow, GaussPointsInARectangleFillTheSheet)
{
    window->OnCommand(kPickGauss);
    const PostModel &m = file.model();
    // A rectangle round the whole model.
    window->mouseSelect({1, 1}, {kPicture.width() - 2, kPicture.height() - 2}, false);
    ASSERT_EQ(int(window->picks().picks().size()), 4 * m.continuumCount);
    ASSERT_NE(window->sheet(), nullptr);
    for (int page = 0; page < window->sheet()->pageCount(); ++page)
        EXPECT_EQ(window->sheet()->page(page)->grid()->core().rowCount(), 4 * m.continuumCount);
    // Page 0, sigma_y of the first Gauss point.
    EXPECT_EQ(window->sheet()->page(0)->grid()->core().CellText(0, 4),
              QString::asprintf("%10.6f", double(float(m.gauss[0][3]))).toStdString());
}

} // namespace
} // namespace kx::post::ui

namespace kx::post::ui {
namespace {

TEST_F(SectionWindow, AcrossTheDugHoleTheStressesFollowTheThickCylinder)
{
    // The quarter hole after digging: a thick cylinder (a = 1, b = 5) whose wall lost the
    // all-round pressure p0 = 6 and whose outside is free: sigma_r = -c (1 - a^2/r^2) and
    // sigma_theta = -c (1 + a^2/r^2) with c = p0 b^2 / (b^2 - a^2).
    loadHole();
    CPostDanmen w(doc);
    const double c = 6.0 * 25.0 / 24.0;
    for (const int component : {0, 1}) {
        SCOPED_TRACE(component == 0 ? "sigma_x" : "sigma_y");
        lay(w, SectionKind::Horizontal, 0.03, component);
        const SectionSamples &s = w.samples();
        ASSERT_EQ(s.status, SectionStatus::Ok);
        ASSERT_GE(s.samples.size(), 10u);
        double worst = 0;
        for (const SectionSample &p : s.samples) {
            const double r2 = p.x * p.x + p.y * p.y, cos2 = p.x * p.x / r2;
            const double radial = -c * (1 - 1 / r2), hoop = -c * (1 + 1 / r2);
            const double expected = component == 0 ? radial * cos2 + hoop * (1 - cos2)
                                                   : radial * (1 - cos2) + hoop * cos2;
            // The corner ring runs straight between the wall's nodes, a little inside the
            // hole, where the closed form does not hold.
            if (r2 < 1)
                continue;
            // Six graded rings of two elements: values extrapolated to the wall's nodes carry
            // the mesh's largest error (6 % of the wall's hoop stress), the rest less than 4 %.
            EXPECT_LT(std::fabs(p.value - expected), (r2 < 1.44 ? 0.06 : 0.04) * 2 * c)
                << "at x = " << p.x;
            worst = std::max(worst, std::fabs(p.value - expected));
        }
        EXPECT_GT(worst, 0) << "the solver's values, not the formula's";
    }
}

} // namespace
} // namespace kx::post::ui

namespace kx::post::ui {
namespace {

TEST_F(SectionWindow, AnInclinedLineIsDrawnWithArrowsAndItsCurveOverTheDistance)
{
    loadFile(SolvedFiles::get().excavation);
    CPostDanmen w(doc);
    render(w, true, true);
    w.selectComponent(1);
    w.OnCommand(cmd::InclinedSection);
    const QPoint a(WorldToScreenX(1.0, w.view()), WorldToScreenY(2.0, w.view()));
    const QPoint b(WorldToScreenX(9.0, w.view()), WorldToScreenY(7.0, w.view()));
    w.releaseAt(a);
    EXPECT_FALSE(w.input().defined()) << "the first point only";
    w.releaseAt(b);
    ASSERT_TRUE(w.input().defined());
    const SectionSamples &s = w.samples();
    ASSERT_EQ(s.status, SectionStatus::Ok);
    EXPECT_TRUE(s.inclined);
    const SectionSample &f = s.samples.front(), &l = s.samples.back();
    EXPECT_NEAR(l.position - f.position, std::hypot(l.x - f.x, l.y - f.y), 1e-9);
    // The weight of the ground above every sample, wherever the line crosses.
    for (const SectionSample &p : s.samples)
        EXPECT_NEAR(p.value, -17.0 * (10.0 - p.y), 0.02 * 170) << p.x << "," << p.y;
    // A filled arrow head in entry 20 at each end: beside the line, near its end.
    const QImage img = render(w, false);
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF along = QPointF(b - a) / len, across(-along.y(), along.x());
    for (const bool first : {true, false}) {
        const QPointF end = first ? QPointF(a) : QPointF(b);
        const QPoint beside = (end + (first ? along : -along) * 7 + across * 2).toPoint();
        EXPECT_TRUE(colourNear(img, beside.x(), beside.y(), doc.colour(20), 0))
            << beside.x() << "," << beside.y();
    }
}

} // namespace
} // namespace kx::post::ui

namespace kx::post::ui {
namespace {

TEST_F(SectionWindow, AnInclinedCurveIsLaidOutHorizontallyOrVertically)
{
    // The curve stands on the layout of the way the line mostly runs: along screen x with the
    // values upwards, or up screen y with the values to the right, over the distance along it.
    loadFile(SolvedFiles::get().excavation);
    CPostDanmen w(doc);
    struct Case
    {
        const char *name;
        WorldPoint a, b;
        bool horizontal;
    };
    const Case cases[] = {{"MostlyAcross", {1, 2}, {9, 7}, true},
                          {"MostlyUp", {3, 1}, {6, 9}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        render(w, true, true);
        w.selectComponent(1);
        w.OnCommand(cmd::InclinedSection);
        w.releaseAt({WorldToScreenX(c.a.x, w.view()), WorldToScreenY(c.a.y, w.view())});
        w.releaseAt({WorldToScreenX(c.b.x, w.view()), WorldToScreenY(c.b.y, w.view())});
        ASSERT_TRUE(w.input().defined());
        const QImage img = render(w, false);
        const SectionSamples &s = w.samples();
        ASSERT_EQ(s.status, SectionStatus::Ok);
        EXPECT_EQ(s.horizontalLayout, c.horizontal);
        const SectionSample &f = s.samples.front();
        const QPointF origin(WorldToScreenX(f.x, w.view()), WorldToScreenY(f.y, w.view()));
        // The curve's end over the last sample, and half way.
        for (const std::size_t i : {s.samples.size() - 1, s.samples.size() / 2}) {
            const SectionSample &p = s.samples[i];
            const double along = (p.position - f.position) * w.view().scale;
            const double across = p.value / w.graphMaximum() * kGraphHeight;
            const QPointF at =
                origin + (c.horizontal ? QPointF(along, -across) : QPointF(across, -along));
            EXPECT_TRUE(colourNear(img, int(std::lround(at.x())), int(std::lround(at.y())),
                                   doc.colour(33), 3))
                << "sample " << i << " at " << at.x() << "," << at.y();
        }
    }
}

TEST_F(SectionWindow, TheDisplacementItemsNameWhatTheyShow)
{
    loadFile(SolvedFiles::get().excavation);
    CPostDanmen w(doc);
    auto textOf = [&](int id) {
        for (const auto &[item, text] : w.menuTexts())
            if (item == id)
                return text;
        return QString();
    };
    EXPECT_EQ(textOf(cmd::SectionUx), "ｕx");
    EXPECT_EQ(textOf(cmd::SectionUy), "ｕy");
    // An axisymmetric model: the first is the radial displacement, as it samples.
    doc.model().analysisType = 3;
    EXPECT_EQ(textOf(cmd::SectionUx), "ｕr");
    EXPECT_EQ(textOf(cmd::SectionUy), "ｕy");
    w.selectComponent(kSectionUx);
    EXPECT_EQ(w.GetStatusTextId(), poststr::ComponentUr);
}

} // namespace
} // namespace kx::post::ui
