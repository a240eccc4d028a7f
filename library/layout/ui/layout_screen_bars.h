#pragma once
// The layout screen's commands as actions, and the bars that show them: the two tool bars the
// screen puts on the main window (the placing tools, the object commands) and the top bar the
// frame shows over the pushed screen (printing, the zoom list, the page field, the page
// commands). A command's keys work while the keyboard focus is within the screen or its top bar.

#include "library/utilities/command_state.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QIcon;
class QSpinBox;
class QToolBar;
class QWidget;

namespace kx::layout::ui {

class LayoutToolBars;
class PageLayoutScreen;

class LayoutScreenBars
{
public:
    explicit LayoutScreenBars(PageLayoutScreen &screen);
    ~LayoutScreenBars();
    LayoutScreenBars(const LayoutScreenBars &) = delete;
    LayoutScreenBars &operator=(const LayoutScreenBars &) = delete;

    // A command of the screen, its prompt from the string tables; the commands follow the layout
    // after it ran.
    void addCommand(int id, const QString &text, std::function<void()> run,
                    const QKeySequence &key = {});
    // A further key of a command.
    void addKey(const QKeySequence &key, std::function<void()> run);
    // The tools that place objects, on the tools bar; checked while active.
    void addPlacingTools();
    // The object commands' bar, once its commands exist.
    void fillObjectBar();
    // The top bar; the caller hands it to the frame's push.
    QToolBar *createTopBar();

    QAction *action(int id) const;
    const std::vector<int> &toolIds() const { return m_toolIds; }
    LayoutToolBars &toolBars() const { return *m_toolBars; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QSpinBox *pageSpin() const { return m_pageSpin; }

    // The zoom list shows the entry of `percent`.
    void showZoom(int percent);
    // The commands' states, and the page field the page on show.
    void showStates(const std::map<int, CommandState> &states, int currentPage);

private:
    void addTool(int id, const QString &text);
    static void setIcon(QAction &a, const QIcon &icon);
    // The status-bar prompt of a command or tool.
    QString promptFor(int id) const;
    // `keys` run `run` while the keyboard focus is within `within`.
    void addShortcut(QWidget &within, const QList<QKeySequence> &keys,
                     const std::function<void()> &run);

    PageLayoutScreen &m_screen;
    std::unique_ptr<LayoutToolBars> m_toolBars;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageSpin = nullptr;
    std::map<int, QAction *> m_actions;
    std::vector<int> m_toolIds; // the placing tools, checked while active
    // The keys of the current object, which the top bar takes too.
    std::vector<std::pair<QList<QKeySequence>, std::function<void()>>> m_topBarKeys;
};

} // namespace kx::layout::ui
