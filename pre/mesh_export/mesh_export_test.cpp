// The mesh text export writes, for a hand-checked two-element model, exactly the files worked
// out by hand in each of the three forms; the FORMAT texts of the record kinds behave as the
// export dialog's table says; stored settings the dialog would refuse never reach the writer;
// and the model store is the same after an export as before.

#include "pre/mesh_export/mesh_export.h"
#include "pre/mesh_export/mesh_view_picture.h"

#include "library/errors/file_reason.h"
#include "library/settings/ini_backend.h"
#include "library/strings/text_format.h"
#include "model/file/example_models.h"
#include "model/file/testing/model_difference.h"
#include "model/file/testing/model_file_testing.h"
#include "model/loads/load_ops.h"
#include "platform/files/atomic_replace.h"
#include "platform/process/process.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "platform/text/cp932.h"
#include "pre/resources/pre_string_ids.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace kx::pre {
namespace {

// A quadrilateral (nodes 1 3 11 9 / 2 7 10 6) and a triangle (3 5 11 / 4 8 7) side by side:
//
//   9 -10 -11
//   |      | \  .
//   6      7   8
//   |      |     \  .
//   1 - 2 -3 - 4 - 5
//
// The base (key points 1 to 2) is fixed in y, key point 1 also held by a point restraint;
// the slope 5-8-11 carries a distributed load of 10 to 30; key point 3 (node 11) a point load
// of -100; the top 11-10-9 is a beam.
void buildTwoElementModel(model::ModelData &st)
{
    // The counters have to start at zero: keyPoint and line below append at keyPointCount++ and
    // segmentCount++, and the loads further down name their key point and segment by the resulting
    // index.
    st.StoreReset();
    const float xy[11][2] = {{0, 0},  {5, 0},  {10, 0}, {15, 0}, {20, 0}, {0, 5},
                             {10, 5}, {15, 5}, {0, 10}, {5, 10}, {10, 10}};
    // Array index n holds node number n + 1, so index 10 at (10, 10) is the node the element rows
    // call 11.
    for (int n = 0; n < 11; ++n) {
        st.nodeX(n) = xy[n][0];
        st.nodeY(n) = xy[n][1];
    }
    st.nodeCount = 11;
    // Corners come first, then the midside nodes in the same direction round: in row one 2 lies
    // between 1 and 3, 7 between 3 and 11, 10 between 11 and 9, and 6 between 9 and 1. The
    // triangle has three of each, so its seventh and eighth columns are 0.
    const std::int16_t elements[2][10] = {{1, 3, 11, 9, 2, 7, 10, 6, 1, 1},
                                          {3, 5, 11, 4, 8, 7, 0, 0, 2, 2}};
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 10; ++k)
            st.elementAt(e, k) = elements[e][k];
    st.elementCount = 2;
    // Key points get their place by call order. The line calls name them counting from 1, while
    // makeKeyPointLoad below takes the index counting from 0; reordering these calls changes what
    // both refer to.
    auto keyPoint = [&](float x, float y, std::uint16_t node, std::uint16_t flags) {
        model::CKeyPoint &k = st.KeyPointTable[st.keyPointCount++];
        k.Init();
        k.x = x;
        k.y = y;
        k.nodeNumber = node;
        k.flags = flags;
    };
    keyPoint(0, 0, 1, model::kpflag::Restraint);
    keyPoint(20, 0, 5, 0);
    keyPoint(10, 10, 11, model::kpflag::PointLoad);
    keyPoint(0, 10, 9, 0);
    // The chain runs from the start to the end key point and includes the midside nodes, so it has
    // 2 * divisions + 1 entries. The halved size drops the odd one: five nodes give 2 divisions,
    // three nodes give 1.
    auto line = [&](int a, int b, std::initializer_list<std::uint16_t> chain, std::uint16_t flags) {
        model::segment &s = st.SegmentTable[st.segmentCount++];
        s.Init();
        s.startKeyPoint = std::int16_t(a);
        s.endKeyPoint = std::int16_t(b);
        s.divisionCount = std::int16_t(chain.size() / 2);
        s.regionUse = 1;
        s.flags = flags;
        s.memberSet = 1;
        int k = 0;
        for (std::uint16_t n : chain)
            s.nodeChain[k++] = n;
    };
    line(1, 2, {1, 2, 3, 4, 5}, 0x2);
    line(2, 3, {5, 8, 11}, model::segflag::LinearLoad);
    line(3, 4, {11, 10, 9}, model::segflag::Beam);
    line(4, 1, {9, 6, 1}, 0);
    // The surface and the point restraint meet at node 1. The export does not merge them: the
    // expected text lists node 1 once with code 2 and again with code 3, which makes six records
    // for five restrained nodes.
    st.SurfaceRestraintTable[0] = {1, 0, 0, 0, 0};
    st.surfaceRestraintCount = 1;
    st.PointRestraintTable[0] = {1, 0.0f, 0.0f};
    st.pointRestraintCount = 1;
    // Index 2 is the third key point, which sits on node 11. The load of -100 comes out as the
    // second value of the point load record.
    model::C2DQLoad point = model::loads::makeKeyPointLoad(2);
    point.values[0].value2 = -100.0;
    st.LoadList.loads.push_back(point);
    // Index 1 is the second line, the slope, so the lines must already be in the table. Only the
    // end values 10 and 30 are set; the expected record of the middle node 8 holds 20, halfway
    // between them.
    model::C2DQLoad dist = model::loads::makeSegmentLoad(st, 1);
    dist.values[0].value2 = 10.0;
    dist.values[1].value2 = 30.0;
    st.LoadList.loads.push_back(dist);
}

// Ends every line, the last one too, with CR LF as the export does, so that blocks made by
// separate calls can be joined with + without losing or doubling a line end.
std::string lines(std::initializer_list<const char *> all)
{
    std::string t;
    for (const char *l : all)
        t += std::string(l) + "\r\n";
    return t;
}

// Shared by all three forms because restrained nodes 1 to 5 lie below the centre node that form 3
// inserts at 9 and so keep their numbers. It must stay above the texts that add it: strings at
// namespace scope in one file are initialised in order of definition.
const std::string kRestraintsAndLoads = lines({
    "    1    2     0.000     0.000",
    "    2    2     0.000     0.000",
    "    3    2     0.000     0.000",
    "    4    2     0.000     0.000",
    "    5    2     0.000     0.000",
    "    1    3     0.000     0.000",
});

// The part of forms 1 and 2 after the elements: their nodes are the mesh's own.
const std::string kNodesAndConditions =
    lines({"     0.000     0.000     5.000     0.000    10.000     0.000",
           "    15.000     0.000    20.000     0.000     0.000     5.000",
           "    10.000     5.000    15.000     5.000     0.000    10.000",
           "     5.000    10.000    10.000    10.000"}) +
    kRestraintsAndLoads +
    lines({"   11 0.0000e+000-1.0000e+002", "    5 1.0000e+001 0.0000e+000",
           "    8 2.0000e+001-0.0000e+000", "   11 3.0000e+001-0.0000e+000"});

// One form and the whole file expected from it. The element counts follow from how each form
// splits the model: form 1 keeps 2 elements and adds the beam as a third; form 2 cuts the
// quadrilateral into 6 triangles and the triangle into 4, giving 10; form 3 makes 4 quadrilaterals
// round the centre node, plus 2 triangles and 1 quadrilateral from the triangle, giving 7.
struct GoldenCase
{
    const char *name;
    MeshExportForm form;
    // Held in UTF-8, while the file on disk is CP932; the test converts what it reads before
    // comparing.
    std::string expected;
};

// Worked out by hand from the drawing above. Form 3 puts the quadrilateral's centre node at
// number 9 (the larger corner of the closer diagonal 3-9), so the old nodes 9, 10, 11 become
// 10, 11, 12 in the elements, the restraints and the loads.
const GoldenCase kGolden[] = {
    {"Generated", MeshExportForm::Generated,
     lines({"要素数=    3", "節点数=   11", "拘束節点数=    6", "集中荷重作用節点数=    1",
            "分布荷重作用節点数=    3", "    1    3   11    9    2    7   10    6    1    1",
            "    3    5   11    4    8    7    0    0    2    2",
            "   11   10    9    1    1    1    1    1    1    6"}) +
         kNodesAndConditions},
    {"Triangles", MeshExportForm::Triangles,
     lines({"要素数=   10", "節点数=   11", "拘束節点数=    6", "集中荷重作用節点数=    1",
            "分布荷重作用節点数=    3", "    1    2    6    1", "    6    2   10    1",
            "    6   10    9    1", "    2    3    7    1", "    2    7   10    1",
            "   10    7   11    1", "    3    4    7    2", "    4    8    7    2",
            "    5    8    4    2", "    7    8   11    2"}) +
         kNodesAndConditions},
    {"QuadTri", MeshExportForm::QuadTri,
     lines({"要素数=    7", "節点数=   12", "拘束節点数=    6", "集中荷重作用節点数=    1",
            "分布荷重作用節点数=    3", "    6    1    2    9    1    1",
            "    2    3    7    9    1    1", "    7   12   11    9    1    1",
            "   11   10    6    9    1    1", "    5    8    4    0    2    2",
            "    7    8   12    0    2    2", "    3    4    8    7    1    2",
            "     0.000     0.000     5.000     0.000    10.000     0.000",
            "    15.000     0.000    20.000     0.000     0.000     5.000",
            "    10.000     5.000    15.000     5.000     5.000     5.000",
            "     0.000    10.000     5.000    10.000    10.000    10.000"}) +
         kRestraintsAndLoads +
         lines({"   12 0.0000e+000-1.0000e+002", "    5 1.0000e+001 0.0000e+000",
                "    8 2.0000e+001-0.0000e+000", "   12 3.0000e+001-0.0000e+000"})},
};

class GoldenExport : public ::testing::TestWithParam<GoldenCase>
{
};

// Runs the whole export through a real file, then checks both sides of it: the text written, and
// the store it was built from.
TEST_P(GoldenExport, WritesTheHandWorkedFileAndLeavesTheStore)
{
    const GoldenCase &c = GetParam();
    auto st = std::make_unique<model::ModelData>();
    buildTwoElementModel(*st);
    // The copy has to be taken before the export runs, since it is what the store is compared with
    // afterwards.
    auto before = std::make_unique<model::ModelData>(*st);
    model::file::testing::TempDir dir;
    const std::string path = dir.file("mesh.txt");
    const MeshExportResult r = exportMeshText(*st, c.form, defaultMeshExportFormats(c.form), path);
    ASSERT_TRUE(r.ok) << r.message;
    // Binary mode keeps the CR LF pairs as they are on disk, so a wrong line end shows up in the
    // comparison.
    std::ifstream in(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(platform::cp932ToUtf8(written), c.expected);
    EXPECT_EQ(model::file::testing::modelDifference(*st, *before), "");
    // Form 3 writes 12 nodes and 7 elements for this model, so these counts would change if the
    // export renumbered or split the mesh in the store itself.
    EXPECT_EQ(st->nodeCount, 11);
    EXPECT_EQ(st->elementCount, 2);
}

using kx::testing_support::operator<<;
// Googletest puts the generated name into the test's name, so the names in the table must be
// unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Forms, GoldenExport, ::testing::ValuesIn(kGolden),
                         kx::testing_support::CaseName{});

// What the mesh view draws of each form: the generated mesh's outlines with the lines that split
// its elements into the form's, the wire through its three nodes, neither the stored two-node
// beam element nor the beam line elements the generated form adds (the beam must not run back
// to node 1, which fills its unused columns); the numbers of the form's own elements.
struct PictureCase
{
    const char *name;
    MeshExportForm form;
    // Each entry is one stroke through node numbers of the exported form, midside nodes included;
    // an outline closes by repeating its first node. Inner edges may share a stroke: 10 6 2 10 7 2
    // draws the five edges inside the six triangles. In form 3 four strokes join the midside nodes
    // to centre node 9, and the old nodes 9 to 11 appear as 10 to 12.
    std::vector<std::vector<int>> lines;
    // Numbers count from 1. In the generated form they are the mesh rows, so the skipped beam in
    // row 3 leaves a gap and the wire is 4. The other forms number the elements they split the
    // mesh into, 10 or 7 of them, and the wire gets no number.
    std::vector<int> numbers;
};

const PictureCase kPictures[] = {
    {"Generated",
     MeshExportForm::Generated,
     {{1, 2, 3, 7, 11, 10, 9, 6, 1}, {3, 4, 5, 8, 11, 7, 3}, {1, 6, 9}},
     {1, 2, 4}},
    {"Triangles",
     MeshExportForm::Triangles,
     {{1, 2, 3, 7, 11, 10, 9, 6, 1},
      {10, 6, 2, 10, 7, 2},
      {3, 4, 5, 8, 11, 7, 3},
      {4, 8, 7, 4},
      {1, 6, 9}},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"QuadTri",
     MeshExportForm::QuadTri,
     {{1, 2, 3, 7, 12, 11, 10, 6, 1},
      {2, 9},
      {7, 9},
      {11, 9},
      {6, 9},
      {3, 4, 5, 8, 12, 7, 3},
      {4, 8, 7},
      {1, 6, 10}},
     {1, 2, 3, 4, 5, 6, 7}},
};

class MeshPicture : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(MeshPicture, DrawsTheMeshAndItsWiresButNoBeams)
{
    const PictureCase &c = GetParam();
    auto st = std::make_unique<model::ModelData>();
    buildTwoElementModel(*st);
    // A beam element of the mesh (two nodes, the other columns 1) and a wire element.
    const std::int16_t members[2][10] = {{11, 10, 1, 1, 1, 1, 1, 1, 1, 6},
                                         {1, 6, 9, 1, 1, 1, 1, 1, 1, 4}};
    // The rows go in behind the two existing elements, and elementCount is raised afterwards to
    // take them in.
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 10; ++k)
            st->elementAt(2 + e, k) = members[e][k];
    st->elementCount = 4;
    MeshExportData data;
    ASSERT_TRUE(buildMeshExport(*st, c.form, data).ok);
    // Four rows are the two plane elements, the stored beam and the wire. The beam along the top
    // line would make a fifth if it were put in here as well as in the export's element list.
    EXPECT_EQ(data.mesh.size(), 4u) << "the generated mesh, without the beam line elements";
    const MeshViewPicture picture = meshViewPicture(data, c.form);
    EXPECT_EQ(picture.lines, c.lines);
    std::vector<int> numbers;
    for (const MeshViewPicture::Number &n : picture.numbers)
        numbers.push_back(n.number);
    EXPECT_EQ(numbers, c.numbers);
    // The numbers of the generated form stand at the mean of the element's nodes.
    if (c.form == MeshExportForm::Generated) {
        // Entry 2 is the wire, element 4: the beam before it has no entry. Its nodes are the three
        // on the wire and not the 1s that fill the remaining columns.
        EXPECT_EQ(picture.numbers[2].nodes, (std::vector<int>{1, 6, 9}));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, MeshPicture, ::testing::ValuesIn(kPictures),
                         kx::testing_support::CaseName{});

struct FormatCase
{
    const char *name;
    // Chooses which of the five formats is replaced and so which pattern applies: a restraint
    // needs two integers and two reals, a point load one integer and two reals. That is why
    // I5,2F10.3 is refused for a restraint.
    int kind;
    const char *format;
    // The width is a minimum, not a limit. With I1,2E8.2 the values need 1, 9 and 10 characters,
    // because the exponent has three digits, and they are written in full with no blank between
    // them: 1, 1.25e+001, -1.25e-004.
    const char *record; // the text of the kind's record, nullptr when the format is refused
};

// One restraint record (1, 2, 0.5, -12.5) and one point load (1, 12.5, -0.000125).
const FormatCase kFormats[] = {
    {"Default", kExportRestraints, "2I5,2F10.3", "    1    2     0.500   -12.500"},
    {"ParenthesisRefused", kExportRestraints, "2(I5),2F10.3", nullptr},
    {"BlankAfterCommaRefused", kExportRestraints, "2I5, 2F10.3", nullptr},
    {"TextAfterDescriptorIgnored", kExportRestraints, "2I5X,2F10.3",
     "    1    2     0.500   -12.500"},
    {"BlankBeforeCommaIgnored", kExportRestraints, "2I5 ,2F10.3", "    1    2     0.500   -12.500"},
    {"NoDecimalsGivesSix", kExportRestraints, "2I5,2F10", "    1    2  0.500000-12.500000"},
    {"RecordBreak", kExportRestraints, "2I5,//,2F10.3", "    1    2\r\n     0.500   -12.500"},
    {"BreakAfterDescriptorIgnored", kExportRestraints, "2I5//,2F10.3",
     "    1    2     0.500   -12.500"},
    {"TooFewValuesRefused", kExportRestraints, "I5,2F10.3", nullptr},
    {"ZeroDecimalsRefused", kExportRestraints, "2I5,2F10.0", nullptr},
    {"IntegerDecimalsRefused", kExportRestraints, "2I5.2,2F10.3", nullptr},
    {"SingleSlashRefused", kExportRestraints, "2I5,/,2F10.3", nullptr},
    {"PrintfTextRefused", kExportRestraints, "%n%n", nullptr},
    {"ExponentThreeDigits", kExportPointLoads, "I5,2E12.4", "    1 1.2500e+001-1.2500e-004"},
    {"WideValueWidensField", kExportPointLoads, "I1,2E8.2", "11.25e+001-1.25e-004"},
};

class RecordFormat : public ::testing::TestWithParam<FormatCase>
{
};

// Feeds hand-made records straight to the text writer, without a model, so a failure points at the
// FORMAT handling and not at the mesh. The other kinds keep their default formats.
TEST_P(RecordFormat, WritesOrRefusesAsTheDialogTableSays)
{
    const FormatCase &c = GetParam();
    MeshExportFormats f = defaultMeshExportFormats(MeshExportForm::Generated);
    f.format[c.kind] = c.format;
    MeshExportData d;
    d.restraints.push_back({1, 2, 0.5f, -12.5f});
    d.pointLoads.push_back({1, 12.5f, -0.000125f});
    std::string text;
    const MeshExportResult r = writeMeshText(f, d, text);
    // A refusal must name the kind whose format is wrong, in the same words as the dialog's check.
    // There is no text to compare then, so the case ends here.
    if (!c.record) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message,
                  std::string(meshExportKindText(c.kind)) + "の書式指定が間違っています");
        return;
    }
    ASSERT_TRUE(r.ok) << r.message;
    // The line end in front of the record belongs to the line before it. Searching for both ends
    // makes the record fill its whole line, so extra blanks or values on either side fail the
    // test.
    const std::string expected = std::string(c.record) + "\r\n";
    EXPECT_NE(text.find("\r\n" + expected), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, RecordFormat, ::testing::ValuesIn(kFormats),
                         kx::testing_support::CaseName{});

// Covers numbering, several records per line and a changed order together, as they all shape the
// same lines.
TEST(MeshExport, NumberedRecordsAndRecordsPerLine)
{
    auto st = std::make_unique<model::ModelData>();
    buildTwoElementModel(*st);
    MeshExportData d;
    ASSERT_TRUE(buildMeshExport(*st, MeshExportForm::Generated, d).ok);
    MeshExportFormats f = defaultMeshExportFormats(MeshExportForm::Generated);
    f.elementNumbers = true;
    f.nodeNumbers = true;
    // Neither count divides evenly: 3 elements at 2 per line give lines of 2 and 1, and 11 nodes
    // at 4 per line give 4, 4 and 3. The last, shorter line must still be ended.
    f.perLine[kExportElements] = 2;
    f.perLine[kExportNodes] = 4;
    f.order = {kExportNodes, kExportElements, kExportRestraints, kExportPointLoads,
               kExportDistributedLoads};
    std::string text;
    ASSERT_TRUE(writeMeshText(f, d, text).ok);
    // A numbered record starts with its number in brackets and a blank, followed by the formatted
    // text. Node records also end in three blanks, even at the end of a line; element records have
    // none. The number is not padded, so columns move by one from [10] on.
    const std::string nodes = lines(
        {"[1]      0.000     0.000   [2]      5.000     0.000   [3]     10.000     0.000   "
         "[4]     15.000     0.000   ",
         "[5]     20.000     0.000   [6]      0.000     5.000   [7]     10.000     5.000   "
         "[8]     15.000     5.000   ",
         "[9]      0.000    10.000   [10]      5.000    10.000   [11]     10.000    10.000   "});
    const std::string elements =
        lines({"[1]     1    3   11    9    2    7   10    6    1    1[2]     3    5   11    4    8"
               "    7    0    0    2    2",
               "[3]    11   10    9    1    1    1    1    1    1    6"});
    // The search starts at the last header line, which proves that the nodes follow the header
    // directly and that the elements follow the nodes, as the changed order asks.
    EXPECT_NE(text.find("分布荷重作用節点数=    3\r\n" + nodes + elements), std::string::npos)
        << text;
}

TEST(MeshExport, DialogChecksNameTheKind)
{
    MeshExportFormats f = defaultMeshExportFormats(MeshExportForm::Triangles);
    EXPECT_EQ(checkMeshExportFormats(f), "");
    f.perLine[kExportNodes] = 11;
    EXPECT_EQ(checkMeshExportFormats(f), "節点座標の行内レコード数が不正です");
    // The node count of 11 from above is still wrong. The message now names the elements because
    // kinds are checked in list order and theirs comes first.
    f.format[kExportElements] = "10I5"; // form 2 has four values
    EXPECT_EQ(checkMeshExportFormats(f), "要素構成節点番号の書式指定が間違っています");
    // Starting again from the defaults leaves the order as the one thing wrong: kind 1 stands in
    // it twice and kind 2 is missing.
    f = defaultMeshExportFormats(MeshExportForm::Triangles);
    f.order = {0, 1, 1, 3, 4};
    EXPECT_EQ(checkMeshExportFormats(f), "出力順序が不正です。");
}

TEST(MeshExport, StoredSettingsRoundTripAndRefusedValuesFallBack)
{
    // The settings calls go to this memory store while the scope lives. It is declared before the
    // scope so that it is destroyed after it.
    MemoryIni ini;
    IniBackendScope scope(ini);
    MeshExportFormats f = defaultMeshExportFormats(MeshExportForm::QuadTri);
    // The order and the counts differ from the defaults, so a load that ignored the stored values
    // would be noticed. The counts reach 10, the largest allowed.
    f.order = {4, 3, 2, 1, 0};
    f.perLine = {2, 4, 6, 8, 10};
    f.format[kExportNodes] = "2F15.6";
    saveMeshExportFormats(f);
    // Form 3 has preset 2, hence the section name, and JUN0 holds the kind that is written first.
    EXPECT_EQ(ini.getString(VorizuIni, "MESHOUTFORMAT2", "JUN0", ""), "4");
    const MeshExportFormats back = loadMeshExportFormats(MeshExportForm::QuadTri);
    EXPECT_EQ(back.order, f.order);
    EXPECT_EQ(back.perLine, f.perLine);
    EXPECT_EQ(back.format, f.format);
    EXPECT_EQ(loadMeshExportFormats(MeshExportForm::Generated).order,
              (std::array<int, 5>{0, 1, 2, 3, 4}))
        << "each form has its own section";

    // Hand-edited values the dialog would refuse.
    const MeshExportFormats defaults = defaultMeshExportFormats(MeshExportForm::Generated);
    const char *sec = "MESHOUTFORMAT0";
    // Kind 3 in two places means the order is no permutation. The order then falls back as a
    // whole, not position by position.
    ini.writeString(VorizuIni, sec, "JUN0", "3");
    ini.writeString(VorizuIni, sec, "JUN1", "3");
    // 0 and 11 are the nearest values on either side of the allowed 1 to 10.
    ini.writeString(VorizuIni, sec, "NUMELEMINLINE1", "0");
    ini.writeString(VorizuIni, sec, "NUMELEMINLINE2", "11");
    ini.writeString(VorizuIni, sec, "FORMAT0", "%n%n%n");
    ini.writeString(VorizuIni, sec, "FORMAT1", "2F10.0");
    // The text begins with a valid format but has 11 + 60 = 71 characters, over the limit of 63.
    ini.writeString(VorizuIni, sec, "FORMAT2", ("2I5,2F10.3," + std::string(60, 'X')).c_str());
    // This one is valid and must survive: a refused format is replaced by its own default and does
    // not drag the others with it.
    ini.writeString(VorizuIni, sec, "FORMAT3", "I5,2E12.4,//");
    const MeshExportFormats loaded = loadMeshExportFormats(MeshExportForm::Generated);
    EXPECT_EQ(loaded.order, defaults.order);
    EXPECT_EQ(loaded.perLine, defaults.perLine);
    EXPECT_EQ(loaded.format[0], defaults.format[0]);
    EXPECT_EQ(loaded.format[1], defaults.format[1]);
    EXPECT_EQ(loaded.format[2], defaults.format[2]);
    EXPECT_EQ(loaded.format[3], "I5,2E12.4,//");
    EXPECT_EQ(checkMeshExportFormats(loaded), "");
}

// The texts the export shows, with the ids the other programs' documents use for them.
TEST(MeshExportTexts, IdsAndTextsOfTheMessages)
{
    // Ties each message to both its number and its wording, so that a shifted id or an edited text
    // is caught here.
    const struct
    {
        prestr::Id id;
        int number;
        const char *text;
    } texts[] = {
        {prestr::PromptWritingMesh, 4602, "メッシュファイルを作成中…"},
        {prestr::NodeCountOverLimit, 4606, "総節点数が許容範囲を越えています。"},
        {prestr::ErrorCaption, 407, "エラー"},
        {prestr::InternalError, 406, "システム内部にエラーが発生しました。\n開発元に連絡下さい。"},
    };
    for (const auto &t : texts) {
        EXPECT_EQ(textNumber(t.id), t.number);
        EXPECT_STREQ(prestr::str(t.id), t.text) << t.number;
    }
}

TEST(MeshExport, QuadTriFormStopsAtTheNodeLimit)
{
    auto st = std::make_unique<model::ModelData>();
    buildTwoElementModel(*st);
    // The first quadrilateral's centre node reaches the limit; the next element is refused.
    st->nodeCount = kMaxExportNodes - 1;
    // Row 1 was the triangle, which gets no centre node. As a copy of the quadrilateral it needs
    // one: the first centre makes 11999 + 1 = 12000 nodes, which is still allowed, and the second
    // would make 12001.
    for (int k = 0; k < 10; ++k)
        st->elementAt(1, k) = st->elementAt(0, k);
    MeshExportData d;
    const MeshExportResult r = buildMeshExport(*st, MeshExportForm::QuadTri, d);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "総節点数が許容範囲を越えています。");
    // The generated form adds no nodes, so the same model passes; the limit stops form 3 alone.
    EXPECT_TRUE(buildMeshExport(*st, MeshExportForm::Generated, d).ok);
}

TEST(MeshExport, RefusesWithoutAMesh)
{
    auto st = std::make_unique<model::ModelData>();
    MeshExportData d;
    EXPECT_FALSE(buildMeshExport(*st, MeshExportForm::Generated, d).ok);
    // A result that no step of the export filled in is no success either.
    EXPECT_FALSE(MeshExportResult{}.ok);
}

// The user's file is replaced by a whole new one or not at all: a write that fails at any point
// leaves the old file as it was, and nothing beside it.
struct ReplaceFaultCase
{
    const char *name;
    platform::testing::ReplaceFault fault;
};

const ReplaceFaultCase kReplaceFaults[] = {
    {"FolderNotWritable", platform::testing::ReplaceFault::CreateError},
    {"DiskFull", platform::testing::ReplaceFault::WriteError},
    {"SyncFails", platform::testing::ReplaceFault::SyncError},
    {"RenameFails", platform::testing::ReplaceFault::RenameError},
};

class ExportOverAFile : public ::testing::TestWithParam<ReplaceFaultCase>
{
};

TEST_P(ExportOverAFile, FailedWriteKeepsTheOldFile)
{
    auto st = std::make_unique<model::ModelData>();
    buildTwoElementModel(*st);
    model::file::testing::TempDir dir;
    const std::string path = dir.file("mesh.txt");
    // The unnamed stream is closed at the end of this statement, so the old contents are on disk
    // before the export starts.
    std::ofstream(path, std::ios::binary) << "the user's old export\r\n";
    const MeshExportFormats formats = defaultMeshExportFormats(MeshExportForm::Generated);

    // The fault is set just before the export it should hit. Nothing clears it afterwards, and the
    // second export below has to succeed, so it must not outlast the first.
    platform::testing::injectReplaceFault(GetParam().fault, 16);
    const MeshExportResult failed = exportMeshText(*st, MeshExportForm::Generated, formats, path);
    EXPECT_FALSE(failed.ok);
    // rfind with position 0 tests for a prefix. The line after it gives the system's reason, which
    // differs from fault to fault, so it is left out of the comparison.
    EXPECT_EQ(failed.message.rfind("出力ファイルを書き込めません: " + path + "\n", 0), 0u)
        << "the reason is not told: " << failed.message;
    EXPECT_EQ(testing_support::readBytes(path), "the user's old export\r\n");
    // The new text is first written beside the target, so a single name in the folder shows that
    // the partial file was removed too.
    EXPECT_EQ(testing_support::folderListing(dir.path()), std::vector<std::string>{"mesh.txt"});

    // Without the fault the same export replaces it.
    ASSERT_TRUE(exportMeshText(*st, MeshExportForm::Generated, formats, path).ok);
    EXPECT_EQ(platform::cp932ToUtf8(testing_support::readBytes(path)), kGolden[0].expected);
}

using testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Faults, ExportOverAFile, ::testing::ValuesIn(kReplaceFaults),
                         testing_support::CaseName{});

// The command-line export takes the dialog's values and writes what the export function writes
// for the opened model; refusals and a foreign file give status 1, a wrong call status 2.
TEST(MeshExportTool, WritesTheDialogValuesOfAnOpenedModel)
{
    model::file::testing::TempDir dir;
    const std::string model = dir.file("square.pmxl");
    auto st = std::make_unique<model::ModelData>();
    model::file::buildSquareModel(*st, true, 1.0, true);
    st->Doc.path = model;
    st->Doc.modified = 1;
    model::file::testing::writeOrFail(*st, model, true);

    const std::string tool = KX_BIN_DIR "/meshexport";
    // Gives the tool's exit status, or -1 when it does not start or is still running after 30
    // seconds. No check below expects -1, so both cases fail the test.
    auto run = [&](std::vector<std::string> args) {
        process::Process p;
        if (!p.start(tool, args, dir.file("console.txt")))
            return -1;
        return p.wait(std::chrono::seconds(30)).value_or(-1);
    };
    ASSERT_EQ(run({model, dir.file("out.txt"), "--form", "3", "--order", "1,0,2,3,4", "--per-line",
                   "2,5,1,1,1", "--format", "1=2F12.4", "--node-numbers"}),
              0);
    // The same values as on the command line, where per-line counts and formats go by kind:
    // 1=2F12.4 sets the node format. The tool works from the saved model and this call from the
    // one in memory, and their files must match byte for byte.
    MeshExportFormats f = defaultMeshExportFormats(MeshExportForm::QuadTri);
    f.order = {1, 0, 2, 3, 4};
    f.perLine = {2, 5, 1, 1, 1};
    f.format[1] = "2F12.4";
    f.nodeNumbers = true;
    ASSERT_TRUE(exportMeshText(*st, MeshExportForm::QuadTri, f, dir.file("expected.txt")).ok);
    auto bytes = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    EXPECT_EQ(bytes(dir.file("out.txt")), bytes(dir.file("expected.txt")));
    // Equal files alone would not show that the options had any effect. Here the number in
    // brackets and the 12-wide fields with four decimals prove that they did.
    EXPECT_NE(bytes(dir.file("out.txt")).find("[1]       0.0000      0.0000   "),
              std::string::npos);

    // The format is refused for its zero decimals. The file must not even exist, because nothing
    // is written once anything is refused.
    EXPECT_EQ(run({model, dir.file("refused.txt"), "--format", "2=2I5,2F10.0"}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("refused.txt")));
    std::ofstream(dir.file("foreign.pmxl")) << "not a model";
    EXPECT_EQ(run({dir.file("foreign.pmxl"), dir.file("foreign.txt")}), 1);
    // A form outside 1 to 3 and a missing output path are errors in the call itself, hence status
    // 2 and not 1.
    EXPECT_EQ(run({model, dir.file("x.txt"), "--form", "4"}), 2);
    EXPECT_EQ(run({model}), 2);
}

// A model the tool cannot read, and an output it cannot write, are refused with status 1 and
// the reason with the path, in the words every program uses.
TEST(MeshExportTool, SaysWhyAPathCannotBeUsed)
{
    model::file::testing::TempDir dir;
    const std::string model = dir.file("square.pmxl");
    auto st = std::make_unique<model::ModelData>();
    model::file::buildSquareModel(*st, true, 1.0, true);
    st->Doc.path = model;
    model::file::testing::writeOrFail(*st, model, true);
    // The first argument is the target, so this link points to itself and opening it can never
    // reach a file. The next one points to a name that does not exist.
    std::filesystem::create_symlink(dir.file("loop.pmxl"), dir.file("loop.pmxl"));
    std::filesystem::create_symlink(dir.file("gone.pmxl"), dir.file("dangling.pmxl"));
    const struct
    {
        const char *name;
        // The first three cases fail on the model path, with an output that could be written. The
        // last has a readable model and an output path that runs through a regular file, so its
        // reason is ENOTDIR.
        std::string model, output, says;
    } cases[] = {
        {"link loop", dir.file("loop.pmxl"), dir.file("a.txt"),
         cannotReadMessage(dir.file("loop.pmxl"))},
        {"dangling link", dir.file("dangling.pmxl"), dir.file("a.txt"),
         cannotReadMessage(dir.file("dangling.pmxl"))},
        {"model used as a folder", model + "/m.pmxl", dir.file("a.txt"),
         cannotReadMessage(model + "/m.pmxl")},
        {"output under a file", model, model + "/out.txt",
         kx::formatText(prestr::OutputNotWritable, (model + "/out.txt").c_str()) + "\n" +
             fileErrorReason(ENOTDIR)},
    };
    for (const auto &c : cases) {
        process::Process p;
        const std::string console = dir.file("console.txt");
        ASSERT_TRUE(p.start(KX_BIN_DIR "/meshexport", {c.model, c.output}, console)) << c.name;
        EXPECT_EQ(p.wait(std::chrono::seconds(30)).value_or(-1), 1) << c.name;
        // Comparing the whole console text, not a part of it, ensures that the tool prints the
        // message once and nothing else.
        EXPECT_EQ(testing_support::readBytes(console), c.says + "\n") << c.name;
    }
}

} // namespace
} // namespace kx::pre
