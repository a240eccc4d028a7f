/*
 * Modal dialogs that edit analysis settings and member constants, with the rules themselves left
 * to functions such as applyPhysicalChoice and applyConvergence. The dialogs on the model store
 * fill their controls or a private copy from it, and their accept() writes back inside an
 * EditScope, so Cancel leaves the store as it was. The convergence dialog also opens the
 * increment-share dialog, which edits a vector of its caller's and never touches the store. An
 * accept() that finds bad input returns without calling QDialog::accept, which keeps the dialog
 * open with what the user entered.
 */
#include "pre/model_editors/ui/settings_dialogs.h"

#include "library/grid/grid_ex_core.h"
#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/grid_ctrl.h"
#include "library/ui/grid_ex_ctrl.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/spin_control.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "model/file/model_check.h"
#include "platform/text/number_text.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/model_editors/material_editor.h"
#include "pre/model_editors/member_sets.h"
#include "pre/model_editors/region_edits.h"
#include "pre/resources/pre_string_ids.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace kx::pre::ui {

namespace {

// Both connections name QDialog's slots, but accept is virtual, so OK runs the accept() override
// of the dialog passed in. The box is returned so that a caller can add buttons of its own.
QDialogButtonBox *okCancel(QDialog *d, QLayout *into)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButton));
    into->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

void warn(const QString &text, const QString &caption)
{
    host().beep(mb::IconExclamation);
    host().messageBox(text.toStdString(), caption.toStdString(), mb::IconExclamation);
}

// Criterion numbers start at 1, so criterion n has its name at index n - 1: number 3 is
// "Mohr-Coulomb".
const char *const kCriteria[] = {"Tresca", "Huber-Von Mises", "Mohr-Coulomb", "Drucker-Prager"};

} // namespace

// ---------------------------------------------------------------- physical model

CPhysModel::CPhysModel(QWidget *parent, model::ModelStore &store) : QDialog(parent), m_store(store)
{
    setObjectName("CPhysModel");
    setWindowTitle(kx::ui::text(prestr::PhysicalModelTitle));
    auto *top = new QVBoxLayout(this);
    auto *material = new QGroupBox(kx::ui::text(prestr::MaterialModelGroup));
    auto *mg = new QGridLayout(material);
    auto *elastic = new QRadioButton(kx::ui::text(prestr::ElasticRadio));
    elastic->setObjectName("1208");
    auto *plastic = new QRadioButton(kx::ui::text(prestr::ElastoPlasticRadio));
    plastic->setObjectName("1210");
    m_elastic = new QComboBox;
    m_elastic->setObjectName("1221");
    m_elastic->setAccessibleName(kx::ui::text(prestr::ElasticCriterionName));
    m_plastic = new QComboBox;
    m_plastic->setObjectName("1217");
    m_plastic->setAccessibleName(kx::ui::text(prestr::YieldSurfaceLabel));
    // Each item carries its criterion number. The elasto-plastic list offers Tresca and
    // Huber-Von Mises; a model stored with another criterion shows it while it is kept.
    for (int i = 0; i < 4; ++i)
        m_elastic->addItem(kCriteria[i], i + 1);
    for (int i = 0; i < 2; ++i)
        m_plastic->addItem(kCriteria[i], i + 1);
    mg->addWidget(elastic, 0, 0);
    mg->addWidget(m_elastic, 0, 1);
    mg->addWidget(plastic, 1, 0);
    mg->addWidget(new QLabel(kx::ui::text(prestr::YieldSurfaceLabel)), 2, 0);
    mg->addWidget(m_plastic, 2, 1);
    // The button ids are the PhysicalChoice values themselves, so checkedId() can be stored as the
    // kind without a lookup. The problem group below works the same way with ids 1 to 3.
    m_kind = new QButtonGroup(this);
    m_kind->addButton(elastic, PhysicalChoice::Elastic);
    m_kind->addButton(plastic, PhysicalChoice::ElastoPlastic);
    top->addWidget(material);

    auto *problem = new QGroupBox(kx::ui::text(prestr::ProblemTypeGroup));
    auto *pg = new QVBoxLayout(problem);
    m_problem = new QButtonGroup(this);
    const prestr::Id problems[] = {prestr::PlaneStrainRadio, prestr::PlaneStressRadio,
                                   prestr::AxisymmetricRadio};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(kx::ui::text(problems[i]));
        // The third button, i = 2, gets the object name "1207" and the id 3.
        b->setObjectName(QString::number(1205 + i));
        m_problem->addButton(b, i + 1);
        pg->addWidget(b);
    }
    top->addWidget(problem);
    okCancel(this, top);

    const PhysicalChoice c = physicalChoiceOf(store.data());
    // A stored criterion outside the two offered is appended for this model: 4 is not found, so
    // "Drucker-Prager" is added from index 3. The index needs a criterion between 1 and 4.
    if (m_plastic->findData(c.plasticCriterion) < 0)
        m_plastic->addItem(kCriteria[c.plasticCriterion - 1], c.plasticCriterion);
    // Items are selected by their number, not by position: an appended criterion 4 sits at
    // position 2 of the elasto-plastic list.
    m_elastic->setCurrentIndex(m_elastic->findData(c.elasticCriterion));
    m_plastic->setCurrentIndex(m_plastic->findData(c.plasticCriterion));
    // A model without a kind or a problem type opens with no button checked in that group, and
    // accept() turns that state back into None or 0.
    if (c.kind != PhysicalChoice::None)
        m_kind->button(c.kind)->setChecked(true);
    if (c.problem != 0)
        m_problem->button(c.problem)->setChecked(true);
    // Needed once by hand: idClicked reports clicks by the user, not the setChecked calls above.
    enableLists();
    connect(m_kind, &QButtonGroup::idClicked, this, [this] { enableLists(); });
    kx::ui::openAtCursor(this);
}

// The yield surface list is open only while elasto-plastic is chosen; with no kind checked it is
// disabled too. The elastic list is left alone.
void CPhysModel::enableLists()
{
    m_plastic->setEnabled(m_kind->checkedId() == PhysicalChoice::ElastoPlastic);
}

// Gathers the controls into one PhysicalChoice and lets applyPhysicalChoice change the model. Both
// criteria are passed on whichever kind is chosen, since a disabled list still has its current
// item.
void CPhysModel::accept()
{
    PhysicalChoice c;
    c.kind = m_kind->checkedId() == -1 ? PhysicalChoice::None : m_kind->checkedId();
    c.elasticCriterion = m_elastic->currentData().toInt();
    c.plasticCriterion = m_plastic->currentData().toInt();
    // checkedId() is -1 when nothing is checked, which becomes 0, the value the constructor reads
    // as no problem type.
    c.problem = std::max(m_problem->checkedId(), 0);
    const int recommended = PreProcessorSettings().DefaultMincs.value();
    PhysicalApplied a;
    {
        // The braces end the edit before the message box below opens, so the box does not run
        // inside an open EditScope.
        model::EditScope edit(m_store);
        a = applyPhysicalChoice(edit.data(), c, recommended);
    }
    if (a.incrementsReset)
        warn(kx::ui::withArgs(kx::ui::text(prestr::DuncanChangIncrementsSet),
                              {QString::number(recommended)}),
             kx::ui::text(prestr::WarningCaption));
    QDialog::accept();
}

// ---------------------------------------------------------------- load increments

CLoadDivVal::CLoadDivVal(QWidget *parent, std::vector<float> &ratios)
    : QDialog(parent), m_ratios(ratios), m_work(ratios)
{
    setObjectName("CLoadDivVal");
    setWindowTitle(kx::ui::text(prestr::IncrementsTitle));
    kx::ui::openAtCursor(this);
    auto *top = new QVBoxLayout(this);
    // The library's grid: keypad editing, sorting, number formats and copies as text.
    m_grid = new kx::CGrid;
    m_grid->setObjectName("1238");
    m_grid->setAccessibleName(kx::ui::text(prestr::IncrementsTitle));
    m_grid->setTitles({std::string(), kx::ui::text(prestr::IncrementColumn).toStdString()});
    top->addWidget(m_grid);
    auto *row = new QHBoxLayout;
    top->addLayout(row);
    auto *defaults = new QPushButton(kx::ui::text(prestr::IncrementDefaultsButton));
    defaults->setObjectName("1240");
    row->addWidget(defaults);
    okCancel(this, row);
    // A first share of zero is taken to mean that no shares are set yet, so the grid starts from
    // equalRatios of the same length. This stays in m_work until OK.
    if (!m_work.empty() && m_work[0] == 0.0f)
        m_work = equalRatios(int(m_work.size()));
    load();
    connect(defaults, &QPushButton::clicked, this, [this] {
        m_work = equalRatios(int(m_work.size()));
        load();
    });
}

// Must run after each replacement of m_work, or the grid would go on showing the former shares.
void CLoadDivVal::load()
{
    // A row number in parentheses and the share, with lines between the columns.
    m_grid->SetTable(m_work.data(), int(m_work.size()), "3n|10.6f", kx::gridstyle::VLines);
}

void CLoadDivVal::accept()
{
    // The cells hold numbers only: the keypad takes nothing else.
    m_grid->GetCells(m_work.data());
    m_ratios = m_work;
    QDialog::accept();
}

// ---------------------------------------------------------------- convergence

CConverg::CConverg(QWidget *parent, model::ModelStore &store) : QDialog(parent), m_store(store)
{
    setObjectName("CConverg");
    setWindowTitle(kx::ui::text(prestr::ConvergenceTitle));
    kx::ui::openAtCursor(this);
    const ConvergenceValues v = convergenceOf(store.data());
    // A copy of the shares, kept apart from the store so that several visits to the share dialog
    // can still be dropped with Cancel.
    m_ratios = v.ratios;
    auto *top = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    top->addLayout(g);
    // Builds one row of label, edit and spin button, with values from 1 to max. The accessible
    // name is the label's text before its first parenthesis, or the whole label if it has none.
    auto field = [&](int row, const QString &label, const char *name, int value, int max) {
        auto *l = new QLabel(label);
        auto *e = new kx::CSpinEdit(this);
        e->setObjectName(name);
        e->setAccessibleName(label.section(QChar('('), 0, 0));
        // The stored value first: the range then clamps it instead of refusing it.
        e->SetInt(value);
        e->SetRange(1, max);
        e->SetPromptFromLabel(l);
        l->setBuddy(e);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        g->addWidget(e->spin(), row, 2);
        return e;
    };
    m_iterations = field(0, kx::ui::text(prestr::MaxIterationsLabel), "1236", v.iterations, 100);
    m_norm = field(1, kx::ui::text(prestr::ConvergenceNormLabel), "1239", v.norm, 100);
    // The highest increment count comes from the settings; accept() passes the same setting to
    // applyConvergence.
    const int maxIncrements = PreProcessorSettings().DefaultMaxMincs.value();
    m_increments =
        field(2, kx::ui::text(prestr::IncrementCountLabel), "1240", v.increments, maxIncrements);
    m_sharesButton = new QPushButton(kx::ui::text(prestr::IncrementsButton));
    m_sharesButton->setObjectName("1237");
    g->addWidget(m_sharesButton, 3, 1);
    okCancel(this, top);
    // With a single increment there is nothing to divide, so the button is off at a count of 1. It
    // is called once directly because the starting count was set before the signals were
    // connected.
    auto enable = [this] { m_sharesButton->setEnabled(m_increments->GetInt() != 1); };
    enable();
    connect(m_increments, &QLineEdit::textChanged, this, enable);
    connect(m_increments, &kx::CSpinEdit::stepDone, this, enable);
    connect(m_sharesButton, &QPushButton::clicked, this, &CConverg::editShares);
}

// Fits the shares to the count now in the field before showing them. The resized list stays in
// m_ratios even if the share dialog is cancelled; edits made there arrive only with its OK.
void CConverg::editShares()
{
    m_ratios = resizeRatios(m_ratios, m_increments->GetInt());
    CLoadDivVal d(this, m_ratios);
    d.exec();
}

// Applies the three numbers and the shares together. The shares may differ in length from the
// count here, because only editShares() resizes them.
void CConverg::accept()
{
    ConvergenceValues v;
    v.iterations = m_iterations->GetInt();
    v.norm = m_norm->GetInt();
    v.increments = m_increments->GetInt();
    v.ratios = m_ratios;
    std::optional<prestr::Id> error;
    {
        model::EditScope edit(m_store);
        error = applyConvergence(edit.data(), v, PreProcessorSettings().DefaultMaxMincs.value());
    }
    if (error) {
        // An error other than IncrementZero is reported with the text about the sum.
        warn(kx::ui::text(*error == prestr::IncrementZero ? prestr::IncrementZero
                                                          : prestr::IncrementSumNotOne),
             kx::ui::text(prestr::ConvergenceTitle));
        // Queued so that accept() returns first and the share dialog then opens from the event
        // loop, over this dialog, which is still open.
        QMetaObject::invokeMethod(this, &CConverg::editShares, Qt::QueuedConnection);
        return;
    }
    const int recommended = PreProcessorSettings().DefaultMincs.value();
    // Reads the store after the edit has ended, so it tests the values just applied. This is
    // advice only: with 10 recommended, a count of 6 brings the message and the dialog still
    // closes, while 10 passes silently.
    if (m_store.data().NonlinearModel == 3 && m_store.data().IncrementCount < recommended)
        warn(kx::ui::withArgs(kx::ui::text(prestr::DuncanChangIncrementsAdvice),
                              {QString::number(recommended)}),
             kx::ui::text(prestr::WarningCaption));
    QDialog::accept();
}

// ---------------------------------------------------------------- member sets

namespace {

// One grid column over a float of the record. The index becomes a byte offset, so value 3 lies at
// 3 * 4 = 12 bytes, and the order of the table sets the order on screen independently of the
// record.
struct Column
{
    prestr::Id caption;
    int value; // index in the record
    int width, decimals;
};
constexpr Column kWireColumns[] = {{prestr::WireYoungColumn, 0, 15, 3},
                                   {prestr::WireRadiusColumn, 1, 12, 4}};
// Poisson's ratio is shown second although the record keeps it fourth.
constexpr Column kBeamColumns[] = {{prestr::BeamYoungColumn, 0, 15, 3},
                                   {prestr::PoissonColumn, 3, 12, 4},
                                   {prestr::SecondMomentColumn, 1, 12, 4},
                                   {prestr::SectionAreaColumn, 2, 12, 4},
                                   {prestr::ShearAreaColumn, 4, 12, 4}};

} // namespace

// Serves both wires and beams; the kind picks the record length, the columns and the store table.
// The grid edits m_records in place, and accept() reads that buffer without asking the grid.
CMemberSetDlg::CMemberSetDlg(QWidget *parent, model::ModelStore &store, Kind kind)
    : QDialog(parent), m_store(store), m_kind(kind),
      m_values(kind == Wires ? model::kWireSetValues : model::kBeamSetValues)
{
    setObjectName(kind == Wires ? "CBoltDlg" : "CBeamDlg");
    setWindowTitle(
        kx::ui::text(kind == Wires ? prestr::WireConstantsTitle : prestr::BeamConstantsTitle));
    const model::ModelData &s = store.data();
    // A stored count outside the table is brought into range, so that no loop over m_rows leaves
    // the buffer.
    m_rows = std::clamp<int>(kind == Wires ? s.wireSetCount : s.beamSetCount, 0, kMaxMemberSets);
    // Sized for the largest number of sets at once and not resized afterwards, so the pointer
    // given to the grid stays valid when a paste adds rows. Records lie end to end: with 5 values
    // each, value 3 of row 2 is at 2 * 5 + 3 = 13.
    m_records.assign(std::size_t(kMaxMemberSets * m_values), 0.0f);
    for (int r = 0; r < kMaxMemberSets; ++r)
        for (int v = 0; v < m_values; ++v)
            m_records[std::size_t(r * m_values + v)] =
                kind == Wires ? s.WireSetTable[r][v] : s.BeamSetTable[r][v];
    const std::span<const Column> cols = kind == Wires ? std::span<const Column>(kWireColumns)
                                                       : std::span<const Column>(kBeamColumns);
    std::vector<GridColumnDesc> desc{{coltype::RowNumber, 0, 4, 0, 0, colflag::ReadOnly, "No"},
                                     {coltype::RowNumber, 0, 4, 0, 0,
                                      colflag::ColourIndex | colflag::ReadOnly,
                                      kx::ui::text(prestr::ColourColumn).toStdString()}};
    for (const Column &c : cols)
        desc.push_back({coltype::Float, int32_t(c.value * sizeof(float)), c.width, c.decimals, 1, 0,
                        kx::ui::text(c.caption).toStdString()});
    // The closing entry carries the length of a whole record in bytes in place of a column offset.
    desc.push_back({coltype::End, int32_t(m_values * sizeof(float)), 0, 0, 0, 0, ""});
    auto *top = new QVBoxLayout(this);
    m_grid = new kx::CGridEx(this);
    m_grid->setObjectName(kind == Wires ? "1461" : "1460");
    m_grid->SetColumns(desc);
    std::vector<uint32_t> colours(defaultMemberSetColours().begin(),
                                  defaultMemberSetColours().end());
    m_grid->core().SetValueTable(colours);
    m_grid->SetData(m_records.data(), m_rows, false);
    if (store.doc().hasFile)
        m_grid->setOpenModel(store.doc().path);
    // A pasted set beyond those in use adds zeroed sets up to it, never the store's unused rows.
    m_grid->core().SetPasteConverter([this](std::string &token, int) {
        // The old count is kept because extendSetsForPaste changes m_rows itself. Growing from 3
        // to 5 sets of 5 values clears elements 15 to 24, and SetData then tells the grid of the
        // new rows. A false return leaves the buffer untouched.
        const int old = m_rows;
        if (!extendSetsForPaste(token, m_rows, kMaxMemberSets))
            return false;
        std::fill(m_records.begin() + old * m_values, m_records.begin() + m_rows * m_values, 0.0f);
        m_grid->SetData(m_records.data(), m_rows, false);
        return true;
    });
    top->addWidget(m_grid);
    // Copy and print beside OK and Cancel, as in the grid's own menu.
    QDialogButtonBox *buttons = okCancel(this, top);
    auto *copy =
        buttons->addButton(kx::ui::text(prestr::CopyTableButton), QDialogButtonBox::ActionRole);
    copy->setObjectName(kind == Wires ? "1452" : "3");
    connect(copy, &QPushButton::clicked, this, [this] { m_grid->CopyToClipboard(); });
    auto *print = buttons->addButton(kx::ui::text(prestr::PrintItem), QDialogButtonBox::ActionRole);
    print->setObjectName("4");
    connect(print, &QPushButton::clicked, this, [this] {
        if (m_grid->PrintDialog(this, 0) == QDialog::Accepted)
            m_grid->Print(false);
    });
    // Every column whole, without a scroll bar.
    const QHeaderView *rows = m_grid->verticalHeader();
    // The header's length is known only once SetColumns has run. Room for the vertical scroll bar
    // is included, since it would otherwise take width from the columns and bring up a horizontal
    // one.
    m_grid->setMinimumSize(m_grid->horizontalHeader()->length() + 2 * m_grid->frameWidth() +
                               (rows->isHidden() ? 0 : rows->sizeHint().width()) +
                               m_grid->verticalScrollBar()->sizeHint().width(),
                           220);
}

// Copies the rows in use into typed records, checks them, and writes them to the store only if the
// check passes; otherwise the dialog stays open and the store is unchanged.
void CMemberSetDlg::accept()
{
    // Both lists are made, but only the one for the dialog's kind is filled and used.
    std::vector<std::array<float, model::kWireSetValues>> wires(static_cast<std::size_t>(m_rows));
    std::vector<std::array<float, model::kBeamSetValues>> beams(static_cast<std::size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r)
        for (int v = 0; v < m_values; ++v) {
            const float x = m_records[std::size_t(r * m_values + v)];
            (m_kind == Wires ? wires[r][v] : beams[r][v]) = x;
        }
    if (m_kind == Wires) {
        if (!model::file::CheckWireValues(wires))
            return;
    } else {
        bool substituted = false;
        // A shear area of zero takes the section area of the same set: area 0.5 with shear area 0
        // gives 0.5. This comes before the check, which therefore sees the replaced value.
        for (int r = 0; r < m_rows; ++r)
            if (beams[r][4] == 0.0f) {
                beams[r][4] = beams[r][2];
                // Also put into the grid's buffer, so that the user sees the value in use if the
                // check below keeps the dialog open.
                m_records[std::size_t(r * m_values + 4)] = beams[r][2];
                substituted = true;
            }
        if (substituted) {
            // The buffer was changed behind the grid's back, so it has to be repainted. One
            // message covers all the sets replaced.
            m_grid->viewport()->update();
            host().beep(mb::IconAsterisk);
            host().messageBox(prestr::ShearAreaZero, prestr::BeamConstantsTitle, mb::IconAsterisk);
        }
        if (!model::file::CheckBeamValues(beams))
            return;
    }
    {
        model::EditScope edit(m_store);
        model::ModelData &s = edit.data();
        // Rows of the store beyond m_rows keep their contents; the count written below is what
        // ends the list.
        for (int r = 0; r < m_rows; ++r) {
            if (m_kind == Wires)
                s.WireSetTable[r] = wires[r];
            else
                s.BeamSetTable[r] = beams[r];
        }
        (m_kind == Wires ? s.wireSetCount : s.beamSetCount) = static_cast<int16_t>(m_rows);
        // OK is a change of the data, whether or not a value differs.
        edit.changed(model::ChangeKind::DataOnly);
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- member-set number

CMemberNumberDlg::CMemberNumberDlg(QWidget *parent)
    : kx::CNumInpDlg(kx::ui::text(prestr::MemberMaterialNumber), kx::keypad::Real, parent)
{
    field()->setAccessibleName(windowTitle());
}

// The keypad takes real numbers, so memberSetNumber decides whether the entry is a usable set
// number. If not, the dialog stays open with the entry selected, ready to be typed over.
void CMemberNumberDlg::accept()
{
    const std::optional<int> n = memberSetNumber(GetValue());
    if (!n) {
        host().beep(mb::IconExclamation);
        host().messageBox(
            kx::ui::formatText(prestr::MemberMaterialRange, kMaxMemberSets).toStdString(),
            prestr::MemberMaterialNumber, mb::IconExclamation);
        field()->selectAll();
        return; // asked again
    }
    // Set only for an accepted entry. The dialog then closes through QDialog directly, not through
    // CNumInpDlg.
    m_number = *n;
    QDialog::accept();
}

} // namespace kx::pre::ui
