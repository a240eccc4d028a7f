/*
 * Lets the user pick regions, computes samples along the band they form and draws its axis with up
 * to two curves beside it. The band starts in Picking; decide() moves it to Computed, or to
 * Stopped when the samples are too few, and reset() returns it to Picking. refresh() computes the
 * same picks again on a changed model. The window's part at the end passes mouse events to pick()
 * and decide(), and supplies the callback with which draw() puts the curves on the painter.
 */
#include "post/views/ui/lcurve_band.h"

#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"
#include "library/view/polygon_contains.h"
#include "platform/files/file_calls.h"
#include "post/core/view_control.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/post_lcurve.h"
#include "post/views/ui/result_painter.h"
#include "post/views/window_command_ids.h"

#include <QMenu>
#include <QMouseEvent>

#include <span>
#include <string>
#include <vector>

namespace kx::post::ui {

namespace {

constexpr int kRegionEntry = 14, kBoundaryEntry = 1, kHighlightEntry = 35, kOutlineEntry = 33,
              kAxisEntry = 28;
// The curve colours of the axial force and the moment.
constexpr int kCurveEntries[2] = {35, 34};
// A band needs at least this many samples to be drawn as a curve.
constexpr std::size_t kFewestSamples = 6;

void showBox(poststr::Id id)
{
    host().messageBox(id, poststr::AppTitle, mb::Ok | mb::IconExclamation);
}

// The samples into the program's temporary file for them; a sample file that cannot be written
// leaves the band as it is shown.
void writeSamples(const std::string &file, const std::vector<BandSample> &samples)
{
    const std::string text = bandSampleText(samples);
    (void)platform::writeWholeFile(file, std::as_bytes(std::span(text)), 0600);
}

} // namespace

void LCurveBand::reset()
{
    m_state = Picking;
    m_count = 0;
    m_picked.clear();
    m_samples.clear();
    // Zero makes the next draw() of a computed band work out a scale from its samples.
    m_scaleValue = 0;
    m_curves.clear();
}

bool LCurveBand::picked(int region) const
{
    // The marks stay empty until the first pick, so a region beyond them simply counts as not
    // picked.
    return region >= 0 && region < int(m_picked.size()) && m_picked[std::size_t(region)] != 0;
}

// Marks at most one region per click: the first in index order that is not yet picked, has a first
// element, contains the point and has a band neighbour count of exactly 1. Returns its index, or
// -1 when none qualifies or picking is over. A second click on a picked region does not unmark it.
int LCurveBand::pick(const PostModel &m, WorldPoint at)
{
    if (m_state != Picking)
        return -1;
    m_picked.resize(m.regions.size(), 0);
    for (int r = 0; r < int(m.regions.size()); ++r) {
        if (picked(r) || m.regions[std::size_t(r)].firstElement <= 0 ||
            !view::polygonContains(BuildRegionPolygon(m, r), at) || CountBandNeighbours(m, r) != 1)
            continue;
        m_picked[std::size_t(r)] = 1;
        ++m_count;
        return r;
    }
    return -1;
}

// With nothing picked the band stays in Picking, so the user can go on. Too few samples instead
// clear the marks and stop it, and further clicks are ignored until reset().
bool LCurveBand::decide(const PostModel &m, const std::string &sampleFile)
{
    if (m_state != Picking)
        return false;
    // Collected in index order, not in the order of the clicks: picking 5 and then 2 gives 2, 5.
    // The double bound keeps the index valid if the model now has fewer regions than there are
    // marks.
    std::vector<int> regions;
    for (int r = 0; r < int(m_picked.size()) && r < int(m.regions.size()); ++r)
        if (m_picked[std::size_t(r)])
            regions.push_back(r);
    if (regions.empty()) {
        showBox(poststr::BandNothingPicked);
        return false;
    }
    BandResult band = ComputeBand(m, regions);
    if (band.status == BandResult::TooManyElements)
        showBox(poststr::BandTooManyElements);
    else if (band.status == BandResult::NoSharedEdge)
        showBox(poststr::BandNoSharedEdge);
    else if (!sampleFile.empty())
        writeSamples(sampleFile, band.samples);
    // Five samples are refused, six are enough.
    if (band.samples.size() < kFewestSamples) {
        showBox(poststr::BandTooFewSamples);
        m_picked.clear();
        m_count = 0;
        m_samples.clear();
        m_state = Stopped;
        return false;
    }
    m_samples = std::move(band.samples);
    m_state = Computed;
    return true;
}

// Works without message boxes: a band that can no longer be computed goes back to Picking with its
// marks cleared. On success the scale value is left alone, so a scale in use carries over to the
// new samples.
void LCurveBand::refresh(const PostModel &m, const std::string &sampleFile)
{
    if (m_state != Computed)
        return;
    std::vector<int> regions;
    for (int r = 0; r < int(m_picked.size()) && r < int(m.regions.size()); ++r)
        if (m_picked[std::size_t(r)])
            regions.push_back(r);
    BandResult band = ComputeBand(m, regions);
    if (band.status != BandResult::Ok || band.samples.size() < kFewestSamples) {
        reset();
        return;
    }
    if (!sampleFile.empty())
        writeSamples(sampleFile, band.samples);
    m_samples = std::move(band.samples);
}

void LCurveBand::draw(ResultPainter &rp, const ViewTransform &v,
                      const std::array<int, kAxisOptions> &options,
                      const std::function<void(const AxisCurve &, int entry)> &drawCurve)
{
    // Rebuilt on each draw, so the stored curves match the ones last drawn; while no band is
    // computed there are none.
    m_curves.clear();
    const PostModel &m = rp.model();
    QPainter &p = rp.painter();
    // Picking and Stopped look alike: regions filled, the picked ones highlighted, and the
    // segments in use drawn on top so that the fills do not cover them.
    if (m_state != Computed) {
        rp.FillRegions(kRegionEntry);
        p.save();
        p.setPen(QPen(rp.colour(kOutlineEntry), 1));
        for (int r = 0; r < int(m.regions.size()); ++r)
            if (picked(r))
                rp.FillRegion(r, QBrush(rp.colour(kHighlightEntry)));
        p.restore();
        for (int s = 0; s < int(m.segments.size()); ++s)
            if (m.segments[std::size_t(s)].useCount != 0)
                rp.DrawSegment(s, kBoundaryEntry);
        return;
    }
    // Only 0 asks for a scale: a negative one draws the curves on the other side.
    if (m_scaleValue == 0)
        m_scaleValue = float(bandScaleValue(m_samples));
    // Stricter than the test above: segments with a use count of 2 or more are left out once the
    // band is shown.
    for (int s = 0; s < int(m.segments.size()); ++s)
        if (m.segments[std::size_t(s)].useCount == 1)
            rp.DrawSegment(s, kOutlineEntry);
    // The axis: each piece in the highlight, then in the beam colour over it.
    p.save();
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < m_samples.size(); ++i) {
        const QPoint a = rp.toScreen(m_samples[i].x, m_samples[i].y);
        const QPoint b = rp.toScreen(m_samples[i + 1].x, m_samples[i + 1].y);
        // The 1 pixel line over the 3 pixel one leaves a border of one pixel on either side.
        p.setPen(QPen(rp.colour(kOutlineEntry), 3));
        p.drawLine(a, b);
        p.setPen(QPen(rp.colour(kAxisEntry), 1));
        p.drawLine(a, b);
    }
    p.restore();
    // Dividing by the view scale offsets zooming: twice the scale gives half the distance in model
    // units. A negative scale value makes the offset negative and so turns the curves to the other
    // side.
    const double offset = double(kReferenceLength) / (v.scale * m_scaleValue);
    for (int c = 0; c < 2; ++c) {
        if (options[std::size_t(c)] == 0)
            continue;
        m_curves.emplace_back(c, OffsetBandGraph(m_samples, c, offset));
        // The reference to the stored curve is used at once, before the next emplace_back() can
        // move the elements.
        drawCurve(m_curves.back().second, kCurveEntries[c]);
    }
}

} // namespace kx::post::ui

// The band's part of the axis-line window.
namespace kx::post::ui {

void CPostLCurve::decideBand()
{
    if (m_kind != kMemberBand || m_band.state() != LCurveBand::Picking)
        return;
    m_band.decide(model(), document().bandSampleFile());
    // Redrawn whatever decide() answers, since a refusal may have cleared the marks.
    canvas()->update();
}

void CPostLCurve::drawBand(ResultPainter &rp, const PostViewTransform &v)
{
    QPainter &p = rp.painter();
    p.setBrush(document().colour(kHighlightEntry));
    p.setPen(document().colour(kOutlineEntry));
    // Capturing by reference is enough: draw() calls the function while it runs and does not keep
    // it.
    m_band.draw(rp, v, m_options,
                [&](const AxisCurve &c, int entry) { drawCurve(rp, v, c, entry); });
}

// Returns true when the event is used up here. Outside the picking of a member band, or without a
// loaded model, it declines and leaves the event to the caller.
bool CPostLCurve::bandMouse(QEvent *e)
{
    if (m_kind != kMemberBand || m_band.state() != LCurveBand::Picking || !document().isLoaded())
        return false;
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *me = static_cast<QMouseEvent *>(e);
    // Qt delivers a normal press before the double click, so the region under the cursor has
    // already been offered to pick() when the band is decided.
    if (me->button() == Qt::LeftButton && e->type() == QEvent::MouseButtonDblClick) {
        decideBand();
        return true;
    }
    if (me->button() == Qt::LeftButton) {
        const QPoint at = me->position().toPoint();
        if (m_band.pick(model(), screenToWorld(at.x(), at.y(), view())) >= 0)
            canvas()->update();
        // Used up even when no region was hit.
        return true;
    }
    if (me->button() == Qt::RightButton) {
        QMenu menu;
        addCommandItem(menu, cmd::Decide, kx::ui::text(poststr::DecideButton));
        addCommandItem(menu, cmd::Abort, kx::ui::text(libstr::AbortButton));
        menu.exec(me->globalPosition().toPoint());
        return true;
    }
    return false;
}

} // namespace kx::post::ui
