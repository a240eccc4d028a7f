#pragma once
// The one decoder of a step's block of the solver input ("Quiva.DAT" from the offset the mesh
// data gives, or a plain data set): header, materials and member sets, the pair table and the
// condition lists of the mesh, the model part and the groups, as stored. The pre-processor's step
// reader and the post-processor's model reader each take their tables from it. Counts are
// checked against the capacities given before anything is read for them, and every read against
// the bytes that exist; the field order of the model part is that of model_part_layout.h.

#include "platform/formats/byte_cursor.h"
#include "platform/formats/model_part_layout.h"
#include "platform/formats/solver_input_layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kx::model::file {

// One number as the decoder took it (tests write text data sets from them).
struct SourceValue
{
    bool real = false;
    double value = 0;
};

// The numbers of the solver input: little-endian i16/u16 and f32 in binary files and streams,
// whitespace-separated decimal text in text data sets.
class DatValues
{
public:
    DatValues(ByteView bytes, bool text, std::vector<SourceValue> *trace = nullptr);
    void seek(std::size_t at) { m_reader.seek(at); }
    std::size_t pos() const { return m_reader.pos(); }
    std::size_t size() const { return m_reader.size(); }
    std::int16_t i16();
    std::uint16_t u16();
    float f32();
    // Refuses `count` values of `bytesEach` bytes that the binary data cannot hold (text: none).
    void requireValues(long count, std::size_t bytesEach, const char *what);
    [[noreturn]] void fail(const std::string &why) const { m_reader.fail(why); }

    // Adaptor of the record visitors (model_part_layout.h).
    void field(std::int16_t &v) { v = i16(); }
    void field(std::uint16_t &v) { v = u16(); }
    void field(float &v) { v = f32(); }

private:
    long integer();
    float real();
    std::string token();
    bool endsNumber(const std::string &token, const char *end);

    ByteReader m_reader;
    bool m_text;
    std::size_t m_tokenStart = 0;
    std::vector<SourceValue> *m_trace;
};

// Capacities of the reader's tables.
struct StepBlockLimits
{
    int materials = 0;
    int memberSets = kMaxMemberSets;
    int pairs = 0;
    int keyPoints = 0;
    int segments = 0;
    int chainNodes = 0; // 2 divisions + 1 of one segment (read when the step has a mesh)
    int circles = 0;
    int regions = 0;
    int loopEntries = 0;
    int pointConditions = 0;   // point restraints, point loads
    int surfaceConditions = 0; // surface restraints, segment loads
    int arbitraryLoads = 0;
    int arbitraryPoints = 0;
    int groups = 0;
    int groupMembers = 0;
    // Restraint and load records beyond their capacities (the registry's M_0, M_1, M_x): refused
    // with the whole block, or, when set, read past and left out (ModelPart::recordsLeftOut).
    bool keepWhatFits = false;
};

struct SegmentEntry
{
    dat::SegmentRecord record;
    std::vector<std::uint16_t> chain; // empty without a mesh
};

struct RegionEntry
{
    dat::RegionRecord record;
    std::array<std::vector<std::int16_t>, dat::kRegionLoops> loops;
};

struct ArbitraryLoadEntry
{
    dat::ArbitraryLoadHead head;
    std::vector<dat::ArbitraryPoint> points;
};

struct GroupEntry
{
    std::int16_t value = 0;
    std::vector<std::int16_t> members;
};

struct PairEntry
{
    std::int16_t first = 0, second = 0;
    float v1 = 0, v2 = 0;
};

// The condition records of the mesh (the solver's), each list ending with a node of 0.
struct MeshRestraint
{
    std::int16_t node = 0, code = 0;
    float x = 0, y = 0;
};
struct MeshPointLoad
{
    std::int16_t node = 0;
    float fx = 0, fy = 0;
};
struct MeshEdgeLoad
{
    std::array<std::int16_t, dat::kEdgeNodes> nodes{};
    std::array<float, 2 * dat::kEdgeNodes> values{};
};

struct ModelPart
{
    dat::ViewRecord view;
    std::vector<dat::KeyPointRecord> keyPoints;
    std::vector<SegmentEntry> segments;
    std::vector<dat::CircleRecord> circles;
    std::vector<RegionEntry> regions;
    std::vector<dat::PointValueRecord> pointRestraints;
    std::vector<dat::SegmentValueRecord> surfaceRestraints;
    std::int16_t sixthConditions = 0;
    std::vector<dat::PointValueRecord> pointLoads;
    std::vector<dat::SegmentValueRecord> segmentLoads;
    std::vector<ArbitraryLoadEntry> arbitraryLoads;
    int recordsLeftOut = 0; // restraint and load records beyond their capacities
};

struct StepBlock
{
    std::array<std::int16_t, dat::kHeaderValues> header{};
    std::vector<std::array<float, dat::kMaterialValues>> materials;
    std::vector<std::array<float, dat::kWireValues>> wireSets;
    std::vector<std::vector<float>> beamSets; // kBeamValues values, kBeamValuesOld below layout 6
    std::vector<std::array<float, dat::kContactValues>> contactSets;
    std::array<float, dat::kExtraValues> extras{};
    float ropen = 0;
    std::vector<float> increments;             // only with more than one increment
    std::vector<PairEntry> pairs;              // only with a mesh
    std::vector<MeshRestraint> meshRestraints; // only with a mesh, with their closing records
    std::vector<MeshPointLoad> meshPointLoads;
    std::vector<MeshEdgeLoad> meshEdgeLoads;
    ModelPart part;
    std::vector<GroupEntry> groups; // only with contact elements

    // Elements with Gauss points (the header's total less wire and beam elements).
    int continuumElements() const;
};

// Decodes the block at the source's position. `layout` is the model's format version (below 5,
// 5, 6 and above). Throws FormatError.
StepBlock decodeStepBlock(DatValues &source, int layout, const StepBlockLimits &limits);

} // namespace kx::model::file
