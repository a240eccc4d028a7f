#pragma once

namespace kx::post::ui {

class CPostWnd;

// Puts the window's picture on the clipboard: as SVG too for a vector copy, as an image always
// (for programs that take no SVG).
void copyToClipboard(CPostWnd &w, bool vector);

} // namespace kx::post::ui
