#pragma once
// CGridDialog: a modeless table of result values over the library's editable grid (list 3800),
// read-only, sortable by a header click; its menu copies the table as TAB-separated text, prints
// it (to PDF without a printer), sets a column's number format and the copy options. The column
// layout is kept in the settings under the table's own name.

#include "post/views/result_tables.h"

#include <QDialog>

namespace kx {
class CGridEx;
}

namespace kx::post::ui {

// Places a list window with its bottom-right corner on that of the main window, the first time
// it shows, kept on the frame's screen (and made to fit it).
void placeAtFrameCorner(QWidget *list);

class CGridDialog : public QDialog
{
    Q_OBJECT
public:
    CGridDialog(QWidget *parent, ResultTableKind kind, const QString &title);
    ~CGridDialog() override;

    // New rows (and the value column's title), the saved column layout applied.
    void refill(const std::vector<ResultColumn> &columns, std::vector<ResultRecord> rows);
    kx::CGridEx *grid() const { return m_grid; }
    // Commands 20021 (copy as text) and 20018 (print); false when there is nothing to copy or
    // the print did not happen.
    bool copyText();
    bool print();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    ResultTableKind m_kind;
    kx::CGridEx *m_grid;
    bool m_placed = false;
};

} // namespace kx::post::ui
