#include "model/model_store.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/check.h"

namespace kx::model {

namespace {

// The geometry the generated mesh was made on: every segment a region uses or a member is meshed
// from, with its end points and its curve, in table order. Renumbering by the removal of free
// geometry keeps it; a move, cut or removal of meshed geometry changes it.
std::vector<float> meshedShape(const ModelData &m)
{
    std::vector<float> shape;
    for (int i = 0; i < m.segmentCount; ++i) {
        const segment &g = m.SegmentTable[i];
        if (g.regionUse == 0 && (g.flags & segflag::MemberMask) == 0)
            continue;
        auto point = [&](int k) {
            const bool valid = k >= 1 && k <= m.keyPointCount;
            shape.push_back(valid ? m.KeyPointTable[k - 1].x : 0.0f);
            shape.push_back(valid ? m.KeyPointTable[k - 1].y : 0.0f);
        };
        shape.push_back(float(g.type));
        point(g.startKeyPoint);
        point(g.endKeyPoint);
        shape.push_back(float(g.curve.kind));
        if (g.curve.kind == CurveRef::Circle && g.curve.index >= 0 &&
            g.curve.index < m.circleCount) {
            const CCircle &c = m.CircleTable[g.curve.index];
            shape.insert(shape.end(), {c.cx, c.cy, float(c.wrap)});
        } else if (g.curve.kind == CurveRef::Ellipse && g.curve.index >= 0 &&
                   g.curve.index < m.ellipseCount) {
            const CEllipse &e = m.EllipseTable[g.curve.index];
            shape.insert(shape.end(), {e.cx, e.cy, e.axisX, e.axisY, e.ratio, float(e.wrap)});
        }
    }
    return shape;
}

} // namespace

ModelStore::ModelStore(StoreLimits limits) : m_data(limits) {}

ModelData &ModelStore::fileAccess()
{
    KX_CHECK(m_openScope == nullptr) << "a file command inside an edit";
    return m_data;
}

void ModelStore::addChangeListener(ChangeListener listener)
{
    m_listeners.push_back(std::move(listener));
}

void ModelStore::setSnapshotRequest(SnapshotRequest request)
{
    m_snapshotRequest = std::move(request);
}

void ModelStore::finishEdit(ChangeSet changes, bool meshMisfits)
{
    if (changes.empty())
        return;
    CPreDoc &doc = m_data.Doc;
    if (changes.contains(ChangeKind::PageLayout))
        doc.printModified = 1;
    if (!changes.pageLayoutOnly())
        doc.modified = 1;
    // A generated mesh no longer fits changed regions or divisions, nor geometry it was made on
    // that moved.
    if (changes.contains(ChangeKind::Regions) || changes.contains(ChangeKind::Divisions) ||
        meshMisfits)
        m_data.dropMesh();
    if (!changes.pageLayoutOnly() && m_snapshotRequest)
        m_snapshotRequest();
    for (const ChangeListener &listener : m_listeners)
        listener(changes);
}

EditScope::EditScope(ModelStore &store) : m_store(store), m_outer(store.m_openScope)
{
    if (m_outer)
        return;
    m_store.m_openScope = this;
    if (m_store.m_data.elementCount > 0)
        m_meshedShape = meshedShape(m_store.m_data);
}

EditScope::EditScope(ModelStore &store, RefusableEdit) : EditScope(store)
{
    if (m_outer)
        KX_CHECK(m_outer->m_before) << "a refusable edit inside one that cannot be taken back";
    else
        m_before = std::make_unique<ModelData>(m_store.m_data);
}

EditScope::~EditScope()
{
    finish();
}

ChangeSet EditScope::changes()
{
    m_changes.add(m_store.m_data.takePendingChanges());
    return m_changes;
}

void EditScope::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    const ChangeSet c = changes();
    if (m_outer) {
        KX_CHECK(!m_outer->m_finished) << "an inner edit outlived the command that opened it";
        m_outer->m_changes.add(c);
        return;
    }
    m_store.m_openScope = nullptr;
    const bool misfits = m_meshedShape && c.contains(ChangeKind::Geometry) &&
                         *m_meshedShape != meshedShape(m_store.m_data);
    m_store.finishEdit(c, misfits);
}

void EditScope::rollback()
{
    KX_CHECK(!m_finished) << "a rollback of an edit that has ended";
    EditScope *owner = m_outer ? m_outer : this;
    KX_CHECK(owner->m_before) << "a rollback of an edit opened without kRefusable";
    m_finished = true;
    m_changes = {};
    if (m_outer) {
        // The outermost edit goes on from the model as it was; it may be refused again.
        m_store.m_data = *owner->m_before;
        owner->m_changes = {};
    } else {
        m_store.m_data = std::move(*m_before);
        m_before.reset();
        m_store.m_openScope = nullptr;
    }
    m_store.m_data.takePendingChanges();
}

} // namespace kx::model
