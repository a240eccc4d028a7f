#include "pre/mesh/bundled_examples.h"

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "pre/mesh/mesh_session.h"

#include <ostream>

namespace kx::mesh {

namespace {

bool write(model::ModelData &st, const std::string &path, bool create, std::ostream &errors)
{
    st.Doc.path = path;
    st.Doc.hasFile = create ? 0 : 1;
    model::file::WriteOptions o;
    o.view = model::file::windowlessView(st);
    o.create = create;
    const model::file::WriteResult r = model::file::writeModelFile(st, path, o);
    if (!r.ok)
        errors << path << ": " << r.message << '\n';
    return r.ok;
}

// The generation run on `model`, then the decision at the optimisation level the generation screen
// starts with; the mesh is then the model's, decided. False (the model without a mesh) when the
// generation refused the model or either was interrupted.
bool meshAsDecided(model::ModelData &model)
{
    // The generation screen's level box starts at its first entry, level 1.
    constexpr int kFirstLevel = 1;
    ContactChainTable chains;
    if (generateMesh(model, chains).end != WaitEnd::Done ||
        renumberMesh(model, kFirstLevel, nullptr) != WaitEnd::Done) {
        model.dropMesh();
        return false;
    }
    return true;
}

// A meshed example: its geometry meshed and decided, then written.
bool writeMeshed(model::ModelData &st, const std::string &path, bool create, std::ostream &errors)
{
    if (!meshAsDecided(st)) {
        errors << path << ": the example's mesh was not generated and decided\n";
        return false;
    }
    st.Doc.modified = 1;
    return write(st, path, create, errors);
}

} // namespace

bool writeBundledExamples(const std::string &folder, std::ostream &errors)
{
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    model::ModelData st;
    bool ok = true;
    // Held at its pin and on rollers along its base, as the meshed one: held at the pin alone the
    // block could turn about it, and the solver refuses a model that can move without straining.
    model::file::buildSquareModel(st, false, 1.0, true);
    ok &= write(st, dir + "square.pmxl", true, errors);
    model::file::buildSquareModel(st, false, 1.0, true);
    ok &= writeMeshed(st, dir + "square_mesh.pmxl", true, errors);
    const std::string exc = dir + "excavation.pmxl";
    model::file::buildExcavationStep(st, 1, 100.0f, false);
    // The second step is added to the file the first made: without it there is nothing to add to,
    // and the first refusal already says why.
    if (!writeMeshed(st, exc, true, errors))
        return false;
    model::file::buildExcavationStep(st, 2, 40.0f, false);
    return writeMeshed(st, exc, false, errors) && ok;
}

} // namespace kx::mesh
