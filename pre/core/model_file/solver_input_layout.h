#pragma once
// Layout of the solver input: "Quiva.MSH" (40-byte records) and the per-step sections of
// "Quiva.DAT". The solver positions itself by these record numbers and byte offsets.

#include <cstddef>
#include <cstdint>

namespace kx::modelfile::msh {

inline constexpr std::size_t kRecordSize = 40; // ten 4-byte words or twenty 16-bit values
inline constexpr int kWords = 10;
inline constexpr int kHeaderRecord = 0; // w0 i32: number of the step written last
inline constexpr int directoryRecord(int step)
{
    return step;
} // 1..20, integer words
inline constexpr int stepValueRecord(int step)
{
    return 20 + step;
} // 21..40, float words
inline constexpr int kFirstDataRecord = 41;

// Directory record words (i32).
inline constexpr int kDirElements = 0;
inline constexpr int kDirNodes = 1;
inline constexpr int kDirGroups = 2;
inline constexpr int kDirOpenNodes = 3;
inline constexpr int kDirStatus = 4; // 0 = not analysed

// Step value record words (f32).
inline constexpr int kValOffset = 0;   // byte offset of the step in "Quiva.DAT"
inline constexpr int kValElements = 1; // NELEM
inline constexpr int kValNodes = 2;
inline constexpr int kValGroups = 3;
inline constexpr int kValStep0 = 4;   // STEP_0
inline constexpr int kValRelease = 5; // T_open, percent

// Element record: 20 × i16; 0..7 nodes, 8 material, 9 type, 10..19 not used (written 0).
inline constexpr int kElementValues = 20;
inline constexpr int kNodesPerRecord = 5;      // x, y f32 each
inline constexpr int kOpenNodesPerRecord = 20; // u16 each

// Group kinds (w3 of a group record).
inline constexpr float kGroupRegion = 1.0f;
inline constexpr float kGroupWire = 4.0f;
inline constexpr float kGroupContact = 5.0f;
inline constexpr float kGroupBeam = 6.0f;

// Element types.
inline constexpr int kTypeQuad8 = 1;
inline constexpr int kTypeTri6 = 2;
inline constexpr int kTypeInfinite5 = 3;
inline constexpr int kTypeWire = 4;
inline constexpr int kTypeContact = 5;
inline constexpr int kTypeBeam = 6;

// Largest exact float offset: beyond it a step start would be read back rounded.
inline constexpr std::uint32_t kMaxExactOffset = 16777216u;

} // namespace kx::modelfile::msh

namespace kx::modelfile::dat {

// Step header: 20 × i16, indices 0-based.
inline constexpr int kHeaderValues = 20;
inline constexpr int kNType = 0;
inline constexpr int kNElem = 1;
inline constexpr int kNPoin = 2;
inline constexpr int kStepKind = 3;
inline constexpr int kNMater = 4;
inline constexpr int kMaxBolt = 5;
inline constexpr int kMaxBeam = 6;
inline constexpr int kMaxJoin = 7;
inline constexpr int kNonlinear = 8;
inline constexpr int kMaterialModel = 9;
inline constexpr int kMaxIter = 10;
inline constexpr int kNorm = 11;
inline constexpr int kLeve = 12;
inline constexpr int kIbf = 13;
inline constexpr int kNOpen = 14;
inline constexpr int kMIncs = 15;
inline constexpr int kNInfe = 16;
inline constexpr int kNJoin = 17;
inline constexpr int kNBolt = 18;
inline constexpr int kNBeam = 19;

inline constexpr int kMaterialValues = 20;
inline constexpr int kWireValues = 2;
inline constexpr int kBeamValues = 5;    // layout 6 and above
inline constexpr int kBeamValuesOld = 3; // below 6
inline constexpr int kContactValues = 5;
inline constexpr int kExtraValues = 4; // material extra table entry 0, then ropen
inline constexpr int kMaxMemberSets = 20;

// Section 6 record sizes (the solver skips them by these sizes).
inline constexpr std::size_t kRestraintRecord = 12; // i16 node, i16 code, 2 × f32
inline constexpr std::size_t kPointLoadRecord = 10; // i16 node, 2 × f32
inline constexpr std::size_t kEdgeLoadRecord = 30;  // 3 × i16, 6 × f32

// Model part.
inline constexpr std::size_t kViewBlock = 32;      // 2 × i16, 7 × f32
inline constexpr std::size_t kKeyPointRecord = 14; // i16 node, u16 code, i16 load flag, 2 × f32
inline constexpr int kRegionLoops = 4;

// Restraint codes.
inline constexpr std::int16_t kCodeX = 1;
inline constexpr std::int16_t kCodeY = 2;
inline constexpr std::int16_t kCodePinned = 4;
inline constexpr std::int16_t kCodeMarked = 5;
inline constexpr std::int16_t kCodeLinearLoadOld = -1;    // layout 4 and below
inline constexpr std::int16_t kCodeArbitraryLoadOld = -2; // layout 4 and below
inline constexpr std::int16_t kMemberBeam = 8;
inline constexpr std::int16_t kMemberWire = 6;
inline constexpr std::int16_t kMemberContact = 7;

// Limits checked before anything is written.
inline constexpr int kMaxElements = 6000;
inline constexpr int kMaxOpenNodes = 4000;

} // namespace kx::modelfile::dat
