#include "library/layout/ui/page_layout_screen.h"

#include "library/layout/layout_settings.h"
#include "library/layout/ui/grid_dialog.h"
#include "library/layout/ui/layout_tool_bars.h"
#include "library/layout/ui/page_painter.h"
#include "library/layout/ui/picture_settings_dlg.h"
#include "library/layout/ui/text_font_dialog.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/path_dialog.h"
#include "library/ui/path_text.h"
#include "library/ui/qt_host.h"
#include "library/ui/ui_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace kx::layout::ui {

namespace {

// Margin around the sheet and the offset of its shadow, in layout units.
constexpr std::int32_t kSheetMargin = 17;

QRectF toQ(const LayoutRect &r)
{
    return QRectF(r.left, r.top, r.width(), r.height());
}

} // namespace

// ---- canvas ----

PageCanvas::PageCanvas(PageLayoutScreen *screen) : QWidget(screen), m_screen(screen)
{
    setMouseTracking(true); // the pointer shows what a press would grab
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(kx::ui::text(libstr::PaperLabel));
}

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_screen->paintPage(p);
}

void PageCanvas::mousePressEvent(QMouseEvent *e)
{
    m_screen->pressAt(e->button(), e->position().toPoint(), std::int64_t(e->timestamp()));
}

void PageCanvas::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() == Qt::NoButton)
        m_screen->hoverAt(e->position().toPoint());
    else
        m_screen->moveTo(e->position().toPoint(), std::int64_t(e->timestamp()));
}

void PageCanvas::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        m_screen->controlKey(true);
    QWidget::keyPressEvent(e);
}

void PageCanvas::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        m_screen->controlKey(false);
    QWidget::keyReleaseEvent(e);
}

void PageCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    m_screen->releaseAt(e->button(), e->position().toPoint(), e->modifiers());
}

void PageCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_screen->doubleClickAt(e->position().toPoint());
}

// ---- screen ----

namespace {

// The dialogs and menus the screen asks through; tests put their own answers in their place.
void setDefaultAsks(PageLayoutScreen &screen)
{
    screen.ask = [&screen](const QString &text, bool question) {
        const QString caption = kx::ui::text(libstr::GridPrintOk);
        if (question)
            return kx::ui::plainMessageBox(&screen, QMessageBox::Question, caption, text,
                                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        kx::ui::plainMessageBox(&screen, QMessageBox::Warning, caption, text);
        return true;
    };
    screen.askPrint = [&screen](QPrinter &printer, int &from, int &to) {
        QPrintDialog dlg(&printer, &screen);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dlg.setMinMax(1, screen.layout().pageCount());
        dlg.setFromTo(1, screen.layout().currentPage());
        if (dlg.exec() != QDialog::Accepted)
            return false;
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
                                                    {}, QStringLiteral("SVG (*.svg)")));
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

    enterPageDocument();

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
        PageSet probe;
        readPageDocument(m_host.pageDocument(), probe, {}, m_host.pictureForm());
        applyPaper(*m_printer, probe);
    }
    m_printable = printableSize(*m_printer);
    const PageReadResult read =
        readPageDocument(m_host.pageDocument(), set, m_printable, m_host.pictureForm());
    m_layout = PageLayout(std::move(set));
    m_enteredPaper = m_layout.pages().paper;
    m_pendingDamage = read.damaged;
}

// The zoom, grid and snap kept for the program; 50 % without a settings key.
int PageLayoutScreen::readSettings()
{
    int zoom = 50;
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
    // Gone without being left (its window going): the bars go with it, their places unsaved.
    finishTextEdit();
    if (!m_left)
        writeBack();
}

void PageLayoutScreen::onPushed()
{
    if (auto *frame = qobject_cast<QMainWindow *>(window()); frame && !m_left)
        m_toolBars->dock(*frame, m_host.settingsKey());
    if (m_pendingDamage) {
        m_pendingDamage = false;
        ask(QString::fromUtf8(kx::text(libstr::DamagedLayout)), false);
    }
}

QAction *PageLayoutScreen::action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QString PageLayoutScreen::promptFor(int id) const
{
    // The program's own prompt first, then the library's; the picture tools share one.
    const int textId = id >= lcmd::FirstPictureTool ? lcmd::FirstPictureTool : id;
    std::string text = numberedText(textId);
    if (text.empty())
        text = numberedText(textId, LibraryModule);
    return QString::fromStdString(text).section('\n', 0, 0);
}

void PageLayoutScreen::addCommand(int id, const QString &text, std::function<void()> run,
                                  const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setData(id);
    a->setStatusTip(promptFor(id));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        run();
        updateCommands();
    });
    m_actions[id] = a;
}

void PageLayoutScreen::buildTools()
{
    // The bars go onto the main window on entry (onPushed).
    m_toolBars =
        std::make_unique<LayoutToolBars>(new QToolBar(kx::ui::text(libstr::ToolsTitle)),
                                         new QToolBar(kx::ui::text(libstr::ObjectToolsTitle)));
    for (QToolBar *bar : {m_toolBars->tools(), m_toolBars->objects()})
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addPlacingTools();
    addObjectCommands();
    addTextCommands();
    QToolBar *objects = m_toolBars->objects();
    for (int id : {lcmd::Copy, lcmd::Cut, 0, lcmd::ToFront, lcmd::ToBack, 0, lcmd::Frame,
                   lcmd::Fill, 0, lcmd::Grid, 0, lcmd::Export}) {
        if (id == 0)
            objects->addSeparator();
        else
            objects->addAction(action(id));
    }
    addPageCommands();
}

void PageLayoutScreen::addPlacingTools()
{
    auto tool = [this](int id, const QString &text) {
        addCommand(id, text, [this, id] { setTool(id); });
        action(id)->setCheckable(true);
        m_toolBars->tools()->addAction(action(id));
        m_toolIds.push_back(id);
    };
    tool(lcmd::Select, kx::ui::text(libstr::SelectTool));
    tool(lcmd::TrimTool, kx::ui::text(libstr::TrimTool));
    tool(lcmd::TextTool, kx::ui::text(libstr::TextTool));
    tool(lcmd::PasteTool, kx::ui::text(libstr::PasteTool));
    for (int i = 0; i < m_host.pictureWindowCount(); ++i)
        tool(lcmd::FirstPictureTool + i, m_host.pictureWindowName(i));
    const LayoutHost::TextSource source = m_host.textSource();
    if (source.tool)
        tool(source.tool, source.toolText);
    if (source.command)
        addCommand(source.command, source.commandText, [this] { fillFromSource(); });
}

void PageLayoutScreen::addObjectCommands()
{
    addCommand(
        lcmd::Copy, kx::ui::text(libstr::CopyObjects), [this] { copyToClipboard(); },
        QKeySequence::Copy);
    addCommand(
        lcmd::Cut, kx::ui::text(libstr::CutObjects), [this] { cut(); }, QKeySequence::Cut);
    addCommand(
        lcmd::Delete, kx::ui::text(libstr::DeleteObjects),
        [this] {
            m_layout.removeCurrent();
            touched();
        },
        QKeySequence::Delete);
    addCommand(lcmd::ToFront, kx::ui::text(libstr::BringToFront), [this] {
        m_layout.toFront();
        touched();
    });
    addCommand(lcmd::ToBack, kx::ui::text(libstr::SendToBack), [this] {
        m_layout.toBack();
        touched();
    });
    addCommand(lcmd::Frame, kx::ui::text(libstr::DrawFrame), [this] {
        m_layout.toggleFlag(objflag::Frame);
        touched();
    });
    addCommand(lcmd::Fill, kx::ui::text(libstr::FillBackground), [this] {
        m_layout.toggleFlag(objflag::Fill);
        touched();
    });
    action(lcmd::Frame)->setCheckable(true);
    action(lcmd::Fill)->setCheckable(true);
    addCommand(lcmd::Grid, kx::ui::text(libstr::GridMenu), [this] { onGrid(); });
    addCommand(lcmd::Export, kx::ui::text(libstr::ExportPictureMenu), [this] { exportPicture(); });
    addCommand(lcmd::PictureSettings, kx::ui::text(libstr::PictureSettingsMenu), [this] {
        if (auto *p = dynamic_cast<PictureObject *>(m_layout.current()))
            editPicture(*p);
    });
    auto *cutKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), this, [this] {
        cut();
        updateCommands();
    });
    cutKey->setContext(Qt::WidgetWithChildrenShortcut);
    auto *copyKey =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this, [this] { copyToClipboard(); });
    copyKey->setContext(Qt::WidgetWithChildrenShortcut);
}

void PageLayoutScreen::addTextCommands()
{
    addCommand(lcmd::EditText, kx::ui::text(libstr::EditText), [this] {
        if (auto *t = dynamic_cast<TextObject *>(m_layout.current()))
            beginTextEdit(*t);
    });
    addCommand(lcmd::ChooseFont, kx::ui::text(libstr::ChooseFont), [this] { chooseFont(); });
    addCommand(lcmd::PasteText, kx::ui::text(libstr::PasteFromClipboard),
               [this] { pasteTextIntoCurrent(); });
}

void PageLayoutScreen::addPageCommands()
{
    addCommand(lcmd::Print, kx::ui::text(libstr::PrintPagesButton), [this] { onPrint(); });
    addCommand(lcmd::PrinterSettings, kx::ui::text(libstr::PrinterSetupButton),
               [this] { onPrinterSettings(); });
    addCommand(lcmd::DeletePage, kx::ui::text(libstr::DeletePageButton),
               [this] { onDeletePage(); });
    addCommand(lcmd::Confirm, kx::ui::text(libstr::FreezePageButton), [this] { onConfirm(); });
    addCommand(lcmd::Invalidate, kx::ui::text(libstr::InvalidateButton),
               [this] { m_canvas->update(); });
    addCommand(lcmd::Back, kx::ui::text(libstr::BackButton), [this] {
        if (auto *frame = qobject_cast<kx::ui::CKXMDIFrame *>(window()))
            frame->PopModalScreen();
        else
            leave();
    });
}

QToolBar *PageLayoutScreen::createBar()
{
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
    showZoomEntry();
    zoomLabel->setBuddy(m_zoomBox);
    bar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::textActivated, this,
            [this](const QString &t) { setZoom(t.toInt()); });
    auto *pageLabel = new QLabel(kx::ui::text(libstr::PageLabel), bar);
    bar->addWidget(pageLabel);
    m_pageSpin = new QSpinBox(bar);
    m_pageSpin->setAccessibleName(kx::ui::text(libstr::PageName));
    m_pageSpin->setRange(1, kMaxPages);
    // The number changes by the spin's arrows only.
    if (auto *field = m_pageSpin->findChild<QLineEdit *>())
        field->setReadOnly(true);
    m_pageSpin->setValue(m_layout.currentPage());
    pageLabel->setBuddy(m_pageSpin);
    bar->addWidget(m_pageSpin);
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int n) { showPage(n); });
    bar->addAction(action(lcmd::DeletePage));
    bar->addAction(action(lcmd::Back));
    bar->addAction(action(lcmd::Confirm));
    bar->addAction(action(lcmd::Invalidate));
    action(lcmd::Invalidate)->setVisible(false);
    m_bar = bar;
    updateCommands();
    return bar;
}

kx::ui::PopAnswer PageLayoutScreen::queryPop()
{
    leave();
    return kx::ui::PopAnswer::Destroy;
}

void PageLayoutScreen::leave()
{
    finishTextEdit();
    if (m_left)
        return;
    m_toolBars->undock(m_host.settingsKey());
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
        settings.persistFlag.setValue((m_grid.snap ? kPersistSnap : 0) |
                                      (m_grid.show ? kPersistShowGrid : 0));
    }
    // The paper chosen for printing stays with the page document, though it changes nothing
    // the program must save for it.
    if (!m_changed && m_layout.pages().paper == m_enteredPaper)
        return;
    m_layout.setCurrent(nullptr);
    m_host.pageDocument() = writePageDocument(m_layout.pages());
    if (m_changed)
        m_host.layoutChanged();
}

void PageLayoutScreen::touched()
{
    const std::vector<int> legendWindows = m_host.legendWindows();
    if (!legendWindows.empty())
        m_layout.keepLegendsInStep(
            legendWindows, [this](int w) { return m_host.legendRect(w); }, m_host.pictureForm(),
            m_printable);
    if (m_layout.modified()) {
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
    in.clipboardHasText = held && held->hasText();
    in.clipboardHasObject = held && held->hasFormat(kObjectMime);
    in.textCommand = m_host.textSource().command;
    in.activeTool = tool();
    in.tools = m_toolIds;
    const std::map<int, CommandState> states = layoutCommandStates(in);
    for (const auto &[id, state] : states)
        if (QAction *a = action(id))
            kx::ui::applyCommandState(a, state);
    if (m_pageSpin && m_pageSpin->value() != m_layout.currentPage()) {
        const QSignalBlocker block(m_pageSpin);
        m_pageSpin->setValue(m_layout.currentPage());
    }
}

void PageLayoutScreen::setZoom(int percent)
{
    finishTextEdit();
    m_mapping.zoom = clampZoom(percent);
    showZoomEntry();
    relayout();
}

void PageLayoutScreen::showZoomEntry()
{
    if (!m_zoomBox || m_zoomBox->currentText().toInt() == m_mapping.zoom)
        return;
    // The first entry that begins with the zoom, else the one that begins with 100.
    const QSignalBlocker block(m_zoomBox);
    int i = m_zoomBox->findText(QString::number(m_mapping.zoom), Qt::MatchStartsWith);
    if (i < 0)
        i = m_zoomBox->findText(QStringLiteral("100"), Qt::MatchStartsWith);
    m_zoomBox->setCurrentIndex(std::max(i, 0));
}

void PageLayoutScreen::setUpScrolling()
{
    // Arrows scroll by 4 pixels and the page areas by 32, whatever part of the sheet shows.
    for (QScrollBar *bar : {m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar()}) {
        bar->setSingleStep(4);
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
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this, [this] { centreSheet(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void PageLayoutScreen::centreSheet()
{
    // Narrower than the sheet, the window shows its middle; lower, its top.
    QScrollBar *h = m_scroll->horizontalScrollBar();
    h->setValue((h->minimum() + h->maximum()) / 2);
    m_scroll->verticalScrollBar()->setValue(0);
}

void PageLayoutScreen::relayout()
{
    const QPageLayout pl = m_printer->pageLayout();
    const QRectF full = pl.fullRect(QPageLayout::Millimeter);
    const QRectF paint = pl.paintRect(QPageLayout::Millimeter);
    m_printable = printableSize(*m_printer);
    auto units = [](double mm) { return static_cast<std::int32_t>(mm * kUnitsPerMm + 0.5); };
    m_paper = {-units(paint.left()), -units(paint.top()), units(full.width() - paint.left()),
               units(full.height() - paint.top())};
    const double ppu = m_mapping.pixelsPerUnit();
    const int w = int(std::ceil((m_paper.width() + 2 * kSheetMargin) * ppu));
    const int h = int(std::ceil((m_paper.height() + 2 * kSheetMargin) * ppu));
    m_mapping.originX = int(std::lround((kSheetMargin - m_paper.left) * ppu));
    m_mapping.originY = int(std::lround((kSheetMargin - m_paper.top) * ppu));
    m_canvas->setFixedSize(w, h);
    m_canvas->update();
    QMetaObject::invokeMethod(
        this, [this] { centreSheet(); }, Qt::QueuedConnection);
}

void PageLayoutScreen::paintPage(QPainter &p)
{
    p.fillRect(m_canvas->rect(), palette().color(QPalette::Window));
    p.save();
    p.translate(m_mapping.originX, m_mapping.originY);
    const double ppu = m_mapping.pixelsPerUnit();
    p.scale(ppu, ppu);
    // Shadow, sheet, printable area.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::darkGray);
    p.drawRect(toQ(m_paper.moved(kSheetMargin, kSheetMargin)));
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    p.drawRect(toQ(m_paper));
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 0, m_printable.width, m_printable.height));
    if (m_grid.show) {
        for (std::int32_t x : gridLines(m_printable.width, m_grid.widthMm))
            p.drawLine(QPointF(x, 0), QPointF(x, m_printable.height));
        for (std::int32_t y : gridLines(m_printable.height, m_grid.heightMm))
            p.drawLine(QPointF(0, y), QPointF(m_printable.width, y));
    }
    DrawOptions o;
    o.unitsPerPixel = 1.0 / ppu;
    drawObjects(p, m_layout.page(), m_host, o, printableRect());
    if (m_gestures.tracking()) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toQ(m_gestures.trackRect()));
    }
    p.restore();
}

LayoutPoint PageLayoutScreen::toLayout(QPoint px) const
{
    return m_mapping.toLayout(px.x(), px.y());
}

void PageLayoutScreen::setTool(int id)
{
    m_gestures.setTool(id);
    updateCommands();
}

void PageLayoutScreen::runCommand(int id)
{
    if (QAction *a = action(id)) {
        a->trigger();
        return;
    }
    if (id >= lcmd::FirstPictureTool)
        setTool(id);
}

void PageLayoutScreen::showPage(int n)
{
    finishTextEdit();
    if (n == m_layout.currentPage()) {
        updateCommands();
        return;
    }
    if (n > m_layout.pageCount()) {
        if (ask(QString::fromUtf8(kx::text(libstr::AddPageQuestion)), true) && m_layout.addPage())
            touched();
    } else {
        m_layout.goToPage(n);
    }
    m_canvas->update();
    updateCommands();
    emit layoutShown();
}

void PageLayoutScreen::onDeletePage()
{
    if (m_layout.pageCount() < 2) {
        ask(QString::fromUtf8(kx::text(libstr::CannotDeletePage)), false);
        return;
    }
    if (!ask(QString::fromUtf8(kx::text(libstr::DeletePageQuestion)), true))
        return;
    m_layout.deletePage();
    touched();
}

void PageLayoutScreen::onConfirm()
{
    if (!ask(QString::fromUtf8(kx::text(libstr::FreezePageQuestion)), true))
        return;
    m_layout.freezePage(
        [this](const PageObject &o) { return recordPicture(o, m_host, printableRect()); });
    touched();
}

void PageLayoutScreen::onGrid()
{
    GridDialog dlg(m_grid, this);
    if (dlg.exec() == QDialog::Accepted) {
        m_grid = dlg.settings();
        m_canvas->update();
    }
}

} // namespace kx::layout::ui
