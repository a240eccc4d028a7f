#pragma once
// The pre-processor frame's keys: the key table it carries now (the active step window's, the
// zoom mode's or its own) bound to the commands of the frame's table that no menu item carries.

#include <QString>

#include <vector>

class QShortcut;
class QWidget;

namespace kx::pre::ui {

class FrameActions;

class FrameKeys
{
public:
    FrameKeys(QWidget &owner, FrameActions &actions);

    // Carries key table `table` (its keys rebound only when it changed). `overScreen`: the table
    // of a screen over the workspace, whose keys the hidden menu bar's items do not carry.
    void carry(int table, bool overScreen = false);
    int table() const { return m_table; }
    // The command a key runs through the table; 0 when the table leaves the key alone.
    int commandOf(const QString &keys) const;
    // Runs the key as the table would (tests; no key press needed).
    bool activate(const QString &keys);

private:
    QWidget &m_owner;
    FrameActions &m_actions;
    int m_table = 0;
    bool m_overScreen = false;
    std::vector<QShortcut *> m_shortcuts; // the table's keys that no menu command carries
};

} // namespace kx::pre::ui
