#pragma once
// The page-layout screen: one page of the layout on a picture of the paper at a chosen zoom,
// with the tools that place text boxes and window pictures, selection, moving and resizing with
// the mouse, the page and object commands, the grid, and printing through the print dialog.
// A program pushes it over its workspace with the bar from createBar(); entering reads the
// program's page document, leaving (the back button or the frame's pop) writes it back when it
// changed and tells the program. Its parts, each a class of its own: the bars and the commands on
// them (layout_screen_bars.h), the commands on the current object (layout_object_commands.h) and
// the mouse gestures (layout_screen_gestures.h).

#include "library/layout/layout_commands.h"
#include "library/layout/page_layout.h"
#include "library/layout/ui/layout_host.h"
#include "library/layout/ui/layout_printing.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/kx_mdi_frame.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QPageLayout;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace kx::layout::ui {

class LayoutObjectCommands;
class LayoutScreenBars;
class LayoutScreenGestures;
class PageCanvas;

// The clipboard form of a page object.
inline constexpr const char *kObjectMime = "application/x-kx-page-object";

class PageLayoutScreen : public QWidget, public kx::ui::PushedScreen
{
    Q_OBJECT
public:
    explicit PageLayoutScreen(LayoutHost &host, QWidget *parent = nullptr);
    ~PageLayoutScreen() override;

    // The dialog bar of the screen (the caller hands it to the frame's push).
    QToolBar *createBar();
    // Entering: the tool bars on the main window, where they were left.
    void onPushed() override;
    kx::ui::PopAnswer queryPop() override;
    // Writes the layout back into the program's page document when it changed.
    void leave();

    LayoutHost &host() const { return m_host; }
    PageLayout &layout() { return m_layout; }
    PageCanvas *canvas() const { return m_canvas; }
    const LayoutMapping &mapping() const { return m_mapping; }
    PrintableSize printable() const { return m_printable; }
    LayoutRect printableRect() const { return {0, 0, m_printable.width, m_printable.height}; }
    QPrinter &printer() { return *m_printer; }
    QScrollArea *scrollArea() const { return m_scroll; }
    int tool() const;
    GridSettings &grid() { return m_grid; }
    QAction *action(int id) const;
    QComboBox *zoomBox() const;
    QSpinBox *pageSpin() const;
    // True once the layout changed since it was entered.
    bool changed() const { return m_changed; }
    // The screen's parts: its bars, its commands on the current object, its mouse gestures.
    LayoutScreenBars &bars() const { return *m_bars; }
    LayoutObjectCommands &objectCommands() const { return *m_objects; }
    LayoutScreenGestures &gestures() const { return *m_gestures; }

    void setZoom(int percent);
    void setTool(int id);
    void runCommand(int id);
    // Shows page n; past the last page asks whether to add one.
    void showPage(int n);
    PrintResult printRange(int from, int to);
    // After every edit: the program hears of a change, the page is repainted and the commands
    // follow the layout.
    void touched();
    void updateCommands();
    void paintPage(QPainter &p);

    // ---- what the screen asks the user (tests answer instead) ----
    // A question (Yes/No: true for Yes) or a message (question false).
    std::function<bool(const QString &text, bool question)> ask;
    // The print dialog: true to print, with the pages chosen.
    std::function<bool(QPrinter &, int &from, int &to)> askPrint;
    // The drop menu after a right drag: MoveHere, CopyHere or CancelDrop.
    std::function<int(QPoint global)> askDrop;
    // The file a picture is exported to, its bytes kept (kx::ui::pathText); empty: cancelled.
    std::function<QString()> askExportPath;
    // The settings dialog of a window picture: its answer (Accepted to apply).
    std::function<int(class PictureSettingsDialog &)> runPictureSettings;
    // The font dialog of a text box: its answer (Accepted to apply).
    std::function<int(class TextFontDialog &)> runFontDialog;
    // The printer settings dialog: its answer (Accepted when the user chose OK).
    std::function<int(QPrinter &)> askPrinterSettings;
    // The cancel button of the printing: asked between pages.
    std::function<bool()> printCancelled;

signals:
    // The page on show, the objects or the zoom changed.
    void layoutShown();

private:
    // The commands in the order the bar shows them: the placing tools, the object and text
    // commands, the page commands.
    void buildTools();
    // The page document read on entering, and the paper it is laid out for.
    void enterPageDocument();
    // The kept zoom percentage; the grid settings are read with it.
    int readSettings();
    void addPageCommands();
    void relayout();
    void setUpScrolling();
    void centreSheet();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void onPrint();
    void onPrinterSettings();
    // A printer gone from the system gives way to the default one, laid out for the page's paper.
    void keepPrinterValid();
    // The printer's paper becomes the layout's when it differs from `before`; true then.
    bool notePaper(const QPageLayout &before);
    void onGrid();
    void onConfirm();
    void onDeletePage();
    // What leaving does apart from the bars: the settings and the page document.
    void writeBack();

    LayoutHost &m_host;
    PageLayout m_layout;
    std::unique_ptr<QPrinter> m_printer;
    PrintableSize m_printable;
    LayoutRect m_paper;                  // the sheet around the printable area
    std::optional<Paper> m_enteredPaper; // the document's paper when the screen was entered
    std::optional<PrinterChoice> m_enteredPrinter; // and its printer
    bool m_printerChosen = false;                  // in a print or printer settings dialog
    LayoutMapping m_mapping;
    GridSettings m_grid;
    bool m_changed = false;
    bool m_left = false;
    bool m_going = false;         // being destroyed: the host hears nothing more
    bool m_pendingDamage = false; // told once the screen shows

    QScrollArea *m_scroll = nullptr;
    PageCanvas *m_canvas = nullptr;
    std::unique_ptr<LayoutScreenBars> m_bars;
    std::unique_ptr<LayoutObjectCommands> m_objects;
    std::unique_ptr<LayoutScreenGestures> m_gestures;
};

// The painted page.
class PageCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit PageCanvas(PageLayoutScreen *screen);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void keyReleaseEvent(QKeyEvent *) override;

private:
    PageLayoutScreen *m_screen;
};

} // namespace kx::layout::ui
