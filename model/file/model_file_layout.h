#pragma once
// Names and byte layouts of the model file's elements other than the two solver-input streams
// (those are in solver_input_layout.h). All values little-endian; i16 2 bytes, i32/f32 4 bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kx::model::file::layout {

// Root elements.
inline constexpr const char *kHeaderSignature = "CSelFileDlg.Header"; // 5 bytes
inline constexpr const char *kFileVersion = "FileVersion";            // i16
inline constexpr const char *kHeaderValue = "Header";                 // i32, always 0
inline constexpr const char *kComment = "CSelFileDlg.Comment";        // old-set conversions only
inline constexpr const char *kSolverData = "Quiva.DAT";
inline constexpr const char *kMesh = "Quiva.MSH";
inline constexpr const char *kResults = "Quiva.RST";
inline constexpr const char *kResultVersion = "RSTFileVersion";
inline constexpr const char *kMaterialStorage = "Extended Material Data";
inline constexpr const char *kDivisionLocks = "Divid locked Segment Info";
inline constexpr const char *kPrintDoc = "PrintDoc.PRE";
inline constexpr const char *kPrintOleDoc = "PrnOleDoc.PRE";
inline constexpr const char *kConfirmFlag = "Confirm Window Flag";

// The largest file of a plain data set (solver input, mesh or results) that is read: far above
// what the model limits let the solver write (the results of 20 steps of the largest mesh take
// some tens of megabytes), and a bound for a name that leads to something endless.
inline constexpr std::uint64_t kMaxDataSetFileBytes = std::uint64_t{256} << 20;

// Numbered names: decimal without leading zeros.
inline std::string stepDataStorage(int step)
{
    return "StepData_" + std::to_string(step);
}
inline std::string stepStorage(int step)
{
    return "Step_" + std::to_string(step);
}
inline std::string physicalModelStream(int step)
{
    return "ExtendPmodelInfo." + std::to_string(step);
}
inline std::string materialStream(int index)
{
    return "DataEntry.No" + std::to_string(index);
}

// In "StepData_" n.
inline constexpr const char *kStepSegmentObjects = "Segment.DAT";
// In "Step_" n.
inline constexpr const char *kKeyPointFlags = "KeyPoint.DAT";
inline constexpr const char *kSegmentFlags = "Segment.DAT";
inline constexpr const char *kRegionFlags = "FukRegion.DAT";
inline constexpr const char *kLoadList = "2DQ.EXT";
inline constexpr const char *kLoadExtract = "Load.EXT";

// "CSelFileDlg.Header": three letters, the layout digit, NUL.
inline constexpr std::size_t kSignatureSize = 5;
inline constexpr char kSignatureNotAnalysed[kSignatureSize + 1] = "PKT4";
inline constexpr char kSignatureAnalysed[kSignatureSize + 1] = "TKP4";

inline constexpr std::int16_t kVersionWithoutStream = 4;

// "Segment.DAT" of "StepData_" n: tagged blocks.
inline constexpr std::int16_t kTagSegmentObjects = 1;
inline constexpr std::int16_t kTagEnd = 255;
// Segment object record: kind i16, size i16 (bytes that follow), then the fields below.
inline constexpr std::int16_t kObjNone = 0;
inline constexpr std::int16_t kObjLine = 1;
inline constexpr std::int16_t kObjCircle = 2;
inline constexpr std::int16_t kObjEllipse = 3;
// Bytes after the size field: start, end, region use, division, member set, flags (6 × 2),
// chain (2·div + 1) × 2, type, member number, lock (3 × 2), reference point (2 × 4).
inline constexpr std::size_t kSegmentObjectFixed = 28; // 12 + 2 (chain's odd entry) + 6 + 8
inline constexpr std::size_t segmentObjectSize(int divisions, std::int16_t kind)
{
    return kSegmentObjectFixed + 4 * std::size_t(divisions) +
           (kind == kObjCircle    ? 12
            : kind == kObjEllipse ? 24
                                  : 0);
}
inline constexpr std::size_t kCircleTail = 12;  // owner i16, wrap i16, centre 2 × f32
inline constexpr std::size_t kEllipseTail = 24; // owner, wrap, centre, ratio, axis point

// "Extended Material Data"/"DataEntry.No" i: brush i32, name length i32 (with NUL), name bytes.
inline constexpr std::size_t kMaterialNameMax = 4096; // a reader's sanity bound, far above use

// "2DQ.EXT": u16 tags; 1 = load-list record, 0 = end, others u32 length + bytes.
inline constexpr std::uint16_t kLoadTagList = 1;
inline constexpr std::uint16_t kLoadTagEnd = 0;

// Steps of one model (the step directory of "Quiva.MSH" has 20 records).
inline constexpr int kMaxSteps = 20;

} // namespace kx::model::file::layout
