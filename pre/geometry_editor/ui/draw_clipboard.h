#pragma once
// The drawing window's link to the system clipboard: puts a copied drawing on it, hands a
// pasted one over, and keeps whether paste is offered from the clipboard's change notices, so
// that the paste command's rule never waits on the clipboard's owner.

#include "pre/geometry_editor/geometry_clipboard.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace kx::pre::ui {

class DrawClipboard
{
public:
    // `changed` runs after each change of the clipboard, for as long as `context` lives.
    DrawClipboard(QObject &context, std::function<void()> changed);

    bool hasDrawing() const { return m_paste.offered(); }
    void put(const std::vector<std::byte> &block);
    // The drawing on the clipboard, asking its owner now; none when it holds no drawing.
    std::optional<std::vector<std::byte>> drawing();

private:
    draw::PasteAvailability m_paste;
};

} // namespace kx::pre::ui
