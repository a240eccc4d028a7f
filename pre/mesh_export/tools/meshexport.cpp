// meshexport MODEL OUTPUT [options]: the mesh text export of a model file's step without a
// window, with the values of the format dialog given as options (the form's defaults
// otherwise). Status 0 when written, 1 when refused (message on standard error), 2 on usage.
//
//   --form 1|2|3           element form (1 as generated, 2 triangles, 3 quadrilaterals)
//   --step N               the step to export (the last by default)
//   --order K,K,K,K,K      record kinds in output order (0 elements, 1 nodes, 2 restraints,
//                          3 point loads, 4 distributed loads)
//   --per-line N,N,N,N,N   records per line, by kind
//   --format K=TEXT        the Fortran FORMAT text of kind K
//   --stored               start from the settings stored for the form instead of the defaults
//   --element-numbers, --node-numbers

#include "library/host/host.h"
#include "model/file/model_file.h"
#include "pre/mesh_export/mesh_export.h"

#include <cstdlib>
#include <iostream>
#include <memory>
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
        char *end = nullptr;
        const long v = std::strtol(item.c_str(), &end, 10);
        if (i >= out.size() || item.empty() || *end != '\0' || v < -1000 || v > 1000)
            return false;
        out[i++] = int(v);
    }
    return i == out.size();
}

int usage()
{
    std::cerr << "usage: meshexport MODEL OUTPUT [--form 1|2|3] [--step N] [--order K,K,K,K,K]\n"
                 "       [--per-line N,N,N,N,N] [--format K=TEXT]... [--stored]\n"
                 "       [--element-numbers] [--node-numbers]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace kx::pre;
    using namespace kx::model;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2)
        return usage();
    const std::string model = args[0], output = args[1];
    int form = 1, step = 0;
    bool stored = false;
    std::vector<std::string> settings;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--form" && hasValue)
            form = std::atoi(args[++i].c_str());
        else if (a == "--step" && hasValue)
            step = std::atoi(args[++i].c_str());
        else if (a == "--stored")
            stored = true;
        else if ((a == "--order" || a == "--per-line" || a == "--format") && hasValue) {
            settings.push_back(a);
            settings.push_back(args[++i]);
        } else if (a == "--element-numbers" || a == "--node-numbers")
            settings.push_back(a);
        else
            return usage();
    }
    if (form < 1 || form > 3 || step < 0)
        return usage();
    const auto exportForm = static_cast<MeshExportForm>(form);
    MeshExportFormats formats =
        stored ? loadMeshExportFormats(exportForm) : defaultMeshExportFormats(exportForm);
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const std::string &a = settings[i];
        if (a == "--element-numbers")
            formats.elementNumbers = true;
        else if (a == "--node-numbers")
            formats.nodeNumbers = true;
        else if (a == "--order" && !parseList(settings[++i], formats.order))
            return usage();
        else if (a == "--per-line" && !parseList(settings[++i], formats.perLine))
            return usage();
        else if (a == "--format") {
            const std::string &v = settings[++i];
            if (v.size() < 3 || v[1] != '=' || v[0] < '0' || v[0] > '4')
                return usage();
            formats.format[std::size_t(v[0] - '0')] = v.substr(2);
        }
    }

    ConsoleHost host;
    kx::setHost(&host);
    auto store = std::make_unique<kx::model::ModelData>();
    kx::model::file::ReadOptions read;
    read.step = step;
    const kx::model::file::OpenResult opened = kx::model::file::openModelFile(*store, model, read);
    if (!opened.ok) {
        std::cerr << (opened.cancelled ? "the model file was not opened" : opened.message) << '\n';
        return 1;
    }
    const MeshExportResult r = exportMeshText(*store, exportForm, formats, output);
    if (!r.ok) {
        std::cerr << r.message << '\n';
        return 1;
    }
    return 0;
}
