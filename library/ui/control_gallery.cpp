/*
 * Fills a main window with working controls and two grids over made-up records, and turns out the
 * same dialogs either live from buttons or unshown as a list. The constructor lays out two
 * columns: fields, buttons and dialog buttons on the left, the grids on the right. The button
 * handlers read the member pointers when clicked, so they act on the current field text and on the
 * material grid, which is created after them. Dialogs handed in through addDialog join both ways
 * in: they get a button, and their maker is kept for makeDialogs.
 */
#include "library/ui/control_gallery.h"

#include "library/controls/keypad.h"
#include "library/host/host.h"
#include "library/strings/library_strings.h"
#include "library/ui/bmp_button.h"
#include "library/ui/file_conv_dlg.h"
#include "library/ui/grid_ctrl.h"
#include "library/ui/grid_ex_ctrl.h"
#include "library/ui/grid_option_dlgs.h"
#include "library/ui/grid_print.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/spin_control.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstddef>
#include <memory>

namespace kx {

// One row of the material grid. The grid finds the fields by byte offset, so each field's type
// must fit the column type given for it in addMaterialGrid: int32_t for Long, float for Float,
// uint32_t for Colour. The order of the fields also matters to the braced values pushed there.
struct ControlGallery::Material
{
    int32_t kind;
    float young;
    float poisson;
    float weight;
    uint32_t colour;
};

namespace {} // namespace

// The material records sit behind a pointer because the header only declares their type; the
// destructor frees them.
ControlGallery::ControlGallery(QWidget *parent)
    : QMainWindow(parent), m_materials(new std::vector<Material>)
{
    setWindowTitle(kx::ui::text(libstr::GalleryTitle));
    auto *central = new QWidget(this);
    auto *top = new QHBoxLayout(central);

    // Numeric fields and the buttons that open each dialog.
    auto *left = new QVBoxLayout;
    left->addWidget(addNumericFields(central));
    left->addWidget(addButtonsAndShows(central));
    // The dialog buttons come before the grids exist. That works because their handlers look up
    // m_gridEx at the click and not here.
    left->addWidget(addDialogButtons(central));
    left->addStretch();
    top->addLayout(left);

    // The two grids.
    auto *right = new QVBoxLayout;
    right->addWidget(addIncrementGrid(central));
    right->addWidget(addMaterialGrid(central));
    // The stretch of 1 gives the grids the extra width when the window grows; the left column
    // keeps its natural width.
    top->addLayout(right, 1);

    setCentralWidget(central);
    resize(1100, 640);
}

QGroupBox *ControlGallery::addNumericFields(QWidget *central)
{
    auto *fields = new QGroupBox(kx::ui::text(libstr::GalleryNumericFields), central);
    auto *form = new QFormLayout(fields);
    m_float = new CFloatEdit(fields);
    m_float->setControlId(0x3E9);
    auto *floatLabel = new QLabel(kx::ui::text(libstr::GalleryModulusLabel), fields);
    // The label is made before the field is set up because it serves twice: as the source of the
    // field's prompt and, as its buddy, to pass the focus on to it.
    m_float->SetPromptFromLabel(floatLabel);
    floatLabel->setBuddy(m_float);
    form->addRow(floatLabel, m_float);
    m_float->SetRange(0.0f, 1.0e9f);
    m_float->SetFloat(21000.5f);
    m_int = new CIntEdit(fields);
    auto *intLabel = new QLabel(kx::ui::text(libstr::GalleryDivisionsLabel), fields);
    m_int->SetPromptFromLabel(intLabel);
    intLabel->setBuddy(m_int);
    m_int->SetRange(0, 20);
    m_int->SetInt(8);
    form->addRow(intLabel, m_int);
    // A form row takes one widget on the field side, so the edit and its separate spin part are
    // put into a holder without margins and line up with the fields above.
    auto *spinRow = new QWidget(fields);
    auto *spinLayout = new QHBoxLayout(spinRow);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    m_spin = new CSpinEdit(spinRow);
    m_spin->SetRange(1, 10);
    m_spin->SetInt(3);
    spinLayout->addWidget(m_spin);
    spinLayout->addWidget(m_spin->spin());
    auto *spinLabel = new QLabel(kx::ui::text(libstr::GalleryStepLabel), fields);
    // The buddy is the edit itself and not the holder row, so the label leads the focus to where
    // the number is typed.
    spinLabel->setBuddy(m_spin);
    form->addRow(spinLabel, spinRow);
    return fields;
}

// Bitmap buttons (one a toggle), the gauge and a shortened path.
QGroupBox *ControlGallery::addButtonsAndShows(QWidget *central)
{
    auto *shows = new QGroupBox(kx::ui::text(libstr::GalleryButtonsAndShows), central);
    auto *showsLayout = new QVBoxLayout(shows);
    auto *buttons = new QHBoxLayout;
    auto *print = new ui::CBmpButton(shows);
    print->LoadBitmap("IDB_PRINT");
    auto *toggle = new ui::CBmpButton(shows);
    toggle->LoadBitmap("IDB_BACK");
    toggle->SetCheck(1);
    buttons->addWidget(print);
    buttons->addWidget(toggle);
    buttons->addWidget(new ui::CBmpButton(kx::ui::text(libstr::BackButton), shows));
    buttons->addStretch(1);
    showsLayout->addLayout(buttons);
    auto *gauge = new ui::CGauge(shows);
    gauge->SetRange(0, 3);
    // Position 2 in a range of 0 to 3 shows the gauge partly filled, neither empty nor complete.
    gauge->SetPos(2);
    showsLayout->addWidget(gauge);
    auto *path = new ui::CPathLabel(shows);
    path->setObjectName("pathLabel");
    path->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    path->setMaximumWidth(260);
    path->setPath(kx::ui::text(libstr::GallerySamplePath));
    showsLayout->addWidget(path);
    return shows;
}

// Makes one button for each dialog of the library that can be tried live. The layout is remembered
// in m_dialogButtons so that addDialog can append further buttons below these later.
QGroupBox *ControlGallery::addDialogButtons(QWidget *central)
{
    auto *dialogs = new QGroupBox(kx::ui::text(libstr::GalleryDialogs), central);
    auto *dv = new QVBoxLayout(dialogs);
    m_dialogButtons = dv;
    // The helper captures the local layout and box by reference, which holds because it is called
    // only inside this method. The handlers passed to it outlive the method, so they capture
    // nothing but this.
    auto button = [&](libstr::Id label, auto &&run) {
        auto *b = new QPushButton(kx::ui::text(label), dialogs);
        connect(b, &QPushButton::clicked, this, run);
        dv->addWidget(b);
    };
    button(libstr::GalleryKeypadButton, [this] {
        // The dialog works on a copy of the field's text. The field changes only when the dialog
        // is accepted, so cancelling leaves it as it was.
        CNumInpDlg dlg(kx::ui::text(libstr::GalleryModulus), keypad::Real, this);
        dlg.SetText(m_float->text());
        if (dlg.exec() == QDialog::Accepted)
            m_float->setText(dlg.GetText());
    });
    button(libstr::GalleryNumberFormatButton, [this] { m_float->numberFormatCommand(); });
    button(libstr::GalleryCopyFormatButton, [this] { m_gridEx->CopyOptionsDialog(this); });
    button(libstr::GalleryColumnFormatButton, [this] { m_gridEx->FormatColumnDialog(2, this); });
    // Printing starts only after the print dialog is accepted; any other result ends here.
    button(libstr::GalleryPrintButton, [this] {
        if (m_gridEx->PrintDialog(this, 0) == QDialog::Accepted)
            m_gridEx->Print(false);
    });
    button(libstr::GalleryConversionButton, [this] {
        // The name goes in as the suggestion and may come back changed, since the host gets its
        // address. The status line therefore shows the name as it stands after the dialog, and
        // nothing when the answer is false.
        std::string destination = "/home/user/models/A.2DQ";
        if (host().fileConversionDialog(kx::ui::text(libstr::GalleryConversionText).toStdString(),
                                        kx::ui::text(libstr::GalleryConversionTitle).toStdString(),
                                        &destination))
            host().statusText(destination, 3000);
    });
    return dialogs;
}

QGroupBox *ControlGallery::addIncrementGrid(QWidget *central)
{
    auto *incBox = new QGroupBox(kx::ui::text(libstr::GalleryIncrements), central);
    auto *iv = new QVBoxLayout(incBox);
    m_grid = new CGrid(incBox);
    // Six records, from rate 0.1 and total 0.1 at i = 0 to rate 0.35 and total 0.6 at i = 5. All
    // are added before the grid is given data(), because a later push_back could move the storage
    // and leave that pointer stale.
    for (int i = 0; i < 6; ++i)
        m_increments.push_back(
            {0.1f + 0.05f * static_cast<float>(i), 0.1f * static_cast<float>(i + 1)});
    m_grid->setTitles({"No", kx::ui::text(libstr::GalleryIncrementRate).toStdString(),
                       kx::ui::text(libstr::GalleryIncrementTotal).toStdString()});
    // Three column formats match the three titles, while a record has just two floats: the first
    // column, titled No, has no field of its own in Increment.
    m_grid->SetTable(m_increments.data(), static_cast<int>(m_increments.size()), "3n|10.4f|10.4f",
                     gridstyle::VLines | gridstyle::HLines | gridstyle::Header | gridstyle::SepTab |
                         gridstyle::InPlace);
    m_grid->setMinimumHeight(200);
    iv->addWidget(m_grid);
    return incBox;
}

QGroupBox *ControlGallery::addMaterialGrid(QWidget *central)
{
    auto *matBox = new QGroupBox(kx::ui::text(libstr::GalleryMaterials), central);
    auto *mv = new QVBoxLayout(matBox);
    m_gridEx = new CGridEx(matBox);
    const uint32_t colours[] = {0x3060C0, 0x40A040, 0xC08040, 0x808080, 0x2020A0, 0xA0A000};
    // The kinds cycle through 1, 2, 3, 1, 2, 3, and the modulus runs from 1000.5 to 6000.5. The
    // loop count must not exceed the number of entries in colours, which is indexed by i.
    for (int i = 0; i < 6; ++i)
        m_materials->push_back({i % 3 + 1, 1000.0f * static_cast<float>(i + 1) + 0.5f,
                                0.25f + 0.02f * static_cast<float>(i),
                                18.0f + static_cast<float>(i), colours[i]});
    // The second value of a column is the byte offset of its field in Material. The closing End
    // entry holds the size of a whole record instead, the step from one row to the next, so a
    // field added to Material needs no change there.
    m_gridEx->SetColumns({
        {coltype::RowNumber, 0, 3, 0, 0, 0,
         kx::ui::text(libstr::GalleryNumberColumn).toStdString()},
        {coltype::Long, offsetof(Material, kind), 4, 0, 0, 0,
         kx::ui::text(libstr::GalleryKindColumn).toStdString()},
        {coltype::Float, offsetof(Material, young), 10, 1, 0, 0,
         kx::ui::text(libstr::GalleryModulus).toStdString()},
        {coltype::Float, offsetof(Material, poisson), 8, 3, 0, 0,
         kx::ui::text(libstr::GalleryPoissonColumn).toStdString()},
        {coltype::Float, offsetof(Material, weight), 8, 2, 0, 0,
         kx::ui::text(libstr::GalleryUnitWeightColumn).toStdString()},
        {coltype::Colour, offsetof(Material, colour), 4, 0, 0, 0,
         kx::ui::text(libstr::GalleryColourColumn).toStdString()},
        {coltype::End, sizeof(Material), 0, 0, 0, 0, ""},
    });
    // The grid receives a bare pointer and a count, so the vector must neither grow nor be freed
    // while the grid shows it.
    m_gridEx->SetData(m_materials->data(), static_cast<int>(m_materials->size()), false);
    m_gridEx->SelectRow(0, 1);
    m_gridEx->setMinimumHeight(220);
    mv->addWidget(m_gridEx);
    return matBox;
}

// Left to itself, the grid would be deleted as a child by the base class, after this body has
// freed the records. Deleting it here also takes it off its parent's list, so it is not deleted a
// second time.
ControlGallery::~ControlGallery()
{
    delete m_gridEx; // before the records it shows
    m_gridEx = nullptr;
    delete m_materials;
}

// Each call builds a fresh set, the library's dialogs first and the added ones after them in the
// order of addDialog. The print dialog is built on the core and printer of the gallery's own grid,
// so the gallery must be alive when this is called.
std::vector<QDialog *> ControlGallery::makeDialogs(QWidget *parent)
{
    auto *keys = new CNumInpDlg(kx::ui::text(libstr::GalleryModulus), keypad::Real, parent);
    keys->SetText("21000.5");
    auto *format = new CNumFormatDlg(kx::ui::text(libstr::FieldFormatCaption), parent);
    format->SetFormat("%10.3f");
    format->buildPages();
    auto *copy = new CGridCBFormat(parent);
    auto *setup = new CKXPageSetupDlg(parent);
    auto *print = new CGridPrnDlg(m_gridEx->core(), m_gridEx->printer(), 1, parent);
    print->refresh();
    // A local is enough here: the conversion dialog copies the text into its edit field while it
    // is constructed and does not keep the pointer.
    const QString destination = QString::fromUtf8("/home/user/models/A.2DQ");
    auto *convert = new CFConvDlg(parent, kx::ui::text(libstr::GalleryConversionText),
                                  kx::ui::text(libstr::GalleryConversionTitle), &destination);
    std::vector<QDialog *> all{keys, format, copy, setup, print, convert};
    for (const DialogMaker &make : m_added)
        all.push_back(make(parent));
    return all;
}

// The maker must return a dialog and not null, because the click handler runs it at once. It can
// be called many times, once for each click and once for each makeDialogs.
void ControlGallery::addDialog(const QString &label, DialogMaker make)
{
    auto *b = new QPushButton(label, m_dialogButtons->parentWidget());
    // The handler takes its own copy of the maker, so this has to come before the maker is moved
    // into m_added.
    connect(b, &QPushButton::clicked, this, [this, make] {
        // The dialog has the gallery as its parent, which would keep it until the gallery closes;
        // the unique_ptr deletes it as soon as it is done. Its result is not used.
        std::unique_ptr<QDialog> dlg(make(this));
        dlg->exec();
    });
    m_dialogButtons->addWidget(b);
    m_added.push_back(std::move(make));
}

} // namespace kx
