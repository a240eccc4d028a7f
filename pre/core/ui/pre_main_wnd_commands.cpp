// The pre-processor frame's commands: the actions of the controllers' tables, the menus and
// bars made from the resources, and the keys of the frame and its step windows.
#include "pre/core/ui/pre_main_wnd.h"

#include "driver/ui/analysis_run.h"
#include "library/errors/error.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/frame_placement.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/tool_tips.h"
#include "pre/core/ui/about_dlg2.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sensitive_dlg.h"
#include "pre/core/ui/set_tmp_dir_dlg.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/ui/total_view.h"
#include "pre/core/ui/undo_dlg.h"
#include "pre/core/ui/view_range_dlg.h"
#include "pre/core/window/accelerators.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QShortcut>
#include <QStyleHints>
#include <QSvgGenerator>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <sstream>

namespace kx::pre::ui {

using kx::ui::resourceText;
using kx::ui::S;

// ---------------------------------------------------------------- commands

void CPreMainWnd::command(int id, std::function<void()> run, StateRule state, const QString &prompt)
{
    // The QAction is made once per id and then kept: registering the id again swaps only what
    // runs, the rule and the prompt, so menus and bars that hold the action need no rebuilding.
    Command &c = m_commands[id];
    if (!c.action) {
        c.action = new QAction(this);
        c.action->setObjectName(QString("cmd%1").arg(id));
        // The slot captures the id and looks the command up at each trigger, so it runs whatever
        // was registered last, not what was known when the action was made.
        connect(c.action, &QAction::triggered, this, [this, id] {
            Command &cc = m_commands[id];
            try {
                if (cc.run)
                    cc.run();
            } catch (const UserException &) {
                // The command was abandoned by the user in an error dialog.
            }
            // This stands after the catch, so the states are refreshed for an abandoned command
            // too.
            updateCommands();
        });
    }
    c.run = std::move(run);
    c.state = std::move(state);
    c.prompt = prompt;
}

QAction *CPreMainWnd::addCommand(int id, std::function<void()> run, StateRule state)
{
    command(id, std::move(run), std::move(state));
    return action(id);
}

QAction *CPreMainWnd::action(int id) const
{
    // A find, not operator[], so asking for an unknown id adds no empty entry. The null result
    // matters: buildMenus, buildBars and applyAccelerators use it to tell which commands exist.
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second.action;
}

void CPreMainWnd::runCommand(int id)
{
    // The states are brought up to date first, so a key or a delayed command is judged by the
    // present situation and not by the last menu opening. A disabled or unregistered id is dropped
    // silently.
    updateCommands();
    if (QAction *a = action(id); a && a->isEnabled())
        a->trigger();
}

void CPreMainWnd::updateCommands()
{
    // Once the frame is closing no state rule is evaluated any more, since the rules reach into
    // the controllers.
    if (m_closing)
        return;
    // A command without a rule is passed over, so its action keeps the enabled state it has. For
    // the others the rule's answer goes through windowCommandState before it reaches the action.
    for (auto &[id, c] : m_commands)
        if (c.state)
            kx::ui::applyCommandState(c.action, windowCommandState(id, c.state()), c.prompt);
    // The menus hold the active window's commands only: what it lacks leaves them.
    holdWindowMenus();
}

kx::ui::InstalledMenus CPreMainWnd::installStepMenus(CSubWnd *window,
                                                     const kx::ui::WindowMenus &menus)
{
    kx::ui::InstalledMenus made = installWindowMenus(window, menus);
    // These popups are made after buildMenus has connected the frame's own, so they need their own
    // refresh on opening.
    for (QMenu *m : made.popups)
        connect(m, &QMenu::aboutToShow, this, &CPreMainWnd::updateCommands);
    return made;
}

// Each table row is copied into the lambdas but the controller is held by reference, so the
// controller must outlive the commands. The prompt is the first line of the row's string: "Save
// the model\nSave" gives "Save the model".
template <class Controller> void CPreMainWnd::bindCommands(Controller &controller)
{
    for (const auto &row : Controller::commands()) {
        StateRule state;
        // A row marked None leaves the rule empty, which updateCommands takes as "do not touch
        // this action".
        if (row.rule != decltype(row.rule)::None)
            state = [&controller, row] { return controller.state(row); };
        // An unavailable command may say why in its prompt, else it shows its own.
        command(
            row.id, [&controller, row] { row.run(controller, row.id); }, std::move(state),
            S(row.id).section('\n', 0, 0));
    }
}

void CPreMainWnd::bindControllers()
{
    bindCommands(m_files);
    bindCommands(m_undo);
    // The undo controller gets the file controller's save request through this callback, evaluated
    // when it asks, so it needs no reference to that controller.
    m_undo.setSaveRequest([this] { return m_files.saveRequest(); });
    bindCommands(m_windows);
    bindCommands(m_zoom);
    bindCommands(m_analysis);
}

// The controllers' commands should be bound before this runs, because an id with no command gets a
// disabled placeholder here. Registering such an id later keeps the placeholder's action, so the
// menu item made now serves the new command.
void CPreMainWnd::buildMenus()
{
    kx::ui::ResourceMenuBuilder b;
    b.iconPattern = ":/pre/icons/%1.svg";
    b.actionFor = [this](int id) {
        if (!action(id)) {
            // A command of an editor still to come: shown, not available.
            command(id, {}, [] { return CommandState::enabledIf(false); });
        }
        return action(id);
    };
    // The recent-file items follow Save As and use four consecutive ids, FirstRecent to
    // FirstRecent + 3. They are not in the menu text, so actionFor makes no placeholder for them
    // and they must be registered already.
    b.afterItem = [this](QMenu *menu, int id) {
        if (id == cmd::SaveAs)
            for (int i = 0; i < 4; ++i)
                menu->addAction(action(cmd::FirstRecent + i));
    };
    b.build(menuBar(), resourceText(":/pre/pre_menus.txt"));
    connect(menuBar(), &QMenuBar::hovered, this, [this] { updateCommands(); });
    // findChildren also goes down into submenus, but it sees only the menus that exist now. Menus
    // of step windows are connected in installStepMenus.
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        connect(m, &QMenu::aboutToShow, this, &CPreMainWnd::updateCommands);
}

void CPreMainWnd::buildBars()
{
    m_toolBar = addToolBar(QString::fromUtf8(prestr::str(prestr::ToolBarTitle)));
    m_toolBar->setObjectName("mainToolBar");
    m_toolBar->setIconSize(QSize(20, 20));
    const QString text = resourceText(":/pre/pre_toolbar.txt");
    // One entry a line: a command id adds that command's action, "-" a separator, and empty lines
    // and lines starting with # are skipped.
    for (const QString &line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line == "-") {
            m_toolBar->addSeparator();
            continue;
        }
        // Unlike the menus, the bar makes no placeholder: an id without an action is left out.
        // Building the menus first therefore lets the bar show the placeholders made there.
        if (QAction *a = action(line.toInt()))
            m_toolBar->addAction(a);
    }
    m_promptBar = new kx::ui::CPDVStatusBar({0, 7, 7}, this);
    m_promptBar->setObjectName("promptStatusBar");
    setStatusBar(m_promptBar);
    std::vector<int> widths;
    // Reading stops at the first word that is not a number. The bar needs exactly six widths, so a
    // text such as "6 8 4" yields three and the built-in set replaces them all.
    std::istringstream in(LoadStringFrom(prestr::ProblemDefaults));
    for (int w; in >> w;)
        widths.push_back(w);
    if (widths.size() != 6)
        widths = {6, 8, 4, 4, 11, 11};
    m_modelBar = installModelBar(widths);
}

// ---------------------------------------------------------------- keys

void CPreMainWnd::applyAccelerators()
{
    if (m_closing)
        return;
    CSubWnd *active = activeModelWindow();
    // Zoom mode and the active window together choose the table; with no model window active the
    // window's part is 0.
    const int table =
        frameAcceleratorTable(m_zoom.mode().active(), active ? active->GetAccelId() : 0);
    // The same table again means the same bindings, so frequent calls on activation cost little.
    if (table == m_accelTable)
        return;
    m_accelTable = table;
    // The shortcuts are kept and given new keys: a table may change while the frame's children
    // are being walked (an activation during show), so none is ever deleted here.
    std::size_t used = 0;
    const QList<QAction *> actions = findChildren<QAction *>();
    for (const AccelKey &k : AcceleratorTable(table)) {
        const QKeySequence keys(QString::fromLatin1(k.keys));
        // A key of a command still to come does nothing, so the window's own handling keeps it.
        if (!action(k.command))
            continue;
        // A command that carries the key itself (its menu item shows it) needs no second binding.
        const bool carried = std::any_of(actions.begin(), actions.end(),
                                         [&](QAction *a) { return a->shortcuts().contains(keys); });
        // Qt treats a key bound twice in one window as ambiguous and fires neither binding, so a
        // second one would silence the menu item's key as well.
        if (carried)
            continue;
        // The pool grows only when the table needs more shortcuts than any earlier one did. The
        // frame is their parent and owns them.
        if (used == m_shortcuts.size()) {
            auto *sc = new QShortcut(this);
            sc->setContext(Qt::WindowShortcut);
            // The command is read from the property at the moment of the key press, because the
            // same shortcut object serves different commands as tables change.
            connect(sc, &QShortcut::activated, this, [this, sc] {
                if (const int command = sc->property("command").toInt())
                    runCommand(command);
            });
            m_shortcuts.push_back(sc);
        }
        QShortcut *sc = m_shortcuts[used];
        sc->setKey(keys);
        sc->setObjectName(QString("accel:%1").arg(k.keys));
        sc->setEnabled(true);
        sc->setProperty("command", k.command);
        ++used;
    }
    // Shortcuts beyond the new table's need are emptied. Going from 12 bound keys to 9 rebinds
    // entries 0 to 8 and disables 9 to 11.
    for (std::size_t i = used; i < m_shortcuts.size(); ++i) {
        m_shortcuts[i]->setEnabled(false);
        m_shortcuts[i]->setKey(QKeySequence());
        m_shortcuts[i]->setProperty("command", 0);
    }
}

// Searches the current table rather than the shortcut objects, so it also finds keys that a menu
// item carries itself. Returns 0 when no registered command has the key.
int CPreMainWnd::shortcutCommand(const QString &keys) const
{
    const QKeySequence seq(keys);
    for (const AccelKey &k : AcceleratorTable(m_accelTable))
        if (QKeySequence(QString::fromLatin1(k.keys)) == seq && action(k.command))
            return k.command;
    return 0;
}

bool CPreMainWnd::activateShortcut(const QString &keys)
{
    const QKeySequence seq(keys);
    // The live shortcuts are tried first, through the same signal a real key press sends. Keys
    // carried by an action have no shortcut object and are found by shortcutCommand below. True
    // means the key is bound, even if the command was disabled and did nothing.
    for (QShortcut *sc : m_shortcuts) {
        if (sc->key() == seq && sc->isEnabled()) {
            emit sc->activated();
            return true;
        }
    }
    if (const int c = shortcutCommand(keys)) {
        runCommand(c);
        return true;
    }
    return false;
}

bool CPreMainWnd::eventFilter(QObject *watched, QEvent *e)
{
    // The resize is only observed here; it still goes on to the base class.
    if (watched == mdiArea() && e->type() == QEvent::Resize)
        keepLinkedViewsInPlace();
    if (m_zoom.mode().active()) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto *w = qobject_cast<QWidget *>(watched);
            // Widgets in other top-level windows, such as dialogs, keep their mouse events during
            // zoom mode.
            if (!w || !w->isWidgetType() || w->window() != this)
                break;
            // Menus of the frame stay usable; only clicks on the frame's own widgets count.
            if (qobject_cast<QMenu *>(w) || qobject_cast<QMenuBar *>(w))
                break;
            auto *me = static_cast<QMouseEvent *>(e);
            // The position is relative to w, so w goes along with it. The result decides whether
            // the event stops here or also reaches the widget.
            return zoomMouse(e->type(), me->button(), w, me->position().toPoint(),
                             int64_t(me->timestamp()));
        }
        default:
            break;
        }
    }
    return CKXMDIFrame::eventFilter(watched, e);
}

} // namespace kx::pre::ui
