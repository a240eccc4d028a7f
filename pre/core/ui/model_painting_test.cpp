// The model drawing: the generated elements, each outlined through the columns its type uses, so
// that the columns a type leaves at 1 (a valid node number) draw no line; the members outlined in
// their set colours with their letters; the analysis model without its inner and free segments.
#include "pre/core/ui/qt_geometry_painter.h"

#include "platform/testing/case_names.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;

TEST(PaintModel, ElementsAreOutlinedByTheirTypeNotByTheirFilledColumns)
{
    model::ModelData m;
    // Node 1 far from a six-node triangle of nodes 2 to 7.
    const model::FPoint nodes[] = {{90, 90}, {10, 10}, {30, 10}, {10, 30},
                                   {20, 10}, {20, 20}, {10, 20}};
    for (int n = 0; n < 7; ++n) {
        m.nodeX(n) = nodes[n].x;
        m.nodeY(n) = nodes[n].y;
    }
    m.nodeCount = 7;
    const int16_t row[10] = {2, 3, 4, 5, 6, 7, 1, 1, 1, 2};
    for (int c = 0; c < 10; ++c)
        m.elementAt(0, c) = row[c];
    m.elementCount = 1;

    model::ViewTransform v;
    v.originX = 0;
    v.originY = 0;
    v.scale = 1.0f;
    v.width = v.height = 100;
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        PaintModel(p, m, EditorState{}, v, paint::Mesh);
    }
    // Ink within a pixel of a world point.
    auto inkNear = [&](model::FPoint f) {
        const model::DevicePoint d = model::worldToDevice(v, f);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((image.pixel(d.x + dx, d.y + dy) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkNear({25, 10})); // the triangle's base
    EXPECT_TRUE(inkNear({15, 25})); // its slanted side
    // Nothing on the way out to node 1, from a corner or back to the first node.
    EXPECT_FALSE(inkNear({50, 60}));
    EXPECT_FALSE(inkNear({50, 50}));
}

// A 100 x 100 picture, one world unit a pixel, world (0, 0) at the bottom left.
model::ViewTransform unitView()
{
    model::ViewTransform v;
    v.originX = v.originY = 0;
    v.scale = 1.0f;
    v.width = v.height = 100;
    return v;
}

// Horizontal segments from x 10 to 90 at the given heights, with their reference points at x 50.
model::ModelData horizontalSegments(std::initializer_list<float> heights)
{
    model::ModelData m;
    for (float y : heights) {
        const int a = m.keyPointCount;
        m.KeyPointTable[a].x = 10;
        m.KeyPointTable[a].y = y;
        m.KeyPointTable[a + 1].x = 90;
        m.KeyPointTable[a + 1].y = y;
        m.keyPointCount += 2;
        model::segment &s = m.SegmentTable[m.segmentCount++];
        s.startKeyPoint = int16_t(a + 1);
        s.endKeyPoint = int16_t(a + 2);
        s.refX = 50;
        s.refY = y;
        s.regionUse = 1;
    }
    return m;
}

QImage painted(const std::function<void(QPainter &)> &paint)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paint(p);
    p.end();
    return image;
}

// The colours of a column of pixels across a horizontal line at device y.
std::vector<QColor> across(const QImage &img, int x, int y)
{
    std::vector<QColor> c;
    for (int dy = -4; dy <= 4; ++dy)
        c.push_back(img.pixelColor(x, y + dy));
    return c;
}

bool holds(const std::vector<QColor> &cs, const QColor &c)
{
    return std::find(cs.begin(), cs.end(), c) != cs.end();
}

struct MemberCase
{
    const char *name;
    uint16_t kind;
    bool marksShown;
};

class MemberSegment : public ::testing::TestWithParam<MemberCase>
{
};

// A member is an outlined line: black 4 pixels wide under 2 pixels of its set's colour; with the
// member marks shown its letter stands in a box of that colour at its reference point.
TEST_P(MemberSegment, OutlinedInItsSetColourWithItsLetterWhileMarksAreShown)
{
    const MemberCase &c = GetParam();
    model::ModelData m = horizontalSegments({50});
    m.SegmentTable[0].flags = c.kind;
    m.SegmentTable[0].memberSet = 4;
    EditorState editor;
    editor.showSupportMarks = c.marksShown;
    const QColor set = colourRef(editor.memberSetColours[3]);
    const model::ViewTransform v = unitView();
    const QImage img = painted([&](QPainter &p) {
        p.setPen(QPen(Qt::red, 1));
        drawMemberSegment(p, m, editor, 0, v, true);
    });
    const std::vector<QColor> line = across(img, 20, 50);
    EXPECT_TRUE(holds(line, set)) << "the set colour in the middle";
    EXPECT_TRUE(holds(line, Qt::black)) << "the black outline";
    EXPECT_FALSE(holds(line, Qt::red)) << "a member is not drawn with the painter's pen";
    // The box (45, 45)-(55, 55): outlined black, filled with the set colour, the letter in it;
    // its top rows lie clear of the line.
    EXPECT_EQ(img.pixelColor(45, 46) == Qt::black, c.marksShown);
    int fill = 0, ink = 0;
    for (int y = 46; y <= 47; ++y)
        for (int x = 46; x <= 54; ++x) {
            fill += img.pixelColor(x, y) == set;
            ink += img.pixelColor(x, y) != set && img.pixelColor(x, y) != Qt::white;
        }
    EXPECT_EQ(fill > 4, c.marksShown) << "the box's fill";
    if (!c.marksShown) {
        EXPECT_EQ(ink, 0) << "no box";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemberSegment,
                         ::testing::Values(MemberCase{"Beam", model::segflag::Beam, true},
                                           MemberCase{"Wire", model::segflag::Wire, true},
                                           MemberCase{"Contact", model::segflag::Contact, true},
                                           MemberCase{"BeamMarksHidden", model::segflag::Beam,
                                                      false}),
                         testing_support::CaseName{});

// Each kind has its own letter: the boxes of a beam, a wire and a contact surface differ.
TEST(MemberSegment, EachKindHasItsOwnLetter)
{
    std::vector<QImage> boxes;
    for (uint16_t kind : {model::segflag::Beam, model::segflag::Wire, model::segflag::Contact}) {
        model::ModelData m = horizontalSegments({50});
        m.SegmentTable[0].flags = kind;
        const EditorState editor;
        const model::ViewTransform v = unitView();
        boxes.push_back(painted([&](QPainter &p) {
                            drawMemberSegment(p, m, editor, 0, v, true);
                        }).copy(45, 45, 11, 11));
    }
    EXPECT_NE(boxes[0], boxes[1]);
    EXPECT_NE(boxes[0], boxes[2]);
    EXPECT_NE(boxes[1], boxes[2]);
}

// Any other segment is drawn with the painter's pen, without a box.
TEST(MemberSegment, APlainSegmentTakesThePaintersPen)
{
    model::ModelData m = horizontalSegments({50});
    const EditorState editor;
    const model::ViewTransform v = unitView();
    const QImage img = painted([&](QPainter &p) {
        p.setPen(QPen(Qt::red, 1));
        drawMemberSegment(p, m, editor, 0, v, true);
    });
    EXPECT_EQ(img.pixelColor(20, 50), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(46, 46), QColor(Qt::white));
}

// The analysis model shows the region boundaries and the members; a segment between two regions
// and a free one are left out.
TEST(PaintModel, TheAnalysisModelLeavesInnerAndFreeSegmentsOut)
{
    model::ModelData m = horizontalSegments({20, 40, 60, 80});
    m.SegmentTable[1].regionUse = 2;
    m.SegmentTable[2].regionUse = 0;
    m.SegmentTable[3].regionUse = 0;
    m.SegmentTable[3].flags = model::segflag::Wire;
    const EditorState editor;
    const model::ViewTransform v = unitView();
    const QImage img =
        painted([&](QPainter &p) { PaintModel(p, m, editor, v, paint::AnalysisModel); });
    const QColor boundary = colourRef(editor.colours[2]);
    EXPECT_TRUE(holds(across(img, 20, 80), boundary)) << "the boundary";
    EXPECT_EQ(across(img, 20, 60), std::vector<QColor>(9, Qt::white)) << "the inner segment";
    EXPECT_EQ(across(img, 20, 40), std::vector<QColor>(9, Qt::white)) << "the free segment";
    EXPECT_TRUE(holds(across(img, 20, 20), colourRef(editor.memberSetColours[0])))
        << "the free wire, in its set colour";
}

// The key-point mark of a selected and of a marked key point: a square of half side PickSize,
// filled (its right and bottom edges left out) in entry 16 and entry 15.
struct PointMarkCase
{
    const char *name;
    bool highlighted;
    int colourEntry;
};

class PointMark : public ::testing::TestWithParam<PointMarkCase>
{
};

TEST_P(PointMark, IsASquareOfHalfSidePickSizeFilledInItsEntry)
{
    const PointMarkCase &c = GetParam();
    model::ModelData m = horizontalSegments({50});
    EditorState editor;
    editor.pickSize = 3;
    const model::ViewTransform v = unitView();
    const QImage img = painted([&](QPainter &p) {
        QtGeometryPainter g(p, editor);
        const model::ObjRef kp{model::kObjKeyPoint, 0}; // at device (10, 50)
        c.highlighted ? g.DrawHighlighted(m, kp, v) : g.DrawMarked(m, kp, v);
    });
    const QColor fill = colourRef(editor.colours[c.colourEntry]);
    for (int y = 47; y <= 52; ++y)
        for (int x = 7; x <= 12; ++x)
            EXPECT_EQ(img.pixelColor(x, y), fill) << x << ", " << y;
    EXPECT_EQ(img.pixelColor(13, 50), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(10, 53), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Drawings, PointMark,
                         ::testing::Values(PointMarkCase{"Highlighted", true, 16},
                                           PointMarkCase{"Marked", false, 15}),
                         testing_support::CaseName{});

// A selected segment is an outlined line, black under entry 3, with its end points marked in
// entry 16 while key points are shown.
TEST(SegmentHighlight, IsAnOutlinedLineWithItsEndsMarked)
{
    for (bool keyPointsShown : {true, false}) {
        model::ModelData m = horizontalSegments({50});
        EditorState editor;
        editor.showKeyPoints = keyPointsShown;
        const model::ViewTransform v = unitView();
        const QImage img = painted([&](QPainter &p) {
            QtGeometryPainter g(p, editor);
            g.DrawHighlighted(m, model::ObjRef{model::kObjSegment, 0}, v);
        });
        const std::vector<QColor> line = across(img, 50, 50);
        EXPECT_TRUE(holds(line, Qt::black));
        EXPECT_TRUE(holds(line, colourRef(editor.colours[3])));
        EXPECT_EQ(img.pixelColor(8, 48) == colourRef(editor.colours[16]), keyPointsShown);
        EXPECT_EQ(img.pixelColor(91, 52) == colourRef(editor.colours[16]), keyPointsShown);
    }
}

// A segment drawn marked takes a 1-pixel pen of entry 2 whatever pen the caller holds, and its
// end points marked in entry 15 while key points are shown.
TEST(SegmentMark, IsAThinLineOfEntry2WithItsEndsMarked)
{
    for (bool keyPointsShown : {true, false}) {
        model::ModelData m = horizontalSegments({50});
        EditorState editor;
        editor.colours[2] = 0x00C000; // a green boundary colour
        editor.showKeyPoints = keyPointsShown;
        const model::ViewTransform v = unitView();
        const QImage img = painted([&](QPainter &p) {
            p.setPen(QPen(Qt::red, 5));
            QtGeometryPainter(p, editor).DrawMarked(m, model::ObjRef{model::kObjSegment, 0}, v);
        });
        const std::vector<QColor> line = across(img, 50, 50);
        EXPECT_EQ(std::count(line.begin(), line.end(), colourRef(editor.colours[2])), 1);
        EXPECT_FALSE(holds(line, Qt::red));
        EXPECT_EQ(img.pixelColor(8, 48) == colourRef(editor.colours[15]), keyPointsShown);
        EXPECT_EQ(img.pixelColor(91, 52) == colourRef(editor.colours[15]), keyPointsShown);
    }
}

// A selected region is hatched with a checker of 2 x 2 squares that darkens what lies under it:
// black over white, and over a fill every other square black while the fill shows between.
TEST(RegionHighlight, DarkensEveryOtherSquareOfWhatLiesUnder)
{
    model::ModelData m;
    const model::FPoint corners[] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    for (int i = 0; i < 4; ++i) {
        m.KeyPointTable[i].x = corners[i].x;
        m.KeyPointTable[i].y = corners[i].y;
        model::segment &s = m.SegmentTable[i];
        s.startKeyPoint = int16_t(i + 1);
        s.endKeyPoint = int16_t((i + 1) % 4 + 1);
        m.RegionTable[0].loops[0][i] = int16_t(i + 1);
    }
    m.keyPointCount = m.segmentCount = 4;
    m.RegionTable[0].loopLength[0] = 4;
    m.regionCount = 1;
    const EditorState editor;
    const model::ViewTransform v = unitView();
    for (const QColor under : {QColor(Qt::white), QColor(Qt::red)}) {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(under);
        {
            QPainter p(&img);
            QtGeometryPainter g(p, editor);
            g.DrawHighlighted(m, model::ObjRef{model::kObjRegion, 0}, v);
        }
        int dark = 0, kept = 0;
        for (int y = 40; y < 44; ++y)
            for (int x = 40; x < 44; ++x) {
                dark += img.pixelColor(x, y) == QColor(Qt::black);
                kept += img.pixelColor(x, y) == under;
            }
        EXPECT_EQ(dark, 8) << under.name().toStdString();
        EXPECT_EQ(kept, 8) << under.name().toStdString();
        // Squares of 2 x 2: a pixel and its right-hand neighbour in one square agree.
        EXPECT_EQ(img.pixelColor(40, 40), img.pixelColor(41, 41));
        EXPECT_NE(img.pixelColor(40, 40), img.pixelColor(42, 40));
    }
}

} // namespace
} // namespace kx::pre::ui
