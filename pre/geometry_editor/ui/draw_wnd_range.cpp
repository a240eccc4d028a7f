// The drawing window's range commands: delete, cut, copy to the clipboard, gather, and the click
// tool of move, copy, rotation, paste and mirror copy.

#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/host/host.h"
#include "library/strings/message_box.h"
#include "library/strings/string_table.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/geometry_editor/auto_intersections.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/range_checks.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/geometry_editor/tools/arc_tool.h"
#include "pre/geometry_editor/tools/crossing_box_tool.h"
#include "pre/geometry_editor/tools/crossing_curve_tool.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"
#include "pre/geometry_editor/tools/typed_arc_tool.h"
#include "pre/geometry_editor/tools/value_display_tool.h"
#include "pre/geometry_editor/ui/mirror_axis_dlg.h"
#include "pre/resources/pre_string_ids.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace kx::pre::ui {

namespace {

constexpr int kAppTitleString = prestr::AppTitle;
constexpr int kReady = prestr::Ready;
constexpr int kValuesCaption = 18; // "値表示"

QString clipMimeType()
{
    return QString::fromLatin1(draw::kGeometryClipMimeType.data(),
                               qsizetype(draw::kGeometryClipMimeType.size()));
}

void refuse(const Outcome &o)
{
    if (o.messageId > 0)
        draw::beepMessageId(o.messageId);
    else
        host().beep(0);
}

} // namespace

void CDrawWnd::watchClipboard()
{
    QClipboard *c = QGuiApplication::clipboard();
    // Only on X11 are another owner's formats a question to that program; other platforms
    // announce them with the change.
    const bool askOwner = QGuiApplication::platformName() == QLatin1String("xcb");
    const auto note = [this, c, askOwner] {
        if (askOwner && !c->ownsClipboard()) {
            m_paste.formatsNotAsked();
            return;
        }
        const QMimeData *m = c->mimeData();
        m_paste.formatsKnown(m && m->hasFormat(clipMimeType()));
    };
    note();
    connect(c, &QClipboard::changed, this, [this, note](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard)
            return;
        note();
        frame()->updateCommands();
    });
}

void CDrawWnd::putOnClipboard(const std::vector<std::byte> &block)
{
    auto *mime = new QMimeData;
    mime->setData(clipMimeType(), QByteArray(reinterpret_cast<const char *>(block.data()),
                                             qsizetype(block.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool CDrawWnd::runRangeCommand(int id)
{
    Selection &sel = frame()->editor().selection;
    const bool rangeSet = !sel.empty();
    auto backToRange = [&] {
        m_rangeTool.reset();
        m_controller->selectCommand(draw::cmd::RangeSelect);
        updateCapture();
        frame()->SetPrompt(kReady);
        canvas()->update();
    };
    // One command's change of the model; a refusal puts it back as it was.
    auto edit = [&](auto &&change) {
        EditScope scope(store());
        ModelData before = scope.data();
        const Outcome o = change(scope.data());
        if (!o.ok())
            scope.data() = std::move(before);
        scope.finish();
        return o;
    };
    switch (id) {
    case draw::cmd::DeleteRange:
    case draw::cmd::DeleteKey: {
        if (!rangeSet)
            return true;
        const Outcome o = edit([&](ModelData &d) { return draw::deleteRange(d, sel); });
        if (!o.ok())
            refuse(o);
        backToRange();
        return true;
    }
    case draw::cmd::Cut: {
        if (!rangeSet)
            return true;
        draw::ClipGeometry clip;
        bool kept = false;
        const Outcome o = edit([&](ModelData &d) { return draw::cutRange(d, sel, clip, kept); });
        if (!o.ok()) {
            refuse(o);
        } else {
            putOnClipboard(draw::encodeClip(clip));
            sel.clear();
            if (kept)
                draw::beepMessageId(draw::range_msg::RegionUndeletable);
        }
        backToRange();
        return true;
    }
    case draw::cmd::CopyToClipboard:
        if (rangeSet)
            putOnClipboard(draw::encodeClip(draw::copySelection(store().data(), sel)));
        backToRange();
        return true;
    case draw::cmd::CollapseRange: {
        if (!rangeSet)
            return true;
        // The centre of the range's rectangle on the screen.
        const ViewTransform &v = view().transform();
        const SelectionBox box = SelectionExtent(store().data(), sel, v);
        const FPoint centre = deviceToWorld(v, DevicePoint{(box.rect.left + box.rect.right) / 2,
                                                           (box.rect.top + box.rect.bottom) / 2});
        const Outcome o =
            edit([&](ModelData &d) { return draw::gatherRange(d, sel, centre.x, centre.y); });
        if (!o.ok())
            refuse(o);
        backToRange();
        return true;
    }
    case draw::cmd::AutoIntersections: {
        if (!rangeSet || m_controller->command() != draw::cmd::RangeSelect)
            return true;
        const double tol = PickTolerance(view().transform(), editor().pickSize);
        if (const int refusal = draw::autoIntersectionsRefusal(store().data(), sel, tol)) {
            const unsigned icon = refusal == draw::range_msg::IntersectionsInRegion
                                      ? mb::IconAsterisk
                                      : mb::IconExclamation;
            MessageBoxById(refusal, kAppTitleString, mb::Ok | icon, true);
            return true;
        }
        Outcome o;
        {
            EditScope scope(store());
            o = draw::generateIntersections(scope.data(), sel, tol).outcome;
        }
        // What was cut before a refusal stays: the tables are consistent after every cut.
        if (!o.ok())
            refuse(o);
        canvas()->update();
        return true;
    }
    case draw::cmd::MoveRange:
    case draw::cmd::CopyRange:
    case draw::cmd::RotateRange:
    case draw::cmd::MirrorCopy: {
        if (!rangeSet)
            return true;
        if (id != draw::cmd::CopyRange && id != draw::cmd::MirrorCopy &&
            !draw::CanTransformRange(store().data(), sel)) {
            draw::beepMessageId(draw::range_msg::ArcAttached);
            return true;
        }
        m_controller->selectCommand(id);
        m_rangeTool = std::make_unique<draw::RangeTransformTool>(
            id, sel, store().data(), m_controller->settings().rangeReferenceMode);
        break;
    }
    case draw::cmd::ShowValues:
        // Chosen again while current, it keeps what it shows.
        if (m_rangeTool && m_rangeTool->command() == id)
            return true;
        m_controller->selectCommand(id);
        m_rangeTool =
            std::make_unique<draw::ValueDisplayTool>(m_controller->settings().valueDisplayMode);
        break;
    case draw::cmd::CrossingBox:
    case draw::cmd::CrossingArc:
    case draw::cmd::CrossingCircle: {
        // Without a range the user is led to select one first.
        if (!rangeSet || sel.segments.empty()) {
            backToRange();
            frame()->SetPrompt(draw::cmd::RangeSelect);
            return true;
        }
        if (const Outcome o = SelectionUnlocked(store().data(), sel); !o.ok()) {
            refuse(o);
            return true;
        }
        m_controller->selectCommand(id);
        const int arcMode = m_controller->settings().arcInputMode;
        if (id == draw::cmd::CrossingBox)
            m_rangeTool = std::make_unique<draw::CrossingBoxTool>(sel);
        else if (id == draw::cmd::CrossingArc &&
                 (arcMode == draw::mode::ArcTwoAngles || arcMode == draw::mode::ArcGuideLine))
            m_rangeTool = std::make_unique<draw::TypedArcTool>(
                arcMode, m_controller->askArc(), m_controller->askLengthAngle(), &sel);
        else if (id == draw::cmd::CrossingArc && arcMode == draw::mode::ArcCentreEnds)
            m_rangeTool = std::make_unique<draw::ArcTool>(arcMode, &sel);
        else
            m_rangeTool = std::make_unique<draw::CrossingCurveTool>(id, sel);
        break;
    }
    case draw::cmd::Paste: {
        // The user pastes: now the owner is asked for its formats.
        const QMimeData *m = QGuiApplication::clipboard()->mimeData();
        m_paste.asked(m && m->hasFormat(clipMimeType()));
        if (!m_paste.offered())
            return true;
        const QByteArray bytes = m->data(clipMimeType());
        draw::ClipGeometry clip;
        if (!draw::decodeClip(std::as_bytes(std::span(bytes.constData(), bytes.size())), clip)
                 .ok()) {
            MessageBoxById(draw::kClipDamaged, kAppTitleString, mb::Ok | mb::IconExclamation, true);
            return true;
        }
        m_controller->selectCommand(id);
        m_rangeTool = std::make_unique<draw::RangeTransformTool>(std::move(clip), sel);
        break;
    }
    default:
        // Any other command ends a range tool that is still waiting; range selection is current
        // again, so a settings dialog that re-selects the current command finds a command it
        // knows.
        if (m_rangeTool && id != draw::cmd::NumericInput && id != draw::cmd::TogglePalette &&
            id != draw::cmd::ToggleGrid) {
            m_rangeTool.reset();
            m_controller->selectCommand(draw::cmd::RangeSelect);
            updateCapture();
        }
        return false;
    }
    // A range tool starts: its cursor, capture and prompt.
    const DevicePoint cursor = worldToDevice(
        view().transform(), draw::rangeReference(store().data(), frame()->editor().selection));
    if (m_rangeTool->step() > 0 && id != draw::cmd::Paste)
        QCursor::setPos(canvas()->mapToGlobal(QPoint(cursor.x, cursor.y)));
    m_rangeTool->move(clientPoint(canvas()->mapFromGlobal(QCursor::pos())), false);
    updateCapture();
    frame()->SetPrompt(m_rangeTool->prompt());
    canvas()->update();
    return true;
}

bool CDrawWnd::rangeToolPress(QMouseEvent *e)
{
    if (!m_rangeTool || e->button() != Qt::LeftButton)
        return false;
    const ViewTransform &v = view().transform();
    const DevicePoint d = clientPoint(e->position().toPoint());
    rangeToolPoint({deviceToWorld(v, d), d, true, bool(e->modifiers() & Qt::ShiftModifier)});
    return true;
}

bool CDrawWnd::rangeToolTyped(double x, double y)
{
    if (!m_rangeTool)
        return false;
    if (!isStorableFloat(x) || !isStorableFloat(y)) {
        host().beep(0);
        return true;
    }
    const FPoint world{static_cast<float>(x), static_cast<float>(y)};
    rangeToolPoint({world, worldToDevice(view().transform(), world), false, false});
    return true;
}

void CDrawWnd::rangeToolPoint(const draw::PointInput &in)
{
    const draw::DrawEnv env{view().transform(), editor().pickSize, editor().showKeyPoints, false,
                            m_rangeTool->command()};
    draw::ToolOutcome out;
    {
        // A refusal takes the whole command back, the range included.
        EditScope scope(store());
        ModelData before = scope.data();
        Selection &sel = frame()->editor().selection;
        const Selection selBefore = sel;
        out = m_rangeTool->acceptPoint(scope.data(), env, in);
        if (out.result == draw::ToolOutcome::Result::Refused) {
            scope.data() = std::move(before);
            sel = selBefore;
        }
    }
    if (out.result == draw::ToolOutcome::Result::Refused)
        refuse(Outcome::Refused(out.messageId));
    if (out.cursorTo)
        QCursor::setPos(canvas()->mapToGlobal(QPoint(out.cursorTo->x, out.cursorTo->y)));
    if (auto *t = dynamic_cast<draw::RangeTransformTool *>(m_rangeTool.get());
        t && t->wantsMirrorAxis())
        askMirrorAxis();
    if (auto *t = dynamic_cast<draw::ValueDisplayTool *>(m_rangeTool.get())) {
        canvas()->update();
        if (const std::string text = t->takeBoxText(); !text.empty())
            host().messageBox(text, LoadStringFrom(kValuesCaption), mb::Ok | mb::IconAsterisk);
    }
    if (m_rangeTool && m_rangeTool->finished()) {
        SetScrollRanges();
        endRangeTool();
        return;
    }
    updateCapture();
    if (m_rangeTool)
        frame()->SetPrompt(m_rangeTool->prompt());
    canvas()->update();
}

void CDrawWnd::askMirrorAxis()
{
    auto *tool = dynamic_cast<draw::RangeTransformTool *>(m_rangeTool.get());
    if (!tool)
        return;
    // The mouse belongs to the questions while they are open.
    if (QWidget::mouseGrabber() == canvas())
        canvas()->releaseMouse();
    bool vertical = m_mirrorAxisVertical;
    if (m_typedMirrorVertical) {
        vertical = *std::exchange(m_typedMirrorVertical, std::nullopt);
    } else {
        CZConfirm dlg(this, vertical);
        if (dlg.exec() != QDialog::Accepted || m_rangeTool.get() != tool) {
            if (m_rangeTool.get() == tool)
                tool->back();
            return;
        }
        vertical = dlg.vertical();
    }
    m_mirrorAxisVertical = vertical;
    if (tool->setMirrorAxis(store().data(), vertical) == 0) {
        draw::beepMessageId(draw::range_msg::MirrorAxisInRange);
        return;
    }
    canvas()->update();
    if (host().messageBox(LoadStringFrom(draw::range_msg::MirrorAxisQuestion),
                          LoadStringFrom(draw::range_msg::MirrorAxisCaption),
                          mb::YesNo | mb::IconQuestion) != id::Yes) {
        tool->back();
        return;
    }
    const draw::DrawEnv env{view().transform(), editor().pickSize, editor().showKeyPoints, false,
                            draw::cmd::MirrorCopy};
    Outcome o;
    {
        EditScope scope(store());
        o = tool->commitMirror(scope.data(), env);
    }
    if (!o.ok())
        refuse(o);
}

bool CDrawWnd::rangeToolMove(QMouseEvent *e)
{
    if (!m_rangeTool)
        return false;
    // The world view of the move: an arc's sense follows the mouse round its centre.
    const draw::DrawEnv env{view().transform(), editor().pickSize, editor().showKeyPoints, false,
                            m_rangeTool->command()};
    m_rangeTool->moveTo(env, clientPoint(e->position().toPoint()),
                        e->modifiers() & Qt::ShiftModifier);
    canvas()->update();
    return true;
}

void CDrawWnd::endRangeTool()
{
    m_rangeTool.reset();
    m_controller->selectCommand(draw::cmd::RangeSelect);
    updateCapture();
    frame()->SetPrompt(kReady);
    canvas()->update();
    frame()->updateCommands();
}

draw::Preview CDrawWnd::rangeToolPreview() const
{
    const draw::DrawEnv env{const_cast<CDrawWnd *>(this)->view().transform(), editor().pickSize,
                            editor().showKeyPoints, false, m_rangeTool->command()};
    return m_rangeTool->preview(const_cast<CDrawWnd *>(this)->store().data(), env);
}

void CDrawWnd::paintRangeReadouts(QPainter &p) const
{
    if (!m_rangeTool)
        return;
    const draw::DrawEnv env{const_cast<CDrawWnd *>(this)->view().transform(), editor().pickSize,
                            editor().showKeyPoints, false, m_rangeTool->command()};
    const ModelData &d = const_cast<CDrawWnd *>(this)->store().data();
    p.save();
    const QFontMetrics fm = p.fontMetrics();
    for (const draw::Readout &r : m_rangeTool->readouts(d, env)) {
        const QString text = QString::fromStdString(r.text);
        QRect box = fm.boundingRect(text).adjusted(-2, -1, 2, 1);
        box.moveTopLeft(QPoint(r.at.x, r.at.y));
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, text);
    }
    p.restore();
}

} // namespace kx::pre::ui
