#include "post/views/ui/grid_dialog.h"

#include "library/ui/grid_ex_ctrl.h"
#include "library/utilities/window_placement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kx::post::ui {

void placeAtFrameCorner(QWidget *list)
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
    const QSize decorations = list->frameGeometry().size() - list->size();
    list->resize(list->size().boundedTo(area.size() - decorations));
    const QRect frame = owner->frameGeometry();
    const QSize outer = list->frameGeometry().size();
    const PlaceRect corner{frame.right() + 1 - outer.width(), frame.bottom() + 1 - outer.height(),
                           frame.right() + 1, frame.bottom() + 1};
    const PlaceRect placed =
        keepRectOnScreen(corner, {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    list->move(placed.left, placed.top);
}

CGridDialog::CGridDialog(QWidget *parent, ResultTableKind kind, const QString &title)
    : QDialog(parent, Qt::Tool), m_kind(kind), m_grid(new kx::CGridEx(this))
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
    m_grid->saveColumnInfo();
}

void CGridDialog::refill(const std::vector<ResultColumn> &columns, std::vector<ResultRecord> rows)
{
    m_grid->saveColumnInfo();
    m_grid->setAccessibleName(windowTitle());
    m_grid->SetColumns(resultGridColumns(columns));
    m_grid->SetData(rows.data(), int(rows.size()), true);
    m_grid->core().SetStyle(kResultGridStyle);
    m_grid->SetColumnInfoKey(columnSettingName(m_kind));
    m_grid->reload();
    // No column narrower than its texts.
    for (int c = 0; c < m_grid->core().columnCount(); ++c) {
        const int before = m_grid->columnWidth(c);
        m_grid->resizeColumnToContents(c);
        m_grid->setColumnWidth(c, std::max(before, m_grid->columnWidth(c)));
    }
}

bool CGridDialog::copyText()
{
    return m_grid->CopyToClipboard();
}

bool CGridDialog::print()
{
    return m_grid->Print(false) > 0;
}

void CGridDialog::showEvent(QShowEvent *e)
{
    if (!m_placed && isWindow()) {
        placeAtFrameCorner(this);
        m_placed = true;
    }
    QDialog::showEvent(e);
}

void CGridDialog::closeEvent(QCloseEvent *e)
{
    m_grid->saveColumnInfo();
    QDialog::closeEvent(e);
}

} // namespace kx::post::ui
