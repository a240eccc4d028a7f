#pragma once
// CGridDialog: a modeless table of result values over the library's editable grid (list 3800),
// read-only, sortable by a header click; its menu sets a column's number format, copies the
// table as text (by default comma-separated with a title line), prints it as text and sets the
// copy options, which every result table shares. The column layout is kept in the settings under
// the table's own name.

#include "library/ui/grid_ex_ctrl.h"
#include "post/views/result_tables.h"

#include <QDialog>
#include <QFont>
#include <QPoint>

#include <optional>

class QMenu;

namespace kx::post::ui {

// The list of a result table. A right click on a cell or a column header opens its menu (20019)
// for the column under the cursor: 20016 "列の書式設定" (the column dialog on the column's
// format), 20021 "複写" (the table as text), 20018 "印刷" (the table printed as text through the
// print dialog 10010) and 20017 "複写時の設定" (the copy options).
class CGridList : public kx::CGridEx
{
    Q_OBJECT
public:
    explicit CGridList(QWidget *parent = nullptr);

    // The menu for `column` (-1: none under the cursor), its items named by their ids.
    void fillMenu(QMenu &menu, int column);
    // 20016: true when the dialog took a new format.
    bool formatColumn(int column);
    // 20018: true when the table was printed.
    bool printText();
    // 20021: the table as text with the shared copy options; false without rows.
    bool copyText();
    // 20017: the copy options dialog; what it sets serves every result table. True on OK.
    bool editCopyOptions();
    // The shared copy options into the grid's style.
    void takeCopyStatus();

protected:
    // The model file of the result window the list belongs to (empty when none).
    QString modelPath() const;

    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openMenu(QPoint global, int column);

    QFont m_printFont;
    bool m_printTitles = false;
};

// Places a list window the first time it shows: its top-left corner at `last` (where the user
// left the list of its sort that went last) when there is one, else its bottom-right corner on
// that of the main window; kept on the frame's screen (and made to fit it).
void placeList(QWidget *list, std::optional<QPoint> last);

class CGridDialog : public QDialog
{
    Q_OBJECT
public:
    CGridDialog(QWidget *parent, ResultTableKind kind, const QString &title);
    ~CGridDialog() override;

    // New rows (and the value column's title), the saved column layout applied.
    void refill(const std::vector<ResultColumn> &columns, std::vector<ResultRecord> rows);
    CGridList *grid() const { return m_grid; }
    // Commands 20021 (copy as text) and 20018 (print as text, as the list's menu does); false
    // when there is nothing to copy or the print did not happen.
    bool copyText();
    bool print();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    ResultTableKind m_kind;
    CGridList *m_grid;
    bool m_placed = false;
};

} // namespace kx::post::ui
