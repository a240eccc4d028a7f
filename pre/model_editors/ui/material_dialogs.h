#pragma once
// The material dialogs: the material editor (values, display brush, names, paste, reading a
// material file) and the small dialog that chooses or registers a material by name. Both work on
// copies and touch the model only when the user confirms; messages go through the host.

#include "model/model_store.h"
#include "pre/model_editors/material_editor.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kx {
class CFloatEdit;
class CGridEx;
} // namespace kx

namespace kx::pre::ui {

// The material editor ("材料値の設定").
class CSetMatVal : public QDialog
{
    Q_OBJECT
public:
    // `library` receives the files of the materials changed (none when null).
    CSetMatVal(QWidget *parent, model::ModelStore &store, const MaterialLibrary *library,
               int preset = 0);
    ~CSetMatVal() override;

    MaterialEditor &editor() { return m_editor; }
    // Commits the name typed into the name box: an unknown name is registered after a question
    // (without one while pasting). False when it was refused or not confirmed.
    bool commitTypedName(bool ask = true);
    // Pastes text as copied from a table (the paste command hands it the clipboard's text).
    void pasteText(const std::string &text);
    // Reads a material file into the material named after it.
    void readMaterialFile(const std::string &path);

    void accept() override;
    void done(int result) override;

protected:
    // Return commits the name typed or the field, never the dialog.
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPushButton *addNameRows(QVBoxLayout *top);
    void addFields(QVBoxLayout *top);
    void addButtons(QVBoxLayout *top);
    void showCurrent();
    void saveCurrent();
    void refillNames();
    void markUsedBrushes();
    void brushChosen(int index);
    void rename();
    // The materials (or the current one) as a table on the clipboard; the table printed.
    void fillTable(int from, int to);
    void copy(bool currentOnly);
    // The copy format of the table, in the grid's own dialog.
    void copyFormat();
    void print();

    model::ModelStore &m_store;
    const MaterialLibrary *m_library;
    MaterialEditor m_editor;
    QComboBox *m_names = nullptr;
    QComboBox *m_brushes = nullptr;
    std::array<kx::CFloatEdit *, 18> m_fields{};
    std::array<QLabel *, 18> m_labels{};
    bool m_showing = false;
    bool m_closing = false;         // the focus moving while the dialog closes takes no name
    std::string m_refusedName;      // the name last refused, until the name box is edited
    bool m_emptyNameTold = false;   // the empty name refused, until the name box has the focus
    kx::CGridEx *m_table = nullptr; // hidden: the table that is copied and printed
    MaterialTableGrid m_tableRows;
};

// Chooses a material by name ("材料の指定"); an unknown name is registered after a question, in
// the model given (the data of the caller's edit).
class CMatNameDlg : public QDialog
{
    Q_OBJECT
public:
    CMatNameDlg(QWidget *parent, const model::ModelData &store, int preset);
    // The chosen material's index (material number - 1), -1 before OK.
    int chosen() const { return m_chosen; }
    void accept() override;
    // After OK, in the caller's edit: a name the dialog registered goes into the model with the
    // row's defaults (the dialog asks its questions with no edit open).
    void registerChosen(model::ModelData &store) const;

private:
    const model::ModelData &m_store;
    QComboBox *m_names = nullptr;
    int m_chosen = -1;
    std::optional<MaterialEditor> m_registered; // the model's materials with the new name
};

// The display brushes as icons, for the colour lists; `checked` marks one that a material uses.
QIcon materialBrushIcon(int brush, QSize size, bool checked = false);

} // namespace kx::pre::ui
