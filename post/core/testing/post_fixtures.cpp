/*
 * Builds inputs for result tests in two ways: a mesh held in memory whose Gauss points carry the
 * values of a given field, and a model file on disk that is written, solved and completed with its
 * results. The file route runs from the writers to solveModelFile, which copies the input streams
 * into a temporary folder, runs the solver there and stores its output back in the model. The
 * functions that return a string give an empty one on success and otherwise a message that starts
 * with the stage that failed.
 */
#include "post/core/testing/post_fixtures.h"

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "post/core/yield_zone.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/progress_sink.h"
#include "solver/run/run_control.h"
#include "solver/testing/temp_dir.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace kx::post::testing {

namespace {

// Answers the solver's questions the way the pre-processor's run dialog does.
class AnsweringSink final : public solver::ProgressSink
{
public:
    // solveModelFile overwrites both answers before the run, so that the solver hears the same
    // versions the caller used for the model.
    int32_t rstVersion = 0;
    int32_t fileVersion = 7;
    int32_t send(uint32_t msg, int32_t, int32_t) override
    {
        if (msg == solver::protocol::WM_SOLV_GETRSTVER)
            return rstVersion;
        if (msg == solver::protocol::WM_SOLV_GETFILEVER)
            return fileVersion;
        return 0;
    }
};

} // namespace

// Local coordinates of Gauss point k, counted from 0: k must stay below 3 for a Tri6 and below 4
// for any other type. The triangle's points are its mid-sides.
std::pair<double, double> gaussPointPosition(int type, int k)
{
    const double g = 1.0 / std::sqrt(3.0);
    if (type == Tri6) {
        static constexpr double xi[3] = {0.5, 0.0, 0.5}, eta[3] = {0.5, 0.5, 0.0};
        return {xi[k], eta[k]};
    }
    // The second coordinate changes fastest: k = 1 gives (-g, g), about (-0.577, 0.577).
    static constexpr int sx[4] = {-1, -1, 1, 1}, sy[4] = {-1, 1, -1, 1};
    return {sx[k] * g, sy[k] * g};
}

// Node numbers start at 1, while the coordinate vectors start at 0, hence the "- 1" at each
// lookup. Elements store node numbers in 16 bits, so the grid must stay small enough for them. The
// same seed gives the same mesh again, and jitter must not be negative.
PostModel gridModel(int nx, int ny, MeshShape shape, double jitter, unsigned seed,
                    const Field &field)
{
    PostModel m;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> shift(-jitter, jitter);
    // Corner grid points, then mid-side nodes made on demand between two of them.
    std::vector<float> x, y;
    std::vector<int> grid(std::size_t((nx + 1) * (ny + 1)));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            // Only inner corners are shifted, so the outline stays the rectangle from (0, 0) to
            // (nx, ny).
            const bool inner = i > 0 && i < nx && j > 0 && j < ny;
            x.push_back(float(i + (inner ? shift(rng) : 0.0)));
            y.push_back(float(j + (inner ? shift(rng) : 0.0)));
            // The size after the push is the 1-based number of the node just added.
            grid[std::size_t(j * (nx + 1) + i)] = int(x.size());
        }
    std::map<std::pair<int, int>, int> mids;
    // One node per edge, whichever element asks first: the ordered pair makes (a, b) and (b, a)
    // the same key, so neighbours share the node. Two quads side by side have 6 corners and 7
    // edges, which gives 13 nodes and not 14.
    auto mid = [&](int a, int b) {
        auto key = std::minmax(a, b);
        auto it = mids.find(key);
        if (it != mids.end())
            return it->second;
        x.push_back((x[std::size_t(a - 1)] + x[std::size_t(b - 1)]) / 2);
        y.push_back((y[std::size_t(a - 1)] + y[std::size_t(b - 1)]) / 2);
        mids[key] = int(x.size());
        return int(x.size());
    };
    auto addQuad = [&](int a, int b, int c, int d) {
        Element e;
        e.type = Quad8;
        e.material = 1;
        e.nodes = {std::int16_t(a),         std::int16_t(b),         std::int16_t(c),
                   std::int16_t(d),         std::int16_t(mid(a, b)), std::int16_t(mid(b, c)),
                   std::int16_t(mid(c, d)), std::int16_t(mid(d, a))};
        m.elements.push_back(e);
    };
    auto addTri = [&](int a, int b, int c) {
        Element e;
        e.type = Tri6;
        e.material = 1;
        e.nodes = {std::int16_t(a),
                   std::int16_t(b),
                   std::int16_t(c),
                   std::int16_t(mid(a, b)),
                   std::int16_t(mid(b, c)),
                   std::int16_t(mid(c, a)),
                   1,
                   1};
        m.elements.push_back(e);
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Corners run a, b, c, d around the cell. In a 1 by 1 grid a = 1, b = 2, d = 3 and c =
            // 4, and the mid-side nodes of a quad then become 5 to 8.
            const int a = grid[std::size_t(j * (nx + 1) + i)], b = a + 1;
            const int d = grid[std::size_t((j + 1) * (nx + 1) + i)], c = d + 1;
            const bool quad =
                shape == MeshShape::Quads || (shape == MeshShape::Mixed && (i + j) % 2 == 0);
            if (quad) {
                addQuad(a, b, c, d);
            } else {
                // Both triangles use the diagonal from a to c, so they share its mid-side node.
                addTri(a, b, c);
                addTri(a, c, d);
            }
        }
    // Counted only now, because the elements added mid-side nodes to the corner points.
    m.nodeCount = int(x.size());
    m.x = x;
    m.y = y;
    m.elementCount = m.continuumCount = int(m.elements.size());
    m.disp.assign(std::size_t(2 * m.nodeCount), 0.0f);
    m.gauss.assign(std::size_t(kGaussSlots * m.continuumCount), Record{});
    for (int e = 0; e < m.continuumCount; ++e) {
        const int t = m.elements[std::size_t(e)].type;
        for (int k = 0; k < gaussPointsOfType(t); ++k) {
            // The shape functions carry the local point to its place in the mesh, and the field is
            // evaluated there, so the values follow the jittered geometry.
            const auto [xi, eta] = gaussPointPosition(t, k);
            const std::vector<double> n = ShapeFunctions(t, xi, eta);
            double px = 0, py = 0;
            for (std::size_t i = 0; i < n.size(); ++i) {
                const int node = m.elements[std::size_t(e)].nodes[i];
                px += n[i] * x[std::size_t(node - 1)];
                py += n[i] * y[std::size_t(node - 1)];
            }
            Record &r = m.gauss[std::size_t(4 * e + k)];
            const auto s = field(px, py);
            r[0] = px;
            r[1] = py;
            // The four field values go to components 2 to 5, behind the position; the later
            // components keep their initial values.
            for (int c = 0; c < 4; ++c)
                r[std::size_t(2 + c)] = s[std::size_t(c)];
        }
    }
    m.nodes.assign(std::size_t(m.nodeCount), Record{});
    return m;
}

kx::Bytes fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators pass every byte on, whitespace included. A file that cannot be
    // opened gives an empty result.
    return kx::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const kx::Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that does not open and a stream that cannot be read both give empty bytes, so a caller
// cannot tell them from an empty stream.
kx::Bytes streamOf(const std::string &path, const std::string &name)
{
    std::shared_ptr<Storage> root;
    if (Failed(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root)))
        return {};
    auto b = model::file::readStream(*root, name, name);
    return b ? *b : kx::Bytes{};
}

void replaceStream(const std::string &path, const std::string &name, const kx::Bytes &bytes)
{
    auto root = model::file::loadForUpdate(path, false);
    model::file::writeStreamCreate(*root, name, bytes, name);
    // The stream is changed in the loaded storage first; this call puts the change into the file.
    model::file::commitToFile(*root, path);
}

std::string writeExcavation(const std::string &path, bool solve)
{
    model::ModelData st;
    model::file::WriteOptions o;
    o.view = model::file::exampleView();
    model::file::buildExcavationStep(st, 1, 100.0f);
    st.Doc.path = path;
    st.Doc.hasFile = 0;
    o.create = true;
    if (const auto w = model::file::writeModelFile(st, path, o); !w.ok)
        return "step 1 not written: " + w.message;
    // The second step builds on the same model data and goes to the file that now exists, so
    // hasFile and create change together.
    model::file::buildExcavationStep(st, 2, 40.0f);
    st.Doc.hasFile = 1;
    o.create = false;
    if (const auto w = model::file::writeModelFile(st, path, o); !w.ok)
        return "step 2 not written: " + w.message;
    return solve ? solveModelFile(path) : std::string();
}

// The write version is used twice, for the file itself and for the solver's question about it, so
// the two agree.
std::string writeAndSolve(model::ModelData &store, const std::string &path, int rstVersion,
                          int writeVersion)
{
    store.Doc.path = path;
    store.Doc.hasFile = 0;
    model::file::WriteOptions o;
    o.view = model::file::exampleView();
    o.create = true;
    o.writeVersion = writeVersion;
    const model::file::WriteResult w = model::file::writeModelFile(store, path, o);
    if (!w.ok)
        return "write: " + w.message;
    return solveModelFile(path, rstVersion, writeVersion);
}

std::string writeSolvedSquare(const std::string &path)
{
    model::ModelData store;
    model::file::buildSquareModel(store, true, 1.0, true);
    return writeAndSolve(store, path, 0);
}

// The model file is opened for update only after a successful run, so a failed one leaves it as it
// was and returns the console text.
std::string solveModelFile(const std::string &path, int rstVersion, int writeVersion)
{
    solver::testing::TempDir work;
    const std::string base = "~KX00001";
    // The solver finds its input by the base name passed to it below, so both files must carry
    // that name in the work folder.
    writeBytes(work.folder() + base + ".DAT", streamOf(path, "Quiva.DAT"));
    writeBytes(work.folder() + base + ".MSH", streamOf(path, "Quiva.MSH"));
    std::ostringstream console;
    solver::Console out(console);
    AnsweringSink sink;
    sink.rstVersion = rstVersion;
    sink.fileVersion = writeVersion;
    solver::RunOptions options;
    options.sink = &sink;
    const solver::RunOutcome r = solver::MAIN(
        {"Solver", std::string(solver::protocol::StartToken), base, "1234", work.folder()}, out,
        options);
    if (r != solver::RunOutcome::Solved)
        return "solve: " + console.str();

    // The mesh is taken back along with the results, and all four streams reach the file in one
    // commit.
    auto root = model::file::loadForUpdate(path, false);
    model::file::writeStreamCreate(*root, "Quiva.MSH", fileBytes(work.folder() + base + ".MSH"),
                                   "");
    model::file::writeStreamCreate(*root, "Quiva.RST", fileBytes(work.folder() + base + ".RST"),
                                   "");
    // The version is stored as two bytes, low byte first: 300 would become 0x2C, 0x01. It must be
    // the one the solver was given, since the record length of the results depends on it.
    model::file::writeStreamCreate(*root, "RSTFileVersion",
                                   {std::uint8_t(rstVersion), std::uint8_t(rstVersion >> 8)}, "");
    model::file::writeStreamCreate(*root, "CSelFileDlg.Header", {'T', 'K', 'P', '4', 0}, "");
    model::file::commitToFile(*root, path);
    return {};
}

} // namespace kx::post::testing
