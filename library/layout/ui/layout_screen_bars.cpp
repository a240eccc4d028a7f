/*
 * Creates the layout screen's actions, keys and bars, and shows the state of the commands on them.
 * addCommand is the centre: it makes an action, stores it under its id and ties it to a function,
 * and the bars then fetch it by that id. The commands must therefore exist before fillObjectBar
 * and createTopBar run. Keys are also collected in a list that createTopBar installs on its own
 * bar, so a key added after that works only within the screen. Once built, showStates and showZoom
 * bring the widgets in line with the screen.
 */
#include "library/layout/ui/layout_screen_bars.h"

#include "library/layout/ui/layout_object_commands.h"
#include "library/layout/ui/layout_tool_bars.h"
#include "library/layout/ui/page_layout_screen.h"
#include "library/ui/command_action.h"
#include "library/ui/ui_text.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>

#include <algorithm>

// The bars' pictures live in a static library: their resource is registered by hand.
static void initLayoutIcons()
{
    // This has to stand outside any namespace, because the macro declares a function that would
    // otherwise be looked for inside it.
    Q_INIT_RESOURCE(layout_icons);
}

namespace kx::layout::ui {

namespace {

// The pictures of the tools and the object commands, in the style of the programs' main bars.
QIcon barIcon(const char *name)
{
    return QIcon(QStringLiteral(":/layout/icons/%1.svg").arg(QLatin1String(name)));
}

// A command without an entry gets no picture in addCommand; the picture and text source tools are
// given theirs in addPlacingTools.
const std::map<int, const char *> &iconNames()
{
    static const std::map<int, const char *> names{
        {lcmd::Select, "select"},    {lcmd::TrimTool, "trim"},
        {lcmd::TextTool, "text"},    {lcmd::PasteTool, "paste_tool"},
        {lcmd::Copy, "copy"},        {lcmd::Cut, "cut"},
        {lcmd::ToFront, "to_front"}, {lcmd::ToBack, "to_back"},
        {lcmd::Frame, "frame"},      {lcmd::Fill, "fill"},
        {lcmd::Grid, "grid"},        {lcmd::Export, "export"}};
    return names;
}

// The library's picture of a window picture tool, with the window's number in its corner.
QIcon numberedPicture(int number)
{
    QPixmap pixmap = barIcon("picture").pixmap(QSize(16, 16));
    QPainter p(&pixmap);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    // The patch reaches the right and bottom edges of the 16 by 16 picture (8 + 8 and 7 + 9), and
    // its white ground keeps the number readable.
    const QRect corner(8, 7, 8, 9);
    p.fillRect(corner, Qt::white);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(corner, Qt::AlignCenter, QString::number(number));
    return QIcon(pixmap);
}

} // namespace

LayoutScreenBars::LayoutScreenBars(PageLayoutScreen &screen)
    : m_screen(screen),
      // The bars go onto the main window on entry (PageLayoutScreen::onPushed).
      m_toolBars(
          std::make_unique<LayoutToolBars>(new QToolBar(kx::ui::text(libstr::ToolsTitle)),
                                           new QToolBar(kx::ui::text(libstr::ObjectToolsTitle))))
{
    // A static initialiser runs once, so the resource is registered a single time however many
    // screens are made.
    static const bool registered = (initLayoutIcons(), true);
    (void)registered;
    // Pictures on the buttons, their words as tool tips.
    for (QToolBar *bar : {m_toolBars->tools(), m_toolBars->objects()})
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

LayoutScreenBars::~LayoutScreenBars() = default;

QAction *LayoutScreenBars::action(int id) const
{
    // An unknown id gives null; callers that can meet one have to check for it.
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QString LayoutScreenBars::promptFor(int id) const
{
    // The program's own prompt first, then the library's; the picture tools share one.
    const int textId = id >= lcmd::FirstPictureTool ? lcmd::FirstPictureTool : id;
    std::string text = numberedText(textId);
    if (text.empty())
        text = numberedText(textId, LibraryModule);
    // Only the first line of the string is the prompt: "Copies the object\nCopy" gives "Copies the
    // object".
    return QString::fromStdString(text).section('\n', 0, 0);
}

void LayoutScreenBars::addCommand(int id, const QString &text, std::function<void()> run,
                                  const QKeySequence &key)
{
    // The screen is the parent and deletes the action; the map below only points to it.
    auto *a = new QAction(text, &m_screen);
    a->setData(id);
    a->setStatusTip(promptFor(id));
    if (const auto it = iconNames().find(id); it != iconNames().end())
        setIcon(*a, barIcon(it->second));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The key works only while the focus is in the screen or one of its children, and for that
        // the action must also be added to the screen itself.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_screen.addAction(a);
        // On the top bar the key takes the command as the action does, never while disabled.
        m_topBarKeys.emplace_back(a->shortcuts(), [a] { a->trigger(); });
    }
    // The states are refreshed after the command has run, so that they show its result.
    QObject::connect(a, &QAction::triggered, &m_screen, [this, run = std::move(run)] {
        run();
        m_screen.updateCommands();
    });
    m_actions[id] = a;
}

// Such a key has no action and so no disabled state: `run` is called whatever the commands show
// and must check for itself that there is something to act on.
void LayoutScreenBars::addKey(const QKeySequence &key, std::function<void()> run)
{
    auto taken = [this, run = std::move(run)] {
        run();
        m_screen.updateCommands();
    };
    // The screen's shortcut takes a copy first, because the next line moves the function away.
    addShortcut(m_screen, {key}, taken);
    m_topBarKeys.emplace_back(QList<QKeySequence>{key}, std::move(taken));
}

void LayoutScreenBars::addShortcut(QWidget &within, const QList<QKeySequence> &keys,
                                   const std::function<void()> &run)
{
    auto *shortcut = new QShortcut(&within);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The widget owns the shortcut, while the screen as receiver ends the connection when it goes.
    QObject::connect(shortcut, &QShortcut::activated, &m_screen, run);
}

void LayoutScreenBars::setIcon(QAction &a, const QIcon &icon)
{
    a.setIcon(icon);
    a.setIconVisibleInMenu(false); // the context menus show words only
}

void LayoutScreenBars::addTool(int id, const QString &text)
{
    addCommand(id, text, [this, id] { m_screen.setTool(id); });
    // Checkable, so that the button can show which tool is active.
    action(id)->setCheckable(true);
    m_toolBars->tools()->addAction(action(id));
    m_toolIds.push_back(id);
}

void LayoutScreenBars::addPlacingTools()
{
    addTool(lcmd::Select, kx::ui::text(libstr::SelectTool));
    addTool(lcmd::TrimTool, kx::ui::text(libstr::TrimTool));
    addTool(lcmd::TextTool, kx::ui::text(libstr::TextTool));
    addTool(lcmd::PasteTool, kx::ui::text(libstr::PasteTool));
    const LayoutHost &host = m_screen.host();
    for (int i = 0; i < host.pictureWindowCount(); ++i) {
        // Window 0 gets the id FirstPictureTool and the number 1 on its picture, window 1 the next
        // id and the number 2.
        addTool(lcmd::FirstPictureTool + i, host.pictureWindowName(i));
        const QIcon own = host.pictureWindowIcon(i);
        // Set after addTool, as addCommand knows pictures only for the fixed ids.
        setIcon(*action(lcmd::FirstPictureTool + i), own.isNull() ? numberedPicture(i + 1) : own);
    }
    const LayoutHost::TextSource source = host.textSource();
    if (source.tool) {
        addTool(source.tool, source.toolText);
        setIcon(*action(source.tool), barIcon("text_source"));
    }
    // This command gets an action but no button; contextMenuAt passes its id on for the menu of
    // the current object.
    if (source.command)
        addCommand(source.command, source.commandText,
                   [this] { m_screen.objectCommands().fillFromSource(); });
}

void LayoutScreenBars::fillObjectBar()
{
    QToolBar *objects = m_toolBars->objects();
    // A 0 stands for a separator. The other ids must have been added already, as the action is not
    // checked for null.
    for (int id : {lcmd::Copy, lcmd::Cut, 0, lcmd::ToFront, lcmd::ToBack, 0, lcmd::Frame,
                   lcmd::Fill, 0, lcmd::Grid, 0, lcmd::Export}) {
        if (id == 0)
            objects->addSeparator();
        else
            objects->addAction(action(id));
    }
}

QToolBar *LayoutScreenBars::createTopBar()
{
    // The bar is made without a parent, so the caller has to take it over.
    auto *bar = new QToolBar(kx::ui::text(libstr::GridPrintOk));
    bar->setMovable(false);
    bar->addAction(action(lcmd::Print));
    bar->addAction(action(lcmd::PrinterSettings));
    bar->addSeparator();
    auto *zoomLabel = new QLabel(kx::ui::text(libstr::ZoomLabel), bar);
    bar->addWidget(zoomLabel);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setAccessibleName(kx::ui::text(libstr::ZoomName));
    m_zoomBox->addItems({"30", "50", "70", "100"});
    showZoom(m_screen.mapping().zoom);
    zoomLabel->setBuddy(m_zoomBox);
    bar->addWidget(m_zoomBox);
    // textActivated comes only from a choice by the user, so showZoom does not lead back into
    // setZoom.
    QObject::connect(m_zoomBox, &QComboBox::textActivated, &m_screen,
                     [this](const QString &t) { m_screen.setZoom(t.toInt()); });
    auto *pageLabel = new QLabel(kx::ui::text(libstr::PageLabel), bar);
    bar->addWidget(pageLabel);
    m_pageSpin = new QSpinBox(bar);
    m_pageSpin->setAccessibleName(kx::ui::text(libstr::PageName));
    m_pageSpin->setRange(1, kMaxPages);
    // The number changes by the spin's arrows only.
    if (auto *field = m_pageSpin->findChild<QLineEdit *>())
        field->setReadOnly(true);
    // Set before the signal is connected, so that building the bar does not call showPage.
    m_pageSpin->setValue(m_screen.layout().currentPage());
    pageLabel->setBuddy(m_pageSpin);
    bar->addWidget(m_pageSpin);
    QObject::connect(m_pageSpin, &QSpinBox::valueChanged, &m_screen,
                     [this](int n) { m_screen.showPage(n); });
    bar->addAction(action(lcmd::DeletePage));
    bar->addAction(action(lcmd::Back));
    bar->addAction(action(lcmd::Confirm));
    bar->addAction(action(lcmd::Invalidate));
    action(lcmd::Invalidate)->setVisible(false);
    // After a drag on the page the keyboard focus is in this bar (the zoom list): the keys of the
    // current object work there too.
    for (const auto &[keys, run] : m_topBarKeys)
        addShortcut(*bar, keys, run);
    return bar;
}

void LayoutScreenBars::showZoom(int percent)
{
    // Before createTopBar has run there is no list, and nothing is done.
    if (!m_zoomBox || m_zoomBox->currentText().toInt() == percent)
        return;
    // The first entry that begins with the zoom, else the one that begins with 100.
    const QSignalBlocker block(m_zoomBox);
    // With the entries 30, 50, 70 and 100, a zoom of 50 selects the second; 80 matches none and
    // shows 100. Only the list changes here, not the screen's zoom.
    int i = m_zoomBox->findText(QString::number(percent), Qt::MatchStartsWith);
    if (i < 0)
        i = m_zoomBox->findText(QStringLiteral("100"), Qt::MatchStartsWith);
    m_zoomBox->setCurrentIndex(std::max(i, 0));
}

void LayoutScreenBars::showStates(const std::map<int, CommandState> &states, int currentPage)
{
    // States for ids that have no action are passed over.
    for (const auto &[id, state] : states)
        if (QAction *a = action(id))
            kx::ui::applyCommandState(a, state);
    if (m_pageSpin && m_pageSpin->value() != currentPage) {
        // Without the blocker, setting the number would send valueChanged and call showPage for a
        // page that is already current.
        const QSignalBlocker block(m_pageSpin);
        m_pageSpin->setValue(currentPage);
    }
}

} // namespace kx::layout::ui
