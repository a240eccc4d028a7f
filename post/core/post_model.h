#pragma once
// The post-processor's in-memory model: what the readers take from one model file (mesh,
// conditions, results of the shown step) and what the computations add to it (node values,
// ranges). One object, loaded in place; every table has the capacity the result windows rely
// on, and the readers refuse a file whose counts exceed it.

#include "platform/formats/store_capacities.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::post {

// Capacities of the tables beside the store's (platform/formats/store_capacities.h).
inline constexpr int kMaxDivisionNodes = 201; // 2 n + 1 nodes along one segment
inline constexpr int kMaxChains = 200;
inline constexpr int kMaxChainSegments = 200;
// The post-processor's default of the distributed load table's limit (M_x).
inline constexpr int kDefaultDistributedLimit = 21;

inline constexpr int kComponents = 10; // of a Gauss-point or node result record
inline constexpr int kGaussSlots = 4;  // records per continuum element (4e + k)
inline constexpr float kReferenceLength = 33.0f;

// The element type codes by their plain names, as the readers and windows compare them.
using namespace kx::etype;
// Gauss points per element type (index type - 1); 0 for an unknown type.
int gaussPointsOfType(int type);
// Nodes per element type in the node rows (8, 6, 5 for types 1-3, else 0).
int nodesOfType(int type);

enum class ResultMode { Stress = 1, Strain = 2 };
enum class FileKind { PlainText = 0, PlainBinary = 1, Compound = 2 };

struct Element
{
    std::array<std::int16_t, 8> nodes{}; // 1-based node numbers
    std::int16_t material = 0;           // 1-based
    std::int16_t type = 0;
};

struct KeyPoint
{
    float x = 0, y = 0;
    std::int16_t restraint = 0;
    std::uint16_t flags = 0;
};

// Segment line of the solver input, with the fields the result windows read.
struct Segment
{
    std::int16_t useCount =
        0; // regions using it; 1 outer boundary, 0 free member, -1 between materials
    std::int16_t restraint = 0;
    std::int16_t memberKind = 0; // 0 none, 6 wire, 7 contact surface, 8 beam
    std::int16_t loadKind = 0;
    std::int16_t memberSet = 0;
    std::int16_t direction = 0;
    std::int16_t memberNumber = 0;
    std::int16_t shape = 0; // 1 straight, 2 circular arc, 3 elliptic arc
    std::int16_t divisions = 0;
    std::int16_t startKeyPoint = 0, endKeyPoint = 0; // 1-based
    float refX = 0, refY = 0;
    std::uint16_t flags = 0;
    int circle = -1;                 // index of its circle record (arcs of compound files)
    int ellipse = -1;                // index of its ellipse record (elliptic arcs)
    std::vector<std::int16_t> nodes; // 2 n + 1 mesh nodes (compound files)
};

struct Circle
{
    std::int16_t segment = 0; // the segment it belongs to (0-based, as stored)
    std::int16_t direction = 0;
    float cx = 0, cy = 0;
};

struct Ellipse
{
    std::int16_t segment = 0; // the segment it belongs to (0-based, as stored)
    std::int16_t wrap = 0;
    float cx = 0, cy = 0;
    float ratio = 0;            // second axis over the first
    float axisX = 0, axisY = 0; // a point on the first axis
};

struct Region
{
    std::int16_t firstElement = 0; // negative unless the region is a mapped four-sided one
    std::int16_t lastElement = 0;
    std::int16_t material = 0;
    float labelX = 0, labelY = 0;
    std::array<std::vector<std::int16_t>, 4> loops; // signed 1-based segment numbers
};

struct PointValue // point restraint, point load: number and two values
{
    std::int16_t number = 0;
    float v1 = 0, v2 = 0;
};

struct SegmentValue // surface restraint, segment load: stored with the 2nd and 3rd value swapped
{
    std::int16_t number = 0;
    std::array<float, 4> v{};
    std::array<float, 2> extra{}; // segment loads: the display directions (0: across, along)
};

struct DistributedLoad
{
    std::int16_t segment = 0;
    std::int16_t pointCount = 0;
    std::array<std::array<float, kArbitraryLoadPoints>, 4> values{};
    bool straight = false; // straight between its points, else the spline through them
};

struct MemberChain
{
    std::int16_t closed = 0;
    std::vector<std::int16_t> segments; // 1-based
};

// Member kinds of a segment record.
inline constexpr int kMemberWire = 6;
inline constexpr int kMemberContact = 7;
inline constexpr int kMemberBeam = 8;

// Beam components: 0 axial force, 1 moment, 2 shear force; wires have the axial force only;
// contact surfaces 0 shear stress, 1 normal stress.
inline constexpr int kMemberComponents = 3;

// One stored record: its position and values as the solver wrote them (wires: one per Gauss
// point, two per element; beams: one per element, at mid-length).
struct MemberValue
{
    float x = 0, y = 0;
    std::array<float, kMemberComponents> v{};
};

// The records of one member segment from its start key point to its end.
struct SegmentMembers
{
    int segment = -1; // 0-based
    std::vector<MemberValue> values;
};

struct ViewBlock
{
    int originX = 0, originY = 0;
    std::array<float, 6> values{};
    float scale = 0;
};

using Record = std::array<double, kComponents>;

struct RangeBlock
{
    std::array<float, kComponents> max{};
    std::array<float, kComponents> min{};
};

// Default colours of the drawing roles (RGB), by entry: 4 rubber band, 9 window background,
// 16 loaded segments, 27-29 contact-surface, beam and wire segments, 31 and 32 negative and
// positive principal values, 33 highlight.
inline constexpr int kColourEntries = 49;
struct Rgb
{
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb &) const = default;
};
const std::array<Rgb, kColourEntries> &defaultColourTable();

struct Limits
{
    int points = kDefaultM0;   // point restraints, point loads
    int surfaces = kDefaultM1; // surface restraints, segment loads
    int distributed = kDefaultDistributedLimit;
};

struct PostModel
{
    // Descriptors of the solver input.
    int analysisType = 0; // 1 plane strain, 2 plane stress, 3 axisymmetric
    int analysisKind = 0; // as stored, signed
    int signClass = 0;
    int nonlinear = 0;
    int constructionFlags = 0; // bit 0 excavation, bit 1 fill
    int releaseSwitch = 0;
    int releaseRate = 0; // percent of the shown step
    bool hasChains = false;
    ViewBlock view;

    // Counts.
    int nodeCount = 0;
    int elementCount = 0;   // in total
    int continuumCount = 0; // elements with Gauss-point records
    int wireCount = 0;
    int beamCount = 0;
    int materialCount = 0;

    std::vector<float> x, y; // node coordinates, node n at n - 1
    std::vector<float> disp; // ux, uy of node n at 2(n - 1), 2(n - 1) + 1
    std::vector<Element> elements;
    std::vector<KeyPoint> keyPoints;
    std::vector<Segment> segments;
    std::vector<Circle> circles;
    std::vector<Ellipse> ellipses;
    std::vector<Region> regions;
    std::vector<PointValue> pointRestraints, pointLoads;
    std::vector<SegmentValue> surfaceRestraints, segmentLoads;
    std::vector<DistributedLoad> distributedLoads;
    std::vector<MemberChain> chains, chainsAsRead;
    std::vector<std::int16_t> materialOrder; // colour slot per material

    // Results of the shown step.
    std::vector<Record> gauss;            // 4 per continuum element
    std::vector<Record> nodes;            // one per node
    std::vector<std::int16_t> stateWords; // Gauss-point states in reading order (stress mode)
    std::vector<std::uint8_t> resultData; // the result file, kept for a change of the mode
    RangeBlock range;
    // The member records of the shown step by kind (wire, contact, beam): read once with the
    // step (member_results.h), none where they cannot be read.
    std::array<std::optional<std::vector<SegmentMembers>>, 3> members;
    float largestDisplacement = 0; // of the step read; 0 = not yet known
    float largestPrincipal = -1;   // at or below 0 = not yet known

    // State.
    ResultMode mode = ResultMode::Stress;
    int shownStep = 1;
    int stepCount = 0;     // of the mesh data
    int analysedSteps = 0; // consecutive analysed steps from step 1
    bool loaded = false;
    FileKind kind = FileKind::PlainBinary;
    // The file the model was read from, links followed (empty: read from memory).
    std::string file;
    int formatVersion = 4;
    int recordLength = 40;
    Limits limits;

    const Element &element(int e) const { return elements[std::size_t(e)]; }
    // Node n (1-based) of element e at row r; 0 when out of range.
    int node(int e, int r) const;
};

} // namespace kx::post
