#include "library/layout/ui/page_layout_screen.h"

#include "library/layout/layout_settings.h"
#include "library/layout/ui/grid_dialog.h"
#include "library/layout/ui/page_painter.h"
#include "library/layout/ui/picture_settings_dlg.h"
#include "library/ui/command_action.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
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
#include <QProgressDialog>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace kx::layout::ui {

namespace {

// Margin around the sheet and the offset of its shadow, in layout units.
constexpr std::int32_t kSheetMargin = 17;
// A press and a move farther than this (pixels) is a drag.
constexpr int kDragPixels = 3;
// A new object made by a click.
constexpr std::int32_t kClickWidth = 100, kClickHeight = 50;

QRectF toQ(const LayoutRect &r)
{
    return QRectF(r.left, r.top, r.width(), r.height());
}

bool isLegend(const PageObject *o)
{
    const auto *p = dynamic_cast<const PictureObject *>(o);
    return p && p->legend;
}

} // namespace

// ---- canvas ----

PageCanvas::PageCanvas(PageLayoutScreen *screen) : QWidget(screen), m_screen(screen)
{
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("用紙"));
}

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_screen->paintPage(p);
}

void PageCanvas::mousePressEvent(QMouseEvent *e)
{
    m_screen->pressAt(e->button(), e->position().toPoint(), e->modifiers());
}

void PageCanvas::mouseMoveEvent(QMouseEvent *e)
{
    m_screen->moveTo(e->position().toPoint(), e->modifiers());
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

PageLayoutScreen::PageLayoutScreen(LayoutHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setAccessibleName(QStringLiteral("印刷"));
    ask = [this](const QString &text, bool question) {
        if (question)
            return QMessageBox::question(this, QStringLiteral("印刷"), text) == QMessageBox::Yes;
        QMessageBox::warning(this, QStringLiteral("印刷"), text);
        return true;
    };
    askPrint = [this](QPrinter &printer, int &from, int &to) {
        QPrintDialog dlg(&printer, this);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dlg.setMinMax(1, m_layout.pageCount());
        dlg.setFromTo(1, m_layout.currentPage());
        if (dlg.exec() != QDialog::Accepted)
            return false;
        if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        } else {
            from = 1;
            to = m_layout.pageCount();
        }
        return true;
    };
    askDrop = [this](QPoint global) {
        QMenu menu(this);
        QAction *move = menu.addAction(QStringLiteral("ここに移動"));
        QAction *copy = menu.addAction(QStringLiteral("ここにｺﾋﾟｰ"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("ｷｬﾝｾﾙ"));
        QAction *chosen = menu.exec(global);
        return chosen == move ? lcmd::MoveHere : chosen == copy ? lcmd::CopyHere : lcmd::CancelDrop;
    };
    runPictureSettings = [](PictureSettingsDialog &dlg) { return dlg.exec(); };
    askExportPath = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("図の書き出し"), QString(),
                                            QStringLiteral("SVG (*.svg)"));
    };

    // No printer installed (the usual case here): the layout is made for PDF output.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        m_printer->setOutputFormat(QPrinter::PdfFormat);

    // Entering: the program's page document, for the printable area of its paper.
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
    m_pendingDamage = read.damaged;

    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_tools = new QToolBar(QStringLiteral("ツール"), this);
    m_tools->setOrientation(Qt::Vertical);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    box->addWidget(m_tools);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new PageCanvas(this);
    m_scroll->setWidget(m_canvas);
    box->addWidget(m_scroll, 1);
    buildTools();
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
    setZoom(zoom);
    updateCommands();
}

PageLayoutScreen::~PageLayoutScreen()
{
    leave();
}

void PageLayoutScreen::onPushed()
{
    if (m_pendingDamage) {
        m_pendingDamage = false;
        ask(QString::fromUtf8(kDamagedLayoutText), false);
    }
}

QAction *PageLayoutScreen::action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void PageLayoutScreen::addCommand(int id, const QString &text, std::function<void()> run,
                                  const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setData(id);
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
    auto tool = [this](int id, const QString &text) {
        addCommand(id, text, [this, id] { setTool(id); });
        action(id)->setCheckable(true);
        m_tools->addAction(action(id));
    };
    tool(lcmd::Select, QStringLiteral("選択"));
    tool(lcmd::TrimTool, QStringLiteral("トリミング"));
    tool(lcmd::TextTool, QStringLiteral("テキスト"));
    tool(lcmd::PasteTool, QStringLiteral("貼り付け"));
    for (int i = 0; i < m_host.pictureWindowCount(); ++i)
        tool(lcmd::FirstPictureTool + i, m_host.pictureWindowName(i));
    const LayoutHost::TextSource source = m_host.textSource();
    if (source.tool)
        tool(source.tool, source.toolText);
    if (source.command)
        addCommand(source.command, source.commandText, [this] { fillFromSource(); });
    m_tools->addSeparator();

    addCommand(
        lcmd::Copy, QStringLiteral("複写"), [this] { copyToClipboard(); }, QKeySequence::Copy);
    addCommand(
        lcmd::Cut, QStringLiteral("切り取り"), [this] { cut(); }, QKeySequence::Cut);
    addCommand(
        lcmd::Delete, QStringLiteral("削除"),
        [this] {
            m_layout.removeCurrent();
            touched();
        },
        QKeySequence::Delete);
    addCommand(lcmd::ToFront, QStringLiteral("前面へ移動"), [this] {
        m_layout.toFront();
        touched();
    });
    addCommand(lcmd::ToBack, QStringLiteral("背面へ移動"), [this] {
        m_layout.toBack();
        touched();
    });
    addCommand(lcmd::Frame, QStringLiteral("枠の描画"), [this] {
        m_layout.toggleFlag(objflag::Frame);
        touched();
    });
    addCommand(lcmd::Fill, QStringLiteral("背景の塗り潰し"), [this] {
        m_layout.toggleFlag(objflag::Fill);
        touched();
    });
    action(lcmd::Frame)->setCheckable(true);
    action(lcmd::Fill)->setCheckable(true);
    addCommand(lcmd::Grid, QStringLiteral("グリッド..."), [this] { onGrid(); });
    addCommand(lcmd::Export, QStringLiteral("図の書き出し..."), [this] { exportPicture(); });
    addCommand(lcmd::EditText, QStringLiteral("ﾃｷｽﾄ編集"), [this] {
        if (auto *t = dynamic_cast<TextObject *>(m_layout.current()))
            beginTextEdit(*t);
    });
    addCommand(lcmd::ChooseFont, QStringLiteral("ﾌｫﾝﾄ指定"), [this] { chooseFont(); });
    addCommand(lcmd::TextColour, QStringLiteral("文字色"), [this] { chooseColour(); });
    addCommand(lcmd::PictureSettings, QStringLiteral("印刷内容の設定..."), [this] {
        if (auto *p = dynamic_cast<PictureObject *>(m_layout.current()))
            editPicture(*p);
    });
    addCommand(lcmd::PasteText, QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞから貼り付け"),
               [this] { pasteTextIntoCurrent(); });
    for (int id : {lcmd::Copy, lcmd::Cut, lcmd::ToFront, lcmd::ToBack, lcmd::Frame, lcmd::Fill,
                   lcmd::Delete, lcmd::Grid, lcmd::Export})
        m_tools->addAction(action(id));
    auto *cutKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), this, [this] {
        cut();
        updateCommands();
    });
    cutKey->setContext(Qt::WidgetWithChildrenShortcut);
    auto *copyKey =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this, [this] { copyToClipboard(); });
    copyKey->setContext(Qt::WidgetWithChildrenShortcut);

    addCommand(lcmd::Print, QStringLiteral("印刷開始(&P)"), [this] { onPrint(); });
    addCommand(lcmd::PrinterSettings, QStringLiteral("ﾌﾟﾘﾝﾀ設定(&R)"),
               [this] { onPrinterSettings(); });
    addCommand(lcmd::DeletePage, QStringLiteral("ﾍﾟｰｼﾞ削除(&X)"), [this] { onDeletePage(); });
    addCommand(lcmd::Confirm, QStringLiteral("確定"), [this] { onConfirm(); });
    addCommand(lcmd::Back, QStringLiteral("戻る(&B)"), [this] {
        if (auto *frame = qobject_cast<kx::ui::CKXMDIFrame *>(window()))
            frame->PopModalScreen();
        else
            leave();
    });
}

QToolBar *PageLayoutScreen::createBar()
{
    auto *bar = new QToolBar(QStringLiteral("印刷"));
    bar->setMovable(false);
    bar->addAction(action(lcmd::Print));
    bar->addAction(action(lcmd::PrinterSettings));
    bar->addSeparator();
    auto *zoomLabel = new QLabel(QStringLiteral("表示倍率(&V)"), bar);
    bar->addWidget(zoomLabel);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setAccessibleName(QStringLiteral("表示倍率"));
    m_zoomBox->addItems({"30", "50", "70", "100"});
    showZoomEntry();
    zoomLabel->setBuddy(m_zoomBox);
    bar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::textActivated, this,
            [this](const QString &t) { setZoom(t.toInt()); });
    auto *pageLabel = new QLabel(QStringLiteral("ﾍﾟｰｼﾞ(&P)"), bar);
    bar->addWidget(pageLabel);
    m_pageSpin = new QSpinBox(bar);
    m_pageSpin->setAccessibleName(QStringLiteral("ページ"));
    m_pageSpin->setRange(1, kMaxPages);
    m_pageSpin->setValue(m_layout.currentPage());
    pageLabel->setBuddy(m_pageSpin);
    bar->addWidget(m_pageSpin);
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int n) { showPage(n); });
    bar->addAction(action(lcmd::DeletePage));
    bar->addAction(action(lcmd::Back));
    bar->addAction(action(lcmd::Confirm));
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
    m_left = true;
    if (const std::string key = m_host.settingsKey(); !key.empty()) {
        const LayoutSettings settings(key);
        settings.zoom.setValue(m_mapping.zoom);
        settings.gridWidth.setValue(m_grid.widthMm);
        settings.gridHeight.setValue(m_grid.heightMm);
        settings.persistFlag.setValue((m_grid.snap ? kPersistSnap : 0) |
                                      (m_grid.show ? kPersistShowGrid : 0));
    }
    if (!m_changed)
        return;
    m_layout.setCurrent(nullptr);
    m_host.pageDocument() = writePageDocument(m_layout.pages());
    m_host.layoutChanged();
}

void PageLayoutScreen::touched()
{
    const std::vector<int> legendWindows = m_host.legendWindows();
    if (!legendWindows.empty())
        m_layout.keepLegendsInStep(
            legendWindows, [this](int w) { return m_host.legendRect(w); }, m_host.pictureForm());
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
    PageObject *o = m_layout.current();
    const bool any = o != nullptr;
    const bool text = dynamic_cast<TextObject *>(o) != nullptr;
    std::map<int, CommandState> states;
    const auto enable = [&states](std::initializer_list<int> ids, bool on, bool check = false,
                                  bool checked = false) {
        for (int id : ids) {
            states[id] = CommandState::enabledIf(on);
            states[id].checkable = check;
            states[id].checked = checked;
        }
    };
    // A legend follows its pictures: it goes with the last of them, never on its own.
    enable({lcmd::Copy, lcmd::Cut, lcmd::Delete}, any && !isLegend(o));
    enable({lcmd::ToFront, lcmd::ToBack}, any);
    enable({lcmd::Frame}, any, true, any && (o->flags & objflag::Frame));
    enable({lcmd::Fill}, any && !o->hasPicture(), true, any && (o->flags & objflag::Fill));
    enable({lcmd::Export}, any && (o->kind() & kindbit::Picture));
    // Until it is frozen a picture can be aimed at another window or range.
    enable({lcmd::PictureSettings}, dynamic_cast<PictureObject *>(o) &&
                                        o->has(kindbit::Corners | kindbit::Edges) &&
                                        !static_cast<PictureObject *>(o)->legend);
    enable({lcmd::EditText, lcmd::ChooseFont, lcmd::TextColour}, text);
    enable({m_host.textSource().command}, text); // none: no action of id 0 takes it
    enable({lcmd::PasteText}, text && QApplication::clipboard()->mimeData() &&
                                  QApplication::clipboard()->mimeData()->hasText());
    enable({lcmd::Confirm}, std::any_of(m_layout.page().begin(), m_layout.page().end(),
                                        [](const auto &obj) { return obj->canFreeze(); }));
    for (const auto &[id, unused] : m_actions)
        if (id == lcmd::Select || id == lcmd::TrimTool || id == lcmd::TextTool ||
            id == lcmd::PasteTool || id >= lcmd::FirstPictureTool ||
            (id != 0 && id == m_host.textSource().tool))
            enable({id}, true, true, id == m_tool);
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
    p.drawRect(toQ(m_paper.moved(kSheetMargin / 2, kSheetMargin / 2)));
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
    drawObjects(p, m_layout.page(), m_host, o, {0, 0, m_printable.width, m_printable.height});
    if (tracking()) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toQ(m_trackRect.normalized()));
    }
    p.restore();
}

LayoutPoint PageLayoutScreen::toLayout(QPoint px) const
{
    return m_mapping.toLayout(px.x(), px.y());
}

LayoutPoint PageLayoutScreen::snapped(QPoint px) const
{
    return snapToGrid(toLayout(px), m_grid);
}

void PageLayoutScreen::setTool(int id)
{
    m_tool = id;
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
        if (ask(QString::fromUtf8(kAddPageText), true) && m_layout.addPage())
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
        ask(QString::fromUtf8(kCannotDeleteText), false);
        return;
    }
    if (!ask(QString::fromUtf8(kDeletePageText), true))
        return;
    m_layout.deletePage();
    touched();
}

void PageLayoutScreen::onConfirm()
{
    if (!ask(QString::fromUtf8(kConfirmPageText), true))
        return;
    m_layout.freezePage([this](const PageObject &o) { return recordPicture(o, m_host); });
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

// ---- gestures ----

void PageLayoutScreen::createToolObject(LayoutRect r)
{
    r = r.normalized();
    std::unique_ptr<PageObject> object;
    const bool fromSource = m_tool != 0 && m_tool == m_host.textSource().tool;
    if (m_tool == lcmd::TextTool || fromSource) {
        auto text = std::make_unique<TextObject>();
        applyTextDefaults(*text);
        object = std::move(text);
    } else if (m_tool >= lcmd::FirstPictureTool &&
               m_tool < lcmd::FirstPictureTool + m_host.pictureWindowCount()) {
        auto picture = std::make_unique<PictureObject>(m_host.pictureForm());
        picture->windowIndex = m_tool - lcmd::FirstPictureTool;
        picture->view =
            m_host.fitPicture(picture->windowIndex, r, m_printable.width, m_printable.height);
        object = std::move(picture);
    }
    if (object) {
        object->rect = r;
        m_layout.add(std::move(object));
    }
    m_tool = lcmd::Select;
    touched();
    if (fromSource)
        fillFromSource();
}

void PageLayoutScreen::pressAt(Qt::MouseButton b, QPoint px, Qt::KeyboardModifiers)
{
    finishTextEdit();
    if (m_button != Qt::NoButton)
        return;
    m_button = b;
    m_downPx = px;
    m_dragging = false;
    m_track = Track::None;
}

void PageLayoutScreen::moveTo(QPoint px, Qt::KeyboardModifiers)
{
    if (m_button == Qt::NoButton)
        return;
    if (!m_dragging) {
        if ((px - m_downPx).manhattanLength() <= kDragPixels)
            return;
        m_dragging = true;
        const LayoutPoint p = toLayout(m_downPx);
        const LayoutPoint s = snapped(m_downPx);
        m_last = s;
        if (m_button == Qt::RightButton) {
            if (m_tool != lcmd::Select)
                return;
            if (!m_layout.current() || !m_layout.current()->rect.contains(p))
                m_layout.selectAt(p);
            if (m_layout.current() && m_layout.current()->rect.contains(p)) {
                m_track = Track::RightDrag;
                m_trackRect = m_layout.current()->rect;
            }
        } else if (m_tool == lcmd::Select) {
            if (!m_layout.current())
                m_layout.selectAt(p);
            const double upp = 1.0 / m_mapping.pixelsPerUnit();
            const auto hs = static_cast<std::int32_t>(std::lround(8 * upp));
            int h = m_layout.current() ? m_layout.current()->hitTest(p, hs, hs) : 0;
            if (h == 0) {
                m_layout.selectAt(p);
                h = m_layout.current() ? m_layout.current()->hitTest(p, hs, hs) : 0;
            }
            if (h >= 1 && h <= 8) {
                m_track = Track::Resize;
                m_handle = h;
                m_trackRect = m_layout.current()->rect;
                if (m_grid.snap)
                    m_trackRect = resizeTrack(*m_layout.current(), m_trackRect, h, s, s);
            } else if (h == kHitInside) {
                m_track = Track::Move;
                m_trackRect = m_layout.current()->rect;
            }
        } else if (m_tool == lcmd::TrimTool) {
            if (!m_layout.current() || !m_layout.current()->rect.contains(s))
                m_layout.selectAt(s);
            PageObject *c = m_layout.current();
            if (c && c->rect.contains(s) && (c->kind() & kindbit::Trim)) {
                m_track = Track::Trim;
                m_trackRect = {s.x, s.y, s.x, s.y};
            } else {
                m_tool = lcmd::Select;
            }
        } else {
            m_track = Track::Create;
            m_trackRect = {s.x, s.y, s.x, s.y};
        }
        updateCommands();
    }
    const LayoutPoint s = snapped(px);
    switch (m_track) {
    case Track::Move:
    case Track::RightDrag:
        m_trackRect = m_layout.current()->rect.moved(s.x - m_last.x, s.y - m_last.y);
        break;
    case Track::Resize:
        m_trackRect = resizeTrack(*m_layout.current(), m_trackRect, m_handle, m_last, s);
        m_last = s;
        break;
    case Track::Trim: {
        const LayoutRect bounds = m_layout.current()->rect;
        m_trackRect.right = std::clamp(s.x, bounds.left, bounds.right);
        m_trackRect.bottom = std::clamp(s.y, bounds.top, bounds.bottom);
        break;
    }
    case Track::Create:
        m_trackRect.right = s.x;
        m_trackRect.bottom = s.y;
        break;
    case Track::None:
        break;
    }
    m_canvas->update();
}

void PageLayoutScreen::releaseAt(Qt::MouseButton b, QPoint px, Qt::KeyboardModifiers m)
{
    if (b != m_button)
        return;
    m_button = Qt::NoButton;
    if (!m_dragging) {
        const LayoutPoint p = toLayout(px);
        if (b == Qt::RightButton) {
            if (m_layout.current())
                contextMenuAt(px);
            return;
        }
        if (m_tool == lcmd::Select) {
            m_layout.selectAt(p);
        } else if (m_tool == lcmd::TrimTool) {
            m_tool = lcmd::Select;
        } else if (m_tool == lcmd::PasteTool) {
            pasteTool(p);
            m_tool = lcmd::Select;
        } else {
            createToolObject({p.x, p.y, p.x + kClickWidth, p.y + kClickHeight});
        }
        touched();
        return;
    }
    moveTo(px, m);
    const Track track = m_track;
    m_track = Track::None;
    m_dragging = false;
    switch (track) {
    case Track::Move:
        if (m & Qt::ControlModifier)
            dropCopy(m_trackRect);
        else
            m_layout.moveCurrent(MoveCode::Moved, m_trackRect);
        break;
    case Track::Resize:
        m_layout.moveCurrent(m_handle % 2 == 0 ? MoveCode::CornerResize : MoveCode::EdgeResize,
                             m_trackRect.normalized());
        break;
    case Track::Trim:
        if (m_trackRect.normalized().width() > 0 && m_trackRect.normalized().height() > 0)
            m_layout.moveCurrent(MoveCode::Trimmed, m_trackRect.normalized());
        m_tool = lcmd::Select;
        break;
    case Track::Create:
        if (m_tool == lcmd::PasteTool) {
            pasteTool({m_trackRect.left, m_trackRect.top});
            m_tool = lcmd::Select;
        } else {
            createToolObject(m_trackRect);
        }
        break;
    case Track::RightDrag: {
        const LayoutRect to = m_trackRect;
        const int answer = askDrop(m_canvas->mapToGlobal(px));
        if (answer == lcmd::MoveHere)
            m_layout.moveCurrent(MoveCode::Moved, to);
        else if (answer == lcmd::CopyHere)
            dropCopy(to);
        break;
    }
    case Track::None:
        break;
    }
    touched();
}

void PageLayoutScreen::dropCopy(const LayoutRect &to)
{
    PageObject *c = m_layout.current();
    if (!c)
        return;
    std::unique_ptr<PageObject> copy = c->clone();
    copy->selected = false;
    m_layout.add(std::move(copy));
    m_layout.moveCurrent(MoveCode::Moved, to);
}

void PageLayoutScreen::doubleClickAt(QPoint px)
{
    m_button = Qt::NoButton;
    PageObject *c = m_layout.current();
    if (!c || !c->rect.contains(toLayout(px)))
        c = m_layout.selectAt(toLayout(px));
    if (auto *t = dynamic_cast<TextObject *>(c); t && (t->kind() & kindbit::Editable))
        beginTextEdit(*t);
    else if (auto *p = dynamic_cast<PictureObject *>(c);
             p && (p->kind() & kindbit::Editable) && !p->legend)
        editPicture(*p);
    updateCommands();
}

void PageLayoutScreen::contextMenuAt(QPoint px)
{
    PageObject *c = m_layout.current();
    QMenu menu(this);
    if (dynamic_cast<PictureObject *>(c)) {
        menu.addAction(action(lcmd::PictureSettings));
        menu.addSeparator();
    }
    if (dynamic_cast<TextObject *>(c)) {
        menu.addAction(action(lcmd::ChooseFont));
        menu.addAction(action(lcmd::TextColour));
        menu.addAction(action(lcmd::EditText));
        menu.addAction(action(lcmd::PasteText));
        if (QAction *fill = action(m_host.textSource().command))
            menu.addAction(fill);
        menu.addSeparator();
    }
    menu.addAction(action(lcmd::Fill));
    menu.addAction(action(lcmd::Frame));
    menu.addSeparator();
    menu.addAction(action(lcmd::ToFront));
    menu.addAction(action(lcmd::ToBack));
    menu.addSeparator();
    if (!(c->kind() & kindbit::NoCopy)) {
        menu.addAction(action(lcmd::Copy));
        menu.addAction(action(lcmd::Cut));
    }
    menu.addAction(action(lcmd::Delete));
    updateCommands();
    menu.exec(m_canvas->mapToGlobal(px) + QPoint(4, 0));
}

// ---- clipboard ----

void PageLayoutScreen::copyToClipboard()
{
    PageObject *c = m_layout.current();
    if (!c)
        return;
    const Bytes entry = m_layout.copyCurrent();
    auto *data = new QMimeData;
    data->setData(kObjectMime, QByteArray(reinterpret_cast<const char *>(entry.data()),
                                          static_cast<qsizetype>(entry.size())));
    if (auto *t = dynamic_cast<TextObject *>(c))
        data->setText(QString::fromStdString(t->text));
    if (c->kind() & kindbit::Picture) {
        // Other programs take the picture as an image, at its size on the screen at 100 %.
        LayoutMapping at100;
        const QSize size(std::max(1, at100.lengthToPixels(c->rect.width())),
                         std::max(1, at100.lengthToPixels(c->rect.height())));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(at100.pixelsPerUnit(), at100.pixelsPerUnit());
        p.translate(-c->rect.left, -c->rect.top);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        drawObject(p, *c, m_host, o);
        p.end();
        data->setImageData(image);
    }
    QApplication::clipboard()->setMimeData(data);
}

void PageLayoutScreen::cut()
{
    if (isLegend(m_layout.current()))
        return;
    m_layout.cutCurrent([this](const Bytes &) {
        copyToClipboard();
        const QMimeData *held = QApplication::clipboard()->mimeData();
        return held && held->hasFormat(kObjectMime);
    });
    touched();
}

void PageLayoutScreen::pasteTool(LayoutPoint at)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    if (data->hasFormat(kObjectMime)) {
        const QByteArray b = data->data(kObjectMime);
        m_layout.paste(Bytes(b.begin(), b.end()), at, m_printable, m_host.pictureForm());
    } else if (data->hasText()) {
        auto t = std::make_unique<TextObject>();
        applyTextDefaults(*t);
        t->rect = {at.x, at.y, at.x + kClickWidth, at.y + kClickHeight};
        t->text = data->text().toStdString();
        m_layout.add(std::move(t));
    }
}

void PageLayoutScreen::pasteTextIntoCurrent()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!t || !data || !data->hasText())
        return;
    t->text = data->text().toStdString();
    m_layout.setModified();
    touched();
}

void PageLayoutScreen::fillFromSource()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    if (!t)
        return;
    const QString text = m_host.sourceText();
    if (text.isEmpty())
        return;
    t->text = text.toStdString();
    m_layout.setModified();
    touched();
}

// ---- text boxes ----

void PageLayoutScreen::beginTextEdit(TextObject &t)
{
    finishTextEdit();
    m_edited = &t;
    m_editor = new QPlainTextEdit(m_canvas);
    m_editor->setAccessibleName(QStringLiteral("テキスト"));
    QFont f = textFont(t.font);
    f.setPixelSize(std::max(1, m_mapping.lengthToPixels(f.pixelSize())));
    m_editor->setFont(f);
    m_editor->setPlainText(QString::fromStdString(t.text));
    m_editor->setGeometry(m_mapping.toPixelsX(t.rect.left), m_mapping.toPixelsY(t.rect.top),
                          std::max(40, m_mapping.lengthToPixels(t.rect.width())),
                          std::max(20, m_mapping.lengthToPixels(t.rect.height())));
    m_editor->show();
    m_editor->setFocus();
    connect(qApp, &QApplication::focusChanged, m_editor, [this](QWidget *, QWidget *now) {
        if (m_editor && now != m_editor)
            QMetaObject::invokeMethod(
                this, [this] { finishTextEdit(); }, Qt::QueuedConnection);
    });
}

void PageLayoutScreen::finishTextEdit()
{
    if (!m_editor)
        return;
    QPlainTextEdit *editor = m_editor;
    m_editor = nullptr;
    const std::string text = editor->toPlainText().toStdString();
    if (m_edited && m_edited->text != text) {
        m_edited->text = text;
        m_layout.setModified();
    }
    m_edited = nullptr;
    editor->hide();
    editor->deleteLater();
    touched();
}

void PageLayoutScreen::applyTextDefaults(TextObject &t) const
{
    if (const std::string key = m_host.settingsKey(); !key.empty()) {
        const LayoutSettings settings(key);
        t.font = settings.textFont();
        t.colour = static_cast<std::uint32_t>(settings.textColour.value());
    }
}

void PageLayoutScreen::chooseFont()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    if (!t)
        return;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, textFont(t->font), this);
    if (!ok)
        return;
    LogFont f = t->font;
    f.height =
        -std::max(1, chosen.pixelSize() > 0
                         ? chosen.pixelSize()
                         : int(std::lround(chosen.pointSizeF() / 72.0 * 25.4 * kUnitsPerMm)));
    f.weight = chosen.weight();
    f.italic = chosen.italic();
    f.underline = chosen.underline();
    f.strikeOut = chosen.strikeOut();
    f.setFaceNameUtf8(chosen.family().toStdString());
    t->font = f;
    if (const std::string key = m_host.settingsKey(); !key.empty())
        LayoutSettings(key).setTextFont(f);
    m_layout.setModified();
    touched();
}

void PageLayoutScreen::chooseColour()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    if (!t)
        return;
    const QColor was(int(t->colour & 0xFF), int((t->colour >> 8) & 0xFF),
                     int((t->colour >> 16) & 0xFF));
    const QColor c = QColorDialog::getColor(was, this);
    if (!c.isValid())
        return;
    t->colour =
        std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
    if (const std::string key = m_host.settingsKey(); !key.empty())
        LayoutSettings(key).textColour.setValue(static_cast<std::int32_t>(t->colour));
    m_layout.setModified();
    touched();
}

// ---- pictures ----

void PageLayoutScreen::exportPicture()
{
    PageObject *c = m_layout.current();
    if (!c || !(c->kind() & kindbit::Picture))
        return;
    const QString path = askExportPath();
    if (path.isEmpty())
        return;
    // The file first: the picture is frozen only when it was written.
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(c->rect.width(), c->rect.height()));
    svg.setViewBox(QRect(0, 0, c->rect.width(), c->rect.height()));
    QPainter p;
    bool ok = p.begin(&svg);
    if (ok) {
        p.translate(-c->rect.left, -c->rect.top);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        drawObject(p, *c, m_host, o);
        ok = p.end();
    }
    ok = ok && QFile(path).size() > 0;
    if (!ok) {
        ask(QStringLiteral("図を書き出せませんでした: ") + path, false);
        return;
    }
    if (c->canFreeze()) {
        c->freeze(recordPicture(*c, m_host));
        m_layout.setModified();
    }
    touched();
}

void PageLayoutScreen::editPicture(PictureObject &picture)
{
    const auto range = picture.range();
    if (!range)
        return;
    QStringList windows;
    for (int i = 0; i < m_host.pictureWindowCount(); ++i)
        windows << m_host.pictureWindowName(i);
    PictureSettingsDialog dlg(windows, picture.windowIndex, *range, this);
    if (runPictureSettings(dlg) != QDialog::Accepted)
        return;
    const auto frame = picture.frameFor(dlg.range());
    if (!frame)
        return;
    const bool otherWindow = dlg.window() >= 0 && dlg.window() != picture.windowIndex;
    if (!otherWindow && *frame == picture.rect)
        return;
    if (otherWindow)
        picture.windowIndex = dlg.window();
    picture.rect = *frame;
    m_layout.setModified();
    touched();
}

// ---- printing ----

PrintResult PageLayoutScreen::printRange(int from, int to)
{
    finishTextEdit();
    m_printer->setDocName(printJobName(m_host.modelPath()));
    return printPages(*m_printer, m_layout.pages(), from, to, m_host, printCancelled);
}

void PageLayoutScreen::onPrint()
{
    finishTextEdit();
    if (m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty())
        m_printer->setOutputFileName(defaultPdfPath(m_host.modelPath()));
    const QPageSize before = m_printer->pageLayout().pageSize();
    const auto orientation = m_printer->pageLayout().orientation();
    int from = 1, to = m_layout.pageCount();
    if (!askPrint(*m_printer, from, to))
        return;
    if (!(m_printer->pageLayout().pageSize().isEquivalentTo(before)) ||
        m_printer->pageLayout().orientation() != orientation) {
        // Another paper: the page is laid out for it before anything is printed.
        notePaper();
        relayout();
    }
    // The cancel button between pages.
    QProgressDialog progress(QStringLiteral("印刷中..."), QStringLiteral("中止"), 0, 0, this);
    progress.setWindowTitle(QStringLiteral("印刷"));
    progress.setMinimumDuration(0);
    bool cancelled = false;
    auto previous = printCancelled;
    printCancelled = [&] {
        QApplication::processEvents();
        cancelled = cancelled || progress.wasCanceled() || (previous && previous());
        return cancelled;
    };
    const PrintResult r = printRange(from, to);
    printCancelled = previous;
    progress.close();
    if (r.outcome == PrintOutcome::Failed)
        ask(r.message, false);
}

void PageLayoutScreen::notePaper()
{
    const QPageLayout pl = m_printer->pageLayout();
    const QSizeF mm = pl.pageSize().size(QPageSize::Millimeter);
    Paper paper;
    paper.widthTenthMm = static_cast<std::int32_t>(std::lround(mm.width() * 10));
    paper.heightTenthMm = static_cast<std::int32_t>(std::lround(mm.height() * 10));
    paper.landscape = pl.orientation() == QPageLayout::Landscape ? 1 : 0;
    m_layout.pages().paper = paper;
    applyPaper(*m_printer, m_layout.pages());
}

void PageLayoutScreen::onPrinterSettings()
{
    QPageSetupDialog dlg(m_printer.get(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    notePaper();
    relayout();
    m_layout.setModified();
    touched();
}

} // namespace kx::layout::ui
