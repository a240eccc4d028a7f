#pragma once
// What a program gives its layout screen: the page document it keeps between visits, the
// windows whose pictures can be placed (each drawn through that window's own paint routine),
// and where changes of the layout are reported.

#include "library/layout/page_object.h"

#include <QIcon>
#include <QString>

#include <string>
#include <vector>

class QPainter;

namespace kx::layout::ui {

class LayoutToolBars;

// How a picture is being drawn: on the screen, or onto paper and into stored pictures.
enum class DrawTarget { Screen = 2, Paper = 1 };

class LayoutHost
{
public:
    virtual ~LayoutHost() = default;

    // The page document between visits of the screen.
    virtual Bytes &pageDocument() = 0;
    // The layout changed (an edit, a paste, a confirm): the program's document is modified.
    virtual void layoutChanged() = 0;

    // The record form of this program's pictures.
    virtual PictureForm pictureForm() const { return PictureForm::Model; }
    // Windows whose pictures can be placed; names for the tool buttons and placeholders.
    virtual int pictureWindowCount() const { return 0; }
    virtual QString pictureWindowName(int index) const { return {}; }
    // The picture on the tool button of window `index`; null: the library's picture numbered
    // with the window.
    virtual QIcon pictureWindowIcon(int index) const { return {}; }
    // A new picture of window `index` in `frame`: the whole drawing fitted into it. The view's
    // height and width are the printable size.
    virtual PictureView fitPicture(int index, const LayoutRect &frame, std::int32_t printableWidth,
                                   std::int32_t printableHeight)
    {
        return {};
    }
    // Draws window `index` under `view` into the picture's `frame`, in layout units (the painter
    // is set up for them).
    virtual void drawPicture(QPainter &painter, int index, const PictureView &view,
                             const LayoutRect &frame, DrawTarget target)
    {}
    // Windows whose pictures come with a legend on the page, and the legend's size (layout units).
    virtual std::vector<int> legendWindows() const { return {}; }
    virtual LayoutRect legendRect(int index) const { return {0, 0, 60, 120}; }
    // Draws the legend of window `index` into `frame` (layout units).
    virtual void drawLegend(QPainter &painter, int index, const LayoutRect &frame) {}

    // The context menu of `object`: command ids in order, 0 a separator. `standard` is the
    // screen's own; a program may leave entries out. Empty: the object has no menu.
    virtual std::vector<int> contextMenu(const PageObject & /*object*/,
                                         std::vector<int> standard) const
    {
        return standard;
    }

    // The program's settings key ("Software\\..."); the screen keeps its zoom and grid below it
    // in "Print". Empty: nothing is kept.
    virtual std::string settingsKey() const { return {}; }
    // The screen is shown: its two bars go onto the program's main window (LayoutToolBars::dock
    // under settingsKey()). Without a window they stay off.
    virtual void dockBars(LayoutToolBars & /*bars*/) {}
    // The screen's Back: true when the program's window, which pushed the screen, pops it
    // (asking the screen first). False: no window holds it and the screen leaves the layout itself.
    virtual bool popScreen() { return false; }

    // A program's own source of text for text boxes: a command on a text box that refills it
    // from the source, and a tool that places a text box and fills it at once. Ids of 0: none.
    struct TextSource
    {
        int command = 0;
        QString commandText;
        int tool = 0;
        QString toolText;
    };
    virtual TextSource textSource() const { return {}; }
    // The source's text now; empty when it has none, and then nothing is changed.
    virtual QString sourceText() { return {}; }

    // The model file the layout belongs to (empty while it has none), its bytes kept
    // (kx::ui::pathText): it names the print jobs and the PDF file printed by default.
    virtual QString modelPath() const { return {}; }
    // The caption of the box that refuses a picture's printed range; empty: the library's.
    virtual QString rangeMessageCaption() const { return {}; }
};

} // namespace kx::layout::ui
