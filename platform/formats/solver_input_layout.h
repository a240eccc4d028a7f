#pragma once
// Layout of the solver input: "Quiva.MSH", a file of 40-byte records, and the per-step sections
// of "Quiva.DAT". Written by the pre-processor, read by the solver, the pre-processor's step
// reader and the dump tools. The solver positions itself by these record numbers and byte
// offsets, so every one of them is part of the format. Records count from 0: record r starts at
// byte 40 × r (a reader with records counted from 1 adds 1). Values are little-endian: i16/u16
// 2 bytes, i32 and f32 4 bytes, no separators.

#include "platform/formats/store_capacities.h"

#include <cstddef>
#include <cstdint>

namespace kx::msh {

// The layout this program writes: of the solver input and of the model file's "FileVersion".
// A file stating a higher version is too new to be read.
inline constexpr int kWriteVersion = 7;

inline constexpr std::size_t kRecordSize = 40; // ten 4-byte words or twenty 16-bit values
inline constexpr int kWords = 10;
inline constexpr int kShorts = 20;
inline constexpr int kMaxSteps = 20;    // the step directory's capacity
inline constexpr int kHeaderRecord = 0; // w0 i32: number of the step written last
// Step directory, integer words (kDir*).
inline constexpr int directoryRecord(int step)
{
    return step; // 1..20
}
// Second step record, float words (kVal*).
inline constexpr int stepValueRecord(int step)
{
    return 20 + step; // 21..40
}
inline constexpr int kFirstDataRecord = 41; // element records of step 1

// Byte offsets: of record r in the file, of word w (i32 or f32) and of 16-bit value v within a
// record, and of word w of record r in the file.
inline constexpr std::size_t recordByte(int record)
{
    return kRecordSize * std::size_t(record);
}
inline constexpr std::size_t wordOffset(int word)
{
    return 4 * std::size_t(word);
}
inline constexpr std::size_t valueOffset(int value)
{
    return 2 * std::size_t(value);
}
inline constexpr std::size_t wordByte(int record, int word)
{
    return recordByte(record) + wordOffset(word);
}
// The number of record r for a reader that counts records from 1.
inline constexpr int recordFromOne(int record)
{
    return record + 1;
}

// Directory record words (i32): first records of the step's mesh parts, and its status.
inline constexpr int kDirElements = 0;
inline constexpr int kDirNodes = 1;
inline constexpr int kDirGroups = 2;
inline constexpr int kDirOpenNodes = 3;
inline constexpr int kDirStatus = 4; // 0 = not analysed; the solver marks analysed steps

// Step value record words (f32).
inline constexpr int kValOffset = 0;   // byte offset of the step in "Quiva.DAT" (truncated)
inline constexpr int kValElements = 1; // NELEM
inline constexpr int kValNodes = 2;
inline constexpr int kValGroups = 3;  // group records
inline constexpr int kValStep0 = 4;   // STEP_0, the reference step
inline constexpr int kValRelease = 5; // T_open, percent
inline constexpr int kValUsed = 6;    // words the writer and readers look at

// Element record: 20 × i16; 0..7 nodes, 8 material, 9 type, 10..19 not used (written 0).
inline constexpr int kElementValues = 20; // i16 values of an element record
inline constexpr int kElementNodes = 8;
inline constexpr int kElementMaterial = 8;
inline constexpr int kElementType = 9;
inline constexpr int kElementValuesUsed = 10;
inline constexpr int kNodesPerRecord = 5;      // x, y f32 each
inline constexpr int kOpenNodesPerRecord = 20; // u16 each

// Group record: ten f32 words.
inline constexpr int kGroupPrevious = 0; // region/member number, or a contact's continuation
inline constexpr int kGroupFirst = 1;    // first element number
inline constexpr int kGroupLast = 2;     // last element number
inline constexpr int kGroupKind = 3;     // kGroup*
inline constexpr int kGroupMidX = 4;     // contact segment midpoint
inline constexpr int kGroupMidY = 5;
inline constexpr int kGroupWordsUsed = 6;
inline constexpr float kGroupRegion = 1.0f;
inline constexpr float kGroupWire = 4.0f;
inline constexpr float kGroupContact = 5.0f;
inline constexpr float kGroupBeam = 6.0f;

// Element types: etype:: of store_capacities.h.

// Largest exact float offset: beyond it a step start would be read back rounded.
inline constexpr std::uint32_t kMaxExactOffset = 16777216u;

} // namespace kx::msh

namespace kx::dat {

// Step header: 20 × i16 (indices; the byte offset is headerByte(index)).
inline constexpr int kHeaderValues = 20;
inline constexpr std::size_t kHeaderBytes = 40;
inline constexpr std::size_t headerByte(int index)
{
    return 2 * std::size_t(index);
}
inline constexpr int kNType = 0;         // problem type: 1 plane strain, 2 plane stress, 3 axisymm.
inline constexpr int kNElem = 1;         // elements, with wire and beam elements
inline constexpr int kNPoin = 2;         // nodes
inline constexpr int kStepKind = 3;      // bit 0 excavation (release), bit 1 embankment
inline constexpr int kNMater = 4;        // material records
inline constexpr int kMaxBolt = 5;       // wire sets
inline constexpr int kMaxBeam = 6;       // beam sets
inline constexpr int kMaxJoin = 7;       // contact sets
inline constexpr int kNonlinear = 8;     // modulus option
inline constexpr int kMaterialModel = 9; // yield criterion
inline constexpr int kMaxIter = 10;
inline constexpr int kNorm = 11; // tolerance, percent
inline constexpr int kLeve = 12; // mesh renumbered
inline constexpr int kIbf = 13;  // pair-table entries
inline constexpr int kNOpen = 14;
inline constexpr int kMIncs = 15; // load increments
inline constexpr int kNInfe = 16;
inline constexpr int kNJoin = 17; // contact elements
inline constexpr int kNBolt = 18; // wire elements
inline constexpr int kNBeam = 19; // beam elements

inline constexpr int kMaterialValues = 20;
inline constexpr int kWireValues = 2;
inline constexpr int kBeamValues = 5;    // layout 6 and above
inline constexpr int kBeamValuesOld = 3; // below 6
inline constexpr int kContactValues = 5;
inline constexpr int kExtraValues = 4; // material extra table entry 0, then ropen

// Section 6 record sizes (the solver skips them by these sizes).
inline constexpr std::size_t kRestraintRecord = 12; // i16 node, i16 code, 2 × f32
inline constexpr std::size_t kPointLoadRecord = 10; // i16 node, 2 × f32
inline constexpr std::size_t kEdgeLoadRecord = 30;  // 3 × i16, 6 × f32
inline constexpr int kEdgeNodes = 3;

// Model part.
inline constexpr std::size_t kViewBlock = 32; // 2 × i16, 7 × f32
inline constexpr int kViewFloats = 7;
inline constexpr std::size_t kKeyPointRecord = 14; // i16 node, u16 code, i16 load flag, 2 × f32
inline constexpr int kSegmentShortsOld = 10;       // layout 4 and below: no load kind
inline constexpr int kSegmentShorts = 11;          // then f32 x, y and the node chain
inline constexpr int kSegmentLoadKind = 3;         // place of the load kind (layout 5 and above)
inline constexpr int kRegionShorts = 5;            // then f32 x, y and the four loops
inline constexpr int kRegionLoops = 4;
inline constexpr int kSegmentValueFloats = 4;   // surface restraint and segment load values
inline constexpr int kArbitraryPointFloats = 4; // x, y and both values of one point

// Restraint codes.
inline constexpr std::int16_t kCodeX = 1;
inline constexpr std::int16_t kCodeY = 2;
inline constexpr std::int16_t kCodePinned = 4;
inline constexpr std::int16_t kCodeMarked = 5;
inline constexpr std::int16_t kCodeLinearLoadOld = -1;    // layout 4 and below
inline constexpr std::int16_t kCodeArbitraryLoadOld = -2; // layout 4 and below
// Member kinds of a segment.
inline constexpr std::int16_t kMemberBeam = 8;
inline constexpr std::int16_t kMemberWire = 6;
inline constexpr std::int16_t kMemberContact = 7;

// Limits checked before anything is written.
inline constexpr int kMaxElements = 6000;
inline constexpr int kMaxOpenNodes = 4000;
inline constexpr int kMaxNodeNumber = 32767; // node and element numbers are i16

} // namespace kx::dat
