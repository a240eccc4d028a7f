// postdump FILE [STEP]: what the post-processor loads from a model file or plain data set, as
// text: the counts, the step list, the ranges, the node values and the stored member records of
// one step (step 1 unless given). A refused file gives the loader's message on standard error and
// status 1.

#include "library/errors/file_reason.h"
#include "library/host/host.h"
#include "platform/process/tool_arguments.h"
#include "post/core/member_results.h"
#include "post/core/result_loader.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

// Messages of the loader go to standard error.
class ConsoleHost final : public kx::Host
{
public:
    // Nobody is there to press a button, so the answer comes from the message's style flags.
    int messageBox(const std::string &text, const std::string &, unsigned style) override
    {
        std::fprintf(stderr, "postdump: %s\n", text.c_str());
        return kx::unattendedAnswer(style);
    }
    // Answers Cancel whatever buttons the style offers, so a failed operation is not tried again
    // by this tool.
    int errorDialog(const std::string &text, const std::string &, unsigned) override
    {
        std::fprintf(stderr, "postdump: %s\n", text.c_str());
        return kx::errans::Cancel;
    }
    void beep(unsigned) override {}
    void statusText(const std::string &, int) override {}
};

const char *kindName(kx::post::FileKind k)
{
    switch (k) {
    case kx::post::FileKind::PlainText:
        return "plain text data set";
    case kx::post::FileKind::PlainBinary:
        return "plain binary data set";
    default:
        return "model file";
    }
}

} // namespace

int main(int argc, char **argv)
{
    using namespace kx::post;
    const kx::platform::ToolArguments args(argc, argv, "usage: postdump FILE [STEP]\n");
    // A status here means the arguments are already dealt with, and the program ends with it
    // before any file is touched.
    if (const auto status = args.exitStatus())
        return *status;
    if (args.operands().empty() || args.operands().size() > 2)
        return args.refuse();
    const char *const file = args.operands()[0].c_str();
    LoadOptions options;
    if (args.operands().size() == 2) {
        // An argument that is not a whole number from 1 up gives no value. The 0 stored in the
        // options is then never used, because the program returns with status 2 first.
        const std::optional<int> step =
            kx::platform::wholeArgument(args.operands()[1], 1, std::numeric_limits<int>::max());
        options.step = step.value_or(0);
        if (!step) {
            std::fprintf(stderr, "postdump: the step must be a number from 1\n");
            return 2;
        }
    }
    // Tested before the loader runs, so an unreadable file is reported here with its reason and
    // ends with status 1.
    if (const std::string refusal = kx::cannotReadMessage(file); !refusal.empty()) {
        std::fprintf(stderr, "postdump: %s\n", refusal.c_str());
        return 1;
    }
    // The host must be in place while the loader runs, since its messages go through it. It is
    // taken out again straight after, because the console object is local to main and must not
    // stay registered beyond it.
    ConsoleHost console;
    kx::setHost(&console);
    PostModel m;
    const LoadOutcome r = LoadResultFile(m, file, options);
    kx::setHost(nullptr);
    // Nothing is printed here: the loader's message has already gone to standard error through the
    // console host.
    if (!r.loaded)
        return 1;

    std::printf("%s: %s, format version %d, %d-byte result records\n", file, kindName(m.kind),
                m.formatVersion, m.recordLength);
    std::printf(
        "analysis type %d, kind %d, nonlinear %d, construction flags %d, release rate %d%%\n",
        m.analysisType, m.analysisKind, m.nonlinear, m.constructionFlags, m.releaseRate);
    std::printf("counts: %d nodes, %d elements (%d continuum, %d wire, %d beam), %d materials, "
                "%zu key points, %zu segments, %zu regions, %zu circles\n",
                m.nodeCount, m.elementCount, m.continuumCount, m.wireCount, m.beamCount,
                m.materialCount, m.keyPoints.size(), m.segments.size(), m.regions.size(),
                m.circles.size());
    std::printf("conditions: %zu point restraints, %zu surface restraints, %zu point loads, "
                "%zu segment loads, %zu distributed loads\n",
                m.pointRestraints.size(), m.surfaceRestraints.size(), m.pointLoads.size(),
                m.segmentLoads.size(), m.distributedLoads.size());
    std::printf("steps analysed:");
    for (int s = 1; s <= m.analysedSteps; ++s)
        std::printf(" %d", s);
    std::printf("\nshown step: %d\n", m.shownStep);

    // Counts the points whose state word is not zero; the kind of state makes no difference.
    int yielded = 0;
    for (std::int16_t w : m.stateWords)
        yielded += w != 0;
    std::printf("largest displacement %.6g, largest principal stress %.6g, points not elastic %d\n",
                m.largestDisplacement, m.largestPrincipal, yielded);
    // Indexed by component number. The loops below start at 2 because x and y are the position,
    // which is printed separately and has no range line.
    static const char *names[] = {"x",   "y",  "sxx", "syy",   "sxy",
                                  "szz", "s1", "s3",  "mises", "angle"};
    std::printf("node ranges:");
    for (int c = 2; c < kComponents; ++c)
        std::printf("  %s %.6g .. %.6g", names[c], m.range.min[std::size_t(c)],
                    m.range.max[std::size_t(c)]);
    std::printf("\nnodes:\n");
    // Nodes are stored from 0 and printed from 1. Displacements lie in pairs: node 3 has n = 2, so
    // its ux is at index 4 and its uy at index 5.
    for (int n = 0; n < m.nodeCount; ++n) {
        const Record &v = m.nodes[std::size_t(n)];
        std::printf("  node %d  x %.6g  y %.6g  ux %.6g  uy %.6g", n + 1, v[0], v[1],
                    m.disp[std::size_t(2 * n)], m.disp[std::size_t(2 * n + 1)]);
        for (int c = 2; c < kComponents; ++c)
            std::printf("  %s %.6g", names[c], v[std::size_t(c)]);
        std::printf("\n");
    }
    // The member records as the solver stored them, by kind and segment in the order read;
    // floats in full so that any shown rounding can be told from them.
    static const struct
    {
        // The names in values stand in the order of the stored components, and a null entry ends
        // the list for kinds with fewer than three.
        int kind;
        const char *name;
        const char *values[kMemberComponents];
    } kMembers[] = {{kMemberWire, "wire", {"n", nullptr, nullptr}},
                    {kMemberContact, "contact", {"shear", "normal", nullptr}},
                    {kMemberBeam, "beam", {"n", "m", "s"}}};
    std::printf("members:\n");
    for (const auto &k : kMembers) {
        // A kind without stored results is skipped, which leaves it out of the listing rather than
        // printing zeros.
        const auto &members = memberResults(m, k.kind);
        if (!members)
            continue;
        for (const SegmentMembers &sm : *members)
            for (const MemberValue &v : sm.values) {
                // Nine significant digits are enough to tell any two 32-bit floats apart. The
                // segment index counts from 0 and is printed from 1.
                std::printf("  %s segment %d  x %.9g  y %.9g", k.name, sm.segment + 1, v.x, v.y);
                // Stops at the first missing name, so a wire prints one value, a contact two and a
                // beam three.
                for (int c = 0; c < kMemberComponents && k.values[c]; ++c)
                    std::printf("  %s %.9g", k.values[c], v.v[std::size_t(c)]);
                std::printf("\n");
            }
    }
    return 0;
}
