#pragma once
// The mesh export's dialogs: the record format dialog (order of the record kinds, a Fortran
// FORMAT and the records per line of each, the number prefixes) and the save dialog that
// carries it behind its format button. The values live in a MeshExportFormats; OK accepts them
// only as the export's own check does, and stores them for the form's preset.

#include "library/ui/path_dialog.h"
#include "pre/mesh_export/mesh_export.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kx {
class CIntEdit;
}

namespace kx::pre::ui {

class CMshOutDlg : public QDialog
{
    Q_OBJECT
public:
    // preset: the element form - 1 (0 to 2).
    CMshOutDlg(QWidget *parent, int preset);

    // The preset's stored settings; the number flags keep their state.
    void LoadFormats();
    const MeshExportFormats &formats() const { return m_formats; }
    MeshExportForm form() const { return MeshExportForm(m_formats.preset + 1); }

    // The controls, for tests.
    QListWidget *kindList() const { return m_list; }
    QLineEdit *formatEdit() const { return m_format; }
    CIntEdit *perLineEdit() const { return m_perLine; }
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *defaultsButton() const { return m_defaults; }
    QCheckBox *elementNumbersBox() const { return m_elementNumbers; }
    QCheckBox *nodeNumbersBox() const { return m_nodeNumbers; }

public slots:
    // Checks every kind in list order; the first refusal is shown and the dialog stays open.
    void accept() override;

protected:
    // Each opening reloads the stored settings and selects the first kind.
    void showEvent(QShowEvent *event) override;

private:
    int selectedKind() const;
    void fillList();
    void refresh();
    void moveEntry(int step);
    void resetDefaults();

    MeshExportFormats m_formats;
    bool m_refreshing = false;
    QListWidget *m_list;
    QLineEdit *m_format;
    CIntEdit *m_perLine;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_defaults;
    QCheckBox *m_elementNumbers;
    QCheckBox *m_nodeNumbers;
};

// The save dialog of the export: a file name, and "書式指定(&F)" for the format dialog, which
// lives as long as this dialog.
class CMshOutFileDlg : public kx::ui::PathDialog
{
    Q_OBJECT
public:
    // `modelFile`: the open model's file (bytes), which the dialog never answers; empty for a
    // model without one.
    CMshOutFileDlg(QWidget *parent, MeshExportForm form, const std::string &modelFile);

    CMshOutDlg &formatDialog() { return *m_formats; }
    QPushButton *formatButton() const { return m_formatButton; }

protected:
    // Runs the format dialog; tests replace it.
    virtual void runFormatDialog();

private:
    CMshOutDlg *m_formats;
    QPushButton *m_formatButton;
};

} // namespace kx::pre::ui
