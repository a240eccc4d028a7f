#pragma once
// The picks of the values window apart from the window: the points that can be picked (nodes,
// the Gauss points of the wires, the middles of the beam elements, or the Gauss points of the
// chosen solid elements), picking by a click or a rectangle with label numbers, the match
// tolerance, the rows of the member tables, the window's stored options, and the saved
// selection: its stream in the model file and the matching of saved points to the points of the
// model as it is now.
//
// The stream, little-endian: i32 kind, i32 n, i32 0, n x {i16 label, f32 x, f32 y}, then for
// displacements only i32 m and m x {i16 label, f32 x, f32 y}: the first Gauss point of an
// element holding a node that shares its position with an earlier pick.

#include "platform/compound_file/compound_file.h"
#include "platform/formats/byte_cursor.h"
#include "post/core/post_model.h"
#include "post/core/view_geometry.h"
#include "post/resources/post_string_ids.h"
#include "post/views/axis_lines.h"
#include "post/views/result_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx::post {

// The kinds, by the command that chooses them.
inline constexpr int kPickDisplacement = 3701;
inline constexpr int kPickWire = 3702;
inline constexpr int kPickBeam = 3703;
inline constexpr int kPickGauss = 4600;
inline constexpr int kMaxPicks = 16000;
inline constexpr int kMaxCoincident = 1024;
inline constexpr const char *kSelectionStream = "PostValue.Area2";

struct SavedPoint
{
    std::int16_t label = 0;
    float x = 0, y = 0;
    bool operator==(const SavedPoint &) const = default;
};

struct SavedSelection
{
    std::int32_t kind = kPickDisplacement;
    std::vector<SavedPoint> points;
    std::vector<SavedPoint> coincident; // displacements only
    bool operator==(const SavedSelection &) const = default;
};

kx::Bytes writeSelection(const SavedSelection &s);

enum class SelectionSave { Saved, Declined };
// A question before a save, by its text; true to go on.
using SaveQuestion = std::function<bool(const std::string &text)>;
// Writes the selection's stream into the model file at `path`, the rest of the file as it is;
// `shown` is the file the model shown was read from (PostModel::file). The user is asked first
// when a link put at the path since leads the write to another file (the question names it),
// and when another program has the model open (its lock is held; the question names that
// program): its save would otherwise overwrite the selection unasked (it is told instead, as the
// file changed under it). Throws what the model file layer throws.
SelectionSave saveSelectionInto(const std::string &path, const std::string &shown,
                                const SavedSelection &s, const SaveQuestion &ask);
// None for a stream that is damaged in any way: an unknown kind, fewer than 2 or more than
// kMaxPicks points, more than kMaxCoincident coincident records, counts the stream's length does
// not hold, bytes left over, or a position that is not a finite number.
std::optional<SavedSelection> readSelection(std::span<const std::uint8_t> bytes);

// What a model file holds as its saved selection: none, one that cannot be read (a damaged
// stream or damaged contents), or the selection.
enum class SavedSelectionFound { None, Damaged, Read };
struct FoundSelection
{
    SavedSelectionFound found = SavedSelectionFound::None;
    SavedSelection selection;
};
FoundSelection findSavedSelection(Storage &root);
// The wire elements (`type` Bolt) or beam elements (Beam) in element order: from the element
// table when it lists them (compound files), else read from the mesh data `mesh` of a plain data
// set, whose element table in the model holds the continuum elements only. None when the mesh
// data cannot be read.
std::optional<std::vector<Element>> memberElements(const PostModel &m, int type,
                                                   const kx::Bytes *mesh);

// The points that can be picked, one per candidate index: nodes (node n at n - 1); the two Gauss
// points of each wire element (n1, n2 the middle node, n3: 0.5773502 P(n1) + 0.4226498 P(n2),
// then the same with n3), element i at 2 i and 2 i + 1; the middle of each beam element's two
// end nodes; or the Gauss points of the solid elements whose flag is set (point k of element e at
// 4 e + k; none for the others). `members`: the elements of the wire or beam kind.
std::vector<std::optional<WorldPoint>> pickCandidates(const PostModel &m, int kind,
                                                      const std::vector<std::uint8_t> &elementFlags,
                                                      const std::vector<Element> &members = {});

// A fifth of the smallest distance between the opposite mid-side nodes of a quadrilateral (a
// fifth of 1e-4 without quadrilaterals); distances of 0 (degenerate elements) are left out.
double PickTolerance(const PostModel &m);

// The candidate nearest to `at` by |dx| + |dy| (the first of equal ones); -1 when none.
int HitNearestCandidate(const std::vector<std::optional<WorldPoint>> &candidates, WorldPoint at);

struct Pick
{
    int candidate = -1;
    std::int16_t label = 0;
    float x = 0, y = 0;
};

class PickSet
{
public:
    // A new kind with its candidates; no picks, the next label 1.
    void reset(const PostModel &m, int kind, const std::vector<std::uint8_t> &elementFlags,
               const std::vector<Element> &members = {});
    void clear();

    int kind() const { return m_kind; }
    const std::vector<std::optional<WorldPoint>> &candidates() const { return m_candidates; }
    const std::vector<Pick> &picks() const { return m_picks; }
    bool isPicked(int candidate) const;

    // A click: without `add` the picks are replaced by this one with label 1; with it the point
    // is added with the next label. False when the candidate is already picked or is none.
    bool pickOne(int candidate, bool add);
    // A rectangle (world box): every candidate inside, labelled in candidate order after the
    // others (or from 1 without `add`). The number of points added.
    int pickInBox(const view::WorldBox &box, bool add);
    // The same with the candidates where they are shown (nodes at their displaced positions),
    // one per candidate.
    int pickInBox(const view::WorldBox &box, bool add,
                  const std::vector<std::optional<WorldPoint>> &shown);

    // The label the next added point takes, and the highest label in use (0 without picks).
    std::int16_t nextLabel() const { return m_nextLabel; }
    void setNextLabel(std::int16_t label) { m_nextLabel = std::max<std::int16_t>(label, 1); }
    std::int16_t highestLabel() const;

    // The selection as saved, with the coincident-node records of displacement picks.
    SavedSelection saved(const PostModel &m) const;
    // Picks from a saved selection of this set's kind: each saved point takes the first free
    // candidate within `tolerance` in x and y, keeping its label; the others are dropped. Two
    // coincident nodes take their candidates by the saved Gauss points. The number matched.
    int restore(const PostModel &m, const SavedSelection &s, double tolerance);

private:
    int m_kind = kPickDisplacement;
    std::vector<std::optional<WorldPoint>> m_candidates;
    std::vector<std::uint8_t> m_picked;
    std::vector<Pick> m_picks;
    std::int16_t m_nextLabel = 1;
};

// The first Gauss point of the first element that holds node n (1-based); none when no solid
// element holds it.
std::optional<WorldPoint> firstGaussPointOfNode(const PostModel &m, int node);

// The rows of the wire or beam table for the picks of that kind: per pick in pick order its
// label, the position (wires: the stored record's, beams: the element's middle) and the stored
// values of its record; `members` as readMemberResults gives them, whose records follow the
// element order. None when a pick has no record.
std::optional<std::vector<ResultRecord>> memberRows(const PickSet &picks,
                                                    const std::vector<SegmentMembers> &members);

// Whether the picks of a kind have their list in `mode`: the wire and beam tables list forces,
// which only stress mode shows, so strain mode has no list of them (the picks stay).
bool kindHasList(int kind, ResultMode mode);

// The window's display options, stored as "%d,%d,%d,%d,%d" ("0,0,0,0,0,0" at first; the digits
// at characters 0, 2, 4, 6 and 8 are read): 0 only the picked points while the page layout is
// shown, 1 nodes at their displaced positions, 2 the deformed mesh, 3 unused, 4 the undeformed
// element outlines.
inline constexpr int kValueOptions = 5;
using ValueOptions = std::array<int, kValueOptions>;
enum ValueOption : int {
    kOnlyPickedOnPage = 0,
    kDisplacedNodes = 1,
    kDeformedMesh = 2,
    kUndeformedMesh = 4
};
ValueOptions parseValueOptions(std::string_view text);
std::string formatValueOptions(const ValueOptions &o);

} // namespace kx::post
