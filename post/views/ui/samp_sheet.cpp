/*
 * Tabbed, modeless sheet whose pages are grid dialogs embedded as child widgets. The constructor
 * creates the pages with blank tab titles; refresh() then derives captions, columns and rows from
 * the model and the picks, so it has to run before the tabs can be told apart. The corner of the
 * last sheet lives in a file-level variable, written by the destructor and read at the first show.
 */
#include "post/views/ui/samp_sheet.h"

#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/grid_dialog.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace kx::post::ui {

CSampSheet::CSampSheet(QWidget *parent) : QDialog(parent, Qt::Tool), m_tabs(new QTabWidget(this))
{
    setWindowTitle(kx::ui::text(poststr::SampleSheetCaption));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);
    for (int n = 0; n < kSheetPages; ++n) {
        m_pages[std::size_t(n)] = new CGridDialog(nullptr, sheetTableKind(n), QString());
        // Plain widget flags let the grid sit inside the tab instead of opening as its own window.
        // It is created without a parent because addTab() reparents it.
        m_pages[std::size_t(n)]->setWindowFlags(Qt::Widget);
        m_tabs->addTab(m_pages[std::size_t(n)], QString());
    }
    resize(560, 320);
}

namespace {

// Where the last sheet went (its top-left corner when it was destroyed): the tables have their
// own.
std::optional<QPoint> g_lastSheet;

} // namespace

CSampSheet::~CSampSheet()
{
    // A sheet that was never shown has no position worth keeping and must not overwrite the
    // remembered one.
    if (m_placed)
        g_lastSheet = pos();
}

void CSampSheet::showEvent(QShowEvent *e)
{
    // Placed at the first show only, so hiding and showing the sheet again leaves it where the
    // user moved it.
    if (!m_placed) {
        placeList(this, g_lastSheet);
        m_placed = true;
    }
    QDialog::showEvent(e);
}

CGridDialog *CSampSheet::activePage() const
{
    return qobject_cast<CGridDialog *>(m_tabs->currentWidget());
}

void CSampSheet::refresh(const PostModel &m, const std::vector<std::pair<int, int>> &picks)
{
    // The sign is ignored: 3 and -3 count as axisymmetric, 2 and -2 do not.
    const bool axisymmetric = std::abs(m.analysisType) > 2;
    for (int n = 0; n < kSheetPages; ++n) {
        const std::vector<int> components = sheetComponents(n, m.mode, axisymmetric);
        std::vector<ResultRecord> rows;
        for (const auto &[g, label] : picks) {
            // A pick outside the model's Gauss array is skipped, so a page can have fewer rows
            // than there are picks.
            if (g < 0 || std::size_t(g) >= m.gauss.size())
                continue;
            const Record &r = m.gauss[std::size_t(g)];
            ResultRecord row;
            row.label = label;
            row.values[0] = float(r[0]);
            row.values[1] = float(r[1]);
            // Slots 0 and 1 are taken by the first two record entries, so component c goes to slot
            // c + 2; components beyond the row's fixed size are dropped.
            for (std::size_t c = 0; c < components.size() && c + 2 < row.values.size(); ++c)
                row.values[c + 2] = float(r[std::size_t(components[c])]);
            rows.push_back(row);
        }
        const QString caption = QString::fromStdString(sheetCaption(n, m.mode, axisymmetric));
        m_tabs->setTabText(n, caption);
        m_pages[std::size_t(n)]->setWindowTitle(caption);
        m_pages[std::size_t(n)]->refill(sheetColumns(n, m.mode, axisymmetric), std::move(rows));
    }
}

} // namespace kx::post::ui
