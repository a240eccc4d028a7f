// meshexport MODEL OUTPUT [options]: the mesh text export of a model file's step without a
// window, with the values of the format dialog given as options (the form's defaults
// otherwise). Status 0 when written, 1 when refused (message on standard error), 2 on usage
// (a value that is no number of its range, a step the model does not have, an OUTPUT that is
// the model file itself), nothing written.
//
//   --form 1|2|3           element form (1 as generated, 2 triangles, 3 quadrilaterals)
//   --step N               the step to export, 1 to the step count (the last by default)
//   --order K,K,K,K,K      record kinds in output order (0 elements, 1 nodes, 2 restraints,
//                          3 point loads, 4 distributed loads)
//   --per-line N,N,N,N,N   records per line, by kind
//   --format K=TEXT        the Fortran FORMAT text of kind K
//   --stored               start from the settings stored for the form instead of the defaults
//   --element-numbers, --node-numbers

#include "library/errors/file_reason.h"
#include "library/host/host.h"
#include "model/file/model_file.h"
#include "platform/files/model_lock.h"
#include "platform/process/tool_arguments.h"
#include "pre/mesh_export/mesh_export.h"

#include <climits>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// No one to ask: every question is declined and every message goes to standard error.
class ConsoleHost : public kx::Host
{
public:
    int messageBox(const std::string &text, const std::string &, unsigned style) override
    {
        std::cerr << text << '\n';
        return kx::unattendedAnswer(style);
    }
    int errorDialog(const std::string &text, const std::string &, unsigned) override
    {
        std::cerr << text << '\n';
        return kx::errans::Cancel;
    }
    void beep(unsigned) override {}
    void statusText(const std::string &, int) override {}
};

bool parseList(const std::string &text, std::array<int, kx::pre::kExportKinds> &out)
{
    std::stringstream in(text);
    std::string item;
    std::size_t i = 0;
    while (std::getline(in, item, ',')) {
        const std::optional<int> v = kx::platform::wholeArgument(item, -1000, 1000);
        if (i >= out.size() || !v)
            return false;
        out[i++] = *v;
    }
    return i == out.size();
}

constexpr const char *Usage =
    "usage: meshexport MODEL OUTPUT [--form 1|2|3] [--step N] [--order K,K,K,K,K]\n"
    "       [--per-line N,N,N,N,N] [--format K=TEXT]... [--stored]\n"
    "       [--element-numbers] [--node-numbers]\n";

} // namespace

int main(int argc, char **argv)
{
    using namespace kx::pre;
    using namespace kx::model;
    const kx::platform::ToolArguments args(argc, argv, Usage,
                                           {{"--form", true},
                                            {"--step", true},
                                            {"--order", true},
                                            {"--per-line", true},
                                            {"--format", true},
                                            {"--stored"},
                                            {"--element-numbers"},
                                            {"--node-numbers"}});
    if (const auto status = args.exitStatus())
        return *status;
    if (args.operands().size() != 2)
        return args.refuse();
    const std::string model = args.operands()[0], output = args.operands()[1];
    std::optional<int> form = 1, step = 0; // step 0: the last
    for (const auto &[option, value] : args.options()) {
        if (option == "--form" && !(form = kx::platform::wholeArgument(value, 1, 3)))
            return args.refuse("--form must be 1, 2 or 3: " + value);
        if (option == "--step" && !(step = kx::platform::wholeArgument(value, 1, INT_MAX)))
            return args.refuse("--step must be a step number from 1: " + value);
    }
    // The export replaces OUTPUT: the model it reads is never that file, by any name, nor the
    // model's lock file, which holds it open in a program.
    if (kx::platform::writesOverModel(output, model)) {
        std::cerr << "meshexport: " << kx::outputIsInputMessage(output, model, "model file")
                  << '\n';
        return 2;
    }
    const auto exportForm = static_cast<MeshExportForm>(*form);
    MeshExportFormats formats = args.has("--stored") ? loadMeshExportFormats(exportForm)
                                                     : defaultMeshExportFormats(exportForm);
    for (const auto &[option, value] : args.options()) {
        if (option == "--element-numbers")
            formats.elementNumbers = true;
        else if (option == "--node-numbers")
            formats.nodeNumbers = true;
        else if (option == "--order" && !parseList(value, formats.order))
            return args.refuse();
        else if (option == "--per-line" && !parseList(value, formats.perLine))
            return args.refuse();
        else if (option == "--format") {
            if (value.size() < 3 || value[1] != '=' || value[0] < '0' || value[0] > '4')
                return args.refuse();
            formats.format[std::size_t(value[0] - '0')] = value.substr(2);
        }
    }

    // Told by the reason every program gives, not by what the model reader makes of it.
    if (const std::string refusal = kx::cannotReadMessage(model); !refusal.empty()) {
        std::cerr << refusal << '\n';
        return 1;
    }
    ConsoleHost host;
    kx::setHost(&host);
    auto store = std::make_unique<kx::model::ModelData>();
    kx::model::file::ReadOptions read;
    read.step = *step;
    const kx::model::file::OpenResult opened = kx::model::file::openModelFile(*store, model, read);
    if (!opened.ok) {
        std::cerr << (opened.cancelled ? "the model file was not opened" : opened.fullText())
                  << '\n';
        return 1;
    }
    // The reader takes the nearest step; a step the model lacks is the user's mistake.
    if (*step > store->StepCount)
        return args.refuse("--step " + std::to_string(*step) + ": the model has " +
                           std::to_string(store->StepCount) + " steps");
    const MeshExportResult r = exportMeshText(*store, exportForm, formats, output);
    if (!r.ok) {
        std::cerr << r.message << '\n';
        return 1;
    }
    return 0;
}
