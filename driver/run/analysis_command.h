#pragma once
// When the pre-processor's start-analysis command is enabled: the model has something to
// analyse, a generated mesh, materials for its regions and restraints.

namespace kx::run {

struct AnalysisReadiness
{
    int regions = 0;
    int wireSets = 0;
    int beamSets = 0;
    int elements = 0;
    bool meshGenerated = false;
    int materials = 0;
    int pairs = 0;
    int pointRestraints = 0;
    int surfaceRestraints = 0;
};

constexpr bool analysisCommandEnabled(const AnalysisReadiness &m)
{
    return (m.regions != 0 || m.wireSets != 0 || m.beamSets != 0) && m.elements != 0 &&
           m.meshGenerated && (m.regions == 0 || m.materials != 0) &&
           (m.pairs != 0 || m.pointRestraints + m.surfaceRestraints != 0);
}

} // namespace kx::run
