/*
 * Shows result records in a grid inside a modeless dialog. refill() loads columns and rows, then
 * applies the saved layout; the grid's menu formats, copies and prints. Two things are shared
 * between tables: the copy options, which each list takes into its own style before it uses them,
 * and the last position, which a placed window leaves behind when destroyed and the next one reads
 * on its first show. Column layouts are saved before a refill, on close and on destruction.
 */
#include "post/views/ui/grid_dialog.h"

#include "library/host/host.h"
#include "library/layout/ui/layout_printing.h"
#include "library/ui/grid_print.h"
#include "library/ui/path_text.h"
#include "library/ui/pdf_output.h"
#include "library/ui/ui_text.h"
#include "library/utilities/window_placement.h"
#include "post/resources/post_string_ids.h"
#include "post/views/column_format.h"
#include "post/views/ui/column_form_dlg.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/table_print_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kx::post::ui {

namespace {

// Where the last table went (its top-left corner when it was destroyed), shared by every table:
// the next one opens there, so a table the user moved stays where it was put when its window
// builds it again for another step, mode or setting.
std::optional<QPoint> g_lastTable;

} // namespace

// Shrinks the list to the free screen area first and positions it second, because the wanted
// rectangle is built from the final outer size. Without a parent there is no frame to align with,
// and the list stays where it is.
void placeList(QWidget *list, std::optional<QPoint> last)
{
    const QWidget *owner = list->parentWidget() ? list->parentWidget()->window() : nullptr;
    if (!owner || owner == list)
        return;
    // Wholly on the screen that holds the frame, within what its bars leave free, however
    // large the frame is or wherever it lies.
    const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // resize() takes the size without the window frame, so the frame's share comes off the free
    // area.
    const QSize decorations = list->frameGeometry().size() - list->size();
    list->resize(list->size().boundedTo(area.size() - decorations));
    const QRect frame = owner->frameGeometry();
    const QSize outer = list->frameGeometry().size();
    // QRect::right() is the last pixel inside, hence the + 1. A frame at x 100 and 800 wide has
    // right() 899; a list 500 wide outside then starts at 900 - 500 = 400 and ends flush with it.
    const QPoint topLeft =
        last ? *last
             : QPoint(frame.right() + 1 - outer.width(), frame.bottom() + 1 - outer.height());
    const PlaceRect wanted{topLeft.x(), topLeft.y(), topLeft.x() + outer.width(),
                           topLeft.y() + outer.height()};
    const PlaceRect placed =
        keepRectOnScreen(wanted, {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    list->move(placed.left, placed.top);
}

CGridList::CGridList(QWidget *parent)
    : kx::CGridEx(parent), m_printFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    m_printFont.setPointSize(10);
    QHeaderView *header = horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the header's viewport coordinates. logicalIndexAt() gives the
    // column's own number even when columns have been moved, and -1 beyond the last one.
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](QPoint at) {
        openMenu(header->viewport()->mapToGlobal(at), header->logicalIndexAt(at));
    });
}

void CGridList::fillMenu(QMenu &menu, int column)
{
    const auto add = [&menu](poststr::Id id) {
        QAction *a = menu.addAction(kx::ui::text(id));
        a->setObjectName(QString::number(int(id)));
        return a;
    };
    QAction *format = add(poststr::ColumnFormatCommand);
    format->setEnabled(column >= 0 && column < core().columnCount());
    // The column is captured by value, as the action fires after fillMenu() has returned.
    connect(format, &QAction::triggered, this, [this, column] { formatColumn(column); });
    connect(add(poststr::CopyTableCommand), &QAction::triggered, this, [this] { copyText(); });
    connect(add(poststr::PrintTableCommand), &QAction::triggered, this, [this] { printText(); });
    connect(add(poststr::CopySettingsCommand), &QAction::triggered, this,
            [this] { editCopyOptions(); });
}

void CGridList::takeCopyStatus()
{
    core().SetStyle(styleWithCopyStatus(core().GetStyle(), resultCopyStatus()));
}

bool CGridList::copyText()
{
    takeCopyStatus();
    return CopyToClipboard();
}

// The dialog edits this grid's own style, so the shared options are loaded into it first. On OK
// they are read back from the style, stored as the shared ones and handed to the open lists, this
// one included.
bool CGridList::editCopyOptions()
{
    takeCopyStatus();
    if (CopyOptionsDialog(this) != QDialog::Accepted)
        return false;
    // One status serves every table: the open ones take it at once.
    setResultCopyStatus(copyStatusOfStyle(core().GetStyle()));
    for (QWidget *w : QApplication::allWidgets())
        if (auto *list = qobject_cast<CGridList *>(w))
            list->takeCopyStatus();
    return true;
}

void CGridList::keyPressEvent(QKeyEvent *event)
{
    // The base class handles the copy key itself, without passing through copyText(), so the
    // shared options must be in the style beforehand.
    if (event->matches(QKeySequence::Copy))
        takeCopyStatus();
    kx::CGridEx::keyPressEvent(event);
}

void CGridList::openMenu(QPoint global, int column)
{
    QMenu menu(this);
    menu.setObjectName("20019");
    fillMenu(menu, column);
    menu.exec(global);
}

void CGridList::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint pos = event->pos();
    // A menu opened from the keyboard belongs to the current cell, not to wherever the mouse lies;
    // without a current cell the top-left corner serves.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        pos = current.isValid() ? visualRect(current).center() : QPoint(0, 0);
    }
    const QModelIndex hit = indexAt(pos);
    // Below the last row no cell is hit, but columnAt() still finds the column from x alone. To
    // the right of the last column it gives -1, which leaves the format item disabled.
    openMenu(viewport()->mapToGlobal(pos), hit.isValid() ? hit.column() : columnAt(pos.x()));
}

bool CGridList::formatColumn(int column)
{
    if (column < 0 || column >= core().columnCount())
        return false;
    CColumnFormDlg dlg(QString::fromStdString(core().caption(column)),
                       columnFormatText(columnFormatOf(core(), column)), this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    applyColumnFormat(core(), column, dlg.format());
    m_model->refresh();
    return true;
}

// Climbs the parent chain to the nearest result window and asks its frame, so the list needs no
// pointer to the window.
QString CGridList::modelPath() const
{
    for (const QObject *o = parent(); o; o = o->parent())
        if (const auto *w = qobject_cast<const CPostWnd *>(o))
            return kx::ui::pathText(w->frame().modelPath());
    return {};
}

bool CGridList::printText()
{
    CTTYPropDlg dlg(this);
    dlg.setPrintFont(m_printFont);
    dlg.setWithTitles(m_printTitles);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Kept for the next print from this list, even if the file choice below is cancelled or the
    // output fails.
    m_printFont = dlg.printFont();
    m_printTitles = dlg.withTitles();
    QPrinter &printer = dlg.printer();
    printer.setDocName(kx::ui::text(poststr::TablePrintDocument));
    // Without a printer on the system the text goes to a PDF file the user names, proposed
    // beside the model as the print page's.
    const std::string pdf = kx::ui::pathBytes(layout::ui::defaultPdfPath(modelPath()));
    // Only a PDF printer with no file name yet has to ask. Cancelling the choice ends the print
    // without a message.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty() &&
        !choosePdfFile(printer, this, pdf))
        return false;
    kx::ui::PdfOutput output(printer, pdf, kx::ui::pathBytes(modelPath()));
    // An empty result means success; otherwise the text is the message to show.
    const std::string failed = output.print([&] {
        return printTableText(printer, m_printFont, tablePrintLines(core(), m_printTitles)) > 0;
    });
    if (failed.empty())
        return true;
    host().messageBox(failed, std::string(), mb::Ok | mb::IconExclamation);
    return false;
}

CGridDialog::CGridDialog(QWidget *parent, ResultTableKind kind, const QString &title)
    : QDialog(parent, Qt::Tool), m_kind(kind), m_grid(new CGridList(this))
{
    setWindowTitle(title);
    setModal(false);
    m_grid->setObjectName("3800");
    m_grid->setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_grid);
    resize(480, 300);
}

CGridDialog::~CGridDialog()
{
    // The grid is still alive here: as a child it is deleted later, by the base class destructor.
    m_grid->saveColumnInfo();
    // A page of a sheet is no table of its own.
    if (m_placed && isWindow())
        g_lastTable = pos();
}

// The order matters. The old layout is saved before SetColumns() replaces the columns it
// describes, and the copy options are taken after SetStyle(), which would otherwise overwrite them
// with the fixed style. The saved layout comes in with SetColumnInfoKey(), whose result tells
// whether there was one.
void CGridDialog::refill(const std::vector<ResultColumn> &columns, std::vector<ResultRecord> rows)
{
    m_grid->saveColumnInfo();
    m_grid->setAccessibleName(windowTitle());
    m_grid->SetColumns(resultGridColumns(columns));
    m_grid->SetData(rows.data(), int(rows.size()), true);
    m_grid->core().SetStyle(kResultGridStyle);
    const bool saved = m_grid->SetColumnInfoKey(columnSettingName(m_kind));
    keepFormatsInRange(m_grid->core());
    m_grid->takeCopyStatus();
    m_grid->reload();
    // The widths the user dragged stay, however narrow; a table shown for the first time has
    // the tables' own widths.
    for (int c = 0; !saved && c < m_grid->core().columnCount(); ++c)
        m_grid->setColumnWidth(c, defaultColumnPixels(c));
}

bool CGridDialog::copyText()
{
    return m_grid->copyText();
}

bool CGridDialog::print()
{
    return m_grid->printText();
}

void CGridDialog::showEvent(QShowEvent *e)
{
    // Places the window only once, so hiding and showing it again leaves it where the user moved
    // it. As a page inside a sheet it is never marked as placed here, and the destructor then
    // records no position.
    if (!m_placed && isWindow()) {
        placeList(this, g_lastTable);
        m_placed = true;
    }
    QDialog::showEvent(e);
}

void CGridDialog::closeEvent(QCloseEvent *e)
{
    // Closing a dialog may merely hide it, so the layout is saved now and does not wait for the
    // destructor.
    m_grid->saveColumnInfo();
    QDialog::closeEvent(e);
}

} // namespace kx::post::ui
