/*
 * Runs the commands that lay loads on a key point or segment and remove them, and paints the
 * result. The three load commands take their target from facts(), check that a new load fits, run
 * a dialog on values of its own and write to the model inside an EditScope once it is accepted.
 * m_state decides whether a left click selects or goes to the open arbitrary-load dialog. m_linDlg
 * and m_xDlg tell OnDraw whose unsaved points to number, and m_highlighted which of them stands
 * out. m_clickedSegment is kept apart from the selection, because a click can hit a segment
 * without selecting it.
 */
#include "pre/load_editors/ui/load_wnd.h"
#include "pre/core/window/accelerators.h"

#include "library/host/host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/ui_text.h"
#include "model/loads/load_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/loads/condition_drawing.h"
#include "pre/core/ui/condition_painter.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/step_commands.h"
#include "pre/load_editors/load_commands.h"
#include "pre/load_editors/ui/condition_dlgs.h"
#include "pre/load_editors/ui/load_dlgs.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QPainter>
#include <QTableWidget>

namespace kx::pre::ui {

namespace {

// The load window's own value under the pre-processor's key.
class LoadWindowSettings : public SettingsGroup
{
public:
    LoadWindowSettings() : SettingsGroup(RegRoot::CurrentUser, PreProcessorKey) {}

    IntSetting LoadXAdjustMode{this, "LoadXAdjustMode", 2};
};

} // namespace

CLoadWnd::CLoadWnd(PreFrame *frame, model::ModelStore &store)
    : CSubWnd(frame, store, prestr::LoadsTitle, accel::LoadWnd, paint::AnalysisModel)
{
    // The setting is read once here; from then on the window works with m_adjustMode, and
    // SaveSettings writes it back. The stored integer goes through adjustModeFromSetting before it
    // is used as a mode.
    m_adjustMode = loadcmd::adjustModeFromSetting(LoadWindowSettings().LoadXAdjustMode.value());
    buildCommands();
}

bool CLoadWnd::SaveSettings()
{
    // Stores the mode the last arbitrary-load dialog was left with, even if that dialog was
    // cancelled.
    LoadWindowSettings().LoadXAdjustMode.setValue(m_adjustMode);
    return true;
}

void CLoadWnd::buildCommands()
{
    // The predicate calls facts() each time it is evaluated, so a command's state follows the
    // selection, the last click and m_state. Capturing the facts here would freeze them as they
    // were at construction.
    const auto rule = [this](int id) {
        return enabledWhile([this, id] { return loadwnd::isEnabled(id, facts()); });
    };
    constexpr const char *kMenu = "loadMenu";
    using S = StatusText;
    StepCommandTable table;
    table.popup = kMenu;
    table.popupTitle = prestr::LoadMenu;
    // Unload and DeleteSegmentLoad run the same handler; they are separate ids because their
    // rules, texts and status lines differ.
    table.rows = {
        {loadwnd::PointLoad, kMenu, prestr::PointLoadItem, [this] { pointLoad(); },
         rule(loadwnd::PointLoad), S::Named, prestr::PromptPointLoad},
        {loadwnd::LinearLoad, kMenu, prestr::LinearLoadItem, [this] { linearLoad(); },
         rule(loadwnd::LinearLoad), S::Named, prestr::PromptLinearLoad},
        {loadwnd::ArbitraryLoad, kMenu, prestr::ArbitraryLoadItem, [this] { arbitraryLoad(); },
         rule(loadwnd::ArbitraryLoad), S::Named, prestr::PromptArbitraryClick},
        separatorIn(kMenu),
        // The unload item has no status text of its own.
        {loadwnd::Unload, kMenu, prestr::UnloadItem, [this] { deleteSegmentLoad(); },
         rule(loadwnd::Unload), S::None},
        {loadwnd::DeletePointLoad, kMenu, prestr::DeleteLoadItem, [this] { deletePointLoad(); },
         rule(loadwnd::DeletePointLoad), S::Named, prestr::PromptDeletePointLoad},
        {loadwnd::DeleteSegmentLoad, kMenu, prestr::DeleteLoadItem, [this] { deleteSegmentLoad(); },
         rule(loadwnd::DeleteSegmentLoad), S::Named, prestr::PromptDeleteSegmentLoad},
    };
    table.activated = [this] { frame()->SetPrompt(prestr::PromptLoadSelect); };
    installStepCommands(this, table);
}

// Computed anew on each call. The enabling rules and the handlers share it, so a handler acts on
// the same target its rule was judged by. Handlers copy the index they need before they open a
// dialog or ask a question, as the facts may change meanwhile.
loadwnd::MenuFacts CLoadWnd::facts()
{
    return loadwnd::menuFacts(store().data(), view().selection(), m_state, m_clickedSegment);
}

// Ctrl+Shift is read at the moment of the pick and is part of the verdict. A refusal that carries
// a message is beeped and shown; one without a message just makes the pick fail.
bool CLoadWnd::CanPick(const model::ObjRef &o)
{
    const Refusal verdict = loadcmd::canPickForLoad(store().data(), o, ctrlShiftHeld());
    if (const auto text = verdict.message())
        BeepMessage(*text);
    return verdict.done();
}

void CLoadWnd::resetPick()
{
    // The event goes first because nextState decides whether the window really becomes idle. In
    // any other resulting state the clicked segment is kept, since a command may still depend on
    // it.
    changeState(loadwnd::Event::PickReset);
    if (m_state == loadwnd::State::Idle)
        m_clickedSegment = -1;
    m_highlighted = 0;
}

// A full load table gets a message box that must be confirmed; any other refusal with a message
// gets a beep and its text. A refusal without a message shows nothing, so callers hand over their
// result without testing it first.
void CLoadWnd::showRefusal(Refusal r)
{
    if (r == prestr::LoadTableFull) {
        host().beep(mb::IconExclamation);
        host().messageBox(prestr::LoadTableFull, prestr::LoadsTitle, mb::Ok | mb::IconExclamation);
    } else if (const auto text = r.message()) {
        BeepMessage(*text);
    }
}

void CLoadWnd::pointLoad()
{
    const int kp = facts().keyPoint;
    if (kp < 0)
        return;
    frame()->SetPrompt(prestr::PromptPointLoad);
    const model::ModelData &d = store().data();
    const model::C2DQLoad *l = loadcmd::loadOn(d, model::ObjRef{model::kObjKeyPoint, kp});
    // A new load must fit before its values are asked for.
    if (!l && !loadcmd::pointLoadFits(d)) {
        showRefusal(prestr::LoadTableFull);
        frame()->SetPrompt(prestr::PromptLoadSelect);
        return;
    }
    // The values are copied out of the model before the dialog runs, so l is not read again once
    // the event loop has had a chance to change the store. A key point without a load starts at 0
    // and 0.
    const double v1 = l ? l->values.at(0).value1 : 0.0, v2 = l ? l->values.at(0).value2 : 0.0;
    frame()->SetPrompt(prestr::PromptLoadValues);
    C2DQLoad0Dlg dlg(this, v1, v2);
    if (dlg.exec() == QDialog::Accepted) {
        loadcmd::Result r;
        {
            // The inner block closes the edit before showRefusal may open a message box, whose
            // event loop would otherwise run with the edit still open.
            model::EditScope edit(store());
            r = loadcmd::setPointLoad(edit.data(), kp, dlg.value1(), dlg.value2());
        }
        showRefusal(r.refusal);
    }
    // Reached after OK and Cancel alike, so the pick is reset in both cases.
    resetPick();
    frame()->SetPrompt(prestr::PromptLoadSelect);
    canvas()->update();
}

void CLoadWnd::linearLoad()
{
    const int seg = facts().segment;
    if (seg < 0)
        return;
    frame()->SetPrompt(prestr::PromptLinearLoad);
    const model::ModelData &d = store().data();
    const model::C2DQLoad *existing = loadcmd::loadOn(d, model::ObjRef{model::kObjSegment, seg});
    if (!existing && !loadcmd::segmentLoadFits(d, 1)) {
        showRefusal(prestr::LoadTableFull);
        frame()->SetPrompt(prestr::PromptLoadSelect);
        return;
    }
    // The dialog works from a copy: the existing load if there is one, otherwise a fresh one made
    // for the segment. The model keeps its old load until the result is set below.
    const model::C2DQLoad load = existing ? *existing : model::loads::makeSegmentLoad(d, seg);
    frame()->SetPrompt(prestr::PromptLoadValues);
    C2DQLoad1Dlg dlg(this, d, loadcmd::LinearLoadEdit(d, load));
    // Set before the repaint so that OnDraw numbers the dialog's rows as soon as it opens.
    m_linDlg = &dlg;
    // Both load dialogs report their selected row through OnNotify with code 2032, which moves the
    // highlight in the drawing.
    connect(&dlg, &C2DQLoad1Dlg::rowSelected, this, [this](int row) { OnNotify(2032, row, 0); });
    canvas()->update();
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Cleared as soon as the dialog ends, so later repaints no longer number its rows. The dialog
    // object itself lives to the end of the function, which lets the edit below still read its
    // result.
    m_linDlg = nullptr;
    if (ok) {
        loadcmd::Result r;
        {
            model::EditScope edit(store());
            r = loadcmd::setLinearLoad(edit.data(), seg, dlg.edit().result());
        }
        showRefusal(r.refusal);
    }
    frame()->SetPrompt(prestr::PromptLoadSelect);
    canvas()->update();
}

namespace {

// While the arbitrary-load dialog runs, a press on the frame outside the load window's drawing
// (on its resting menus, bars or other windows) beeps: only the drawing takes points.
class PressOutsideBeeps : public QObject
{
public:
    PressOutsideBeeps(QWidget *frame, QWidget *drawing) : m_frame(frame), m_drawing(drawing)
    {
        // Installed on the application, the filter sees the events of every widget, not just the
        // frame's. It is in force exactly as long as this object lives.
        qApp->installEventFilter(this);
    }
    ~PressOutsideBeeps() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonPress || !o->isWidgetType())
            return false;
        // The isWidgetType test above is what makes this cast valid.
        auto *w = static_cast<QWidget *>(o);
        // Presses in other top-level windows, such as the dialog itself or a message box, pass
        // through, as do those on the drawing and its children. What remains is the rest of the
        // frame, where returning true swallows the press.
        if (w->window() != m_frame || w == m_drawing || m_drawing->isAncestorOf(w))
            return false;
        host().beep(0);
        return true;
    }

private:
    QWidget *m_frame;
    QWidget *m_drawing;
};

} // namespace

void CLoadWnd::arbitraryLoad()
{
    // Works on the segment last clicked, not on the selection. The permission is tested again here
    // with the keys held now, as they may differ from when the command was enabled.
    const int seg = facts().clickedSegment;
    const model::ModelData &d = store().data();
    if (seg < 0 || !loadcmd::isArbitraryLoadAllowed(d, seg, ctrlShiftHeld())) {
        BeepMessage(prestr::NotAllowed);
        resetPick();
        return;
    }
    // A segment that already has an arbitrary load needs no new room; a negative index means none
    // was found.
    if (FindArbitraryLoad(d, seg) < 0 && !loadcmd::arbitraryLoadFits(d)) {
        showRefusal(prestr::LoadTableFull);
        return;
    }
    // The index alone does not identify a segment after the model changes, so its end key points
    // are remembered for the check after the dialog.
    const int start = d.SegmentTable[seg].startKeyPoint, end = d.SegmentTable[seg].endKeyPoint;
    const Prompt previous = frame()->SetPrompt(prestr::PromptArbitraryClick);
    // The dialog stays beside the window: clicks on the segment add sampling points, while the
    // frame's menus and bars rest until it closes.
    loadcmd::ArbitraryLoadEdit edit(d, seg);
    edit.mode = m_adjustMode;
    CLoadXDlg dlg(this, d, std::move(edit));
    // OnLClick passes clicks to the dialog only when the state allows it and m_xDlg is set, so
    // both are set before the dialog is shown.
    m_xDlg = &dlg;
    changeState(loadwnd::Event::DialogOpened);
    m_highlighted = 0;
    connect(&dlg, &CLoadXDlg::rowSelected, this, [this](int row) { OnNotify(2032, row, 0); });
    connect(&dlg, &CLoadXDlg::pointsChanged, canvas(), qOverload<>(&QWidget::update));
    frame()->restFrameInput(this, true);
    const PressOutsideBeeps beeps(window(), canvas());
    // The dialog is not modal, because the drawing must keep taking clicks. This local loop holds
    // the function, and with it the dialog on its stack, until finished is emitted. The connection
    // is made before show() so that no early close is missed.
    QEventLoop loop;
    connect(&dlg, &QDialog::finished, &loop, &QEventLoop::quit);
    dlg.setModal(false);
    dlg.show();
    canvas()->update();
    loop.exec();
    // Pairs with the call before the loop; without it the frame's menus and bars would stay at
    // rest.
    frame()->restFrameInput(this, false);
    m_xDlg = nullptr;
    // Taken over on Cancel too, so the next dialog starts with the mode last chosen.
    m_adjustMode = dlg.edit().mode;
    // The dialog worked beside the model: a result for a segment that has since gone or moved
    // to other key points is dropped.
    const model::ModelData &now = store().data();
    // The range test comes first so that the table is not read past its used part: with seg 3 and
    // segmentCount fallen to 3, the result is dropped. If another segment has moved to index 3,
    // its key points differ from start and end and the result is dropped as well.
    const bool sameSegment = seg < now.segmentCount &&
                             now.SegmentTable[seg].startKeyPoint == start &&
                             now.SegmentTable[seg].endKeyPoint == end;
    if (dlg.result() == QDialog::Accepted && sameSegment) {
        Refusal r;
        {
            model::EditScope edit(store());
            r = dlg.edit().commit(edit.data());
        }
        showRefusal(r);
    }
    changeState(loadwnd::Event::DialogClosed);
    frame()->SetPrompt(previous);
    canvas()->update();
    frame()->updateCommands();
}

void CLoadWnd::deletePointLoad()
{
    const int kp = facts().keyPoint;
    // Asked without a beep, unlike the deletion of a segment's load.
    frame()->SetPrompt(prestr::PromptDeletePointLoad);
    if (host().messageBox(prestr::DeleteQuestion, prestr::DeletePointLoadCaption,
                          mb::YesNo | mb::IconQuestion) == id::Yes &&
        kp >= 0) {
        // The scope ends with this block, so the edit is closed before the prompt changes and the
        // drawing is repainted.
        model::EditScope edit(store());
        loadcmd::deletePointLoad(edit.data(), model::ObjRef{model::kObjKeyPoint, kp});
    }
    frame()->SetPrompt(prestr::PromptLoadSelect);
    canvas()->update();
}

// Serves both Unload and DeleteSegmentLoad and acts on the clicked segment. Without a load there
// it beeps and resets the pick before any question is asked.
void CLoadWnd::deleteSegmentLoad()
{
    const int seg = facts().clickedSegment;
    if (!loadcmd::segmentHasLoad(store().data(), seg)) {
        BeepMessage(prestr::NoSegmentLoad);
        resetPick();
        canvas()->update();
        return;
    }
    frame()->SetPrompt(prestr::PromptDeleteSegmentLoad);
    host().beep(mb::IconQuestion);
    if (host().messageBox(prestr::DeleteQuestion, prestr::DeleteLinearLoadCaption,
                          mb::YesNo | mb::IconQuestion) == id::Yes) {
        model::EditScope edit(store());
        loadcmd::deleteSegmentLoad(edit.data(), model::ObjRef{model::kObjSegment, seg});
    }
    frame()->SetPrompt(prestr::PromptLoadSelect);
    canvas()->update();
    frame()->updateCommands();
}

// The menu is built anew on each call and has this window as parent; OnRClick deletes it after use
// so that menus do not pile up.
QMenu *CLoadWnd::buildContextMenu()
{
    const int id = loadcmd::loadMenuFor(store().data(), view().selection());
    if (id == 0)
        return nullptr;
    // The menu shares its actions with the frame, so their enabled states are refreshed before it
    // is shown.
    frame()->updateCommands();
    auto *menu = new QMenu(this);
    menu->setObjectName(QString("loadMenu%1").arg(id));
    auto add = [&](int cmd) { menu->addAction(frame()->action(cmd)); };
    // 1704 and 1707 differ only in the delete item, and 1705 and 1711 in the kind of load they
    // offer. Any other non-zero id offers both segment loads and no deletion.
    switch (id) {
    case 1704:
        add(loadwnd::PointLoad);
        add(loadwnd::DeletePointLoad);
        break;
    case 1707:
        add(loadwnd::PointLoad);
        break;
    case 1705:
        add(loadwnd::LinearLoad);
        menu->addSeparator();
        add(loadwnd::DeleteSegmentLoad);
        break;
    case 1711:
        add(loadwnd::ArbitraryLoad);
        menu->addSeparator();
        add(loadwnd::DeleteSegmentLoad);
        break;
    default:
        add(loadwnd::LinearLoad);
        add(loadwnd::ArbitraryLoad);
        break;
    }
    return menu;
}

void CLoadWnd::OnLClick(Qt::KeyboardModifiers m, QPoint p)
{
    if (loadwnd::clicksAddSamplingPoints(m_state) && m_xDlg) {
        const model::ViewTransform &v = view().transform();
        // The click is given in world coordinates, with the transform and pick size that belong to
        // the current view. Returning here keeps the base class from changing the selection while
        // points are being added.
        m_xDlg->clickAt(model::deviceToWorld(v, model::DevicePoint{p.x(), p.y()}), v,
                        editor().pickSize);
        return;
    }
    CSubWnd::OnLClick(m, p);
    // The segment under the click, selected or not, is the one the segment commands act on.
    model::FPoint at = model::deviceToWorld(view().transform(), model::DevicePoint{p.x(), p.y()});
    const model::ModelData &d = store().data();
    // The hit is counted from 1, with 0 for a miss, so subtracting 1 gives a table index: a hit on
    // the first segment is stored as 0, a miss as -1. The commands are updated afterwards because
    // their rules read this value through facts().
    m_clickedSegment =
        HitSegmentInRange(d, 0, d.segmentCount, at, view().transform(), editor().pickSize) - 1;
    frame()->updateCommands();
}

void CLoadWnd::OnRClick(Qt::KeyboardModifiers, QPoint p)
{
    // The arbitrary-load dialog has no use for the menu, whose commands could start a second edit
    // while it is open.
    if (loadwnd::clicksAddSamplingPoints(m_state))
        return;
    QMenu *menu = buildContextMenu();
    if (!menu)
        return;
    const Prompt previous = frame()->SetPrompt(prestr::BlankPrompt);
    menu->exec(canvas()->mapToGlobal(p));
    frame()->SetPrompt(previous);
    delete menu;
}

// The three drag handlers make the same test, so the base class gets a whole drag or none of it as
// long as the state stays the same.
void CLoadWnd::OnLDragStart(Qt::KeyboardModifiers m, QPoint p)
{
    if (!loadwnd::clicksAddSamplingPoints(m_state))
        CSubWnd::OnLDragStart(m, p);
}

void CLoadWnd::OnLDragMove(Qt::KeyboardModifiers m, QPoint p)
{
    if (!loadwnd::clicksAddSamplingPoints(m_state))
        CSubWnd::OnLDragMove(m, p);
}

void CLoadWnd::OnLDragEnd(Qt::KeyboardModifiers m, QPoint p)
{
    if (!loadwnd::clicksAddSamplingPoints(m_state))
        CSubWnd::OnLDragEnd(m, p);
}

int CLoadWnd::OnNotify(int code, int32_t a, int32_t)
{
    if (code != 2032)
        return 0;
    // The row counts from 0, like the loop index OnDraw compares it with.
    m_highlighted = a;
    canvas()->update();
    return 0;
}

void CLoadWnd::onModelChanged(int kind)
{
    // kind is a set of bits: 6 contains 2 and 4 and resets the pick, while 1 leaves it alone. The
    // reset precedes the base class so that its handling already finds the pick cleared.
    if (kind & (2 | 4 | 8))
        resetPick();
    CSubWnd::onModelChanged(kind);
}

void CLoadWnd::onModelReplaced()
{
    // Indices into the old model mean nothing in its replacement, so the reset here has no
    // condition.
    resetPick();
    CSubWnd::onModelReplaced();
}

// Each layer covers the one before: model, end marks, loads, selection, then the dialog's numbers.
// A target other than 0 gets the model and the loads without the marks that help editing.
void CLoadWnd::OnDraw(QPainter &p, const model::ViewTransform &v, int target)
{
    paintModelLayer(p, v, target);
    const model::ModelData &d = store().data();
    // The end points a load can be laid on.
    if (target == 0 && editor().showKeyPoints)
        for (int i = 0; i < d.segmentCount; ++i)
            if (const model::segment &g = d.SegmentTable[i];
                g.regionUse == 1 || (g.regionUse == 0 && (g.flags & model::segflag::MemberMask)))
                drawSegmentEndMarks(p, d, editor(), i, v, 15);
    paintLoads(p, editor(), drawing::loadDrawing(d, v, model::DeviceRect{0, 0, v.width, v.height}),
               QRect(0, 0, v.width, v.height));
    if (target != 0)
        return;
    // The selection over the end marks and the loads.
    paintSelectionLayer(p, v);
    // The open dialog's points, numbered.
    if (m_xDlg) {
        // Read from the dialog's edit, so points not yet in the model show too. Labels count from
        // 1 but the highlight from 0: m_highlighted 0 picks out the point labelled 1.
        const auto &pts = m_xDlg->edit().points();
        for (int i = 0; i < int(pts.size()); ++i) {
            const model::DevicePoint q = model::worldToDevice(v, model::FPoint{pts[i].x, pts[i].y});
            paintNumberedMark(p, editor(), {double(q.x), double(q.y)}, i + 1, i == m_highlighted);
        }
    } else if (m_linDlg) {
        const auto &rows = m_linDlg->edit().rows();
        for (int i = 0; i < int(rows.size()); ++i) {
            const model::DevicePoint q =
                model::worldToDevice(v, model::FPoint{rows[i].x, rows[i].y});
            paintNumberedMark(p, editor(), {double(q.x), double(q.y)}, i + 1, i == m_highlighted);
        }
    }
}

} // namespace kx::pre::ui
