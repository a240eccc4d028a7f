// The post-processor frame's commands: the actions of the command table, their menus, tool bar
// and status bars, the routing of a command to its owner, and the frame's own commands.
#include "post/frame/ui/mdi_post_frame.h"

#include "library/host/host.h"
#include "library/layout/ui/text_font_dialog.h"
#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/hp_link.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/tool_tips.h"
#include "library/ui/ui_text.h"
#include "library/utilities/support_site.h"
#include "post/core/post_settings.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/total_view.h"
#include "post/views/ui/window_copy.h"
#include "post/views/window_commands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>

namespace kx::post::ui {

using kx::ui::resourceText;

// The suite's version, as the pre-processor's about box shows it.
#ifndef KX_VERSION
#define KX_VERSION "1.0.0"
#endif

namespace {

// Commands 442 and 443: true when the user chose a font and its colour for the numbers or the
// scales (the page layout's font dialog, started from the current ones).
bool chooseFont(QWidget *parent, PostDocument &doc, bool numeric)
{
    // The numeric flag picks which font and colour pair the dialog starts from, and the same flag
    // goes to setFont below, so the choice is written back to the pair it came from.
    kx::layout::ui::TextFontDialog dlg(numeric ? doc.numericFont() : doc.scaleFont(),
                                       numeric ? doc.numericTextColour() : doc.scaleTextColour(),
                                       parent);
    // Cancelling returns before setFont, so the document keeps its font and the caller skips the
    // redraw.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    doc.setFont(numeric, dlg.chosenFont(), dlg.chosenColour());
    return true;
}

// Shows the title, the version and the temporary folder on separate lines. The box is built by
// hand rather than with QMessageBox::information so that its icon and layout can be changed before
// it runs.
void showAbout(QWidget *parent)
{
    QMessageBox box(QMessageBox::Information, kx::ui::text(poststr::AppTitle),
                    kx::ui::text(poststr::AppTitle) + "\n" +
                        kx::ui::formatText(poststr::VersionText, KX_VERSION) + "\n" +
                        QString::fromStdString(postTempFolder()),
                    QMessageBox::Ok, parent);
    // Without this Qt guesses the format from the text; plain text shows the folder path literally
    // and keeps the line breaks.
    box.setTextFormat(Qt::PlainText);
    box.setIconPixmap(parent->windowIcon().pixmap(32, 32));
    // The support site, when the suite names one, as a link below the text.
    if (const std::string site = supportSiteAddress(); !site.empty()) {
        // QMessageBox arranges its contents in a grid. If the cast gives null, the box still
        // opens, just without the link.
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
            auto *link = new kx::ui::CHpLink(&box);
            link->SetLink(QString::fromStdString(site));
            // rowCount() is the first row after the existing ones, so the link displaces nothing.
            grid->addWidget(link, grid->rowCount(), 1);
        }
    }
    box.exec();
}

} // namespace

// ---------------------------------------------------------------- commands

QAction *CMDIPostFrame::action(int id) const
{
    // find() leaves the map untouched for an unknown id, where operator[] would insert a null
    // entry. Callers that pass an id from outside the command table must check for null.
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Makes one action per table entry, with the id as its data and in its object name. It has to run
// before buildMenus and buildToolBar, which look the actions up by id.
void CMDIPostFrame::buildCommands()
{
    m_commands = frameCommands(windowCommandIds());
    for (const FrameCommand &c : m_commands) {
        auto *a = new QAction(this);
        a->setObjectName(QString("cmd%1").arg(c.id));
        a->setData(c.id);
        // The id is captured by value because the connection outlives the loop's reference to the
        // table entry.
        connect(a, &QAction::triggered, this, [this, id = c.id] { runCommand(id); });
        m_actions[c.id] = a;
        // Adding the action to the frame keeps its shortcut working while no menu holds it, as
        // with the context help.
        addAction(a);
    }
}

// Runs a command as if its menu item were chosen. States are refreshed first, so the enabled check
// uses current facts, and again afterwards to show the effect. False means the id is unknown or
// disabled; true means only that the command was triggered, not that it succeeded: a failed start
// of the pre-processor still gives true.
bool CMDIPostFrame::OnCommand(int id)
{
    updateCommands();
    QAction *a = action(id);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    updateCommands();
    return true;
}

// Gathers in one snapshot what the command rules are evaluated against. Without an active window,
// the window fields stay as modelFacts left them.
FrameFacts CMDIPostFrame::commandFacts() const
{
    FrameFacts f = modelFacts(m_doc.model());
    CPostWnd *active = GetActiveResultWnd();
    if (active) {
        f.activeWindow = m_wnds->numberOf(active);
        f.canZoomBack = active->CanZoomBack();
        // This captures a plain pointer to the window, so the facts are for immediate use and must
        // not be stored beyond the window's life.
        f.windowAnswer = [active](int id) { return active->queryCommand(id); };
    }
    f.zoomMode = m_gestures->mode();
    f.shownPart(FramePart::LinkedViews) = m_views->linked();
    f.shownPart(FramePart::Overview) = overview()->isVisible();
    f.shownPart(FramePart::ModelBar) = m_modelBar->isVisible();
    f.shownPart(FramePart::ToolBar) = m_toolBar->isVisible();
    f.shownPart(FramePart::PromptBar) = m_promptBar->isVisible();
    f.shownPart(FramePart::ToolTips) = toolTipsOn();
    f.recentFiles = readRecentFiles();
    f.mailer = m_mail.IsAvailable() != 0;
    return f;
}

void CMDIPostFrame::updateCommands()
{
    const FrameFacts f = commandFacts();
    // at() throws for a missing id, so m_actions must hold an action for each entry of m_commands;
    // buildCommands fills both together.
    for (const FrameCommand &c : m_commands)
        kx::ui::applyCommandState(m_actions.at(c.id), evaluateCommand(c, f));
    // Slots use consecutive ids: slot 2 is FirstRecent + 2. The action is used unchecked, so the
    // command table needs an entry for each slot.
    for (int slot = 0; slot < int(f.recentFiles.size()); ++slot) {
        QAction *a = action(cmd::FirstRecent + slot);
        a->setText(QString::fromStdString(recentFileText(slot, f.recentFiles[std::size_t(slot)])));
        a->setStatusTip(kx::ui::text(poststr::RecentFileTip));
    }
    // The component and mode texts follow the active window.
    if (CPostWnd *w = GetActiveResultWnd())
        for (const auto &[id, text] : w->menuTexts())
            if (QAction *a = action(id))
                a->setText(text);
    // The menus hold the active window's commands only, the File menu the recent files there
    // are: an item they lack is no item at all (a hidden one would still be listed to screen
    // readers), and the figure menu of no window leaves the bar.
    holdWindowMenus();
    refreshStepBox();
}

void CMDIPostFrame::refreshStepBox()
{
    if (!m_stepBox)
        return;
    // A loaded model counts as at least one step, even if analysedSteps is 0; without a model the
    // count is 0 and the box is emptied.
    const int count = m_doc.isLoaded() ? std::max(m_doc.model().analysedSteps, 1) : 0;
    // Clearing, filling and selecting change the current index; the blocker keeps those changes
    // from listeners until the method returns.
    const QSignalBlocker block(m_stepBox);
    // The names depend on the step number alone, so an equal count needs no refill, even for
    // another model.
    if (m_stepBox->count() != count) {
        m_stepBox->clear();
        for (int s = 1; s <= count; ++s)
            m_stepBox->addItem(QString::fromStdString(stepName(s)), s);
    }
    // Steps count from 1 and box entries from 0: step 2 selects index 1. Index -1 shows no
    // selection.
    m_stepBox->setCurrentIndex(m_doc.isLoaded() ? m_doc.model().shownStep - 1 : -1);
    m_stepBox->setEnabled(count > 1);
}

// Each action's triggered signal ends here. The table entry's owner decides which object carries
// the command out; an id without an entry is ignored.
void CMDIPostFrame::runCommand(int id)
{
    const FrameCommand *c = findFrameCommand(m_commands, id);
    if (!c)
        return;
    // Printing is settled before the switch, so the entry's owner plays no part. With no printPage
    // handler set, the command does nothing.
    if (id == cmd::PrintPage) {
        if (printPage)
            printPage();
        return;
    }
    switch (c->owner) {
    case CommandOwner::File:
        m_files->run(id);
        break;
    case CommandOwner::Results:
        m_session->run(id);
        break;
    case CommandOwner::Windows:
        runWindowCommand(*c);
        break;
    case CommandOwner::View:
        runViewCommand(id);
        break;
    case CommandOwner::ActiveWindow:
        if (CPostWnd *w = GetActiveResultWnd())
            w->OnCommand(id);
        break;
    }
}

void CMDIPostFrame::runWindowCommand(const FrameCommand &c)
{
    // Commands that show a result window are recognised by their rule, not their id; arg carries
    // the window number.
    if (c.rule == FrameRule::ResultWindow || c.rule == FrameRule::LineForces) {
        showResultWnd(c.arg);
        return;
    }
    switch (c.id) {
    case cmd::Overview:
        m_views->toggleOverview();
        break;
    case cmd::StatusBar2:
        m_modelBar->setVisible(!m_modelBar->isVisible());
        break;
    case cmd::ToolBar:
        m_toolBar->setVisible(!m_toolBar->isVisible());
        break;
    case cmd::StatusBar:
        m_promptBar->setVisible(!m_promptBar->isVisible());
        break;
    case cmd::ToolTips:
        kx::ui::setToolTipsShown(m_toolBar, !toolTipsOn());
        break;
    case cmd::PopScreen:
        PopModalScreen();
        break;
    case cmd::NumericFont:
    case cmd::ScaleFont:
        // Only an accepted dialog leads to a redraw, and only of the windows that draw with the
        // changed font.
        if (chooseFont(this, m_doc, c.id == cmd::NumericFont))
            m_wnds->redraw(windowsDrawingWith(c.id == cmd::NumericFont));
        break;
    case cmd::About:
        showAbout(this);
        break;
    case cmd::SupportSite:
    case cmd::UsingHelp:
    case cmd::ContextHelp:
    case cmd::Help:
    case cmd::DefaultHelp:
        // The five help commands share one action, opening the support site; without an address
        // they do nothing.
        if (const std::string site = supportSiteAddress(); !site.empty())
            kx::host().openUrl(site);
        break;
    default:
        break;
    }
}

void CMDIPostFrame::runViewCommand(int id)
{
    switch (id) {
    case cmd::CopyVector:
    case cmd::CopyBitmap:
        // A copy needs both an active window and a loaded model; otherwise the clipboard is left
        // alone.
        if (CPostWnd *w = GetActiveResultWnd(); w && m_doc.isLoaded())
            copyToClipboard(*w, id == cmd::CopyVector);
        break;
    case cmd::ZoomInMode:
        m_gestures->setMode(toggledZoomMode(m_gestures->mode(), ZoomGesture::Mode::In));
        break;
    case cmd::ZoomOutMode:
        m_gestures->setMode(toggledZoomMode(m_gestures->mode(), ZoomGesture::Mode::Out));
        break;
    case cmd::AbortZoom:
        // Unlike the two toggles above, this sets Off whatever the current mode, so repeating it
        // changes nothing.
        m_gestures->setMode(ZoomGesture::Mode::Off);
        break;
    case cmd::LinkViews:
        m_views->setLinked(!m_views->linked());
        break;
    case cmd::ZoomBack:
        if (CPostWnd *w = GetActiveResultWnd())
            w->ZoomBack();
        break;
    default:
        break;
    }
}

// The builder's callbacks must be set before build() runs. The window menu is remembered by name
// during the build because its arrange items are appended afterwards.
void CMDIPostFrame::buildMenus()
{
    kx::ui::ResourceMenuBuilder b;
    b.actionFor = [this](int id) { return action(id); };
    b.popupMade = [this](QMenu *menu, const kx::ui::ResourceMenu &m) {
        if (m.name == "windowMenu")
            m_windowMenu = menu;
    };
    // The recent files go before Exit between two separators; without any, one separator
    // stays (the held menu drops doubled ones).
    b.beforeItem = [this](QMenu *menu, int id) {
        if (id != cmd::Exit)
            return;
        for (int slot = 0; slot < int(std::tuple_size_v<RecentFiles>); ++slot)
            menu->addAction(action(cmd::FirstRecent + slot));
        menu->addSeparator();
    };
    b.build(menuBar(), resourceText(":/post/post_menus.txt"));
    // The context help has its key but no item, as in the pre-processor.
    action(cmd::ContextHelp)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    // Only the prompt's first line becomes the status tip: "a\nb" gives "a".
    action(cmd::ContextHelp)
        ->setStatusTip(kx::ui::text(poststr::ContextHelpPrompt).section('\n', 0, 0));
    // These two items are made by the menu itself and are not in the command table, so action(id)
    // cannot find them; their object names identify them.
    if (m_windowMenu) {
        m_windowMenu
            ->addAction(kx::ui::text(poststr::CascadeMenu), this,
                        [this] {
                            // Each window keeps its own fit: the resizes' notices must not
                            // link them to the active one.
                            m_wnds->arrange(false);
                            m_views->refreshOverviewOnly();
                        })
            ->setObjectName("cascade");
        m_windowMenu
            ->addAction(kx::ui::text(poststr::TileMenu), this,
                        [this] {
                            // Each window keeps its own fit: the resizes' notices must not
                            // link them to the active one.
                            m_wnds->arrange(true);
                            m_views->refreshOverviewOnly();
                        })
            ->setObjectName("tile");
    }
    // The search is recursive, so submenus are included, but menus created later are not
    // connected. Refreshing on aboutToShow brings the items up to date just before they are seen.
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        connect(m, &QMenu::aboutToShow, this, &CMDIPostFrame::updateCommands);
}

void CMDIPostFrame::buildToolBar()
{
    m_toolBar = addToolBar(kx::ui::text(poststr::ToolBarTitle));
    m_toolBar->setObjectName("mainToolBar");
    // An id of 0 stands for a separator; an id without an action is skipped.
    for (int id : toolBarButtons()) {
        if (id == 0)
            m_toolBar->addSeparator();
        else if (QAction *a = action(id))
            m_toolBar->addAction(a);
    }
    m_toolBar->addSeparator();
    m_stepBox = new QComboBox(m_toolBar);
    m_stepBox->setObjectName("stepBox");
    m_stepBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_stepBox->setMinimumContentsLength(8);
    // activated comes only from a user's choice, so refreshStepBox can set the index without
    // starting another read. Index 0 is step 1, hence the + 1.
    connect(m_stepBox, &QComboBox::activated, this,
            [this](int index) { m_session->showStep(index + 1); });
    m_toolBar->addWidget(m_stepBox);
    kx::ui::setToolTipsShown(m_toolBar, PostProcessorSettings().ToolTips.value());
}

void CMDIPostFrame::buildStatusBars()
{
    const PostProcessorSettings s;
    m_promptBar = new kx::ui::CPDVStatusBar({0, 7, 7}, this);
    m_promptBar->setObjectName("promptStatusBar");
    // A main window has a single status bar place, which the prompt bar takes; the model bar is
    // installed separately.
    setStatusBar(m_promptBar);
    const auto widths = statusPaneWidthsOf(s.StatusBarWidth.value());
    m_modelBar = installModelBar(std::vector<int>(widths.begin(), widths.end()));
    m_promptBar->setVisible(s.StatusBar.value());
    m_modelBar->setVisible(s.StatusBar2.value());
}

bool CMDIPostFrame::toolTipsOn() const
{
    // The tool bar itself holds the state, so the command's check mark and the toggle in
    // runWindowCommand work from the same value.
    return kx::ui::toolTipsShown(m_toolBar);
}

} // namespace kx::post::ui
