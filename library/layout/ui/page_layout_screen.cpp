/*
 * Shows one page of a layout on a zoomed picture of its sheet, lets the user edit and print it,
 * and hands the result back to the host. Entering reads the host's page document and settings,
 * relayout() turns the printer's paper and the zoom into one mapping, and paintPage() draws
 * through that mapping. Edits end in touched(), which tells the host and refreshes canvas and
 * commands, while leave() saves settings and document once. A text box being edited holds text the
 * layout may not have yet, so finishTextEdit() comes first wherever the zoom or page changes, a
 * job prints or the screen is left.
 */
#include "library/layout/ui/page_layout_screen.h"

#include "library/errors/file_reason.h"
#include "library/layout/layout_settings.h"
#include "library/layout/ui/grid_dialog.h"
#include "library/layout/ui/layout_object_commands.h"
#include "library/layout/ui/layout_screen_bars.h"
#include "library/layout/ui/layout_screen_gestures.h"
#include "library/layout/ui/layout_tool_bars.h"
#include "library/layout/ui/page_painter.h"
#include "library/layout/ui/picture_settings_dlg.h"
#include "library/layout/ui/text_font_dialog.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/path_dialog.h"
#include "library/ui/path_text.h"
#include "library/ui/pdf_output.h"
#include "library/ui/print_dialog.h"
#include "library/ui/qt_host.h"
#include "library/ui/ui_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace kx::layout::ui {

namespace {

// Margin around the sheet and the offset of its shadow, in layout units.
constexpr std::int32_t kSheetMargin = 17;

// No scaling happens here: the result is still in layout units, and the painter's own transform
// turns it into pixels.
QRectF toQ(const LayoutRect &r)
{
    return QRectF(r.left, r.top, r.width(), r.height());
}

} // namespace

namespace {

// The dialogs and menus the screen asks through; tests put their own answers in their place.
void setDefaultAsks(PageLayoutScreen &screen)
{
    // Only Yes counts as agreement, so dismissing a question refuses it. A plain message returns
    // true whatever the user does, and its callers ignore the answer.
    screen.ask = [&screen](const QString &text, bool question) {
        const QString caption = kx::ui::text(libstr::GridPrintOk);
        if (question)
            return kx::ui::plainMessageBox(&screen, QMessageBox::Question, caption, text,
                                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        kx::ui::plainMessageBox(&screen, QMessageBox::Warning, caption, text);
        return true;
    };
    screen.askPrint = [&screen](QPrinter &printer, int &from, int &to) {
        kx::ui::PrintDialog dlg(&printer, &screen);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dlg.setMinMax(1, screen.layout().pageCount());
        // The range fields start at 1 up to the page on show: on page 3 of 5 they propose 1 to 3.
        // The whole layout is still printed unless the user picks the page range option.
        dlg.setFromTo(1, screen.layout().currentPage());
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // The range is handed out only after acceptance, so a cancelled dialog leaves the caller's
        // from and to as they were.
        if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        } else {
            from = 1;
            to = screen.layout().pageCount();
        }
        return true;
    };
    screen.askDrop = [&screen](QPoint global) {
        QMenu menu(&screen);
        QAction *move = menu.addAction(kx::ui::text(libstr::MoveHere));
        QAction *copy = menu.addAction(kx::ui::text(libstr::CopyHere));
        menu.addSeparator();
        menu.addAction(kx::ui::text(libstr::CancelButton));
        QAction *chosen = menu.exec(global);
        // exec() returns null when the menu is dismissed, which falls through to CancelDrop just
        // as the Cancel entry does.
        return chosen == move ? lcmd::MoveHere : chosen == copy ? lcmd::CopyHere : lcmd::CancelDrop;
    };
    screen.runPictureSettings = [](PictureSettingsDialog &dlg) { return dlg.exec(); };
    screen.runFontDialog = [](TextFontDialog &dlg) { return dlg.exec(); };
    screen.askPrinterSettings = [&screen](QPrinter &printer) {
        QPageSetupDialog dlg(&printer, &screen);
        return dlg.exec();
    };
    screen.askExportPath = [&screen] {
        return kx::ui::pathText(kx::ui::askSavePath(&screen, kx::ui::text(libstr::ExportPicture),
                                                    {}, QStringLiteral("SVG (*.svg)"), "svg"));
    };
}

} // namespace

PageLayoutScreen::PageLayoutScreen(LayoutHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setAccessibleName(kx::ui::text(libstr::GridPrintOk));
    setDefaultAsks(*this);

    // No printer installed (the usual case here): the layout is made for PDF output.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        m_printer->setOutputFormat(QPrinter::PdfFormat);

    // The document comes first, since the parts made next work on m_layout and the sheet is
    // measured from the printer chosen here.
    enterPageDocument();
    m_bars = std::make_unique<LayoutScreenBars>(*this);
    m_objects = std::make_unique<LayoutObjectCommands>(*this);
    m_gestures = std::make_unique<LayoutScreenGestures>(*this, m_layout, m_mapping, m_grid);

    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new PageCanvas(this);
    m_scroll->setWidget(m_canvas);
    box->addWidget(m_scroll, 1);
    setUpScrolling();
    buildTools();
    // Needs the bars, the object commands and the canvas in place: setZoom() ends a text edit,
    // shows the percentage on the bar and sizes the canvas through relayout(). The stored
    // percentage is not checked by readSettings(), but clamped there.
    setZoom(readSettings());
    // The paste tool follows what the clipboard offers.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { updateCommands(); });
    updateCommands();
}

// Entering: the program's page document, for the printable area of its paper.
void PageLayoutScreen::enterPageDocument()
{
    PageSet set;
    {
        // The document is read twice because its objects are read against a printable area, which
        // is known only once printer and paper are set. This first pass, with an empty area,
        // serves just to learn those two and is then thrown away.
        PageSet probe;
        readPageDocument(m_host.pageDocument(), probe, {}, m_host.pictureForm());
        // The printer the document names, else the application's, before the paper: another
        // printer brings its own.
        selectPrinter(*m_printer, probe.printer ? probe.printer : applicationPrinter());
        // Keeps what the document itself named, not the application's printer that may have stood
        // in for it, so that writeBack() can tell whether the document's choice differs on
        // leaving.
        m_enteredPrinter = probe.printer;
        applyPaper(*m_printer, probe);
    }
    m_printable = printableSize(*m_printer);
    const PageReadResult read =
        readPageDocument(m_host.pageDocument(), set, m_printable, m_host.pictureForm());
    m_layout = PageLayout(std::move(set));
    m_enteredPaper = m_layout.pages().paper;
    // Only remembered here, because the constructor runs before the screen is up; onPushed() shows
    // the message.
    m_pendingDamage = read.damaged;
}

// The zoom, grid and snap kept for the program; 50 % without a settings key.
int PageLayoutScreen::readSettings()
{
    int zoom = 50;
    // Without a key the grid keeps its defaults as well. With one, m_grid is filled as a side
    // effect and only the zoom is returned.
    if (const std::string key = m_host.settingsKey(); !key.empty()) {
        const LayoutSettings settings(key);
        zoom = settings.zoom.value();
        m_grid.widthMm = settings.gridWidth.value();
        m_grid.heightMm = settings.gridHeight.value();
        const int flags = settings.persistFlag.value();
        m_grid.snap = flags & kPersistSnap;
        m_grid.show = flags & kPersistShowGrid;
    }
    return zoom;
}

PageLayoutScreen::~PageLayoutScreen()
{
    // Gone without being left (its frame going, a program ended by a signal): nothing reaches
    // the host, which may be gone already, neither the text being edited nor the page document;
    // the bars go with it, their places unsaved.
    m_going = true;
    // With m_going already set, a touched() reached from here returns at once and does not call
    // the host.
    m_objects->finishTextEdit();
}

void PageLayoutScreen::onPushed()
{
    // A screen that has already been left does not dock its bars again.
    if (!m_left)
        m_host.dockBars(m_bars->toolBars());
    if (m_pendingDamage) {
        // Cleared before asking, so a second call while the message is open does not show it
        // twice.
        m_pendingDamage = false;
        ask(kx::ui::text(libstr::DamagedLayout), false);
    }
}

void PageLayoutScreen::buildTools()
{
    m_bars->addPlacingTools();
    m_objects->addTo(*m_bars);
    addPageCommands();
    m_bars->fillObjectBar();
}

void PageLayoutScreen::addPageCommands()
{
    m_bars->addCommand(lcmd::Grid, kx::ui::text(libstr::GridMenu), [this] { onGrid(); });
    m_bars->addCommand(lcmd::Print, kx::ui::text(libstr::PrintPagesButton), [this] { onPrint(); });
    m_bars->addCommand(lcmd::PrinterSettings, kx::ui::text(libstr::PrinterSetupButton),
                       [this] { onPrinterSettings(); });
    m_bars->addCommand(lcmd::DeletePage, kx::ui::text(libstr::DeletePageButton),
                       [this] { onDeletePage(); });
    m_bars->addCommand(lcmd::Confirm, kx::ui::text(libstr::FreezePageButton),
                       [this] { onConfirm(); });
    m_bars->addCommand(lcmd::Invalidate, kx::ui::text(libstr::InvalidateButton),
                       [this] { m_canvas->update(); });
    // When the host pops the screen, leaving comes through queryPop(). When it does not, leave()
    // is called directly. Arriving by both ways does no harm, as m_left stops a second write.
    m_bars->addCommand(lcmd::Back, kx::ui::text(libstr::BackButton), [this] {
        if (!m_host.popScreen())
            leave();
    });
}

QToolBar *PageLayoutScreen::createBar()
{
    QToolBar *bar = m_bars->createTopBar();
    // The bar has just been made, so the states and the page number have to be sent to it once
    // more.
    updateCommands();
    return bar;
}

kx::ui::PopAnswer PageLayoutScreen::queryPop()
{
    // Popping is not refused: the layout is written back first, and the screen may then be
    // destroyed.
    leave();
    return kx::ui::PopAnswer::Destroy;
}

void PageLayoutScreen::leave()
{
    // Comes before the m_left test and before writeBack(), so that the text typed last is part of
    // what gets written.
    m_objects->finishTextEdit();
    if (m_left)
        return;
    m_bars->toolBars().undock(m_host.settingsKey());
    writeBack();
}

void PageLayoutScreen::writeBack()
{
    m_left = true;
    if (const std::string key = m_host.settingsKey(); !key.empty()) {
        const LayoutSettings settings(key);
        settings.zoom.setValue(m_mapping.zoom);
        settings.gridWidth.setValue(m_grid.widthMm);
        settings.gridHeight.setValue(m_grid.heightMm);
        // Counterpart of readSettings(): snap on with the grid hidden stores kPersistSnap alone,
        // both on stores the two bits together.
        settings.persistFlag.setValue((m_grid.snap ? kPersistSnap : 0) |
                                      (m_grid.show ? kPersistShowGrid : 0));
    }
    // The paper and the printer chosen for printing stay with the page document, though they
    // change nothing the program must save for them.
    // The printer stays the application's for the next layout, whatever model it belongs to.
    PageSet &pages = m_layout.pages();
    // If nobody chose a printer, and neither the document nor the application names one, the
    // document stays without a printer instead of recording the system's default.
    if (m_printerChosen || pages.printer || applicationPrinter()) {
        pages.printer = printerChoice(*m_printer);
        setApplicationPrinter(pages.printer);
    }
    // Settings are saved by now, whether or not the document is written. Choosing another printer
    // without editing gets past this test and rewrites the document, but m_changed stays false and
    // layoutChanged() is not called.
    if (!m_changed && pages.paper == m_enteredPaper && pages.printer == m_enteredPrinter)
        return;
    m_layout.setCurrent(nullptr);
    // Stored before layoutChanged(), so a host that looks at its document during that call finds
    // the new contents.
    m_host.pageDocument() = writePageDocument(m_layout.pages());
    if (m_changed)
        m_host.layoutChanged();
}

void PageLayoutScreen::touched()
{
    if (m_going)
        return;
    // Runs before the modified() test, so that a change this marks in the layout is reported in
    // the same call.
    const std::vector<int> legendWindows = m_host.legendWindows();
    if (!legendWindows.empty())
        m_layout.keepLegendsInStep(
            legendWindows, [this](int w) { return m_host.legendRect(w); }, m_host.pictureForm(),
            m_printable);
    if (m_layout.modified()) {
        // The layout's own flag lasts for one edit, so each modifying edit is reported once.
        // m_changed stays set until leaving and decides there whether the host is told. The
        // document itself is not rewritten here.
        m_layout.clearModified();
        m_changed = true;
        // The program hears at once, so that its document counts as modified while the
        // screen is still up.
        m_host.layoutChanged();
    }
    m_canvas->update();
    updateCommands();
    emit layoutShown();
}

void PageLayoutScreen::updateCommands()
{
    LayoutCommandInput in;
    in.current = m_layout.current();
    in.page = &m_layout.page();
    const QMimeData *held = QApplication::clipboard()->mimeData();
    // The clipboard may hand out no data at all, hence the null test before each question. Text
    // and page objects are asked for separately, as one clipboard can offer both.
    in.clipboardHasText = held && held->hasText();
    in.clipboardHasObject = held && held->hasFormat(kObjectMime);
    in.textCommand = m_host.textSource().command;
    in.activeTool = tool();
    in.tools = m_bars->toolIds();
    m_bars->showStates(layoutCommandStates(in), m_layout.currentPage());
}

void PageLayoutScreen::setZoom(int percent)
{
    // Ends the edit while the old mapping still applies.
    m_objects->finishTextEdit();
    m_mapping.zoom = clampZoom(percent);
    // Shows the clamped value, so that the box gives the zoom in use even when a number out of
    // range was asked for.
    m_bars->showZoom(m_mapping.zoom);
    relayout();
}

void PageLayoutScreen::setUpScrolling()
{
    // Arrows scroll by 4 pixels and the page areas by 32, whatever part of the sheet shows.
    for (QScrollBar *bar : {m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar()}) {
        bar->setSingleStep(4);
        // Qt emits actionTriggered after moving the slider position but before value() follows, so
        // value() is still the old place and setting the position here replaces Qt's own page
        // step. The limits hold at the ends: from 100 with a maximum of 120, a step goes to 120,
        // not 132.
        connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
            if (action == QAbstractSlider::SliderPageStepAdd)
                bar->setSliderPosition(std::min(bar->maximum(), bar->value() + 32));
            else if (action == QAbstractSlider::SliderPageStepSub)
                bar->setSliderPosition(std::max(bar->minimum(), bar->value() - 32));
        });
    }
    m_scroll->viewport()->installEventFilter(this);
}

bool PageLayoutScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the resize before the scroll area has adjusted its scroll bar ranges.
    // Queuing the call centres with the new ranges; centring at once would use the old ones. The
    // event itself is passed on.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this, [this] { centreSheet(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void PageLayoutScreen::centreSheet()
{
    // Narrower than the sheet, the window shows its middle; lower, its top.
    QScrollBar *h = m_scroll->horizontalScrollBar();
    // A range of 0 to 300 gives 150. When the sheet fits, the range is 0 to 0 and nothing moves.
    h->setValue((h->minimum() + h->maximum()) / 2);
    m_scroll->verticalScrollBar()->setValue(0);
}

void PageLayoutScreen::relayout()
{
    const QPageLayout pl = m_printer->pageLayout();
    const QRectF full = pl.fullRect(QPageLayout::Millimeter);
    const QRectF paint = pl.paintRect(QPageLayout::Millimeter);
    m_printable = printableSize(*m_printer);
    // Adding a half and cutting off rounds to nearest only for values that are not negative, so
    // the left and top margins are rounded first and negated afterwards.
    auto units = [](double mm) { return static_cast<std::int32_t>(mm * kUnitsPerMm + 0.5); };
    // Layout coordinates start at the corner of the printable area, not of the sheet, so the sheet
    // begins at negative values. With a 210 mm wide sheet and a 5 mm left margin it runs from -5
    // mm to 205 mm, in units.
    m_paper = {-units(paint.left()), -units(paint.top()), units(full.width() - paint.left()),
               units(full.height() - paint.top())};
    const double ppu = m_mapping.pixelsPerUnit();
    // Rounded up so the canvas never cuts the margin. At half a pixel per unit, a sheet 2100 units
    // wide needs (2100 + 34) * 0.5 = 1067 pixels.
    const int w = int(std::ceil((m_paper.width() + 2 * kSheetMargin) * ppu));
    const int h = int(std::ceil((m_paper.height() + 2 * kSheetMargin) * ppu));
    // The pixel at which layout coordinate 0 lies. With the sheet's left edge at -50 and half a
    // pixel per unit, (17 + 50) * 0.5 = 33.5 rounds to 34.
    m_mapping.originX = int(std::lround((kSheetMargin - m_paper.left) * ppu));
    m_mapping.originY = int(std::lround((kSheetMargin - m_paper.top) * ppu));
    m_canvas->setFixedSize(w, h);
    m_canvas->update();
    // Queued so that the scroll bars can take in the canvas's new size first. Each relayout
    // therefore brings the view back to the top middle of the sheet.
    QMetaObject::invokeMethod(
        this, [this] { centreSheet(); }, Qt::QueuedConnection);
}

void PageLayoutScreen::paintPage(QPainter &p)
{
    p.fillRect(m_canvas->rect(), palette().color(QPalette::Window));
    p.save();
    // The origin is in pixels, so the translation must come before the scaling. From here until
    // restore() everything is drawn in layout units.
    p.translate(m_mapping.originX, m_mapping.originY);
    const double ppu = m_mapping.pixelsPerUnit();
    p.scale(ppu, ppu);
    // Shadow, sheet, printable area.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::darkGray);
    // Moved by the full margin, the shadow reaches the right and bottom edges of the canvas. It
    // has to be drawn first, as the sheet then covers all but that strip.
    p.drawRect(toQ(m_paper.moved(kSheetMargin, kSheetMargin)));
    // A pen of width 0 is cosmetic in Qt: it stays one pixel wide at whatever zoom, unlike a width
    // given in layout units.
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    p.drawRect(toQ(m_paper));
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 0, m_printable.width, m_printable.height));
    // Drawn before the objects, so the grid lies beneath them; the dashed tracking outline comes
    // last and lies on top.
    if (m_grid.show) {
        for (std::int32_t x : gridLines(m_printable.width, m_grid.widthMm))
            p.drawLine(QPointF(x, 0), QPointF(x, m_printable.height));
        for (std::int32_t y : gridLines(m_printable.height, m_grid.heightMm))
            p.drawLine(QPointF(0, y), QPointF(m_printable.width, y));
    }
    DrawOptions o;
    // The inverse of the scale: at half a pixel per unit, one pixel covers 2 units.
    o.unitsPerPixel = 1.0 / ppu;
    drawObjects(p, m_layout.page(), m_host, o, printableRect());
    if (const PageGestures &g = m_gestures->state(); g.tracking()) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toQ(g.trackRect()));
    }
    p.restore();
}

int PageLayoutScreen::tool() const
{
    return m_gestures->state().tool();
}

QAction *PageLayoutScreen::action(int id) const
{
    return m_bars->action(id);
}

QComboBox *PageLayoutScreen::zoomBox() const
{
    return m_bars->zoomBox();
}

QSpinBox *PageLayoutScreen::pageSpin() const
{
    return m_bars->pageSpin();
}

void PageLayoutScreen::setTool(int id)
{
    m_gestures->state().setTool(id);
    // The active tool is part of the command input, so the buttons follow the choice only after
    // this.
    updateCommands();
}

void PageLayoutScreen::runCommand(int id)
{
    // An id with an action on the bars takes the same path as a click. One without is selected as
    // a tool if it lies at or above FirstPictureTool, and otherwise ignored.
    if (QAction *a = action(id)) {
        a->trigger();
        return;
    }
    if (id >= lcmd::FirstPictureTool)
        setTool(id);
}

void PageLayoutScreen::showPage(int n)
{
    m_objects->finishTextEdit();
    if (n == m_layout.currentPage()) {
        // Sends the current page number to the bars again, so a page field that was typed into
        // shows the page really on display.
        updateCommands();
        return;
    }
    if (n > m_layout.pageCount()) {
        // One page is added at most, however far past the end n lies: asking for page 9 of 3 adds
        // a single page. If the user refuses, the page stays and the updateCommands() below puts
        // its number back on the bar.
        if (ask(kx::ui::text(libstr::AddPageQuestion), true) && m_layout.addPage())
            touched();
    } else {
        // Turning to another page is not an edit, so touched() is not called and the host hears
        // nothing.
        m_layout.goToPage(n);
    }
    m_canvas->update();
    updateCommands();
    emit layoutShown();
}

// ---- printing ----

PrintResult PageLayoutScreen::printRange(int from, int to)
{
    m_objects->finishTextEdit();
    keepPrinterValid();
    m_printer->setDocName(printJobName(m_host.modelPath()));
    return printPages(*m_printer, m_layout.pages(), from, to, m_host, printCancelled);
}

void PageLayoutScreen::onPrint()
{
    m_objects->finishTextEdit();
    const std::string pdf = kx::ui::pathBytes(defaultPdfPath(m_host.modelPath()));
    keepPrinterValid();
    kx::ui::PdfOutput::propose(*m_printer, pdf);
    // Taken after keepPrinterValid(), so that a paper change made there is not mistaken for the
    // user's choice in the dialog.
    const QPageLayout before = m_printer->pageLayout();
    int from = 1, to = m_layout.pageCount();
    if (!askPrint(*m_printer, from, to))
        return;
    // Accepting the dialog is enough: the printer is recorded on leaving even if the job is then
    // refused, cancelled or fails.
    m_printerChosen = true;
    kx::ui::PdfOutput output(*m_printer, pdf, kx::ui::pathBytes(m_host.modelPath()));
    if (!output.refusal().empty()) {
        ask(QString::fromStdString(output.refusal()), false);
        return;
    }
    // Another paper: the page is laid out for it before anything is printed.
    notePaper(before);
    // While the pages print, the printing dialog is all the user can touch: the window and
    // its tools rest, so that no command changes the pages under the job.
    QWidget *main = window();
    main->setEnabled(false);
    m_bars->toolBars().setShown(false);
    // Minimum and maximum both 0 make a busy bar without a percentage.
    QProgressDialog progress(kx::ui::text(libstr::Printing), kx::ui::text(libstr::StopButton), 0, 0,
                             this);
    progress.setWindowTitle(kx::ui::text(libstr::GridPrintOk));
    progress.setMinimumDuration(0);
    progress.setEnabled(true); // a window of its own, usable while its parent rests
    progress.show();
    bool cancelled = false;
    auto previous = printCancelled;
    // Processing events here is what lets a click on Stop arrive while the job runs. Once true,
    // cancelled stays true, and a hook set earlier is still asked. The lambda refers to locals of
    // this function, so the earlier hook must be put back before returning.
    printCancelled = [&] {
        QApplication::processEvents();
        cancelled = cancelled || progress.wasCanceled() || (previous && previous());
        return cancelled;
    };
    PrintResult r = printRange(from, to);
    // Only a job printed whole takes the PDF's name: a cancelled or failed one keeps the file
    // there.
    if (r.outcome == PrintOutcome::Printed)
        if (const std::string failed = output.finish(); !failed.empty())
            r = {PrintOutcome::Failed, 0, QString::fromStdString(failed)};
    // A pipe takes the job only now, and waits for its reader: what the user clicked meanwhile
    // still meets the resting window.
    QApplication::processEvents();
    printCancelled = previous;
    progress.close();
    // The window is usable again before the failure message opens over it. A cancelled job ends
    // without a message.
    main->setEnabled(true);
    m_bars->toolBars().setShown(true);
    if (r.outcome == PrintOutcome::Failed)
        ask(r.message, false);
}

bool PageLayoutScreen::notePaper(const QPageLayout &before)
{
    const QPageLayout pl = m_printer->pageLayout();
    // Only size and orientation count: another printer or other margins on the same paper give
    // false.
    if (pl.pageSize().isEquivalentTo(before.pageSize()) && pl.orientation() == before.orientation())
        return false;
    const QSizeF mm = pl.pageSize().size(QPageSize::Millimeter);
    Paper paper;
    // Tenths of a millimetre: A4, 210 by 297 mm, is kept as 2100 by 2970. Qt gives the page size
    // without regard to orientation, so landscape A4 has the same numbers and differs in the flag
    // below.
    paper.widthTenthMm = static_cast<std::int32_t>(std::lround(mm.width() * 10));
    paper.heightTenthMm = static_cast<std::int32_t>(std::lround(mm.height() * 10));
    paper.landscape = pl.orientation() == QPageLayout::Landscape ? 1 : 0;
    m_layout.pages().paper = paper;
    applyPaper(*m_printer, m_layout.pages());
    relayout();
    return true;
}

void PageLayoutScreen::keepPrinterValid()
{
    if (!validatePrinter(*m_printer))
        return;
    // A replacement printer comes with its own paper, so the layout's paper is set on it again.
    // The sheet is then measured anew, since the printable area may differ.
    applyPaper(*m_printer, m_layout.pages());
    relayout();
}

void PageLayoutScreen::onPrinterSettings()
{
    keepPrinterValid();
    const QPageLayout before = m_printer->pageLayout();
    if (askPrinterSettings(*m_printer) != QDialog::Accepted)
        return;
    m_printerChosen = true;
    // The same paper on another printer is no edit, but m_printerChosen makes writeBack() record
    // the printer.
    if (!notePaper(before))
        return;
    // touched() reports a change only if the layout says it is modified, and a new paper does not
    // go through an editing command that would mark it.
    m_layout.setModified();
    touched();
}

void PageLayoutScreen::onDeletePage()
{
    // A layout keeps at least one page, so with a single page the user gets a message and not the
    // question.
    if (m_layout.pageCount() < 2) {
        ask(kx::ui::text(libstr::CannotDeletePage), false);
        return;
    }
    if (!ask(kx::ui::text(libstr::DeletePageQuestion), true))
        return;
    m_layout.deletePage();
    touched();
}

void PageLayoutScreen::onConfirm()
{
    if (!ask(kx::ui::text(libstr::FreezePageQuestion), true))
        return;
    // The recorder is passed as a callback because drawing an object needs the host, which the
    // layout itself is not given here.
    m_layout.freezePage([this](const PageObject &o) { return recordPicture(o, m_host); });
    touched();
}

void PageLayoutScreen::onGrid()
{
    GridDialog dlg(m_grid, this);
    if (dlg.exec() == QDialog::Accepted) {
        // The grid belongs to the settings, not to the page document, so a repaint is enough and
        // the layout does not count as changed. writeBack() saves it if the host has a settings
        // key.
        m_grid = dlg.settings();
        m_canvas->update();
    }
}

} // namespace kx::layout::ui
