#pragma once
// CGridEx: the editable list grid. Cells are typed into in place (Enter or leaving the cell
// stores, Esc discards) or through the keypad on a double click; a header click sorts by
// several keys; the table is copied, pasted and dropped as text, printed, and its column
// layout with the copy and print options is kept in the settings.

#include "library/grid/grid_ex_core.h"
#include "library/ui/grid_view.h"
#include "library/ui/numeric_edit.h"

#include <QPrinter>

#include <memory>

namespace kx {

// The in-place editor: reports Enter (store) and Esc (discard) to its grid; leaving it stores.
class CGridEdit : public CFilterEdit
{
    Q_OBJECT
public:
    using CFilterEdit::CFilterEdit;

signals:
    void finished(bool store);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_done = false;
};

class CGridEx : public GridView
{
    Q_OBJECT
public:
    explicit CGridEx(QWidget *parent = nullptr);
    ~CGridEx() override;

    CGridExCore &core() { return *m_core; }
    const CGridExCore &core() const { return *m_core; }

    void SetColumns(const std::vector<GridColumnDesc> &descriptors);
    void SetData(void *records, int rows, bool copy);
    // Sets the settings section and loads the saved column information; false when none was
    // saved (or it could not be read).
    bool SetColumnInfoKey(const std::string &section);
    void saveColumnInfo() const;
    int GetSelectedRow() const;
    void SelectRow(int row, int column);

    // What a copy and a drag offer: the copy text, and the table as a picture (SVG and PNG)
    // unless the style leaves the picture out. The caller owns it.
    QMimeData *BuildDataSource() const;
    // False when the grid has no rows.
    bool CopyToClipboard();
    bool PasteFromClipboard();
    int CopyOptionsDialog(QWidget *parent);
    int FormatColumnDialog(int column, QWidget *parent);
    int PrintDialog(QWidget *parent, int flags);
    // The page count; prints unless asked only to count. -1 when printing failed (reported); 0
    // when the PDF file asked for (no printer on the system) was not given.
    int Print(bool countOnly);
    QPrinter &printer() { return *m_printer; }
    // The model the program has open (bytes): a PDF of the grid never replaces it by any name,
    // nor its lock file.
    void setOpenModel(std::string path) { m_openModel = std::move(path); }

    CGridEdit *editor() const { return m_editor; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The keypad of a double click; tests replace it. False on Cancel.
    virtual bool runKeypad(int kind, const QString &prompt, QString &text);
    QMimeData *dragData() const override;

private:
    // The core is made before the view that shows it.
    CGridEx(std::unique_ptr<CGridExCore> core, QWidget *parent);
    void openEditor(const QString &first);
    void closeEditor(bool store);
    void placeCursor(int row);
    std::vector<int> pixelWidths() const;
    void applyWidths(const std::vector<int> &widths);

    std::unique_ptr<CGridExCore> m_core;
    CGridEdit *m_editor = nullptr;
    int m_editRow = -1;
    int m_editColumn = -1;
    std::string m_section;
    std::unique_ptr<QPrinter> m_printer;
    std::string m_openModel;
};

} // namespace kx
