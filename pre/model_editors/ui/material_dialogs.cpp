/*
 * Two dialogs for materials: CSetMatVal edits their names, brushes and values, CMatNameDlg picks
 * one by name or registers a new one. Both work on a MaterialEditor made from the model's data;
 * the model itself is written in CSetMatVal::accept and CMatNameDlg::registerChosen. In CSetMatVal
 * the value fields hold a further copy, which saveCurrent writes to the editor's current material
 * and showCurrent loads from it. Switching material therefore goes saveCurrent, select,
 * showCurrent; in another order typed values would be lost or land in the wrong material.
 */
#include "pre/model_editors/ui/material_dialogs.h"

#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/grid_ex_ctrl.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/path_dialog.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "model/file/model_check.h"
#include "model/material_table.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <utility>

namespace kx::pre::ui {

namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// The label without its accelerator mark, as a field's prompt.
QString plainLabel(const std::string &label)
{
    QString t = q(label);
    // Takes out a mark in parentheses: "Modulus (&E)" becomes "Modulus ", and the trim drops the
    // space left over. An ampersand without parentheses stays.
    t.remove(QRegularExpression(R"(\(&.\))"));
    return t.trimmed();
}

// `text`: a composed text or a table text's id.
template <class Text>
void exclaim(const Text &text, prestr::Id caption = prestr::MaterialValuesCaption)
{
    host().beep(mb::IconExclamation);
    host().messageBox(text, caption, mb::IconExclamation | mb::TaskModal);
}

bool askRegister(const std::string &name)
{
    host().beep(mb::IconQuestion);
    const QString question = kx::ui::text(prestr::UnknownMaterialNameHead) +
                             QString::fromStdString(name) +
                             kx::ui::text(prestr::UnknownMaterialNameAsk);
    // Any answer other than Yes counts as a refusal to register the name.
    return host().messageBox(question.toStdString(), prestr::NewMaterialCaption,
                             mb::TaskModal | mb::IconQuestion | mb::YesNo) == id::Yes;
}

// Registers a name in the editor with the refusals' messages. The new index or -1.
int registerName(MaterialEditor &ed, const std::string &name)
{
    NameProblem problem = NameProblem::None;
    const int index = ed.add(name, problem);
    // The code -2 has a message of its own; for other negative results the reason is in `problem`.
    if (index == -2)
        exclaim(prestr::TooManyMaterials, prestr::NewMaterialCaption);
    else if (index < 0)
        exclaim(nameProblemText(problem));
    return index;
}

} // namespace

// The check mark takes a square as wide as the icon is high and the brush sample fills the rest. A
// checked 48 x 16 icon has its sample from x = 16 to x = 47; unchecked, the sample starts at 0.
QIcon materialBrushIcon(int brush, QSize size, bool checked)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // A brush some material uses carries a check mark at its left.
    const int left = checked ? size.height() : 0;
    if (checked) {
        const int h = size.height();
        p.setPen(QPen(Qt::black, 2));
        // With h = 16 the mark runs from (3, 8) down to (6, 12) and up to (12, 4), inside the
        // square left of the sample.
        p.drawPolyline(QPolygon(
            {QPoint(h / 5, h / 2), QPoint(h * 2 / 5, h * 3 / 4), QPoint(h * 4 / 5, h / 4)}));
        p.setPen(Qt::black);
    }
    p.setBrush(materialQBrush(model::materialBrush(brush)));
    // drawRect's outline reaches one pixel past the given width and height, so both are one less
    // to keep the right and bottom edges in the pixmap.
    p.drawRect(left, 0, size.width() - 1 - left, size.height() - 1);
    return QIcon(pm);
}

// ---------------------------------------------------------------- material editor

CSetMatVal::CSetMatVal(QWidget *parent, model::ModelStore &store, const MaterialLibrary *library,
                       int preset)
    : QDialog(parent), m_store(store), m_library(library), m_editor(store.data())
{
    setObjectName("CSetMatVal");
    setWindowTitle(kx::ui::text(prestr::MaterialValuesCaption));
    kx::ui::openAtCursor(this);
    auto *top = new QVBoxLayout(this);
    QPushButton *renameButton = addNameRows(top);
    addFields(top);
    // Without a material row the dialog still opens, so names and brushes can be edited; the label
    // tells why there are no values.
    if (m_editor.row() < 0) {
        auto *none = new QLabel(kx::ui::text(prestr::NoNonlinearModelForValues));
        none->setObjectName("noRow");
        none->setWordWrap(true);
        top->addWidget(none);
    }

    addButtons(top);
    // The keyboard's order: name, colour list, the fields, then the rename button; so a name
    // typed and left with Tab is taken by the colour list's focus.
    setTabOrder(m_names, m_brushes);
    QWidget *previous = m_brushes;
    // exchange yields the widget before f and moves `previous` on to f, which chains colour list
    // to field 0, field 0 to field 1 and so on. After the loop `previous` is the last field.
    for (kx::CFloatEdit *f : m_fields)
        setTabOrder(std::exchange(previous, f), f);
    setTabOrder(previous, renameButton);
    // Has to come after addNameRows and addButtons, since findChildren sees just the buttons that
    // exist by now. A focused button then leaves Enter to the dialog's keyPressEvent.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(renameButton, &QPushButton::clicked, this, &CSetMatVal::rename);
    connect(m_names, &QComboBox::activated, this, [this](int index) {
        // The fields still belong to the material that was current before the choice, so they are
        // saved before select moves on.
        saveCurrent();
        m_editor.select(index);
        showCurrent();
    });
    // The typed name is taken when a value field or the colour list gets the focus (OK takes it
    // too); leaving the name box for Cancel or another button asks nothing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Back in the name box, the user gets a new chance: leaving it empty once more brings the
        // message again.
        if (now == m_names || now == m_names->lineEdit())
            m_emptyNameTold = false;
        // Example: "clay" is typed while "sand" is current. Tab moves the focus to the colour
        // list, takesName is true and commitTypedName deals with "clay" before a value can be
        // entered for the wrong material.
        const bool takesName =
            now == m_brushes || std::find(m_fields.begin(), m_fields.end(), now) != m_fields.end();
        // Focus changes while the widgets are being filled or the dialog is closing are not the
        // user leaving the name box.
        if (!takesName || m_showing || m_closing)
            return;
        const QString typed = m_names->currentText();
        // Nothing is entered for no material: the box says so and the name box takes the focus;
        // when the box gives the focus back to the field, the name box takes it again unsaid.
        if (typed.isEmpty()) {
            if (m_emptyNameTold)
                m_names->setFocus();
            else
                commitTypedName();
            return;
        }
        // A name refused once is not refused again until it is edited (the box took the focus).
        if (typed.toStdString() != m_refusedName &&
            typed != q(m_editor.current() >= 0 ? m_editor.names()[m_editor.current()].name
                                               : std::string()))
            commitTypedName();
    });
    // textEdited comes from the user's typing, not from setEditText, so showing a material does
    // not clear the refused name.
    connect(m_names->lineEdit(), &QLineEdit::textEdited, this, [this] { m_refusedName.clear(); });
    connect(m_brushes, &QComboBox::activated, this, &CSetMatVal::brushChosen);

    // The list must be filled before showCurrent, which sets the combo's index to the editor's
    // current material.
    refillNames();
    if (m_editor.count() > 0) {
        // A preset outside the list goes to the nearest end: with 3 materials, 7 gives 2 and -1
        // gives 0. The count is tested first because clamp needs its upper bound not below the
        // lower one.
        m_editor.select(std::clamp(preset, 0, m_editor.count() - 1));
        showCurrent();
    } else {
        host().beep(mb::IconAsterisk);
        host().messageBox(prestr::NoMaterialsYet, prestr::MaterialValuesCaption,
                          mb::IconAsterisk); // 925
    }
}

// The name box with its rename button and the brush box.
QPushButton *CSetMatVal::addNameRows(QVBoxLayout *top)
{
    auto *head = new QGridLayout;
    top->addLayout(head);
    auto *nameLabel = new QLabel(kx::ui::text(prestr::MaterialNameLabel));
    head->addWidget(nameLabel, 0, 0);
    m_names = new QComboBox;
    m_names->setObjectName("1401");
    m_names->setAccessibleName(kx::ui::text(prestr::MaterialNameHeading));
    m_names->setEditable(true);
    // Typed text must not become an entry by itself: the list follows the editor's names, and an
    // entry's index is passed straight to m_editor.select.
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->setMinimumWidth(180);
    head->addWidget(m_names, 0, 1);
    nameLabel->setBuddy(m_names);
    auto *renameButton = new QPushButton(kx::ui::text(prestr::RenameMaterialButton));
    renameButton->setObjectName("1450");
    head->addWidget(renameButton, 0, 2);
    auto *brushLabel = new QLabel(kx::ui::text(prestr::MaterialBrushLabel));
    head->addWidget(brushLabel, 1, 0);
    m_brushes = new QComboBox;
    m_brushes->setObjectName("1403");
    m_brushes->setAccessibleName(kx::ui::text(prestr::MaterialBrushHeading));
    m_brushes->setIconSize(QSize(48, 16));
    // Entry b stands for brush b, so the combo's index serves as the brush number in brushChosen
    // and showCurrent.
    for (int b = 0; b < model::kMaterialBrushCount; ++b)
        m_brushes->addItem(materialBrushIcon(b, QSize(48, 16)), QString::number(b));
    head->addWidget(m_brushes, 1, 1);
    brushLabel->setBuddy(m_brushes);
    return renameButton;
}

// One field per letter of the material row; letters the row does not use stay hidden.
void CSetMatVal::addFields(QVBoxLayout *top)
{
    auto *fields = new QGridLayout;
    top->addLayout(fields);
    // Labels and fields are made for the unused slots too, so loops over m_fields, such as those
    // in showCurrent and the tab order, need no null test.
    for (int k = 0; k < model::kMaterialSlots; ++k) {
        const char letter = m_editor.letter(k);
        m_labels[k] = new QLabel(q(model::letterLabel(letter)));
        m_labels[k]->setObjectName(QString::number(1428 + k));
        m_fields[k] = new kx::CFloatEdit;
        // Each field keeps its own number format under its control id.
        m_fields[k]->setControlId(1410 + k);
        m_fields[k]->SetPrompt(plainLabel(model::letterLabel(letter)));
        m_fields[k]->setAccessibleName(plainLabel(model::letterLabel(letter)));
        m_labels[k]->setBuddy(m_fields[k]);
        const bool used = letter != '.';
        m_labels[k]->setEnabled(used);
        m_fields[k]->setEnabled(used);
        // An unused slot keeps its label ("=====", disabled); only its field is hidden.
        m_fields[k]->setVisible(used);
        // Nine slots go in a column pair, label left and field right: k = 10 lands in row 1, label
        // in column 2 and field in column 3.
        fields->addWidget(m_labels[k], k % 9, (k / 9) * 2);
        fields->addWidget(m_fields[k], k % 9, (k / 9) * 2 + 1);
    }
}

// Read, the edit menu and the dialog's buttons.
void CSetMatVal::addButtons(QVBoxLayout *top)
{
    auto *buttons = new QHBoxLayout;
    top->addLayout(buttons);
    auto *read = new QPushButton(kx::ui::text(prestr::ReadMaterialFileButton));
    read->setObjectName("4222");
    // The edit menu: copy all or this material as a table, paste a table, print it.
    auto *edit = new QPushButton(kx::ui::text(prestr::MaterialEditButton));
    edit->setObjectName("1451");
    buttons->addWidget(read);
    buttons->addWidget(edit);
    auto *menu = new QMenu(edit);
    menu->setObjectName("editMenu");
    QAction *copyAll =
        menu->addAction(kx::ui::text(prestr::CopyAllMaterialsMenu), this, [this] { copy(false); });
    QAction *copyThis =
        menu->addAction(kx::ui::text(prestr::CopyThisMaterialMenu), this, [this] { copy(true); });
    menu->addAction(kx::ui::text(prestr::MaterialCopyFormatMenu), this, [this] { copyFormat(); })
        ->setObjectName("4223");
    menu->addSeparator();
    QAction *paste = menu->addAction(kx::ui::text(prestr::PasteItem));
    paste->setObjectName("4218");
    menu->addSeparator();
    menu->addAction(kx::ui::text(prestr::PrintItem), this, [this] { print(); });
    // The entries are enabled afresh at each opening, since names can be added while the dialog is
    // open. Saving first lets the commands start from what the fields show.
    connect(menu, &QMenu::aboutToShow, this, [this, copyAll, copyThis] {
        saveCurrent();
        copyAll->setEnabled(m_editor.count() > 0);
        copyThis->setEnabled(m_editor.current() >= 0);
    });
    edit->setMenu(menu);
    // The grid is never shown as a table here; it stays hidden and does the copying and printing
    // for fillTable's rows.
    m_table = new kx::CGridEx(this);
    m_table->hide();
    MaterialTableGrid::prepare(m_table->core());
    // The copy and print options the user chose last, kept when the editor closes.
    m_table->SetColumnInfoKey("MatEdit");
    if (m_store.doc().hasFile)
        m_table->setOpenModel(m_store.doc().path);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setText("OK");
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButton));
    buttons->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &CSetMatVal::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(read, &QPushButton::clicked, this, [this] {
        // The file dialog starts in the library's folder, or with an empty path when the dialog
        // was given no library.
        const std::string path =
            kx::ui::askOpenPath(this, {}, m_library ? m_library->folder().string() : std::string(),
                                "Material file(*.quivat)");
        // An empty path means that no file was chosen.
        if (!path.empty())
            readMaterialFile(path);
    });
    connect(paste, &QAction::triggered, this, [this] {
        const QClipboard *clip = QGuiApplication::clipboard();
        if (!clip || clip->text().isEmpty()) {
            host().beep(mb::IconAsterisk);
            host().messageBox(prestr::ClipboardNotText, prestr::MaterialValuesCaption,
                              mb::IconAsterisk); // 958
            return;
        }
        pasteText(clip->text().toStdString());
    });
}

CSetMatVal::~CSetMatVal() = default;

// Rebuilds the list in the editor's order. The combo's selection and text are lost in this, so the
// callers here go on to showCurrent when there is a material to show.
void CSetMatVal::refillNames()
{
    m_showing = true;
    m_names->clear();
    for (const model::MaterialName &n : m_editor.names())
        m_names->addItem(q(n.name));
    m_showing = false;
    markUsedBrushes();
}

// Redraws every entry's icon, not just the newly used one, so that a brush its last material has
// given up loses its check mark.
void CSetMatVal::markUsedBrushes()
{
    std::vector<bool> used(std::size_t(model::kMaterialBrushCount), false);
    // Brush numbers outside the list are passed over; they would index past the end of `used`.
    for (const model::MaterialName &n : m_editor.names())
        if (n.brushIndex >= 0 && n.brushIndex < model::kMaterialBrushCount)
            used[std::size_t(n.brushIndex)] = true;
    for (int b = 0; b < model::kMaterialBrushCount; ++b)
        m_brushes->setItemIcon(b,
                               materialBrushIcon(b, m_brushes->iconSize(), used[std::size_t(b)]));
}

// Loads the widgets from the editor and overwrites what the fields hold, so typed values must be
// saved beforehand. m_showing is set meanwhile to keep the focus handler from taking a half-filled
// name box for user input.
void CSetMatVal::showCurrent()
{
    m_showing = true;
    const int c = m_editor.current();
    if (c >= 0) {
        m_names->setCurrentIndex(c);
        // Sets the text as well as the index, so the box has the editor's spelling of the name and
        // not what was typed.
        m_names->setEditText(q(m_editor.names()[c].name));
        m_brushes->setCurrentIndex(m_editor.brush());
    }
    for (int k = 0; k < model::kMaterialSlots; ++k)
        m_fields[k]->SetFloat(m_editor.value(k));
    m_showing = false;
}

// Writes the fields to the material current in the editor, which need not be the one named in the
// name box. Call it before select, and before showCurrent reloads the fields.
void CSetMatVal::saveCurrent()
{
    if (m_editor.current() < 0)
        return;
    for (int k = 0; k < model::kMaterialSlots; ++k)
        if (m_editor.letter(k) != '.')
            m_editor.setValue(k, m_fields[k]->GetFloat());
}

// Makes the typed name the current material, registering it first if it is unknown. False means
// that the name was empty, refused or declined; the focus is then in the name box and the current
// material has not changed.
bool CSetMatVal::commitTypedName(bool ask)
{
    const std::string text = m_names->currentText().toStdString();
    if (text.empty()) {
        // Set before the message: closing the box gives the focus back to the field, and the focus
        // handler would otherwise show the message again.
        m_emptyNameTold = true;
        exclaim(prestr::MaterialNameMissing);
        m_names->setFocus();
        return false;
    }
    int index = model::findMaterialName(m_editor.names(), text);
    if (index < 0) {
        // A name that cannot be a file name is refused before the user is asked to register it.
        if (const NameProblem p = m_editor.checkNewName(text); p != NameProblem::None) {
            // Noted before the message for the same reason: the focus returning from the box must
            // not have the name refused a second time.
            m_refusedName = text;
            exclaim(nameProblemText(p));
            m_names->setFocus();
            return false;
        }
        if (ask && !askRegister(text)) {
            m_names->setFocus();
            return false;
        }
        // The fields still show the previous material, and its values must be stored before the
        // new one is selected and shown.
        saveCurrent();
        index = registerName(m_editor, text);
        if (index < 0) {
            m_refusedName = text;
            m_names->setFocus();
            return false;
        }
        // The new name has to be in the list before showCurrent sets the combo's index to it.
        refillNames();
    } else if (index != m_editor.current()) {
        saveCurrent();
    }
    m_editor.select(index);
    showCurrent();
    return true;
}

void CSetMatVal::brushChosen(int index)
{
    if (m_showing || m_editor.current() < 0)
        return;
    // The result is the index of another material, named in the note below, or negative when there
    // is nothing to tell.
    const int other = m_editor.setBrush(index);
    markUsedBrushes();
    if (other >= 0) {
        host().beep(mb::IconAsterisk);
        const QString note = kx::ui::text(prestr::BrushUsedHead) +
                             QString::fromStdString(m_editor.names()[other].name) +
                             kx::ui::text(prestr::BrushUsedTail);
        host().messageBox(note.toStdString(), prestr::MaterialValuesCaption, mb::IconAsterisk);
    }
}

// Through the window's grid, which measures its columns for the copied picture.
void CSetMatVal::fillTable(int from, int to)
{
    // build comes first, as data() and rowCount() below give the rows it made. m_tableRows is a
    // member, so these rows live on after the call.
    m_table->SetColumns(m_tableRows.build(m_editor, from, to));
    m_table->SetData(m_tableRows.data(), m_tableRows.rowCount(), false);
}

void CSetMatVal::copy(bool currentOnly)
{
    saveCurrent();
    // For one material the range is that material alone: current 2 gives 2 to 3. With none current
    // `from` is negative and nothing is copied.
    const int from = currentOnly ? m_editor.current() : 0;
    const int to = currentOnly ? from + 1 : m_editor.count();
    if (from < 0)
        return;
    fillTable(from, to);
    m_table->CopyToClipboard();
}

void CSetMatVal::copyFormat()
{
    saveCurrent();
    // The format dialog gets the whole table, the same rows that copying all materials would use.
    fillTable(0, m_editor.count());
    m_table->CopyOptionsDialog(this);
}

void CSetMatVal::print()
{
    saveCurrent();
    fillTable(0, m_editor.count());
    // Cancelling the print dialog prints nothing.
    if (m_table->PrintDialog(this, 0) == QDialog::Accepted)
        m_table->Print(false);
}

void CSetMatVal::rename()
{
    const int c = m_editor.current();
    if (c < 0)
        return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, kx::ui::text(prestr::RenameMaterialTitle),
                                               kx::ui::text(prestr::MaterialNameHeading),
                                               QLineEdit::Normal, q(m_editor.names()[c].name), &ok);
    if (!ok)
        return;
    // A refused name ends the command with its message; the list and the current material stay as
    // they were.
    if (const NameProblem p = m_editor.rename(c, text.toStdString()); p != NameProblem::None) {
        exclaim(nameProblemText(p));
        return;
    }
    refillNames();
    showCurrent();
}

void CSetMatVal::pasteText(const std::string &text)
{
    if (MaterialEditor::pasteLacksHeading(text)) {
        host().beep(mb::IconQuestion);
        if (host().messageBox(prestr::PasteHeadingDoubtful, prestr::MaterialValuesCaption,
                              mb::TaskModal | mb::IconQuestion | mb::YesNo) != id::Yes) // 956
            return;
    }
    // Must come before the paste: saved afterwards, the old field contents would overwrite values
    // just pasted into the current material.
    saveCurrent();
    std::vector<std::string> refused;
    m_editor.paste(text, refused);
    refillNames();
    showCurrent();
    // However many lines were refused, the message quotes the first one.
    if (!refused.empty())
        exclaim(kx::ui::withArgs(kx::ui::text(prestr::PasteRefusedLine),
                                 {QString::fromStdString(refused.front())})
                    .toStdString());
}

void CSetMatVal::readMaterialFile(const std::string &path)
{
    // The file is looked at before its name is registered: what is refused registers nothing.
    MaterialFileProblem problem = MaterialFileProblem::None;
    (void)MaterialLibrary::read(path, &problem);
    if (problem != MaterialFileProblem::None) {
        exclaim(materialFileProblemText(problem, path));
        return;
    }
    // The material is called after the file, with just the last suffix removed: "sand.v2.quivat"
    // gives "sand.v2". A material already known by that name is reused and the file is read into
    // it.
    const std::string name = QFileInfo(q(path)).completeBaseName().toStdString();
    int index = model::findMaterialName(m_editor.names(), name);
    // Saved while the old material is still current, ahead of the select below.
    saveCurrent();
    if (index < 0) {
        index = registerName(m_editor, name);
        if (index < 0)
            return;
        refillNames();
    }
    m_editor.select(index);
    // readFile comes after the select, so that the values go to the material named after the file.
    m_editor.readFile(path);
    showCurrent();
}

void CSetMatVal::keyPressEvent(QKeyEvent *e)
{
    // Enter moves to the next widget and is not passed on, because QDialog would answer it by
    // pressing its default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // In the name box the key has already committed the name (the line edit's
        // editingFinished): a second commit would refuse or ask twice.
        if (!m_names->hasFocus() && !m_names->lineEdit()->hasFocus())
            focusNextChild();
        return;
    }
    // Other keys keep QDialog's handling, so Escape still cancels.
    QDialog::keyPressEvent(e);
}

// Both accept and reject end here. The flag is set before the base call, since hiding the dialog
// can move the focus and the handler could then ask about a typed name.
void CSetMatVal::done(int result)
{
    m_closing = true;
    QDialog::done(result);
}

// Confirms the edits: takes a pending name, saves the fields, writes everything to the model in
// one edit and then reports files that could not be written. With the name box empty, as when
// there are no materials, the dialog closes without applying anything.
void CSetMatVal::accept()
{
    if (!m_names->currentText().isEmpty()) {
        const bool named = m_editor.current() >= 0 &&
                           m_names->currentText() == q(m_editor.names()[m_editor.current()].name);
        // A name declined or refused here is dropped: the other edits are still confirmed.
        if (!named)
            commitTypedName();
        // Needed even when the name was already current: values typed since the last save are so
        // far in the fields alone.
        saveCurrent();
        MaterialEditor::Applied applied;
        {
            // The inner block ends the edit before a message box can open. The check runs in the
            // same edit, on the values just applied.
            model::EditScope edit(m_store);
            applied = m_editor.apply(edit.data(), m_library);
            model::file::CheckMaterialValues(edit.data(), true, nullptr, false);
        }
        // Each file not written, and why when something there was refused.
        QString failed;
        // failedWrites and failedWhy run in parallel, one reason per name.
        for (std::size_t i = 0; i < applied.failedWrites.size(); ++i) {
            const std::string &name = applied.failedWrites[i];
            const std::string why =
                materialFileProblemText(applied.failedWhy[i], m_library->fileOf(name).string());
            // Entries are separated by a line break, and a reason, if there is one, follows its
            // file on a line of its own. Two failures with reasons give four lines in one message.
            failed += (i ? "\n" : "") +
                      kx::ui::withArgs(kx::ui::text(prestr::MaterialFileNotWritten),
                                       {QString::fromStdString(name)}) +
                      (why.empty() ? QString() : "\n" + QString::fromStdString(why));
        }
        if (!failed.isEmpty())
            exclaim(failed.toStdString());
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- choosing a material

CMatNameDlg::CMatNameDlg(QWidget *parent, const model::ModelData &store, int preset)
    : QDialog(parent), m_store(store)
{
    setObjectName("CMatNameDlg");
    setWindowTitle(kx::ui::text(prestr::ChooseMaterialTitle));
    kx::ui::openAtCursor(this);
    auto *top = new QVBoxLayout(this);
    top->addWidget(new QLabel(kx::ui::text(prestr::PromptMaterialName)));
    m_names = new QComboBox;
    m_names->setObjectName("1400");
    m_names->setAccessibleName(kx::ui::text(prestr::MaterialNameHeading));
    m_names->setEditable(true);
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->setIconSize(QSize(32, 12));
    // materialCount and the table's size can differ, and the smaller one ends the list: a count of
    // 2 with 5 names lists 2.
    for (int i = 0; i < std::min<int>(store.materialCount, int(store.MaterialNames.size())); ++i)
        m_names->addItem(materialBrushIcon(store.MaterialNames[i].brushIndex, QSize(32, 12)),
                         q(store.MaterialNames[i].name));
    if (m_names->count() > 0)
        m_names->setCurrentIndex(std::clamp(preset, 0, m_names->count() - 1));
    top->addWidget(m_names);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButton));
    top->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &CMatNameDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Takes a known name as it is and offers to register an unknown one. An empty or unusable name
// leaves the dialog open; a declined or failed registration closes it as cancelled.
void CMatNameDlg::accept()
{
    const std::string text = m_names->currentText().toStdString();
    if (text.empty()) {
        host().beep(0);
        host().statusText(prestr::MaterialNameMissing, 3000);
        return;
    }
    int index = model::findMaterialName(m_store.MaterialNames, text);
    // A name found beyond materialCount is not a material in use: with a count of 2, a match at
    // index 3 is handled as a new name.
    if (index >= 0 && index >= m_store.materialCount)
        index = -1;
    if (index < 0) {
        // The registration is made in an editor of its own, so the model is untouched if the user
        // declines.
        MaterialEditor ed(m_store);
        if (const NameProblem p = ed.checkNewName(text); p != NameProblem::None) {
            exclaim(nameProblemText(p));
            return;
        }
        if (!askRegister(text)) {
            reject();
            return;
        }
        index = registerName(ed, text);
        if (index < 0) {
            reject();
            return;
        }
        // The editor is kept because the new name exists nowhere else until registerChosen applies
        // it.
        m_registered = std::move(ed);
    }
    m_chosen = index;
    QDialog::accept();
}

// To be called by the dialog's user with the data of an open edit after an accepted choice. If a
// known name was chosen, m_registered is empty and the model stays unchanged.
void CMatNameDlg::registerChosen(model::ModelData &store) const
{
    if (m_registered)
        m_registered->apply(store, nullptr);
}

} // namespace kx::pre::ui
