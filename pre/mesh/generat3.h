#pragma once
// The mesh generation engine: meshes every analysis region of the store region by region
// (sides, mapped mesher, merge), then the generation run completes the mesh (mid-side nodes,
// curved sides, contact splitting, member elements).

#include "model/model_data.h"
#include "pre/mesh/contact_split.h"

namespace kx::mesh {

// Codes of GenerateMesh.
namespace gen {
constexpr int Ok = 0;
constexpr int RegionElements = 1; // one region too fine (also: a side or segment over capacity)
constexpr int RegionNodes = 2;
constexpr int TotalElements = 3;
constexpr int TotalNodes = 4;
} // namespace gen

// The most nodes mesh generation may create.
int GetNodeLimit();

// Sets every element row and node in use to 0, then both counts.
void ClearMesh(model::ModelData &store);

// Raises division counts until no opposite pair of sides is above 3:1 (at most 11 passes).
// Returns 1 when the last pass changed nothing.
int BalanceDivisionDensity(model::ModelData &store);

// Meshes all regions. Returns 0 (success or a capacity failure, reported in `code`), or r + 1
// when region r fails the 3:1 test. On a capacity failure both counts are 0; kx::UserException
// passes through.
int GenerateMesh(model::ModelData &store, int &code);

// Outcome of one generation run.
enum class RunOutcome { Generated, RatioFailed, RegionTooFine, TotalTooLarge };

struct [[nodiscard]] RunResult
{
    RunOutcome outcome = RunOutcome::Generated;
    int failedRegion = 0; // 1-based region of a 3:1 failure
    int code = 0;
};

// The generation run of the wait dialog: NumberRegionsAndMembers (single-step models), ClearMesh,
// abort flag cleared, GenerateMesh, mid-side nodes, curved sides, contact splitting, wires, beams.
// The segment directions must have been normalised (NormalizeSegmentDirections). kx::UserException
// passes through (Cancel, Abandon); the store's counts are then 0.
RunResult runMeshGeneration(model::ModelData &store, ContactChainTable &chains);

// Shows the box of a failed run through the host (beep and message); nothing for success.
void reportGenerationOutcome(const RunResult &result);

} // namespace kx::mesh
