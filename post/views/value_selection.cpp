/*
 * Turns points of a model into numbered picks and keeps those picks in the model file as a byte
 * stream. pickCandidates lists the pickable points of one kind, and PickSet holds that list with a
 * flag per candidate and the picks in the order they were made. The index into the candidate list
 * is the link between the parts: the flags, the box search, the member rows and the node numbers
 * of displacement picks rely on it, so a point that cannot be computed keeps an empty slot. For a
 * save, PickSet::saved feeds writeSelection through saveSelectionInto; on the way back
 * findSavedSelection checks the stream and PickSet::restore matches positions, not indices,
 * because the mesh may have changed. PickSet::reset must come before picking or restoring, with
 * the kind of the selection to be restored.
 */
#include "post/views/value_selection.h"

#include "library/errors/file_reason.h"
#include "library/files/lock_holder_text.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/file/model_file.h"
#include "model/file/storage_access.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/model_lock.h"
#include "post/core/model_reader.h"
#include "post/views/setting_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::post {
namespace {

// A point record is an i16 label and two f32 coordinates, 2 + 4 + 4 bytes. It must change together
// with writePoints and readPoints, since the count checks in readSelection divide by it.
constexpr std::size_t kPointBytes = 10;

bool validKind(std::int32_t k)
{
    return k == kPickDisplacement || k == kPickWire || k == kPickBeam || k == kPickGauss;
}

// The sign of the type is dropped, so an element with a negative type counts like its positive
// twin.
bool isSolid(const Element &e)
{
    const int t = std::abs(int(e.type));
    return t == Quad8 || t == Tri6;
}

void writePoints(ByteWriter &w, const std::vector<SavedPoint> &points)
{
    for (const SavedPoint &p : points) {
        w.i16(p.label);
        w.f32(p.x);
        w.f32(p.y);
    }
}

// Expects the caller to have checked n against the bytes left. On a false return, out may already
// hold the points before the bad one, so the caller must discard it.
bool readPoints(ByteReader &r, std::size_t n, std::vector<SavedPoint> &out)
{
    for (std::size_t i = 0; i < n; ++i) {
        SavedPoint p;
        p.label = r.i16();
        p.x = r.f32();
        p.y = r.f32();
        // A NaN or infinite position could never match a candidate in restore, so it marks the
        // whole stream as damaged.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        out.push_back(p);
    }
    return true;
}

// Tests x and y separately, so the region is a square and not a circle; a difference equal to the
// tolerance is already outside.
bool near(WorldPoint a, double x, double y, double tolerance)
{
    return std::fabs(a.x - x) < tolerance && std::fabs(a.y - y) < tolerance;
}

} // namespace

// Both questions come before the file is loaded, so a refusal returns with no write step begun.
// They are independent: a save through a changed link into a locked model asks twice, and both
// need a yes. An empty shown path skips the link question.
SelectionSave saveSelectionInto(const std::string &path, const std::string &shown,
                                const SavedSelection &s, const SaveQuestion &ask)
{
    // The write follows links: one put at the path since the model was read leads it into a
    // file the user does not see here, and the question names that file.
    if (const std::string written = platform::resolveLinks(path);
        !shown.empty() && written != shown &&
        !ask(kx::text(libstr::ModelFileChanged) + "\n" + pathAndFileWritten(path) + "\n\n" +
             kx::text(poststr::SaveSelectionQuestion)))
        return SelectionSave::Declined;
    if (const auto holder = platform::lockHolder(path);
        holder && !ask(withArgs(kx::text(poststr::ModelOpenElsewhere), {lockHolderText(*holder)})))
        return SelectionSave::Declined;
    // The existing storage is loaded first and only the selection stream is put into it, which is
    // how the other streams survive the commit.
    auto root = model::file::loadForUpdate(path, false);
    model::file::writeStreamCreate(*root, kSelectionStream, writeSelection(s), path);
    model::file::commitToFile(*root, path);
    return SelectionSave::Saved;
}

// Does not check the counts: with fewer than 2 or more than kMaxPicks points it still writes a
// stream, which readSelection then refuses. Three points of a kind other than displacement give 12
// + 3 * 10 = 42 bytes.
kx::Bytes writeSelection(const SavedSelection &s)
{
    ByteWriter w;
    w.i32(s.kind);
    w.i32(std::int32_t(s.points.size()));
    w.i32(0);
    writePoints(w, s.points);
    // The second block exists for this kind only, and readSelection expects it even when its count
    // is 0. Coincident records under another kind are not written.
    if (s.kind == kPickDisplacement) {
        w.i32(std::int32_t(s.coincident.size()));
        writePoints(w, s.coincident);
    }
    return w.take();
}

std::optional<SavedSelection> readSelection(std::span<const std::uint8_t> bytes)
{
    try {
        ByteReader r(bytes.data(), bytes.size(), kSelectionStream);
        SavedSelection s;
        s.kind = r.i32();
        const std::int32_t n = r.i32();
        r.i32(); // reserved
        // The lower bound is tested before the cast, as a negative n would become a huge size_t.
        // Dividing the remaining bytes avoids a product and refuses a false count before any point
        // is read: with 44 bytes left at most 4 points fit, so a count of 9 fails here.
        if (!validKind(s.kind) || n < 2 || n > kMaxPicks ||
            std::size_t(n) > r.remaining() / kPointBytes)
            return std::nullopt;
        if (!readPoints(r, std::size_t(n), s.points))
            return std::nullopt;
        if (s.kind == kPickDisplacement) {
            const std::int32_t m = r.i32();
            if (m < 0 || m > kMaxCoincident || std::size_t(m) > r.remaining() / kPointBytes)
                return std::nullopt;
            if (!readPoints(r, std::size_t(m), s.coincident))
                return std::nullopt;
        }
        // Leftover bytes mean that the counts and the length disagree, so the points read so far
        // are not relied on either.
        if (r.remaining() != 0)
            return std::nullopt;
        return s;
    } catch (const FormatError &) {
        // Thrown when the stream ends inside a field, for example in a header of 8 bytes; the
        // caller sees it as any other damage.
        return std::nullopt;
    }
}

FoundSelection findSavedSelection(Storage &root)
{
    FoundSelection f;
    std::optional<kx::Bytes> bytes;
    try {
        bytes = model::file::readStream(root, kSelectionStream, kSelectionStream);
    } catch (const model::file::StorageFailure &) {
        // A stream that is there but cannot be read must not look like a missing one, which leaves
        // found at None below.
        f.found = SavedSelectionFound::Damaged;
        return f;
    }
    if (!bytes)
        return f;
    const std::optional<SavedSelection> s = readSelection(*bytes);
    f.found = s ? SavedSelectionFound::Read : SavedSelectionFound::Damaged;
    if (s)
        f.selection = *s;
    return f;
}

std::optional<std::vector<Element>> memberElements(const PostModel &m, int type,
                                                   const kx::Bytes *mesh)
{
    std::vector<Element> all;
    // A table at least as long as the element count already lists the members. A shorter one holds
    // the continuum elements only, and the members must come from the mesh data.
    if (int(m.elements.size()) >= m.elementCount) {
        all = m.elements;
    } else {
        if (!mesh)
            return std::nullopt;
        // The whole element table of the shown step, read as the model's was.
        PostModel scratch;
        // The scratch model gets just the step and node count of the shown model before the read,
        // so m itself stays unchanged whether the read succeeds or throws.
        scratch.shownStep = m.shownStep;
        scratch.nodeCount = m.nodeCount;
        try {
            readElementTable(scratch, *mesh, m.elementCount);
        } catch (const FormatError &) {
            return std::nullopt;
        }
        all = std::move(scratch.elements);
    }
    std::vector<Element> out;
    for (const Element &e : all)
        if (std::abs(int(e.type)) == type)
            out.push_back(e);
    return out;
}

std::vector<std::optional<WorldPoint>> pickCandidates(const PostModel &m, int kind,
                                                      const std::vector<std::uint8_t> &elementFlags,
                                                      const std::vector<Element> &members)
{
    std::vector<std::optional<WorldPoint>> out;
    // Node numbers are 1-based and may carry a sign, which is dropped. Node 0 or one beyond the
    // coordinates gives no point, and the element's slot then stays empty.
    auto at = [&](int node) -> std::optional<WorldPoint> {
        const int n = std::abs(node);
        if (n < 1 || std::size_t(n) > m.x.size() || std::size_t(n) > m.y.size())
            return std::nullopt;
        return WorldPoint{m.x[std::size_t(n - 1)], m.y[std::size_t(n - 1)]};
    };
    // Gauss points of a 3-node line element: 1/2 + 1/(2 sqrt 3) of the way from the middle.
    constexpr double kOuter = 0.5773502, kMiddle = 0.4226498;
    if (kind == kPickWire) {
        for (const Element &e : members) {
            const auto p1 = at(e.nodes[0]), p2 = at(e.nodes[1]), p3 = at(e.nodes[2]);
            // Pushes exactly two entries per wire, empty ones included, so element i stays at 2 i
            // and 2 i + 1. The two weights add up to 1, which puts the point on the line from end
            // to middle node: ends at y 0 and 2 with the middle at 1 give 0.4226498 and 1.5773502.
            for (const auto &end : {p1, p3}) {
                if (end && p2)
                    out.push_back(WorldPoint{kOuter * end->x + kMiddle * p2->x,
                                             kOuter * end->y + kMiddle * p2->y});
                else
                    out.push_back(std::nullopt);
            }
        }
    } else if (kind == kPickBeam) {
        for (const Element &e : members) {
            const auto p1 = at(e.nodes[0]), p2 = at(e.nodes[1]);
            if (p1 && p2)
                out.push_back(WorldPoint{(p1->x + p2->x) / 2, (p1->y + p2->y) / 2});
            else
                out.push_back(std::nullopt);
        }
    } else if (kind == kPickDisplacement) {
        for (int n = 0;
             n < m.nodeCount && std::size_t(n) < m.x.size() && std::size_t(n) < m.y.size(); ++n)
            out.push_back(WorldPoint{m.x[std::size_t(n)], m.y[std::size_t(n)]});
    } else if (kind == kPickGauss) {
        // All slots start empty and only those of chosen solid elements are filled, so indices do
        // not shift with the flags or with elements that use fewer slots. The max keeps a negative
        // count from becoming a huge size.
        out.resize(std::size_t(kGaussSlots) * std::size_t(std::max(0, m.continuumCount)));
        for (int e = 0; e < m.continuumCount && e < int(m.elements.size()); ++e) {
            const Element &el = m.element(e);
            // An element beyond the end of the flags counts as chosen, so an empty flag list
            // selects every solid element.
            const bool chosen =
                std::size_t(e) >= elementFlags.size() || elementFlags[std::size_t(e)] != 0;
            if (!isSolid(el) || !chosen)
                continue;
            for (int k = 0; k < gaussPointsOfType(std::abs(int(el.type))); ++k) {
                const std::size_t g = std::size_t(kGaussSlots * e + k);
                if (g < m.gauss.size())
                    out[g] = WorldPoint{m.gauss[g][0], m.gauss[g][1]};
            }
        }
    }
    return out;
}

double PickTolerance(const PostModel &m)
{
    double smallest = std::numeric_limits<double>::infinity();
    // A missing node gives 0, which the loop below discards just like a collapsed side.
    auto distance = [&](int e, int a, int b) {
        const int na = m.node(e, a), nb = m.node(e, b);
        if (na < 1 || nb < 1 || std::size_t(na) > m.x.size() || std::size_t(nb) > m.x.size())
            return 0.0;
        return std::hypot(double(m.x[std::size_t(na - 1)]) - m.x[std::size_t(nb - 1)],
                          double(m.y[std::size_t(na - 1)]) - m.y[std::size_t(nb - 1)]);
    };
    for (int e = 0; e < int(m.elements.size()); ++e) {
        if (std::abs(int(m.element(e).type)) != Quad8)
            continue;
        // The mid-sides that meet at corner 0 and those that meet at corner 2.
        for (const double d : {distance(e, 4, 7), distance(e, 5, 6)})
            if (d > 0)
                smallest = std::min(smallest, d);
    }
    // In a unit square the mid-sides next to a corner lie sqrt(0.5) = 0.7071 apart, which gives a
    // tolerance of 0.1414. Without a usable quadrilateral the distance is still infinite, and the
    // fixed length takes its place.
    return 0.2 * (std::isfinite(smallest) ? smallest : 1e-4);
}

// There is no distance limit, so a far click still hits something as long as one candidate has a
// point. From (1.1, 0.9) the node at (1, 1) is 0.1 + 0.1 = 0.2 away.
int HitNearestCandidate(const std::vector<std::optional<WorldPoint>> &candidates, WorldPoint at)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i])
            continue;
        const double d = std::fabs(candidates[i]->x - at.x) + std::fabs(candidates[i]->y - at.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

std::optional<WorldPoint> firstGaussPointOfNode(const PostModel &m, int node)
{
    for (int e = 0; e < m.continuumCount && e < int(m.elements.size()); ++e) {
        const Element &el = m.element(e);
        if (!isSolid(el))
            continue;
        const int rows = std::abs(int(el.type)) == Quad8 ? 8 : 6;
        for (int r = 0; r < rows; ++r)
            if (el.nodes[std::size_t(r)] == node) {
                const std::size_t g = std::size_t(kGaussSlots * e);
                // The search ends at the first element holding the node, even when that element
                // has no Gauss data; later elements are not tried. Saving and restoring must both
                // use this same rule for their points to be comparable.
                if (g >= m.gauss.size())
                    return std::nullopt;
                return WorldPoint{m.gauss[g][0], m.gauss[g][1]};
            }
    }
    return std::nullopt;
}

void PickSet::reset(const PostModel &m, int kind, const std::vector<std::uint8_t> &elementFlags,
                    const std::vector<Element> &members)
{
    m_kind = kind;
    m_candidates = pickCandidates(m, kind, elementFlags, members);
    // Must follow the new candidate list, because clear sizes the flags from it.
    clear();
}

void PickSet::clear()
{
    m_picks.clear();
    m_picked.assign(m_candidates.size(), 0);
    m_nextLabel = 1;
}

bool PickSet::isPicked(int candidate) const
{
    return candidate >= 0 && std::size_t(candidate) < m_picked.size() &&
           m_picked[std::size_t(candidate)];
}

bool PickSet::pickOne(int candidate, bool add)
{
    // Checked before the clear, so a click that hits no candidate leaves the existing picks alone.
    if (candidate < 0 || std::size_t(candidate) >= m_candidates.size() ||
        !m_candidates[std::size_t(candidate)])
        return false;
    if (!add)
        clear();
    if (isPicked(candidate) || int(m_picks.size()) >= kMaxPicks)
        return false;
    const WorldPoint p = *m_candidates[std::size_t(candidate)];
    m_picked[std::size_t(candidate)] = 1;
    // The position is narrowed to float as in the stream, and coincident nodes are later found by
    // exact comparison of these values.
    m_picks.push_back({candidate, m_nextLabel, float(p.x), float(p.y)});
    // At 32767 the label stays where it is instead of overflowing, so further points would share
    // it.
    if (m_nextLabel < std::numeric_limits<std::int16_t>::max())
        ++m_nextLabel;
    return true;
}

int PickSet::pickInBox(const view::WorldBox &box, bool add)
{
    return pickInBox(box, add, m_candidates);
}

int PickSet::pickInBox(const view::WorldBox &box, bool add,
                       const std::vector<std::optional<WorldPoint>> &shown)
{
    // Clears once before the loop, even if the box then turns out empty. Inside the loop pickOne
    // is called with add set, as otherwise each hit would remove the one before it.
    if (!add)
        clear();
    int added = 0;
    for (std::size_t i = 0; i < m_candidates.size() && i < shown.size(); ++i) {
        // The box is tested against the shown position, but pickOne stores the position from
        // m_candidates, so displaced nodes are still saved at their model coordinates.
        const auto &c = shown[i];
        if (c && c->x >= box.xMin && c->x <= box.xMax && c->y >= box.yMin && c->y <= box.yMax &&
            pickOne(int(i), true))
            ++added;
    }
    return added;
}

std::int16_t PickSet::highestLabel() const
{
    std::int16_t out = 0;
    for (const Pick &p : m_picks)
        out = std::max(out, p.label);
    return out;
}

SavedSelection PickSet::saved(const PostModel &m) const
{
    SavedSelection s;
    s.kind = m_kind;
    for (std::size_t i = 0; i < m_picks.size(); ++i) {
        const Pick &p = m_picks[i];
        s.points.push_back({p.label, p.x, p.y});
        if (m_kind != kPickDisplacement)
            continue;
        // Only earlier picks are compared, so the first node at a position gets no record and each
        // later one gets its own. The position alone could not tell them apart after a reload; the
        // Gauss point of an adjoining element can.
        const bool coincident =
            std::any_of(m_picks.begin(), m_picks.begin() + long(i),
                        [&](const Pick &q) { return q.x == p.x && q.y == p.y; });
        if (coincident && int(s.coincident.size()) < kMaxCoincident)
            if (const auto g = firstGaussPointOfNode(m, p.candidate + 1))
                s.coincident.push_back({p.label, float(g->x), float(g->y)});
    }
    return s;
}

// Replaces the current picks. Each pick takes the position of the candidate as it is now, not the
// saved one, and a candidate once taken is skipped, so two saved points at one place go to two
// different nodes.
int PickSet::restore(const PostModel &m, const SavedSelection &s, double tolerance)
{
    clear();
    std::int16_t highest = 0;
    for (const SavedPoint &sp : s.points) {
        for (std::size_t i = 0; i < m_candidates.size(); ++i) {
            const auto &c = m_candidates[i];
            if (!c || m_picked[i] || !near(*c, sp.x, sp.y, tolerance))
                continue;
            m_picked[i] = 1;
            m_picks.push_back({int(i), sp.label, float(c->x), float(c->y)});
            highest = std::max(highest, sp.label);
            break;
        }
    }
    // Coincident nodes: each label goes to the node whose element holds the saved Gauss point.
    if (m_kind == kPickDisplacement)
        for (std::size_t a = 0; a < m_picks.size(); ++a)
            for (std::size_t b = a + 1; b < m_picks.size(); ++b) {
                Pick &pa = m_picks[a], &pb = m_picks[b];
                if (pa.x != pb.x || pa.y != pb.y)
                    continue;
                for (const SavedPoint &cr : s.coincident) {
                    if (cr.label != pb.label)
                        continue;
                    const auto g = firstGaussPointOfNode(m, pb.candidate + 1);
                    // Say label 1 was on the right node and label 2 on the left, with the left one
                    // first in the list. The loop above gives label 1 to the left node and label 2
                    // to the right, whose Gauss point does not match the record of label 2, so the
                    // two candidates change places. Labels and positions stay, as the positions
                    // are equal, and both candidates are already flagged as picked.
                    if (!g || !near(*g, cr.x, cr.y, tolerance))
                        std::swap(pa.candidate, pb.candidate);
                    break;
                }
            }
    // Without a match highest is 0 and numbering starts at 1 again.
    m_nextLabel =
        std::int16_t(highest < std::numeric_limits<std::int16_t>::max() ? highest + 1 : highest);
    return int(m_picks.size());
}

bool kindHasList(int kind, ResultMode mode)
{
    return mode == ResultMode::Stress || (kind != kPickWire && kind != kPickBeam);
}

std::optional<std::vector<ResultRecord>> memberRows(const PickSet &picks,
                                                    const std::vector<SegmentMembers> &members)
{
    std::vector<MemberValue> records;
    // Joined across the segments, the records line up with the candidate indices: one per beam,
    // two per wire.
    for (const SegmentMembers &sm : members)
        records.insert(records.end(), sm.values.begin(), sm.values.end());
    std::vector<ResultRecord> rows;
    for (const Pick &p : picks.picks()) {
        // A short record list gives up the whole table, since a partial one could pair picks with
        // wrong values.
        if (p.candidate < 0 || std::size_t(p.candidate) >= records.size())
            return std::nullopt;
        const MemberValue &v = records[std::size_t(p.candidate)];
        ResultRecord r;
        r.label = p.label;
        // A wire row fills three values and a beam row five; the rest of the array becomes 0.
        if (picks.kind() == kPickWire)
            r.values = {v.x, v.y, v.v[0]};
        else
            r.values = {p.x, p.y, v.v[0], v.v[1], v.v[2]};
        rows.push_back(r);
    }
    return rows;
}

ValueOptions parseValueOptions(std::string_view text)
{
    ValueOptions o{};
    for (std::size_t k = 0; k < o.size(); ++k) {
        const std::size_t i = 2 * k;
        // Looks at fixed places only, so the separators are not checked and missing characters
        // read as 0. Any digit from 1 to 9 becomes 1: "2,0,0,0,9" gives 1, 0, 0, 0, 1.
        o[k] = i < text.size() && text[i] >= '1' && text[i] <= '9' ? 1 : 0;
    }
    return o;
}

// The values must be single digits, because parseValueOptions finds them by their place in the
// text.
std::string formatValueOptions(const ValueOptions &o)
{
    return joinIntList(std::vector<int>(o.begin(), o.end()));
}

} // namespace kx::post
