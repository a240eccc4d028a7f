#pragma once
// The tables of one pre-processor model: every table, count and scalar that the model file holds.
// The program's one ModelStore (model_store.h) owns an instance and hands it out writable only
// inside an edit scope; the store operations below the window layer (geometry, loads, mesh, model
// file) take `ModelData&`. Records refer to each other by signed 1-based numbers (0 = none); no
// record holds a pointer to another, so tables can be compacted and copied freely.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/strings/string_table.h"
#include "model/change_kind.h"
#include "model/resources/model_string_ids.h"
#include "platform/formats/solver_input_layout.h"
#include "platform/formats/store_capacities.h"

namespace kx::model::file {
struct OpenedFile;
}

namespace kx::model {

// The fixed capacities of the geometry and mesh tables: platform/formats/store_capacities.h.
constexpr int kElementColumns = 10; // 8 nodes, material, element type
constexpr int kMaterialValues = 20;
constexpr int kMaterialExtraValues = 4;
constexpr int kMaxGroups = 80;
constexpr int kMaxPairs = 10;
constexpr int kWireSetValues = 2;
constexpr int kBeamSetValues = 5;
constexpr int kContactSetValues = 5;
constexpr int kNodeLimit = 5000; // most nodes mesh generation may create
constexpr int kNodeChainLength = 48;
constexpr int kMaxDivisions = 23;
constexpr int kRegionLoops = 4;

// Default limit of the arbitrary load table (settings "Limits"; M_0 and M_1 with the capacities).
constexpr int kDefaultMx = 20;

// Key-point flags.
namespace kpflag {
constexpr uint16_t Restraint = 0x3;
constexpr uint16_t PointLoad = 0x4;
constexpr uint16_t Marked = 0x10;
constexpr uint16_t Pin = 0x20;
} // namespace kpflag

// Segment flags.
namespace segflag {
constexpr uint16_t Restraint = 0x3;
constexpr uint16_t LinearLoad = 0x4;
constexpr uint16_t ArbitraryLoad = 0x8;
constexpr uint16_t Marked = 0x10;
constexpr uint16_t Pin = 0x20;
constexpr uint16_t Reversed = 0x40;
constexpr uint16_t Beam = 0x80;
constexpr uint16_t Wire = 0x100;
constexpr uint16_t Contact = 0x200;
constexpr uint16_t MemberMask = 0x380;
constexpr uint16_t RecognitionMark = 0x4000;
} // namespace segflag

// Segment types.
constexpr uint16_t kSegmentStraight = 1;
constexpr uint16_t kSegmentCurve = 2;

// A world point.
struct FPoint
{
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const FPoint &a, const FPoint &b) { return a.x == b.x && a.y == b.y; }
};

// Reference from a curved segment to its curve record: kind and 0-based index in its table.
struct CurveRef
{
    enum Kind : int16_t { None = 0, Circle = 1, Ellipse = 2 };
    int16_t kind = None;
    int16_t index = -1;
    bool empty() const { return kind == None; }
    friend bool operator==(const CurveRef &a, const CurveRef &b)
    {
        return a.kind == b.kind && (a.kind == None || a.index == b.index);
    }
};

// Kind codes of geometry objects as written into group files.
constexpr int32_t kObjKeyPoint = 1;
constexpr int32_t kObjSegment = 2;
constexpr int32_t kObjRegion = 8;
constexpr int32_t kObjOther = -1;

// A reference to one geometry object: kind code and 0-based table index.
struct ObjRef
{
    int32_t kind = kObjOther;
    int32_t index = -1;
    friend bool operator==(const ObjRef &a, const ObjRef &b)
    {
        return a.kind == b.kind && a.index == b.index;
    }
};

// Key-point table element.
struct CKeyPoint
{
    uint32_t work = 0; // scratch bits of the algorithms that walk objects; not stored
    float x = 0.0f;
    float y = 0.0f;
    uint16_t nodeNumber = 0;
    uint16_t flags = 0;

    // Resets every field but the work word.
    void Init() { CopyFrom(CKeyPoint{}); }
    // Copies every field but the work word.
    void CopyFrom(const CKeyPoint &o)
    {
        const uint32_t w = work;
        *this = o;
        work = w;
    }
    FPoint point() const { return {x, y}; }
    bool operator==(const CKeyPoint &) const = default;
};

// Segment table element.
struct segment
{
    uint32_t work = 0;
    uint16_t regionUse = 0;
    uint16_t memberSet = 1;
    uint16_t type = kSegmentStraight;
    int16_t divisionCount = 1;
    uint16_t memberNumber = 0;
    int16_t startKeyPoint = 0; // 1-based
    int16_t endKeyPoint = 0;   // 1-based
    std::array<uint16_t, kNodeChainLength> nodeChain{};
    float refX = 0.0f; // reference point
    float refY = 0.0f;
    int16_t divisionLock = 0;
    uint16_t flags = 0;
    int32_t styleObject = 0; // never set in the pre-processor; kept as an empty handle
    CurveRef curve;          // curve record of a curved segment

    // Whether the segment starts or ends at key point k (1-based).
    bool endsAt(int k) const { return startKeyPoint == k || endKeyPoint == k; }
    // The key point (1-based) at the other end from key point k.
    int otherEnd(int k) const { return startKeyPoint == k ? endKeyPoint : startKeyPoint; }

    // Resets every field but the work word.
    void Init()
    {
        const uint32_t w = work;
        *this = segment{};
        work = w;
    }
    // Copies every field, sharing the curve record, but the work word and the style object.
    void CopyFrom(const segment &o)
    {
        const uint32_t w = work;
        const int32_t style = styleObject;
        *this = o;
        work = w;
        styleObject = style;
    }
    bool isCurve() const { return type == kSegmentCurve; }
    bool operator==(const segment &) const = default;
};

// Circle table element.
struct CCircle
{
    uint32_t work = 0;
    int16_t owner = 0; // 0-based index of the owning segment
    int16_t wrap = 0;  // non-zero: the arc passes through angle 0
    float cx = 0.0f;
    float cy = 0.0f;

    void Reset()
    {
        owner = 0;
        wrap = 0;
        cx = 0.0f;
        cy = 0.0f;
    }
    bool operator==(const CCircle &) const = default;
};

// Ellipse table element.
struct CEllipse
{
    uint32_t work = 0;
    int16_t owner = 0;
    int16_t wrap = 0;
    float cx = 0.0f;
    float cy = 0.0f;
    float axisX = 0.0f; // a point on the first axis
    float axisY = 0.0f;
    float ratio = 0.0f; // b = a * ratio
    // Arc length last computed; 0 or below = not computed. Cleared by Reset so that a reused
    // slot never answers with the length of a former arc.
    mutable double cachedLength = 0.0;

    void Reset()
    {
        owner = 0;
        wrap = 0;
        cx = 0.0f;
        cy = 0.0f;
        axisX = 0.0f;
        axisY = 0.0f;
        ratio = 0.0f;
        cachedLength = 0.0;
    }
    bool operator==(const CEllipse &) const = default;
};

// Region table element.
struct fukur
{
    uint32_t work = 0;
    int16_t turningSense = 0;
    int16_t firstElement = 0;
    int16_t lastElement = 0;
    int16_t materialNumber = 1;
    int16_t regionNumber = 0;
    std::array<int16_t, kRegionLoops> loopLength{};
    std::array<std::array<int16_t, kLoopCapacity>, kRegionLoops> loops{}; // signed segment numbers
    float labelX = 0.0f;
    float labelY = 0.0f;
    uint16_t flags = 0;
    int32_t materialObject = 0; // handle of the optional material object; 0 = none

    // Copies everything but the work word.
    void CopyFrom(const fukur &o)
    {
        uint32_t w = work;
        *this = o;
        work = w;
    }
    bool operator==(const fukur &) const = default;
};

// Condition and load records (natural layout equals the stored record widths).
struct PointRestraintRecord
{
    int16_t keyPoint = 0; // signed 1-based key-point number
    float value1 = 0.0f;
    float value2 = 0.0f;
    bool operator==(const PointRestraintRecord &) const = default;
};
struct PointLoadRecord
{
    int16_t keyPoint = 0;
    float fx = 0.0f;
    float fy = 0.0f;
    bool operator==(const PointLoadRecord &) const = default;
};
// Values in memory: first component at start and end, then second component at start and end.
// (Files carry start values first; the readers and writers reorder.)
struct SurfaceRestraintRecord
{
    int16_t segment = 0; // signed 1-based segment number
    float v1Start = 0.0f;
    float v1End = 0.0f;
    float v2Start = 0.0f;
    float v2End = 0.0f;
    bool operator==(const SurfaceRestraintRecord &) const = default;
};
struct SegmentLoadRecord
{
    int16_t segment = 0;
    float v1Start = 0.0f;
    float v1End = 0.0f;
    float v2Start = 0.0f;
    float v2End = 0.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
    bool operator==(const SegmentLoadRecord &) const = default;
};
struct ArbitraryLoadRecord
{
    int16_t segment = 0;
    int16_t pointCount = 0; // at most kArbitraryLoadPoints
    std::array<float, kArbitraryLoadPoints> x{};
    std::array<float, kArbitraryLoadPoints> y{};
    std::array<float, kArbitraryLoadPoints> value1{};
    std::array<float, kArbitraryLoadPoints> value2{};
    bool operator==(const ArbitraryLoadRecord &) const = default;
};
static_assert(sizeof(PointRestraintRecord) == 12);
static_assert(sizeof(PointLoadRecord) == 12);
static_assert(sizeof(SurfaceRestraintRecord) == 20);
static_assert(sizeof(SegmentLoadRecord) == 28);
static_assert(sizeof(ArbitraryLoadRecord) == 164);

// One value point of a list load.
struct C2DQLoadValue
{
    double position = 0.0;
    double value1 = 0.0;
    double value2 = 0.0;
    double value3 = 0.0;
    bool operator==(const C2DQLoadValue &) const = default;
};

// A load of the global load list: a chain of key points or segments with value points.
struct C2DQLoad
{
    // Line-group head (see geometry/obj_group.h for the chain building).
    std::vector<ObjRef> objects;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;
    int32_t firstKeyPoint = -1; // 0-based, -1 = none
    int32_t lastKeyPoint = -1;
    int32_t kindMask = 7;
    int32_t heldKind = 0;
    int32_t reserved4 = 0;
    // Load part.
    std::vector<C2DQLoadValue> values;
    int32_t setting1 = 0;
    int32_t setting2 = 0;
    double setting3 = 0.0;
    bool operator==(const C2DQLoad &) const = default;
};

// The global list of loads; emptied by every reset.
struct C2DQLoadList
{
    std::string name; // UTF-8
    double factor = 1.0;
    std::vector<C2DQLoad> loads;
    void DeleteAll() { loads.clear(); }
    bool operator==(const C2DQLoadList &) const = default;
};

// An entry of the material name list.
struct MaterialName
{
    std::string name; // UTF-8
    int32_t brushIndex = 0;
    bool operator==(const MaterialName &) const = default;
};

// The current-document record.
struct CPreDoc
{
    int32_t hasFile = 0;
    int32_t modified = 0;
    int32_t printModified = 0;
    std::string path = kx::text(modelstr::NewModelTitle); // UTF-8
    uint16_t fileVersion = msh::kWriteVersion;
    std::string printFile; // temporary file of the page layout's items; empty until used
    std::vector<std::uint8_t> pageDocument; // the page layout between visits ("PrintDoc.PRE")
    // The model file as the open read it (or the last save wrote it): what a save keeps.
    std::shared_ptr<const model::file::OpenedFile> opened;
    void Reset();
    bool operator==(const CPreDoc &) const = default;
};

// Limits of the condition and load tables, read once at start from the settings.
struct StoreLimits
{
    int32_t M_0 = kDefaultM0;
    int32_t M_1 = kDefaultM1;
    int32_t M_x = kDefaultMx;
    bool operator==(const StoreLimits &) const = default;
};

// The model's counts and scalar settings, each with a new model's value: the reset assigns a
// fresh copy, so that a default is written only here.
struct ModelScalars
{
    // ---- geometry counts ----
    int16_t keyPointCount = 0;
    int16_t segmentCount = 0;
    int16_t circleCount = 0;
    int16_t ellipseCount = 0;
    int16_t regionCount = 0;

    // ---- mesh ----
    int16_t elementCount = 0;
    int16_t nodeCount = 0;
    int16_t meshGenerated = 0;
    int16_t meshRegionCounter = 0; // mesh-generation counters (reset with the model)
    int16_t meshCounter = 0;
    int16_t groupCount = 0;

    // ---- materials and member sets ----
    int16_t materialCount = 0;
    int16_t pairCount = 0;
    int16_t wireSetCount = 0;
    int16_t beamSetCount = 0;
    int16_t contactSetCount = 0;

    // ---- conditions and loads ----
    int16_t pointRestraintCount = 0;
    int16_t surfaceRestraintCount = 0;
    int16_t pointLoadCount = 0;
    int16_t segmentLoadCount = 0;
    int16_t arbitraryLoadCount = 0;
    int16_t sixthConditionCount = 0;

    // ---- analysis settings ----
    int16_t stepKindBits = 0;
    int16_t ProblemType = 1;
    int16_t MaterialModel = -3;
    int16_t NonlinearModel = 0;
    int16_t MaxIterations = 30;
    int16_t NormPercent = 1;
    int16_t IncrementCount = 1;
    int32_t StepCount = 1;
    int32_t CurrentStep = 1;
    int32_t STEP_0 = 1;
    int32_t openFlag = 1;
    float T_open = 100.0f;
    float T_open0 = 100.0f;
    float ropen = 100.0f;
    std::array<int16_t, 2> extendedModel{};
    int32_t meshRecordCursor = 0;

    bool operator==(const ModelScalars &) const = default;
};

// The model's tables, lists and document record. With ModelScalars they are the whole model
// content: both are compared whole by their defaulted ==, so a member added to either is seen by
// every comparison of models.
struct ModelTables
{
    // ---- geometry tables (fixed size; counts say how many entries are in use) ----
    std::vector<CKeyPoint> KeyPointTable; // kMaxKeyPoints
    std::vector<segment> SegmentTable;    // kMaxSegments
    std::vector<CCircle> CircleTable;     // kMaxCircles
    std::vector<CEllipse> EllipseTable;   // kMaxEllipses
    std::vector<fukur> RegionTable;       // kMaxRegions

    // ---- mesh ----
    // Column-major: column c of element e at c * kMaxElements + e (0-7 nodes, 8 material, 9 type).
    std::vector<int16_t> ElementTable;     // kElementColumns * kMaxElements
    std::vector<float> NodeCoordTable;     // kMaxNodes x, then kMaxNodes y
    std::vector<int16_t> GroupCountTable;  // kMaxGroups
    std::vector<int16_t> GroupValueTable;  // kMaxGroups
    std::vector<int16_t> GroupMemberTable; // kMaxGroups rows of kMaxGroups

    // ---- materials and member sets ----
    std::vector<float> MaterialTable;               // kMaxMaterials * kMaterialValues
    std::vector<float> MaterialExtraTable;          // kMaxMaterials * kMaterialExtraValues
    std::vector<MaterialName> MaterialNames;        // the material name list
    std::array<int16_t, 2 * kMaxPairs> PairTable{}; // first column, then second column
    std::array<std::array<float, kWireSetValues>, kMaxMemberSets> WireSetTable{};
    std::array<std::array<float, kBeamSetValues>, kMaxMemberSets> BeamSetTable{};
    std::array<std::array<float, kContactSetValues>, kMaxMemberSets> ContactSetTable{};

    // ---- conditions and loads (sized by the limits) ----
    std::vector<PointLoadRecord> PointLoadTable;               // M_0
    std::vector<PointRestraintRecord> PointRestraintTable;     // M_0
    std::vector<SurfaceRestraintRecord> SurfaceRestraintTable; // M_1
    std::vector<SegmentLoadRecord> SegmentLoadTable;           // M_1
    std::vector<ArbitraryLoadRecord> ArbitraryLoadTable;       // M_x
    C2DQLoadList LoadList;                                     // the global load list

    // ---- analysis settings ----
    std::vector<float> LoadIncrementRatios = std::vector<float>(1, 1.0f); // not touched by a reset

    CPreDoc Doc;

    bool operator==(const ModelTables &) const = default;
};

// What the store keeps beside the model: the limits, the reset hooks, the pending change record.
// None of it is content, so no comparison or snapshot of models looks at it.
class StoreUpkeep
{
protected:
    StoreLimits m_limits;
    ChangeSet m_pendingChanges;

public:
    // Called at the end of every StoreReset (the program hangs the page-layout memory file here).
    // Last, so that the class ends without padding a member of ModelData could take.
    std::vector<std::function<void()>> resetHooks;
};

// The store's model: its content (ModelScalars, ModelTables) and its upkeep. It declares no data
// member of its own (model_data.cpp checks): content goes into one of the two content bases, where
// every comparison and snapshot of models takes it whole.
class ModelData : public ModelScalars, public ModelTables, public StoreUpkeep
{
public:
    // Allocates every table (StoreAllocate) and makes an empty model (StoreReset). Limits below 1
    // are raised to 1 and above 32767 lowered to 32767, so that a slot capacity - 1 always exists
    // and counts fit their 16 bits.
    explicit ModelData(StoreLimits limits = {});

    // Makes the tables an empty model (new model, before every open).
    void StoreReset();
    // The generated mesh is given up: no elements, no nodes, and no key point or segment keeps a
    // node number of it (the tables keep their other contents).
    void dropMesh();

    const StoreLimits &limits() const { return m_limits; }
    int32_t M_0() const { return m_limits.M_0; }
    int32_t M_1() const { return m_limits.M_1; }
    int32_t M_x() const { return m_limits.M_x; }

    int16_t &elementAt(int element, int column)
    {
        return ElementTable[column * kMaxElements + element];
    }
    int16_t elementAt(int element, int column) const
    {
        return ElementTable[column * kMaxElements + element];
    }
    float &nodeX(int node) { return NodeCoordTable[node]; }
    float &nodeY(int node) { return NodeCoordTable[kMaxNodes + node]; }

    float &Material(int material, int value)
    {
        return MaterialTable[material * kMaterialValues + value];
    }

    // Store operations record what they changed here; the edit scope of the command takes the
    // record once at its end (model_store.h). A refused operation records nothing.
    void noteChange(ChangeKind kind) { m_pendingChanges.add(kind); }
    ChangeSet takePendingChanges()
    {
        const ChangeSet c = m_pendingChanges;
        m_pendingChanges = {};
        return c;
    }
};

// Clamps a limit into [1, 32767].
int32_t clampStoreLimit(int32_t value);

// Checked entry point for numbers that reach the store from outside (typed values, file values):
// true when v is finite and within float range; such a value may be stored as a float.
bool isStorableFloat(double v);

} // namespace kx::model
