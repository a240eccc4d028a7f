#include "pre/mesh/ui/generate_wnd.h"

#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "pre/core/loads/load_chain.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/accelerators.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/ui/mesh_painting.h"
#include "pre/mesh/ui/mesh_wait_dlg.h"
#include "pre/resources/pre_string_ids.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace kx::pre::ui {

using kx::mesh::WaitEnd;

namespace {
constexpr int kDivisionWindow = 4;
// The dialog bar and its controls.
constexpr int kBar = 3803;
constexpr int kLevelBox = 3704;
constexpr int kDecide = 3600;
constexpr int kBack = 3601;
constexpr int kMeshColour = 13;
} // namespace

CGenerateWnd::CGenerateWnd(PreFrame *frame, model::ModelStore &store)
    : CMeshScreen(frame, store, prestr::GenerateTitle)
{
    setObjectName("CGenerateWnd");
    using kx::ui::BarControl;
    buildBar(kBar, {
                       {{BarControl::Label, 0, kx::ui::text(prestr::OptimisationLevelLabel)}},
                       {{BarControl::ComboBox, kLevelBox, {}}},
                       {{BarControl::PushButton, kDecide, kx::ui::text(prestr::DecideButton)},
                        [this] { decide(); }},
                       {{BarControl::PushButton, kBack, kx::ui::text(libstr::CancelButton)},
                        [this] { back(); }},
                   });
    addBackCommand(kBack);
    m_level = qobject_cast<QComboBox *>(bar()->control(kLevelBox));
    m_level->setAccessibleName(kx::ui::text(prestr::OptimisationLevelName));
    if (auto *label = bar()->findChild<QLabel *>())
        label->setBuddy(m_level);
    m_decide = qobject_cast<QAbstractButton *>(bar()->control(kDecide));
    m_back = qobject_cast<QAbstractButton *>(bar()->control(kBack));
    m_decide->setEnabled(false);
    // A model opened meanwhile (its keys stay with the frame) takes the shown mesh with it: going
    // back must not give up the new model's mesh. A save keeps the screen as it is, but the file
    // holds the shown mesh now: going back gives it up as a change of the model.
    frame->whenModelReplaced(this, [this](bool bySave) {
        if (bySave) {
            m_modelHadMesh = m_modelHadMesh || (m_meshShown && !m_decided);
            return;
        }
        m_meshShown = false;
        m_decide->setEnabled(false);
        update();
    });
}

CGenerateWnd::~CGenerateWnd() = default;

void CGenerateWnd::onPushed()
{
    m_level->clear();
    m_level->addItem(kx::ui::text(prestr::LevelOne));
    m_level->addItem(kx::ui::text(prestr::LevelTwo));
    m_level->setCurrentIndex(0);
    frame()->SetPrompt(prestr::PromptDecideOptimises);
    // The generation starts once the screen is up (command 100 posted to the window).
    QTimer::singleShot(0, this, &CGenerateWnd::generate);
}

int CGenerateWnd::keyTable() const
{
    return accel::GenerateWnd;
}

void CGenerateWnd::generate()
{
    m_modelHadMesh = store().data().elementCount > 0;
    repaint();
    // The run works on a copy: Cancel, a failure or an abandoned error leave the model the other
    // windows read as it was but for its mesh, which a regeneration that did not end gives up.
    auto work = std::make_shared<model::ModelData>(store().data());
    auto run = std::make_shared<kx::mesh::GenerationRun>();
    CMeshWaitDlg dlg(this, CMeshWaitDlg::Kind::Generate, [work, run](const auto &) {
        kx::mesh::ContactChainTable chains;
        *run = kx::mesh::generateMesh(*work, chains);
        return run->end;
    });
    const WaitEnd end = dlg.run();
    // A run that did not end leaves nothing to decide: its box never stands beside the prompt
    // to press 決定.
    if (end != WaitEnd::Done)
        frame()->SetPrompt(prestr::Ready);
    CSubWnd *divisions = frame()->GetStepWnd(kDivisionWindow);
    switch (end) {
    case WaitEnd::Done:
        // The mesh belongs to this screen until it is decided: no model edit (no undo step, no
        // modified mark); going back gives it up again.
        work->meshGenerated = 0;
        // What the run noted on its copy is no change the windows hear of.
        (void)work->takePendingChanges();
        store().fileAccess() = *work;
        m_meshShown = true;
        m_decide->setEnabled(true);
        divisions->OnNotify(1, 0, 0);
        update();
        frame()->UpdateModelStatusBar();
        frame()->updateCommands();
        // Value points laid before the mesh: the solver gets theirs only through the nodes.
        kx::loads::tellValuePointsBetweenNodes(store().data(), prestr::GenerateTitle);
        break;
    case WaitEnd::LimitFailure:
        if (run->result.outcome == kx::mesh::RunOutcome::RatioFailed)
            divisions->OnNotify(1, run->result.failedRegion, 0);
        dropMesh();
        kx::mesh::reportGenerationOutcome(run->result);
        back();
        frame()->returnToStep(cmd::StepDivisions);
        break;
    case WaitEnd::Interrupted:
        dropMesh();
        host().beep(mb::IconExclamation);
        host().messageBox(prestr::MeshGenerationInterrupted, prestr::GenerateTitle,
                          mb::IconExclamation);
        back();
        break;
    }
}

void CGenerateWnd::decide()
{
    if (!m_meshShown || m_decided)
        return;
    const int level = m_level->currentIndex() + 1;
    auto work = std::make_shared<model::ModelData>(store().data());
    CMeshWaitDlg dlg(this, CMeshWaitDlg::Kind::Optimise, [work, level](const auto &progress) {
        return kx::mesh::renumberMesh(*work, level, progress);
    });
    if (dlg.run() != WaitEnd::Done) {
        host().beep(mb::IconExclamation);
        host().messageBox(kx::ui::text(prestr::OptimisationStopped).toStdString(),
                          kx::ui::text(prestr::GenerateTitle).toStdString(), mb::IconExclamation);
        return;
    }
    {
        // The decision is the model's edit: marked modified, an undo step, the windows told.
        model::EditScope edit(store());
        (void)work->takePendingChanges();
        edit.data() = *work;
        edit.changed(model::ChangeKind::DataOnly);
    }
    m_decided = true;
    m_decide->setEnabled(false);
    frame()->SetPrompt(prestr::PromptOptimised);
    m_back->setText(kx::ui::text(prestr::BackButton));
    m_back->setAccessibleName(plainCaption(kx::ui::text(prestr::BackButton)));
    update();
}

kx::ui::PopAnswer CGenerateWnd::queryPop()
{
    // Only a mesh this screen generated is given up: a model opened meanwhile keeps its own.
    if (m_meshShown && !m_decided)
        dropMesh();
    frame()->SetPrompt(prestr::Ready);
    frame()->post([f = frame()] { f->updateCommands(); });
    return kx::ui::PopAnswer::Destroy;
}

void CGenerateWnd::dropMesh()
{
    if (m_modelHadMesh) {
        // The model's own mesh goes: the file must not keep it (a modified mark, an undo step).
        model::EditScope edit(store());
        edit.data().dropMesh();
        edit.changed(model::ChangeKind::DataOnly);
    } else {
        // Only this screen's mesh goes: the model is what it was before the generation.
        store().fileAccess().dropMesh();
    }
    m_modelHadMesh = false;
    frame()->UpdateModelStatusBar();
    for (int i = 0; i < kStepWindowCount; ++i)
        frame()->GetStepWnd(i)->canvas()->update();
}

void CGenerateWnd::paintScreen(QPainter &p, const model::ViewTransform &v)
{
    if (!m_meshShown)
        return;
    p.setPen(QPen(colourRef(frame()->editor().colours[kMeshColour]), 0));
    p.setBrush(Qt::NoBrush);
    drawMeshOutline(p, store().data(), v);
}

} // namespace kx::pre::ui
