#pragma once
// Test models of the post-processor: meshes built in memory with Gauss-point values of a chosen
// field, and model files written by the pre-processor's writer and solved by the solver in this
// process, with the results stored back the way a controller stores them.

#include "model/model_data.h"
#include "platform/formats/byte_cursor.h"
#include "post/core/post_model.h"

#include <functional>
#include <random>
#include <string>

namespace kx::post::testing {

// Stress components (xx, yy, xy, zz) as a function of the point.
using Field = std::function<std::array<double, 4>(double x, double y)>;

// Element shapes of a generated mesh.
enum class MeshShape { Quads, Triangles, Mixed };

// An nx x ny grid over [0, nx] x [0, ny] with straight-sided elements: quadrilaterals, each cell
// cut into two triangles, or both in a checkerboard. Interior grid points are moved by up to
// `jitter` (seeded). Gauss-point records hold `field` at the points' true positions.
PostModel gridModel(int nx, int ny, MeshShape shape, double jitter, unsigned seed,
                    const Field &field);

// Stored Gauss-point position (xi, eta) of point k of an element type.
std::pair<double, double> gaussPointPosition(int type, int k);

// Writes `store` (its current step) to `path` with the pre-processor's writer, solves it with
// the solver and stores mesh data, results, "RSTFileVersion" and the analysed header back.
// `rstVersion` 1 gives 44-byte records. Returns an empty string or what failed.
std::string writeAndSolve(model::ModelData &store, const std::string &path, int rstVersion,
                          int writeVersion = 7);

// The square block with its 2 × 2 mesh and surface load, written to `path` and solved as above.
std::string writeSolvedSquare(const std::string &path);

// Solves every unsolved step of the model file at `path` and stores the results back as above.
std::string solveModelFile(const std::string &path, int rstVersion = 0, int writeVersion = 7);

// The excavation example in two steps (the upper layer dug out in step 2), written to `path` as
// the examples are and solved when asked. Returns an empty string or what failed.
std::string writeExcavation(const std::string &path, bool solve);

// The streams of a compound file.
kx::Bytes streamOf(const std::string &path, const std::string &name);
kx::Bytes fileBytes(const std::string &path);
void writeBytes(const std::string &path, const kx::Bytes &bytes);
// Replaces (or adds) one root stream of the compound file at `path`.
void replaceStream(const std::string &path, const std::string &name, const kx::Bytes &bytes);

} // namespace kx::post::testing
