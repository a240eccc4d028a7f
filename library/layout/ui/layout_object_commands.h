#pragma once
// The layout screen's commands on the current object: its context menu, the clipboard (copy,
// cut, the paste tool, pasting text into a box), the in-place editing and the font of text boxes,
// and the settings and export of pictures.

#include "library/layout/page_layout.h"

#include <QPoint>

class QPlainTextEdit;

namespace kx::layout::ui {

class LayoutScreenBars;
class PageLayoutScreen;

class LayoutObjectCommands
{
public:
    explicit LayoutObjectCommands(PageLayoutScreen &screen) : m_screen(screen) {}

    // The commands on the current object and on text boxes, as actions of the bars.
    void addTo(LayoutScreenBars &bars);

    void contextMenuAt(QPoint px);
    void copyToClipboard();
    void cut();
    // The paste tool's click (`byClick`, `r` of the default size) or drag into `r`.
    void pasteTool(const LayoutRect &r, bool byClick);
    void fillFromSource(); // the current text box from the program's text source
    // The last chosen font and colour, which new text boxes take.
    void applyTextDefaults(TextObject &t) const;
    // The in-place editor over a text box while it is edited.
    void beginTextEdit(TextObject &t);
    void finishTextEdit();
    QPlainTextEdit *textEditor() const { return m_editor; }
    void editPicture(PictureObject &picture);

private:
    void pasteTextIntoCurrent();
    void chooseFont();
    void exportPicture();

    PageLayoutScreen &m_screen;
    QPlainTextEdit *m_editor = nullptr;
    TextObject *m_edited = nullptr;
};

} // namespace kx::layout::ui
