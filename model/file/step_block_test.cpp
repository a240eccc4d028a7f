// A step written by the solver-input writer reads back alike from its binary form and from a text
// data set of the same numbers (whitespace of any kind between them); text that is not a number
// of the field's kind, or ends early, is refused. The step's segment objects survive a round trip
// through their stream, and an object of an unknown kind is skipped by its size.

#include "model/file/step_block.h"

#include "model/file/example_models.h"
#include "model/file/model_file_layout.h"
#include "model/file/segment_objects.h"
#include "model/file/step_data_reader.h"
#include "model/solver_input/prefout.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace kx::model::file {
namespace {

struct WrittenStep
{
    Bytes dat, msh;
};

WrittenStep squareStep()
{
    model::ModelData st;
    buildSquareModel(st, true);
    WrittenStep w;
    const model::SolverInputResult r =
        model::WriteSolverInput(st, model::loads::splitLoads(st), w.dat, w.msh, exampleView());
    EXPECT_TRUE(r.ok) << r.message;
    return w;
}

std::size_t stepOffset(const Bytes &msh)
{
    float f;
    std::memcpy(&f, msh.data() + msh::wordByte(msh::stepValueRecord(1), msh::kValOffset), 4);
    return std::size_t(f);
}

// The numbers of the binary step as text, separated by spaces, tabs and line ends in turn.
// The step as a text data set; `firstReal`, when given, stands in place of the first real.
std::string asText(const WrittenStep &w, const char *firstReal = nullptr)
{
    std::vector<SourceValue> trace;
    DatValues src(w.dat, false, &trace);
    src.seek(stepOffset(w.msh));
    StepBlockLimits big{1000, 20,   1000, 1000, 1000, 1000, 1000, 1000,
                        1000, 1000, 1000, 1000, 1000, 1000, 1000};
    decodeStepBlock(src, 7, big);
    std::string t;
    const char *gaps[] = {" ", "\t", "\r\n", "  \n"};
    for (std::size_t i = 0; i < trace.size(); ++i) {
        char buf[40];
        if (trace[i].real && firstReal) {
            std::snprintf(buf, sizeof buf, "%s", firstReal);
            firstReal = nullptr;
        } else if (trace[i].real)
            std::snprintf(buf, sizeof buf, "%.9g", trace[i].value);
        else
            std::snprintf(buf, sizeof buf, "%d", int(trace[i].value));
        t += buf;
        t += gaps[i % 4];
    }
    return t;
}

Bytes rewritten(model::ModelData &st)
{
    Bytes dat, msh;
    const model::SolverInputResult r =
        model::WriteSolverInput(st, model::loads::splitLoads(st), dat, msh, exampleView());
    EXPECT_TRUE(r.ok) << r.message;
    return dat;
}

model::ModelData readStep(const Bytes &dat, const Bytes &msh, DatForm form)
{
    model::ModelData st;
    st.StoreReset();
    st.CurrentStep = 1;
    model::SolverView view;
    ReadStepData(st, dat, msh, 7, &view, nullptr, form);
    return st;
}

Bytes textMsh(Bytes msh)
{
    const float zero = 0.0f;
    std::memcpy(msh.data() + msh::wordByte(msh::stepValueRecord(1), msh::kValOffset), &zero, 4);
    return msh;
}

TEST(StepBlock, TextDataSetReadsLikeTheBinaryStep)
{
    const WrittenStep w = squareStep();
    const std::string text = asText(w);
    model::ModelData fromBinary = readStep(w.dat, w.msh, DatForm::Binary);
    model::ModelData fromText =
        readStep(Bytes(text.begin(), text.end()), textMsh(w.msh), DatForm::Text);
    EXPECT_EQ(fromText.keyPointCount, 4);
    EXPECT_EQ(fromText.elementCount, 4);
    EXPECT_EQ(fromText.arbitraryLoadCount, fromBinary.arbitraryLoadCount);
    // The whole step, written again, is the same from both forms.
    EXPECT_EQ(rewritten(fromText), rewritten(fromBinary));
}

struct BadText
{
    const char *name;
    std::string (*damage)(const std::string &);
};

class StepBlockText : public ::testing::TestWithParam<BadText>
{
};

TEST_P(StepBlockText, IsRefused)
{
    const WrittenStep w = squareStep();
    const std::string text = GetParam().damage(asText(w));
    EXPECT_THROW(readStep(Bytes(text.begin(), text.end()), textMsh(w.msh), DatForm::Text),
                 FormatError);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Cases, StepBlockText,
    ::testing::Values(
        BadText{"RealWhereAnIntegerStands",
                [](const std::string &t) { return "1.5" + t.substr(t.find(' ')); }},
        BadText{"IntegerBeyondSixteenBits",
                [](const std::string &t) { return "70000" + t.substr(t.find(' ')); }},
        BadText{"Word", [](const std::string &t) { return "one" + t.substr(t.find(' ')); }},
        BadText{"EndsEarly", [](const std::string &t) { return t.substr(0, t.size() / 2); }}),
    kx::testing_support::CaseName{});

// A data set holds finite numbers only: the words the number reader also takes for NaN and
// infinity are refused as an out-of-range exponent is.
TEST(StepBlockText, NonFiniteRealsAreRefused)
{
    const WrittenStep w = squareStep();
    const std::string good = asText(w, "2.5");
    EXPECT_NO_THROW(readStep(Bytes(good.begin(), good.end()), textMsh(w.msh), DatForm::Text));
    for (const char *token : {"nan", "NaN", "-nan", "inf", "-inf", "+inf", "infinity", "1e999"}) {
        const std::string text = asText(w, token);
        EXPECT_THROW(readStep(Bytes(text.begin(), text.end()), textMsh(w.msh), DatForm::Text),
                     FormatError)
            << token;
    }
}

SegmentObject lineObject(std::int16_t kind)
{
    SegmentObject o;
    o.kind = kind;
    o.startKeyPoint = 1;
    o.endKeyPoint = 2;
    o.divisions = 1;
    o.chain = {3, 4, 5};
    o.type = 1;
    o.refX = 0.5f;
    return o;
}

TEST(SegmentObjects, RoundTripAndSkipsWhatItDoesNotKnow)
{
    SegmentObject arc = lineObject(layout::kObjEllipse);
    arc.type = 2;
    arc.owner = 1;
    arc.cx = 1;
    arc.ratio = 0.5f;
    arc.axisX = 2;
    const std::vector<SegmentObject> objects = {lineObject(layout::kObjLine), arc};
    const SegmentObjectLimits lim{2, 10, 10, 10, 23};
    const auto back = decodeSegmentObjects(encodeSegmentObjects(objects), lim);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, objects);

    // A block of another tag before the objects, and an object of kind 7 with two extra bytes.
    ByteWriter w;
    w.i16(9);
    w.i32(3);
    w.bytes("abc", 3);
    Bytes unknown = encodeSegmentObjects({lineObject(7), lineObject(layout::kObjLine)});
    const std::size_t sizeAt = 6 + 2;
    unknown[sizeAt] = std::uint8_t(unknown[sizeAt] + 2);
    unknown.insert(unknown.begin() + std::ptrdiff_t(sizeAt + 2 + layout::segmentObjectSize(1, 7)),
                   {0xEE, 0xEE});
    w.bytes(unknown.data(), unknown.size());
    const auto skipped = decodeSegmentObjects(w.take(), lim);
    ASSERT_TRUE(skipped);
    ASSERT_EQ(skipped->size(), 2u);
    EXPECT_EQ((*skipped)[1], lineObject(layout::kObjLine));

    // Without a block of objects the tables stay as they are.
    ByteWriter none;
    none.i16(layout::kTagEnd);
    EXPECT_FALSE(decodeSegmentObjects(none.take(), lim));
    // More objects than the table holds.
    EXPECT_THROW(decodeSegmentObjects(encodeSegmentObjects(objects), {2, 1, 10, 10, 23}),
                 FormatError);
}

} // namespace
} // namespace kx::model::file
