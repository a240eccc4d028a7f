#pragma once
// CGrid: the list-box grid. The owner hands over records and a column spec ("3n|10.6f"); cells
// are edited through the keypad (typing a number character or a double click opens it with
// that character), a header click sorts, and the table is copied as text.

#include "library/grid/grid_core.h"
#include "library/ui/grid_view.h"

#include <memory>

namespace kx {

class CGrid : public GridView
{
    Q_OBJECT
public:
    explicit CGrid(QWidget *parent = nullptr);

    CGridCore &core() { return *m_core; }
    // False when the column string is refused (the grid is then empty). Column widths are measured
    // again whenever the number of columns changes.
    bool SetTable(void *records, int rows, std::string_view spec, unsigned style);
    void GetCells(void *destination) const { m_core->GetCells(destination); }
    void setTitles(std::vector<std::string> titles);
    void copyToClipboard();
    // Edits the current cell through the keypad, `first` typed first (0 for none).
    void editCell(char first);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // The keypad; tests replace it. False on Cancel.
    virtual bool runKeypad(int kind, const QString &prompt, char first, QString &text);
    // A drag offers the copy text.
    QMimeData *dragData() const override;

private:
    CGrid(std::unique_ptr<CGridCore> core, QWidget *parent);
    // Rows that fit the view.
    int pageRows() const;

    std::unique_ptr<CGridCore> m_core;
    int m_measuredColumns = -1;
};

} // namespace kx
