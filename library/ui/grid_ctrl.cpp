#include "library/ui/grid_ctrl.h"

#include "library/grid/grid_ex_core.h"
#include "library/strings/library_strings.h"
#include "library/ui/grid_option_dlgs.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/num_input_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

namespace kx {

CGrid::CGrid(QWidget *parent) : CGrid(std::make_unique<CGridCore>(), parent) {}

CGrid::CGrid(std::unique_ptr<CGridCore> core, QWidget *parent)
    : GridView(*core, parent), m_core(std::move(core))
{}

bool CGrid::SetTable(void *records, int rows, std::string_view spec, unsigned style)
{
    const bool ok = m_core->SetTable(records, rows, spec, style);
    if (style & gridstyle::RowSelect)
        setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(style & (gridstyle::VLines | gridstyle::HLines));
    reload();
    if (m_core->columnCount() != m_measuredColumns) {
        measureColumns();
        m_measuredColumns = m_core->columnCount();
    }
    if (rows > 0)
        setCurrentIndex(m_model->index(0, m_core->firstEditableColumn()));
    return ok;
}

void CGrid::setTitles(std::vector<std::string> titles)
{
    m_core->setTitles(std::move(titles));
    m_model->reset();
}

void CGrid::copyToClipboard()
{
    if (m_core->rowCount() > 0)
        QApplication::clipboard()->setText(QString::fromStdString(m_core->copyText()));
}

void CGrid::editCell(char first)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !m_core->isEditable(index.column()))
        return;
    QString text;
    if (!runKeypad(m_core->keypadKind(index.column()),
                   QString::fromStdString(m_core->caption(index.column())), first, text))
        return;
    if (m_core->setCellText(index.row(), index.column(), text.toStdString())) {
        m_model->refresh();
        emit notified(gridnote::CellChanged);
    }
}

bool CGrid::runKeypad(int kind, const QString &prompt, char first, QString &text)
{
    CNumInpDlgEx dlg(prompt, kind);
    dlg.SetFirstChar(first);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = dlg.GetText();
    return true;
}

void CGrid::keyPressEvent(QKeyEvent *event)
{
    if (m_core->rowCount() == 0 || (m_core->style() & gridstyle::RowSelect)) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    const QString t = event->text();
    if (!(m_core->style() & gridstyle::NoCursor)) {
        if (event->key() == Qt::Key_Space) {
            editCell(0);
            return;
        }
        if (t.size() == 1 && QString("+-.0123456789Ee").contains(t[0])) {
            editCell(t[0].toLatin1());
            return;
        }
    }
    const QModelIndex before = currentIndex();
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // The next editable column in that direction; the cursor stays when there is none.
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        for (int c = before.column() + step; c >= 0 && c < m_core->columnCount(); c += step)
            if (m_core->isEditable(c) && m_core->isShown(c)) {
                setCurrentIndex(m_model->index(before.row(), c));
                break;
            }
    } else {
        QTableView::keyPressEvent(event);
    }
    if (currentIndex() != before)
        emit notified(gridnote::CursorMoved);
}

void CGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (!(m_core->style() & (gridstyle::RowSelect | gridstyle::NoCursor)))
        editCell(0);
}

void CGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_core->rowCount() == 0)
        return;
    const int column = indexAt(event->pos()).column();
    QMenu menu(this);
    QAction *format = menu.addAction(QString::fromUtf8("列の書式(&F)..."));
    format->setEnabled(column >= 0);
    QAction *copy = menu.addAction(QString::fromUtf8("コピー(&C)"));
    QAction *options = menu.addAction(QString::fromUtf8("コピーの形式(&O)..."));
    QAction *chosen = menu.exec(event->globalPos());
    if (chosen == format) {
        CNumFormatDlg dlg(
            QString::fromStdString(LoadStringFrom(libstr::GridFormatCaption, LibraryModule)), this);
        dlg.SetFormat(m_core->columnFormatForDialog(column));
        if (dlg.exec() == QDialog::Accepted) {
            m_core->setColumnFormat(column, dlg.GetFormat());
            m_model->refresh();
        }
    } else if (chosen == copy) {
        copyToClipboard();
    } else if (chosen == options) {
        const unsigned style = m_core->style();
        CGridCBFormat dlg(this);
        dlg.options.header = style & gridstyle::Header;
        dlg.options.quotes = style & gridstyle::Quote;
        dlg.options.separator = (style & gridstyle::SepComma) ? separator::Comma
                                : (style & gridstyle::SepTab) ? separator::Tab
                                                              : separator::Blank;
        if (dlg.exec() == QDialog::Accepted) {
            unsigned s = style & ~gridstyle::CopyMask;
            if (dlg.options.header)
                s |= gridstyle::Header;
            if (dlg.options.quotes)
                s |= gridstyle::Quote;
            s |= dlg.options.separator == separator::Comma ? gridstyle::SepComma
                 : dlg.options.separator == separator::Tab ? gridstyle::SepTab
                                                           : gridstyle::SepBlank;
            m_core->setStyle(s);
        }
    }
}

} // namespace kx
