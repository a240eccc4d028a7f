/*
 * Edits loads given as values at a list of points. C2DQLoad1Dlg and CLoadXDlg each show the points
 * in a table, while their m_edit holds them and decides which changes are allowed. Numbers typed
 * into cells stay in the table until takeCells() copies them to m_edit, so adding, editing and
 * deleting run takeCells() first, then change m_edit, then call refresh(), which rebuilds the
 * table from it. Adding and editing go through askPoint(), which repeats a point dialog until
 * m_edit accepts the point. accept() takes the cells a last time and asks before it lets an
 * all-zero load through.
 */
#include "pre/load_editors/ui/load_dlgs.h"

#include "library/host/host.h"
#include "library/text/string_helpers.h"
#include "library/ui/number_cell_delegate.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "pre/load_editors/ui/condition_dlgs.h"
#include "pre/resources/pre_string_ids.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace kx::pre::ui {

namespace {

// Numbers in the cells: three decimals, read back whatever the locale. The cell keeps the value
// itself beside its text, so that what it shows never rounds what it holds.
constexpr int kValueRole = Qt::UserRole;

// Number and text are set together, because takeTypedCell() recognises an untouched cell by the
// two agreeing: 0.12345 is held in full and shown as 0.123.
void showValue(QTableWidgetItem *item, double v)
{
    item->setData(kValueRole, v);
    item->setText(QString::number(v, 'f', 3));
}

// The new item belongs to no table yet; the caller passes it to setItem(), which takes ownership.
// Clearing the editable flag also makes takeTypedCell() pass the cell over.
QTableWidgetItem *cell(double v, bool editable)
{
    auto *item = new QTableWidgetItem;
    showValue(item, v);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The limit is that of float, because the values are narrowed to it further on, as in
// CLoadXDlg::takeCells(). 1e39 is refused, and so are infinity and NaN, for which the comparison
// is false.
bool usableValue(double v)
{
    return std::abs(v) <= std::numeric_limits<float>::max();
}

// A typed cell holds the number typed and shows it as every other cell does.
void takeTypedCell(QTableWidgetItem *item)
{
    // A point's number is no value: it is never typed, and stays the number it is.
    if (!(item->flags() & Qt::ItemIsEditable))
        return;
    // Opening a cell and leaving it as it was must not cost digits: a cell holding 0.12345 still
    // reads 0.123, so it returns here and keeps 0.12345. Cells filled by refresh() leave by the
    // same way.
    const QVariant kept = item->data(kValueRole);
    if (kept.isValid() && item->text() == QString::number(kept.toDouble(), 'f', 3))
        return; // shown as it is held: not typed
    // Empty text does not parse either, so a cleared cell counts as unusable and not as zero.
    bool ok = false;
    const double v = item->text().trimmed().toDouble(&ok);
    // Writing to the item raises itemChanged again, which would call this slot from within itself;
    // the table stays quiet until the end of the function.
    const QSignalBlocker quiet(item->tableWidget());
    // Unusable text stays on view, but the number behind it is dropped. cellValue() then reports
    // nothing for the cell, m_edit keeps its earlier value, and the next refresh() puts that value
    // back on screen.
    if (ok && usableValue(v))
        showValue(item, v);
    else
        item->setData(kValueRole, QVariant());
}

// On false, `out` is left untouched. The takeCells() methods build on this: they preload it with
// the value m_edit has, so an unusable cell changes nothing.
bool cellValue(const QTableWidget *t, int row, int col, double &out)
{
    const QTableWidgetItem *i = t->item(row, col);
    const QVariant kept = i ? i->data(kValueRole) : QVariant();
    if (!kept.isValid())
        return false;
    out = kept.toDouble();
    return true;
}

// Makes the empty table both load dialogs use; rows come later from their refresh(). Column 0 is
// the point's number in both, and the caller sets the headings.
QTableWidget *pointTable(QWidget *parent, int columns)
{
    auto *t = new QTableWidget(0, columns, parent);
    t->setObjectName("1822");
    t->setAccessibleName(kx::ui::text(prestr::LoadColumnPoint));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    // Every column whole: their widths, the frame and room for the scroll bar.
    t->setMinimumWidth(columns * t->horizontalHeader()->defaultSectionSize() + 2 * t->frameWidth() +
                       t->verticalScrollBar()->sizeHint().width());
    // A value cell is edited by typing over it (the keyboard's way) or by a double click.
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    // The view does not take ownership of a delegate, so the table is made its parent and deletes
    // it.
    t->setItemDelegate(new NumberCellDelegate(t));
    QObject::connect(t, &QTableWidget::itemChanged, t, takeTypedCell);
    return t;
}

// A refused point: the message box of the refusal under the load dialogs' caption.
void refuseWith(prestr::Id messageId)
{
    // The limit is put into the text from kMaxPoints, so the message follows the constant if that
    // changes.
    QString text = kx::ui::text(messageId);
    if (messageId == prestr::SamplePointsTooMany)
        text = kx::ui::withArgs(text, {QString::number(loadcmd::ArbitraryLoadEdit::kMaxPoints)});
    host().beep(mb::IconExclamation);
    host().messageBox(text.toStdString(), prestr::ArbitraryLoadCaption,
                      mb::Ok | mb::IconExclamation);
}

// Asks for a point with the point's dialog D (made from the point and whether its place may
// change) until `take` accepts it (0); a refusal shows its box and the dialog comes again with
// what was typed. False when the dialog is cancelled.
template <class D, class Owner, class Point, class Take>
bool askPoint(Owner *owner, Point p, bool placeEditable, Take take)
{
    for (;;) {
        D dlg(owner, p, placeEditable);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // Kept outside the dialog, which is destroyed at the end of each pass, so that the next
        // one can be filled from it.
        p = dlg.point();
        const Refusal r = take(p);
        if (r.done())
            return true;
        // A refusal may carry no message; then no box appears and the dialog simply opens again.
        if (const auto text = r.message())
            refuseWith(*text);
    }
}

// Returns the button pressed. Callers compare it with id::Yes, so any other answer counts as No.
int askAllZero()
{
    host().beep(mb::IconQuestion);
    return host().messageBox(prestr::AskAllLoadsZero, prestr::ArbitraryLoadCaption,
                             mb::YesNo | mb::IconQuestion);
}

} // namespace

// ---------------------------------------------------------------- linear load

C2DQLoad1Dlg::C2DQLoad1Dlg(QWidget *parent, const model::ModelData &store,
                           loadcmd::LinearLoadEdit edit)
    : QDialog(parent), m_store(store), m_edit(std::move(edit))
{
    setObjectName("C2DQLoad1Dlg");
    setWindowTitle(kx::ui::text(prestr::LinearLoadTitle));
    auto *layout = new QVBoxLayout(this);
    m_table = pointTable(this, 6);
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(kx::ui::text(prestr::AddPointButton), this);
    m_add->setObjectName("3");
    auto *edit4 = new QPushButton(kx::ui::text(prestr::EditPointButton), this);
    edit4->setObjectName("4");
    m_delete = new QPushButton(kx::ui::text(prestr::DeletePointButton), this);
    m_delete->setObjectName("5");
    auto *adjust = new QPushButton(kx::ui::text(prestr::CorrectionButton), this);
    adjust->setObjectName("1819");
    for (QPushButton *b : {m_add, edit4, m_delete, adjust})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &C2DQLoad1Dlg::addPoint);
    connect(edit4, &QPushButton::clicked, this, &C2DQLoad1Dlg::editPoint);
    // The chosen method goes into m_edit as soon as the small dialog is accepted; accept() does
    // not read it again, as it does the axes, interpolation and inclination.
    connect(adjust, &QPushButton::clicked, this, [this] {
        CLoadXAdMdDlg dlg(this, m_edit.correctionMethod);
        if (dlg.exec() == QDialog::Accepted)
            m_edit.correctionMethod = dlg.mode();
    });
    // Radio buttons exclude each other within one parent. The axes and interpolation pairs need a
    // group box each, or choosing one of the four would clear the other three.
    auto *modes = new QGroupBox(this);
    auto *ml = new QVBoxLayout(modes);
    m_local = new QRadioButton(kx::ui::text(prestr::LoadsInLocalAxes), modes);
    m_local->setObjectName("1830");
    m_global = new QRadioButton(kx::ui::text(prestr::LoadsInGlobalAxes), modes);
    m_global->setObjectName("1831");
    ml->addWidget(m_local);
    ml->addWidget(m_global);
    auto *interp = new QGroupBox(this);
    auto *il = new QVBoxLayout(interp);
    m_linear = new QRadioButton(kx::ui::text(prestr::LinearInterpolation), interp);
    m_linear->setObjectName("1832");
    m_spline = new QRadioButton(kx::ui::text(prestr::SplineInterpolation), interp);
    m_spline->setObjectName("1833");
    il->addWidget(m_linear);
    il->addWidget(m_spline);
    layout->addWidget(modes);
    layout->addWidget(interp);
    auto *form = new QFormLayout;
    m_inclination = new kx::CFloatEdit(this);
    m_inclination->setControlId(1841);
    m_inclination->SetRange(-360.0f, 360.0f);
    m_inclination->SetFloat(float(m_edit.inclinationDeg));
    m_inclination->setAccessibleName(kx::ui::text(prestr::InclinationLabel));
    form->addRow(kx::ui::text(prestr::InclinationLabel), m_inclination);
    layout->addLayout(form);
    layout->addWidget(conditionButtons(this));

    (m_edit.coordinateMode == 1 ? m_global : m_local)->setChecked(true);
    (m_edit.interpolationMode == 0 ? m_linear : m_spline)->setChecked(true);
    // The inclination can be entered only with global axes; showCaptions() keeps to the same rule
    // when the axes change.
    m_inclination->setEnabled(m_edit.coordinateMode == 1);
    // Listening to one button of the pair is enough: choosing global unchecks local, so m_local
    // toggles on a change in either direction.
    connect(m_local, &QRadioButton::toggled, this, [this] { showCaptions(); });
    // Cells are taken while table rows and m_edit rows still have the same indices; after
    // removeRow() they would be written to the wrong points. A negative result means there is no
    // row to show, and the table stays as it is.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        takeCells();
        const int r = m_edit.removeRow(selectedRow());
        if (r >= 0)
            refresh(r);
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The first and last points cannot be deleted. With four rows, only rows 1 and 2 enable
        // the button; row -1, no current cell, disables it.
        m_delete->setEnabled(row > 0 && row + 1 < m_table->rowCount());
        emit rowSelected(row);
    });
    refresh(0);
    showCaptions();
    m_table->setFocus();
}

// Reads the radio button and not m_edit.coordinateMode, which stays at its old value until
// accept(). The last two headings depend on the axes, so they are set again at each change.
void C2DQLoad1Dlg::showCaptions()
{
    const int mode = m_global->isChecked() ? 1 : 0;
    const auto [normal, shear] = loadcmd::valueCaptions(mode);
    m_table->setHorizontalHeaderLabels(
        {kx::ui::text(prestr::LoadColumnPoint), kx::ui::text(prestr::LoadColumnL),
         kx::ui::text(prestr::LoadColumnX), kx::ui::text(prestr::LoadColumnY), kx::ui::text(normal),
         kx::ui::text(shear)});
    m_inclination->setEnabled(mode == 1);
}

// Gives -1 when the table has no current cell, which editPoint() tests for.
int C2DQLoad1Dlg::selectedRow() const
{
    return m_table->currentRow();
}

// Every cell is replaced from m_edit, so numbers typed since the last takeCells() would be lost;
// callers run that first.
void C2DQLoad1Dlg::refresh(int select)
{
    const auto &rows = m_edit.rows();
    m_table->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        auto *n = new QTableWidgetItem(QString::number(i + 1));
        n->setFlags(n->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(i, 0, n);
        m_table->setItem(i, 1, cell(rows[i].position, false));
        m_table->setItem(i, 2, cell(rows[i].x, false));
        m_table->setItem(i, 3, cell(rows[i].y, false));
        // The order is crossed on purpose of the headings: column 4, normal, shows value2 and
        // column 5, shear, shows value1. takeCells() must read them back the same way.
        m_table->setItem(i, 4, cell(rows[i].value2, true));
        m_table->setItem(i, 5, cell(rows[i].value1, true));
    }
    // Column 4 is the first editable one, so the user can type a value straight away.
    m_table->setCurrentCell(select, 4);
    // Set here as well, because currentCellChanged stays silent when the current cell is the same
    // as before although the row count is not: row 1 is the last of two rows but an inner one of
    // three.
    m_delete->setEnabled(select > 0 && select + 1 < int(rows.size()));
    m_add->setEnabled(int(rows.size()) < loadcmd::LinearLoadEdit::kMaxRows);
}

void C2DQLoad1Dlg::addPoint()
{
    takeCells();
    if (int(m_edit.rows().size()) >= loadcmd::LinearLoadEdit::kMaxRows)
        return;
    // Only the position and the two values are handed on; x and y merely follow the position in
    // the dialog. The lambda's answer decides whether askPoint() ends or asks again.
    if (askPoint<C2DQLoadXEditDlg>(
            this, loadcmd::LoadRow{}, true, [this](const loadcmd::LoadRow &r) {
                return m_edit.addPoint(m_store, r.position, r.value1, r.value2);
            })) {
        refresh(m_edit.selected());
        noteBetweenNodes();
    }
}

void C2DQLoad1Dlg::editPoint()
{
    takeCells();
    const int at = selectedRow();
    if (at < 0 || at >= int(m_edit.rows().size()))
        return;
    // End points keep their place and only their values can be changed: with three rows, just row
    // 1 is inner.
    const bool inner = at > 0 && at + 1 < int(m_edit.rows().size());
    if (askPoint<C2DQLoadXEditDlg>(
            this, m_edit.rows()[std::size_t(at)], inner, [this, at](const loadcmd::LoadRow &r) {
                return m_edit.editRow(m_store, at, r.position, r.value1, r.value2);
            })) {
        refresh(m_edit.selected());
        noteBetweenNodes();
    }
}

// A notice and not a refusal: the point is already in m_edit and in the table when this runs. It
// looks at the row m_edit has selected, and does nothing if that index is out of range.
void C2DQLoad1Dlg::noteBetweenNodes()
{
    const int row = m_edit.selected();
    if (row < 0 || row >= int(m_edit.rows().size()) ||
        !m_edit.betweenNodes(m_store, m_edit.rows()[std::size_t(row)].position))
        return;
    host().beep(mb::IconAsterisk);
    host().messageBox(prestr::ValuePointBetweenNodes, prestr::ArbitraryLoadCaption,
                      mb::Ok | mb::IconAsterisk);
}

// Table row i must be point i of m_edit, so this has to run before points are added, moved or
// removed.
void C2DQLoad1Dlg::takeCells()
{
    for (int i = 0; i < m_table->rowCount(); ++i) {
        // Preloaded with the present values: if v2 is 5 and its cell holds unusable text, 5 is
        // written back. setValues() takes value1 first, the reverse of the column order.
        double v2 = m_edit.rows()[i].value2, v1 = m_edit.rows()[i].value1;
        cellValue(m_table, i, 4, v2);
        cellValue(m_table, i, 5, v1);
        m_edit.setValues(i, v1, v2);
    }
}

void C2DQLoad1Dlg::accept()
{
    // Must come before allZero(), which would otherwise judge the load without the numbers just
    // typed.
    takeCells();
    m_edit.coordinateMode = m_global->isChecked() ? 1 : 0;
    m_edit.interpolationMode = m_linear->isChecked() ? 0 : 1;
    m_edit.inclinationDeg = m_inclination->GetFloat();
    // No to the question is a cancel: nothing is kept.
    if (m_edit.allZero() && askAllZero() != id::Yes) {
        reject();
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- value point

C2DQLoadXEditDlg::C2DQLoadXEditDlg(C2DQLoad1Dlg *owner, const loadcmd::LoadRow &row,
                                   bool positionEditable)
    : QDialog(owner), m_owner(owner)
{
    setObjectName("C2DQLoadXEditDlg");
    setWindowTitle(kx::ui::text(prestr::LinearLoadPointTitle));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const float big = std::numeric_limits<float>::max();
    // Makes one labelled field and stores it through the reference, so each member pointer is set
    // by its call. The accessible name is the label without its accelerator mark.
    auto field = [&](kx::CFloatEdit *&e, int id, const QString &label, float value, float lo,
                     float hi) {
        e = new kx::CFloatEdit(this);
        e->setControlId(id);
        e->SetRange(lo, hi);
        e->SetFloat(value);
        auto *l = new QLabel(label, this);
        l->setBuddy(e);
        e->SetPromptFromLabel(l);
        e->setAccessibleName(QString::fromStdString(StripAccelerators(label.toStdString())));
        form->addRow(l, e);
    };
    // L runs from 0 to 1, while coordinates and values may be anything a float holds.
    field(m_position, 1835, "L(&L)", float(row.position), 0.0f, 1.0f);
    field(m_x, 1823, kx::ui::text(prestr::SampleXLabel), row.x, -big, big);
    field(m_y, 1824, kx::ui::text(prestr::SampleYLabel), row.y, -big, big);
    field(m_value1, 1838, kx::ui::text(prestr::ShearOrXLoadLabel), float(row.value1), -big, big);
    field(m_value2, 1839, kx::ui::text(prestr::NormalOrYLoadLabel), float(row.value2), -big, big);
    // For an end point these three are disabled and only the values can be typed. editingFinished
    // comes on Enter or when focus leaves, so the place is not recomputed at each keystroke.
    for (kx::CFloatEdit *e : {m_position, m_x, m_y}) {
        e->setEnabled(positionEditable);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { placeFrom(e->controlId()); });
    }
    layout->addLayout(form);
    layout->addWidget(conditionButtons(this));
}

// Finds a field by its control id; an id that none of the five has gives nullptr, so the caller
// must check.
kx::CFloatEdit *C2DQLoadXEditDlg::edit(int controlId) const
{
    for (kx::CFloatEdit *e : {m_position, m_x, m_y, m_value2, m_value1})
        if (e->controlId() == controlId)
            return e;
    return nullptr;
}

// L, X and Y describe one place, and the field just finished leads. 1835 finds the point from L;
// 1823 and 1824 find it from the coordinates, with 0 or 1 telling which of the two was typed.
void C2DQLoadXEditDlg::placeFrom(int controlId)
{
    const loadcmd::LinearLoadEdit &edit = m_owner->edit();
    const model::ModelData &d = m_owner->store();
    const loadcmd::LoadRow at = controlId == 1835
                                    ? edit.pointAt(d, m_position->GetFloat())
                                    : edit.pointAtCoordinate(d, m_x->GetFloat(), m_y->GetFloat(),
                                                             controlId == 1823 ? 0 : 1);
    // All three are written back, the typed one too, so the fields show the place m_edit answered
    // with even where it differs from what was typed.
    m_position->SetFloat(float(at.position));
    m_x->SetFloat(at.x);
    m_y->SetFloat(at.y);
}

loadcmd::LoadRow C2DQLoadXEditDlg::point() const
{
    loadcmd::LoadRow r;
    r.position = m_position->GetFloat();
    r.x = m_x->GetFloat();
    r.y = m_y->GetFloat();
    r.value1 = m_value1->GetFloat();
    r.value2 = m_value2->GetFloat();
    return r;
}

// ---------------------------------------------------------------- arbitrary load

CLoadXDlg::CLoadXDlg(QWidget *parent, const model::ModelData &store,
                     loadcmd::ArbitraryLoadEdit edit)
    : QDialog(parent), m_store(store), m_edit(std::move(edit))
{
    setObjectName("CLoadXDlg");
    setWindowTitle(kx::ui::text(prestr::ArbitraryLoadCaption));
    auto *layout = new QVBoxLayout(this);
    m_table = pointTable(this, 5);
    // Set once, as this dialog has no choice of axes that would change the headings.
    m_table->setHorizontalHeaderLabels(
        {kx::ui::text(prestr::LoadColumnPoint), kx::ui::text(prestr::LoadColumnX),
         kx::ui::text(prestr::LoadColumnY), kx::ui::text(prestr::LoadColumnNormal),
         kx::ui::text(prestr::LoadColumnShear)});
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(kx::ui::text(prestr::AddPointButton), this);
    m_add->setObjectName("3");
    auto *edit4 = new QPushButton(kx::ui::text(prestr::EditPointButton), this);
    edit4->setObjectName("4");
    m_delete = new QPushButton(kx::ui::text(prestr::DeletePointButton), this);
    m_delete->setObjectName("5");
    buttons->addWidget(m_add);
    buttons->addWidget(edit4);
    buttons->addWidget(m_delete);
    auto *adjust = new QPushButton(kx::ui::text(prestr::CorrectionButton), this);
    adjust->setObjectName("1819");
    buttons->addWidget(adjust);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(conditionButtons(this));
    connect(adjust, &QPushButton::clicked, this, [this] {
        CLoadXAdMdDlg dlg(this, m_edit.mode);
        if (dlg.exec() == QDialog::Accepted)
            m_edit.mode = dlg.mode();
    });
    connect(m_add, &QPushButton::clicked, this, &CLoadXDlg::addPoint);
    connect(edit4, &QPushButton::clicked, this, &CLoadXDlg::editPoint);
    connect(m_delete, &QPushButton::clicked, this, &CLoadXDlg::deletePoint);
    m_table->setFocus();
    // Keeps m_edit's selection in step with the table when the user moves to another row.
    // refresh() silences this signal and does the same work itself.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_edit.select(row);
        m_delete->setEnabled(m_edit.isInnerRow(row));
        emit rowSelected(row);
    });
    refresh(0);
}

void CLoadXDlg::refresh(int select)
{
    const auto &pts = m_edit.points();
    // Without this, resizing the table and moving the current cell would run the
    // currentCellChanged handler half-way, selecting rows in m_edit while the table is still being
    // filled.
    const QSignalBlocker block(m_table);
    m_table->setRowCount(int(pts.size()));
    for (int i = 0; i < int(pts.size()); ++i) {
        auto *n = new QTableWidgetItem(QString::number(i + 1));
        n->setFlags(n->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(i, 0, n);
        m_table->setItem(i, 1, cell(pts[i].x, false));
        m_table->setItem(i, 2, cell(pts[i].y, false));
        m_table->setItem(i, 3, cell(pts[i].normal, true));
        m_table->setItem(i, 4, cell(pts[i].shear, true));
    }
    m_table->setCurrentCell(select, 3);
    // Does by hand what the silenced handler would have done. The two signals below come from the
    // dialog and not from the table, so the blocker does not stop them.
    m_edit.select(select);
    m_delete->setEnabled(m_edit.isInnerRow(select));
    m_add->setEnabled(int(pts.size()) < loadcmd::ArbitraryLoadEdit::kMaxPoints);
    emit rowSelected(select);
    // Sent at every refresh, the one in the constructor included, but not when a number is typed
    // into a cell.
    emit pointsChanged();
}

void CLoadXDlg::takeCells()
{
    // Stops at the shorter of table and point list, so neither is read past its end.
    for (int i = 0; i < m_table->rowCount() && i < int(m_edit.points().size()); ++i) {
        const loadcmd::SamplePoint &p = m_edit.points()[i];
        double n = p.normal, s = p.shear;
        cellValue(m_table, i, 3, n);
        cellValue(m_table, i, 4, s);
        // The narrowing to float cannot overflow for a typed number, since takeTypedCell() has
        // already turned away larger ones.
        m_edit.setValues(i, float(n), float(s));
    }
}

void CLoadXDlg::refuse(prestr::Id messageId)
{
    refuseWith(messageId);
}

// Lets a click in the view act on the points, with p, v and pickSize passed on to m_edit. There
// are three outcomes: a message is shown, a completed change refreshes the table, and a result
// with neither leaves everything as it was.
void CLoadXDlg::clickAt(model::FPoint p, const model::ViewTransform &v, int pickSize)
{
    takeCells();
    const Refusal r = m_edit.clickAt(m_store, p, v, pickSize);
    if (const auto text = r.message())
        refuse(*text);
    else if (r.done())
        refresh(m_edit.selected());
}

void CLoadXDlg::addPoint()
{
    takeCells();
    // The same limit that disables the button in refresh(), tested again before the dialog opens.
    if (int(m_edit.points().size()) >= loadcmd::ArbitraryLoadEdit::kMaxPoints)
        return;
    if (askPoint<CLoadXEditDlg>(
            this, loadcmd::SamplePoint{}, true,
            [this](const loadcmd::SamplePoint &p) { return m_edit.addTyped(m_store, p); }))
        refresh(m_edit.selected());
}

void CLoadXDlg::editPoint()
{
    takeCells();
    const int row = m_table->currentRow();
    if (row < 0 || row >= int(m_edit.points().size()))
        return;
    // askPoint() works on a copy of the point, so a cancel leaves the one in m_edit alone.
    // isInnerRow() decides whether the place may be changed.
    if (askPoint<CLoadXEditDlg>(
            this, m_edit.points()[row], m_edit.isInnerRow(row),
            [this, row](const loadcmd::SamplePoint &p) { return m_edit.edit(m_store, row, p); }))
        refresh(m_edit.selected());
}

void CLoadXDlg::deletePoint()
{
    takeCells();
    const int row = m_table->currentRow();
    // The row needs no test here: remove() tells whether a point went, and on false the table is
    // left as it is.
    if (m_edit.remove(row))
        refresh(m_edit.selected());
}

void CLoadXDlg::accept()
{
    takeCells();
    // Judged after the cells are taken, so the verdict covers the latest numbers. Just two
    // verdicts hold the dialog back; with any other it closes as accepted.
    const Refusal verdict = m_edit.check();
    // Returns without closing, so the user can add the points that are lacking.
    if (verdict == prestr::SamplePointsTooFew) {
        refuse(prestr::SamplePointsTooFew);
        return;
    }
    // No to the all-zero question is a cancel: no record, no flag.
    if (verdict == prestr::AskAllLoadsZero && askAllZero() != id::Yes) {
        reject();
        return;
    }
    QDialog::accept();
}

} // namespace kx::pre::ui
