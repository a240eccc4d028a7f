// dxfimport [--layers all|none|NAME[,NAME...]] [--dxf-scale S] [--cad-scale S] [--ref X,Y]
//           [--into MODEL] DXF OUTPUT
// Imports the drawing DXF into an empty model (or into the model MODEL as it opens, at its last
// step, whose other steps OUTPUT keeps) and saves the result as the model file OUTPUT. Prints "key
// points K, segments S, arcs A, circles C" (what the import added: straight segments, arcs not part
// of a whole circle, whole circles of four arcs each). Exit status 0 imported, 1 nothing to import,
// 2 refused (the message on standard error; an OUTPUT that is the drawing DXF itself among them);
// OUTPUT is written only with status 0, and then through the model file's save, which replaces it
// only when everything was written. A warning about coordinates far from the origin also goes to
// standard error.

#include "library/errors/file_reason.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/save_procedure.h"
#include "platform/files/atomic_replace.h"
#include "platform/process/tool_arguments.h"
#include "platform/text/number_text.h"
#include "pre/dxf/dxf_import.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kx;

constexpr int kImported = 0;
constexpr int kNothing = 1;
constexpr int kRefused = 2;

const char *const kUsage =
    "usage: dxfimport [--layers all|none|NAME[,NAME...]] [--dxf-scale S] [--cad-scale S]\n"
    "                 [--ref X,Y] [--into MODEL] DXF OUTPUT\n";

struct Options
{
    bool allLayers = true;
    std::vector<std::string> layers;
    pre::dxf::Scales scales;
    std::string into;
    std::string dxf;
    std::string output;
};

std::optional<float> wholeNumber(const std::string &s)
{
    double v = 0.0;
    if (!platform::parseWholeDouble(s, v) || !model::isStorableFloat(v))
        return std::nullopt;
    return static_cast<float>(v);
}

std::vector<std::string> splitNames(const std::string &s)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t comma = s.find(',', start);
        names.push_back(
            s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return names;
        start = comma + 1;
    }
}

// The options, or a message for standard error.
std::optional<Options> parse(const platform::ToolArguments &args, std::string &error)
{
    Options o;
    for (const auto &[a, v] : args.options()) {
        if (a == "--layers") {
            o.allLayers = v == "all";
            if (v != "all" && v != "none")
                o.layers = splitNames(v);
        } else if (a == "--dxf-scale" || a == "--cad-scale") {
            const std::optional<float> s = wholeNumber(v);
            if (!s || !(*s > 0.0f)) {
                error = a + " needs a number greater than 0: " + v;
                return std::nullopt;
            }
            (a == "--dxf-scale" ? o.scales.dxfScale : o.scales.cadScale) = *s;
        } else if (a == "--ref") {
            const size_t comma = v.find(',');
            const std::optional<float> x =
                comma == std::string::npos ? std::nullopt : wholeNumber(v.substr(0, comma));
            const std::optional<float> y =
                comma == std::string::npos ? std::nullopt : wholeNumber(v.substr(comma + 1));
            if (!x || !y) {
                error = "--ref needs X,Y: " + v;
                return std::nullopt;
            }
            o.scales.refX = *x;
            o.scales.refY = *y;
        } else if (a == "--into") {
            o.into = v;
        }
    }
    if (args.operands().size() != 2) {
        error = "DXF and OUTPUT are needed";
        return std::nullopt;
    }
    o.dxf = args.operands()[0];
    o.output = args.operands()[1];
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    const platform::ToolArguments args(argc, argv, kUsage,
                                       {{"--layers", true},
                                        {"--dxf-scale", true},
                                        {"--cad-scale", true},
                                        {"--ref", true},
                                        {"--into", true}});
    if (const auto status = args.exitStatus())
        return *status;
    std::string error;
    const std::optional<Options> o = parse(args, error);
    if (!o)
        return args.refuse(error);
    // An output that is a folder, a FIFO or a device is refused before anything is read, in the
    // words every program uses for it.
    if (const std::string refusal = notAFileMessage(o->output); !refusal.empty()) {
        std::cerr << "dxfimport: " << refusal << '\n';
        return kRefused;
    }
    // The drawing read is never the file written, by any name; MODEL saved in place is.
    if (platform::replaceWritesOver(o->output, o->dxf)) {
        std::cerr << "dxfimport: " << outputIsInputMessage(o->output, o->dxf, "drawing") << '\n';
        return kRefused;
    }
    auto store = std::make_unique<model::ModelData>();
    model::file::SaveRequest save;
    if (!o->into.empty()) {
        model::file::OpenResult opened = model::file::openModelFile(*store, o->into);
        if (!opened.ok) {
            std::cerr << "dxfimport: " << o->into << ": " << opened.fullText() << '\n';
            return kRefused;
        }
        save.view = opened.view;
        save.confirmFlag = opened.confirmFlag;
    }
    pre::dxf::Scales scales = o->scales;
    const auto choose = [&o](const std::vector<std::string> &layers,
                             std::vector<std::string> &chosen, pre::dxf::Scales &) {
        chosen = o->allLayers ? layers : o->layers;
        return true;
    };
    const pre::dxf::ImportResult r = pre::dxf::importDxfFile(*store, o->dxf, scales, choose);
    switch (r.status) {
    case pre::dxf::ImportStatus::Imported:
        if (!r.message.empty())
            std::cerr << "dxfimport: " << r.message << '\n';
        break;
    case pre::dxf::ImportStatus::Nothing:
        std::cerr << "dxfimport: " << r.message << '\n';
        return kNothing;
    default:
        std::cerr << "dxfimport: " << o->dxf << ": " << r.message << '\n';
        return kRefused;
    }
    // A new model opens with the drawing in view; MODEL keeps the view it was saved with.
    if (o->into.empty())
        save.view = model::file::windowlessView(*store);
    // MODEL's other steps and elements come along into OUTPUT; MODEL itself is not written.
    // The save writes what the document's flag says has changed: the imported geometry.
    store->Doc.modified = 1;
    const model::file::WriteResult w =
        model::file::writeSteps(*store, o->into, o->output, true, save);
    if (!w.ok) {
        std::cerr << "dxfimport: " << o->output << ": " << w.message << '\n';
        return kRefused;
    }
    std::cout << "key points " << r.counts.keyPoints << ", segments " << r.counts.segments
              << ", arcs " << r.counts.arcs << ", circles " << r.counts.circles << '\n';
    return kImported;
}
