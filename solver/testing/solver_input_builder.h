#pragma once
// Test-side writer of solver input (".DAT" and ".MSH" work files), written from the file layouts
// alone and independent of the pre-processor's writer. Header-only so that tests and the
// benchmark share it.

#include "platform/formats/little_endian.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kx::solver::testing {

struct BuilderStep
{
    int16_t ntype = 1;
    int16_t stepKind = 0;
    int16_t releaseFlag = 0; // header value 4
    int16_t modulusOption = 0;
    int16_t yieldCriterion = 0;
    int16_t iterationLimit = 1;
    int16_t tolerance = 1;
    int16_t leve = 1;
    int16_t ibf = 0;
    int16_t nopen = 0; // header NOPEN; 0 writes the size of boundaryNodes
    int16_t mincs = 1;
    int16_t ninfe = 0;
    int16_t njoin = 0;
    int16_t nbolt = 0;
    int16_t nbeam = 0;
    std::vector<std::array<float, 20>> materials;
    std::vector<std::array<float, 2>> bolts;
    std::vector<std::array<float, 5>> beams; // the first three only in the old layout
    std::vector<std::array<float, 5>> joints;
    std::array<float, 4> initialStress{};
    float releaseRatio = 100.0f;
    std::vector<float> factors; // written when mincs > 1

    struct Restraint
    {
        int16_t node;
        int16_t kind;
        float v1;
        float v2;
    };
    std::vector<Restraint> restraints;
    struct PointLoad
    {
        int16_t node;
        float fx;
        float fy;
    };
    std::vector<PointLoad> pointLoads;
    struct EdgeLoad
    {
        std::array<int16_t, 3> nodes;
        std::array<float, 3> normal;
        std::array<float, 3> tangential;
    };
    std::vector<EdgeLoad> edgeLoads;

    // Segments of the model part, laid out as the pre-processor writes them (layout version 5 and
    // above); the solver reads the wire and beam members among them as its member groups.
    struct Segment
    {
        int16_t regionUse = 0;
        int16_t condition = 0;  // 5 marked, 4 pinned, else restraint bits
        int16_t memberKind = 0; // 8 beam, 6 wire, 7 contact, 0 none
        int16_t loadKind = 0;
        int16_t memberSet = 1;
        int16_t reversed = -1;
        int16_t memberNumber = 0;
        int16_t type = 1;
        int16_t divisions = 1;
        int16_t startKey = 1;
        int16_t endKey = 2;
        std::vector<int16_t> chain; // 2 x divisions + 1 node numbers; zeros when left empty
    };
    std::vector<Segment> segments;

    std::vector<std::array<float, 2>> nodes;
    std::vector<std::array<int16_t, 10>> elements;
    struct Group
    {
        float previous;
        float first;
        float last;
        float kind;
    };
    std::vector<Group> groups;
    // Boundary nodes of an excavation, written after the group records (20 per record).
    std::vector<int16_t> boundaryNodes;
    float referenceStep = 1.0f; // STEP_0
    int32_t status = 0;         // 0 not analysed

    // Element counts and node counts written into the mesh file; -1 takes the vectors' sizes.
    int32_t nelemOverride = -1;
    int32_t npoinOverride = -1;
};

class SolverInputBuilder
{
public:
    std::vector<BuilderStep> steps;
    int beamValues = 5;         // 3 for model layouts up to 5
    int32_t mstepOverride = -1; // header word of the mesh file

    // An elastic material record: E, nu, thickness 1, the rest zero.
    static std::array<float, 20> material(float e, float nu)
    {
        std::array<float, 20> m{};
        m[0] = e;
        m[1] = nu;
        m[2] = 1.0f;
        return m;
    }

    // A plane-strain block of n x m 8-node quadrilaterals of size w x h, fixed at its base,
    // on rollers at its sides, with a downward point load on each top node.
    static BuilderStep block(int n, int m, float w = 1.0f, float h = 1.0f)
    {
        BuilderStep s;
        const int cols = 2 * n + 1;
        const int rows = 2 * m + 1;
        std::vector<int16_t> number(static_cast<std::size_t>(cols * rows), 0);
        int16_t next = 0;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                if (i % 2 == 1 && j % 2 == 1)
                    continue;
                number[static_cast<std::size_t>(j * cols + i)] = ++next;
                s.nodes.push_back({w * float(i) / float(cols - 1), h * float(j) / float(rows - 1)});
            }
        const auto at = [&](int i, int j) {
            return number[static_cast<std::size_t>(j * cols + i)];
        };
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < n; ++i) {
                const int x = 2 * i, y = 2 * j;
                s.elements.push_back({at(x, y), at(x + 2, y), at(x + 2, y + 2), at(x, y + 2),
                                      at(x + 1, y), at(x + 2, y + 1), at(x + 1, y + 2),
                                      at(x, y + 1), 1, 1});
            }
        for (int i = 0; i < cols; ++i)
            s.restraints.push_back({at(i, 0), 3, 0.0f, 0.0f});
        for (int j = 1; j < rows; ++j) {
            s.restraints.push_back({at(0, j), 1, 0.0f, 0.0f});
            s.restraints.push_back({at(cols - 1, j), 1, 0.0f, 0.0f});
        }
        for (int i = 0; i < cols; ++i)
            s.pointLoads.push_back({at(i, rows - 1), 0.0f, -1.0f});
        s.materials.push_back(material(1.0e5f, 0.3f));
        s.groups.push_back({1.0f, 1.0f, float(s.elements.size()), 1.0f});
        return s;
    }

    // A smooth strip footing of half-width 1.2 on 16 x 10 elements of a 6.4 x 4 Tresca block
    // (undrained strength 10, weightless), its left edge the plane of symmetry, loaded with the
    // pressure q in 9 increments of 0.5, 3 x 0.1, 3 x 0.05 and 2 x 0.025.
    static BuilderStep stripFooting(float q)
    {
        BuilderStep s = block(16, 10, 6.4f, 4.0f);
        s.yieldCriterion = 1; // Tresca
        s.materials[0] = material(1.0e4f, 0.49f);
        s.materials[0][4] = 20.0f; // uniaxial strength
        s.materials[0][6] = -1.0f; // residual = peak
        s.iterationLimit = 50;
        s.tolerance = 1;
        s.mincs = 9;
        s.factors = {0.5f, 0.1f, 0.1f, 0.1f, 0.05f, 0.05f, 0.05f, 0.025f, 0.025f};
        s.pointLoads.clear();
        const int first = static_cast<int>(s.nodes.size()) - 33 + 1; // top row, x = 0
        for (int i = 0; i < 3; ++i) {
            // Walked right to left: the left-hand normal points down.
            const int16_t left = int16_t(first + 2 * i);
            s.edgeLoads.push_back({{int16_t(left + 2), int16_t(left + 1), left}, {q, q, q}, {}});
        }
        return s;
    }

    // Writes both files; returns false when one cannot be written.
    bool write(const std::string &datPath, const std::string &mshPath) const
    {
        // Spelled out here on purpose: this builder cross-checks the shared layout.
        constexpr int MeshRecordLength = 40;
        std::vector<std::byte> dat;
        std::vector<std::byte> msh(static_cast<std::size_t>(41 * MeshRecordLength));
        const auto record = [&](int32_t r) {
            const std::size_t end = static_cast<std::size_t>(r) * MeshRecordLength;
            if (msh.size() < end)
                msh.resize(end);
            return std::span(msh).subspan(end - MeshRecordLength, MeshRecordLength);
        };
        writeLeInt32(record(1), 0, mstepOverride >= 0 ? mstepOverride : int32_t(steps.size()));
        int32_t next = 41; // last record used before the data of the first step
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const BuilderStep &s = steps[k];
            const int32_t n = static_cast<int32_t>(k + 1);
            const int32_t nelem =
                s.nelemOverride >= 0 ? s.nelemOverride : int32_t(s.elements.size());
            const int32_t npoin = s.npoinOverride >= 0 ? s.npoinOverride : int32_t(s.nodes.size());
            const int32_t elementBase = next;
            for (auto e : s.elements) {
                // An element with a restrained node carries its type negative, as the
                // pre-processor writes it: such elements load the prescribed displacements.
                const bool restrained = std::any_of(e.begin(), e.begin() + 8, [&](int16_t node) {
                    return node != 0 &&
                           std::any_of(s.restraints.begin(), s.restraints.end(),
                                       [&](const auto &r) { return r.node == std::abs(node); });
                });
                if (restrained)
                    e[9] = static_cast<int16_t>(-std::abs(e[9]));
                auto rec = record(++next);
                for (std::size_t i = 0; i < 10; ++i)
                    writeLeInt16(rec, 2 * i, e[i]);
            }
            const int32_t nodeBase = next;
            for (std::size_t i = 0; i < s.nodes.size(); ++i) {
                if (i % 5 == 0)
                    ++next;
                auto rec = record(next);
                writeLeFloat(rec, 8 * (i % 5), s.nodes[i][0]);
                writeLeFloat(rec, 8 * (i % 5) + 4, s.nodes[i][1]);
            }
            const int32_t groupBase = next;
            for (const auto &g : s.groups) {
                auto rec = record(++next);
                writeLeFloat(rec, 0, g.previous);
                writeLeFloat(rec, 4, g.first);
                writeLeFloat(rec, 8, g.last);
                writeLeFloat(rec, 12, g.kind);
            }
            const int32_t openBase = next;
            for (std::size_t i = 0; i < s.boundaryNodes.size(); ++i) {
                if (i % 20 == 0)
                    ++next;
                writeLeInt16(record(next), 2 * (i % 20), s.boundaryNodes[i]);
            }
            auto dir = record(n + 1);
            writeLeInt32(dir, 0, elementBase);
            writeLeInt32(dir, 4, nodeBase);
            writeLeInt32(dir, 8, groupBase);
            writeLeInt32(dir, 12, openBase);
            writeLeInt32(dir, 16, s.status);
            auto sec = record(n + 21);
            writeLeFloat(sec, 0, float(dat.size()));
            writeLeFloat(sec, 4, float(nelem));
            writeLeFloat(sec, 8, float(npoin));
            writeLeFloat(sec, 12, float(s.groups.size()));
            writeLeFloat(sec, 16, s.referenceStep);
            writeLeFloat(sec, 20, s.releaseRatio);
            writeStep(dat, s, nelem, npoin);
        }
        return save(datPath, dat) && save(mshPath, msh);
    }

private:
    static void i2(std::vector<std::byte> &out, int16_t v)
    {
        std::byte b[2];
        writeLeInt16(b, 0, v);
        out.insert(out.end(), b, b + 2);
    }
    static void r4(std::vector<std::byte> &out, float v)
    {
        std::byte b[4];
        writeLeFloat(b, 0, v);
        out.insert(out.end(), b, b + 4);
    }

    void writeStep(std::vector<std::byte> &d, const BuilderStep &s, int32_t nelem,
                   int32_t npoin) const
    {
        const int16_t header[20] = {s.ntype,
                                    int16_t(nelem),
                                    int16_t(npoin),
                                    s.releaseFlag,
                                    int16_t(s.materials.size()),
                                    int16_t(s.bolts.size()),
                                    int16_t(s.beams.size()),
                                    int16_t(s.joints.size()),
                                    s.modulusOption,
                                    s.yieldCriterion,
                                    s.iterationLimit,
                                    s.tolerance,
                                    s.leve,
                                    s.ibf,
                                    s.nopen != 0 ? s.nopen : int16_t(s.boundaryNodes.size()),
                                    s.mincs,
                                    s.ninfe,
                                    s.njoin,
                                    s.nbolt,
                                    s.nbeam};
        for (int16_t v : header)
            i2(d, v);
        for (const auto &m : s.materials)
            for (float v : m)
                r4(d, v);
        for (const auto &b : s.bolts)
            for (float v : b)
                r4(d, v);
        for (const auto &b : s.beams)
            for (int i = 0; i < beamValues; ++i)
                r4(d, b[static_cast<std::size_t>(i)]);
        for (const auto &j : s.joints)
            for (float v : j)
                r4(d, v);
        for (float v : s.initialStress)
            r4(d, v);
        r4(d, s.releaseRatio);
        if (s.mincs > 1)
            for (int i = 0; i < s.mincs; ++i)
                r4(d, i < int(s.factors.size()) ? s.factors[static_cast<std::size_t>(i)] : 0.0f);
        for (const auto &r : s.restraints) {
            i2(d, r.node);
            i2(d, r.kind);
            r4(d, r.v1);
            r4(d, r.v2);
        }
        i2(d, 0), i2(d, 0), r4(d, 0.0f), r4(d, 0.0f);
        for (const auto &p : s.pointLoads) {
            i2(d, p.node);
            r4(d, p.fx);
            r4(d, p.fy);
        }
        i2(d, 0), r4(d, 0.0f), r4(d, 0.0f);
        for (const auto &e : s.edgeLoads) {
            for (int16_t n : e.nodes)
                i2(d, n);
            for (float v : e.normal)
                r4(d, v);
            for (float v : e.tangential)
                r4(d, v);
        }
        for (int i = 0; i < 3; ++i)
            i2(d, 0);
        for (int i = 0; i < 6; ++i)
            r4(d, 0.0f);
        // Model part: an empty view block and empty geometry tables.
        for (int i = 0; i < 2; ++i)
            i2(d, 0);
        for (int i = 0; i < 7; ++i)
            r4(d, 0.0f);
        i2(d, 0); // key points
        i2(d, static_cast<int16_t>(s.segments.size()));
        for (const auto &g : s.segments) {
            for (int16_t v :
                 {g.regionUse, g.condition, g.memberKind, g.loadKind, g.memberSet, g.reversed,
                  g.memberNumber, g.type, g.divisions, g.startKey, g.endKey})
                i2(d, v);
            r4(d, 0.0f);
            r4(d, 0.0f);
            for (int i = 0; i < 2 * g.divisions + 1; ++i)
                i2(d, i < int(g.chain.size()) ? g.chain[static_cast<std::size_t>(i)] : int16_t(0));
        }
        for (int i = 0; i < 2; ++i) // circles, regions
            i2(d, 0);
        for (int i = 0; i < 6; ++i) // condition and load counts
            i2(d, 0);
    }

    static bool save(const std::string &path, const std::vector<std::byte> &bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return bool(out);
    }
};

} // namespace kx::solver::testing
