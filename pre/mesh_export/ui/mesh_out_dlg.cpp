/*
 * Builds the save dialog of the mesh export and the format dialog it opens from an added button.
 * The format dialog edits one working copy of the settings: the order array lists record kinds by
 * row, while texts and counts are indexed by kind, so each access to them from the list first
 * turns the row into a kind. Edits reach the working copy at once, and OK checks it and then
 * stores it. A shared guard flag keeps the code's own changes to the list and fields from being
 * taken for user edits.
 */
#include "pre/mesh_export/ui/mesh_out_dlg.h"

#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "pre/resources/pre_string_ids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kx::pre::ui {

namespace {} // namespace

// The preset counts from 0 and the form values from 1, so preset 0 gives form 1. The defaults fill
// the working copy until the first show loads the stored settings.
CMshOutDlg::CMshOutDlg(QWidget *parent, int preset)
    : QDialog(parent), m_formats(defaultMeshExportFormats(MeshExportForm(preset + 1)))
{
    setObjectName("6402");
    setWindowTitle(kx::ui::text(prestr::ExportFormatTitle));
    auto *top = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *listLabel = new QLabel(kx::ui::text(prestr::ExportOrderLabel), this);
    m_list = new QListWidget(this);
    m_list->setObjectName("6602");
    listLabel->setBuddy(m_list);
    left->addWidget(listLabel);
    left->addWidget(m_list);
    auto *moves = new QHBoxLayout;
    m_up = new QPushButton(kx::ui::text(prestr::MoveUpButton), this);
    m_up->setObjectName("6600");
    m_down = new QPushButton(kx::ui::text(prestr::MoveDownButton), this);
    m_down->setObjectName("6601");
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    left->addLayout(moves);
    top->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *fields = new QGridLayout;
    auto *formatLabel = new QLabel(kx::ui::text(prestr::ExportFormatLabel), this);
    m_format = new QLineEdit(this);
    m_format->setObjectName("6604");
    m_format->setMaxLength(kMaxExportFormatText);
    m_format->setMinimumWidth(m_format->fontMetrics().averageCharWidth() * 24);
    formatLabel->setBuddy(m_format);
    auto *perLineLabel = new QLabel(kx::ui::text(prestr::RecordsPerLineLabel), this);
    m_perLine = new CIntEdit(this);
    m_perLine->setObjectName("6603");
    m_perLine->SetPromptFromLabel(perLineLabel);
    perLineLabel->setBuddy(m_perLine);
    fields->addWidget(formatLabel, 0, 0);
    fields->addWidget(m_format, 0, 1);
    fields->addWidget(perLineLabel, 1, 0);
    fields->addWidget(m_perLine, 1, 1);
    right->addLayout(fields);
    m_elementNumbers = new QCheckBox(kx::ui::text(prestr::ElementNumbers), this);
    m_elementNumbers->setObjectName("6607");
    m_nodeNumbers = new QCheckBox(kx::ui::text(prestr::NodeNumbers), this);
    m_nodeNumbers->setObjectName("6608");
    right->addWidget(m_elementNumbers);
    right->addWidget(m_nodeNumbers);
    m_defaults = new QPushButton(kx::ui::text(prestr::DefaultsButton), this);
    m_defaults->setObjectName("6606");
    right->addWidget(m_defaults);
    right->addStretch();
    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButtonKana));
    right->addWidget(buttons);
    top->addLayout(right);

    connect(buttons, &QDialogButtonBox::accepted, this, &CMshOutDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    // The text belongs to the kind of the selected row. The field's length limit counts UTF-16
    // units while substr counts UTF-8 bytes, so the second cut still matters for text beyond
    // ASCII.
    connect(m_format, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int kind = selectedKind();
        if (!m_refreshing && kind >= 0)
            m_formats.format[kind] = text.toStdString().substr(0, kMaxExportFormatText);
    });
    connect(m_perLine, &QLineEdit::textChanged, this, [this] {
        const int kind = selectedKind();
        if (!m_refreshing && kind >= 0)
            m_formats.perLine[kind] = m_perLine->GetInt();
    });
    connect(m_up, &QPushButton::clicked, this, [this] { moveEntry(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveEntry(1); });
    connect(m_defaults, &QPushButton::clicked, this, &CMshOutDlg::resetDefaults);
    // The flags follow every click, also when the dialog is cancelled afterwards.
    connect(m_elementNumbers, &QCheckBox::toggled, this,
            [this](bool on) { m_formats.elementNumbers = on; });
    connect(m_nodeNumbers, &QCheckBox::toggled, this,
            [this](bool on) { m_formats.nodeNumbers = on; });
}

// The current working copy goes in as the second argument, and the result replaces it as a whole.
void CMshOutDlg::LoadFormats()
{
    m_formats = storedMeshExportFormats(form(), m_formats);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Reloading on those would discard edits in progress, so only shows made by the program
// load the settings.
void CMshOutDlg::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (parentWidget())
            QWidget::move(parentWidget()->window()->frameGeometry().center() - rect().center());
        // The boxes take the flags as they stand before the load. On OK the flags are read back
        // from the boxes, so what is shown is what gets stored.
        m_elementNumbers->setChecked(m_formats.elementNumbers);
        m_nodeNumbers->setChecked(m_formats.nodeNumbers);
        LoadFormats();
        fillList();
        m_list->setCurrentRow(0);
        // Selecting row 0 sends no change signal when it is already current, so the fields are
        // filled here in any case.
        refresh();
    }
    QDialog::showEvent(event);
}

// Maps the current row through the order: with order 1,0,2,3,4, row 0 gives kind 1. The result is
// -1 when no row is selected, and callers must test for that before indexing by kind.
int CMshOutDlg::selectedKind() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < kExportKinds ? m_formats.order[static_cast<std::size_t>(row)] : -1;
}

void CMshOutDlg::fillList()
{
    // Read before the clear, which loses the current row.
    const int row = m_list->currentRow();
    // Clearing and refilling can change the current row, and the signal would otherwise run a
    // refresh on a half-filled list. The row is restored after the guard is lifted, so that its
    // signal does refresh the fields.
    m_refreshing = true;
    m_list->clear();
    for (int kind : m_formats.order)
        m_list->addItem(QString::fromUtf8(meshExportKindText(kind)));
    m_refreshing = false;
    if (row >= 0)
        m_list->setCurrentRow(row);
}

void CMshOutDlg::refresh()
{
    if (m_refreshing)
        return;
    const int row = m_list->currentRow();
    const int kind = selectedKind();
    // Setting the texts below fires the same textChanged signals as typing; under the guard their
    // handlers write nothing back.
    m_refreshing = true;
    m_format->setEnabled(kind >= 0);
    m_perLine->setEnabled(kind >= 0);
    if (kind >= 0) {
        m_format->setText(QString::fromStdString(m_formats.format[kind]));
        m_perLine->setText(QString::number(m_formats.perLine[kind]));
    }
    m_refreshing = false;
    // With five rows, row 0 can only move down and row 4 only up; without a selection both buttons
    // are off.
    const bool up = kind >= 0 && row > 0;
    const bool down = kind >= 0 && row < m_list->count() - 1;
    // A button about to be disabled hands the focus to the other one.
    if (m_up->hasFocus() && !up && down)
        m_down->setFocus();
    else if (m_down->hasFocus() && !down && up)
        m_up->setFocus();
    m_up->setEnabled(up);
    m_down->setEnabled(down);
}

// Swaps two neighbours in the order only. Texts and counts are stored by kind and so stay with
// their record: order 0,1,2,3,4 with row 1 moved up becomes 1,0,2,3,4, and row 0 is selected.
// Moves past either end do nothing.
void CMshOutDlg::moveEntry(int step)
{
    const int row = m_list->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= kExportKinds)
        return;
    std::swap(m_formats.order[static_cast<std::size_t>(row)],
              m_formats.order[static_cast<std::size_t>(to)]);
    m_refreshing = true;
    m_list->clear();
    for (int kind : m_formats.order)
        m_list->addItem(QString::fromUtf8(meshExportKindText(kind)));
    m_refreshing = false;
    m_list->setCurrentRow(to);
    refresh();
}

// Resets texts and counts for all kinds, not just the selected one. The order, the flags and the
// selected row stay, and nothing is stored before OK.
void CMshOutDlg::resetDefaults()
{
    const MeshExportFormats defaults = defaultMeshExportFormats(form());
    m_formats.format = defaults.format;
    m_formats.perLine = {1, 3, 1, 1, 1};
    refresh();
}

void CMshOutDlg::accept()
{
    m_formats.elementNumbers = m_elementNumbers->isChecked();
    m_formats.nodeNumbers = m_nodeNumbers->isChecked();
    // An empty string means the settings passed. Otherwise the message is shown and the dialog
    // stays open with the edits kept, and nothing is stored.
    const std::string refused = checkMeshExportFormats(m_formats);
    if (!refused.empty()) {
        host().messageBox(refused, "Error", mb::Ok | mb::IconExclamation);
        return;
    }
    saveMeshExportFormats(m_formats);
    QDialog::accept();
}

// The format dialog is a child of this one, so Qt deletes it along with it, and its working copy
// lasts over several openings. Its preset counts from 0, hence the form value less one.
CMshOutFileDlg::CMshOutFileDlg(QWidget *parent, MeshExportForm form, const std::string &modelFile)
    : PathDialog(parent, kx::ui::PathPurpose::Save, kx::ui::text(prestr::OtherSolverExportTitle),
                 PreProcessorSettings().CurrentDirectory.value(),
                 kx::ui::text(prestr::AnyFileFilter)),
      m_formats(new CMshOutDlg(this, static_cast<int>(form) - 1)),
      m_formatButton(new QPushButton(kx::ui::text(prestr::FormatButton), this))
{
    setObjectName("6400");
    setLabels(kx::ui::text(prestr::SaveInLabel), kx::ui::text(prestr::FileNameLabel),
              kx::ui::text(prestr::FileTypeLabel), kx::ui::text(prestr::SaveButton));
    m_formatButton->setObjectName("6605");
    addButton(m_formatButton);
    connect(m_formatButton, &QPushButton::clicked, this, [this] { runFormatDialog(); });
    // The export is written over the chosen file: never over the model it is made from.
    if (!modelFile.empty())
        refuseFileRead(modelFile);
}

// The result of exec can be ignored: OK has already stored the settings, and the caller reads the
// flags from the format dialog after this dialog is accepted.
void CMshOutFileDlg::runFormatDialog()
{
    m_formats->exec();
}

} // namespace kx::pre::ui
