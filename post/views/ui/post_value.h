#pragma once
// The values window: nodes (displacements), wire Gauss points, beam elements or Gauss points of
// the chosen solid elements (stresses or strains) picked with the mouse, each labelled; the
// displacement, wire or beam table or the value sheet lists the values at the picked points; the
// selection is saved in the model file and loaded again onto the model as it is then.

#include "post/resources/post_string_ids.h"
#include "post/views/ui/grid_dialog.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/samp_sheet.h"
#include "post/views/ui/window_lists.h"
#include "post/views/value_selection.h"

#include <QDialog>
#include <QPointer>

#include <chrono>

class QLineEdit;
class QRubberBand;

namespace kx::post::ui {

// The display options of the values window ("表示設定"): a box for each option but the unused
// option 3. OK stores the boxes into `o` and returns true.
struct CValWndDispOptDlg
{
    static bool edit(QWidget *parent, ValueOptions &o);
};

// "表示番号の設定": the label the next added point takes, a whole number 1 to 32767.
class CWordEditDlg : public QDialog
{
    Q_OBJECT
public:
    CWordEditDlg(QWidget *parent, int value);
    int value() const;

private:
    QLineEdit *m_edit;
};

class CPostValue : public CPostWnd
{
    Q_OBJECT
public:
    explicit CPostValue(PostDocument &doc, PostFrameServices &frame = noFrame(),
                        QWidget *parent = nullptr);
    ~CPostValue() override; // keeps the display options

    void SetViewTransform(const PostViewTransform *v) override;
    void Draw(QPainter &p, PostViewTransform &v, int mode) override;
    std::vector<std::pair<int, QString>> menuTexts() const override;
    bool OnCommand(int id) override;
    int windowNumber() const override { return WndValue; }
    WindowFacts commandFacts() const override;

    const PickSet &picks() const { return m_picks; }
    // The pick commands; false (no candidates) when the mesh data of the wires
    // or beams cannot be read.
    bool setKind(int kind);
    // A click (press and release within 12 pixels) or a drag at client points; `add` with Shift
    // or Ctrl held.
    void mouseSelect(QPoint press, QPoint release, bool add);
    // SaveSelection and LoadSelection.
    bool saveSelection();
    bool loadSelection();
    // CopyValues: the text of the open list to the clipboard; false when no list holds values.
    bool copyValues();
    // CopyValues and PrintValues of the picks' list, through the windows' one
    // routine for their lists.
    bool valuesCommand(int id);
    // DisplayOptions through its dialog, or set directly.
    const ValueOptions &options() const { return m_options; }
    void setOptions(const ValueOptions &o);
    // NextLabel: the next label through its dialog.
    void editNextLabel();
    CGridDialog *table() const { return m_table; }
    CSampSheet *sheet() const { return m_sheet; }
    // Where candidate `c` is drawn in client pixels with view `v` (nodes displaced with option 1).
    QPoint candidateOnScreen(int c, const PostViewTransform &v) const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void picksChanged();
    // The points of the selection's kind in the model as shown, each saved point taking the
    // point at its place; false (with the message) when the members cannot be read.
    bool pickAgain(const SavedSelection &s);
    void showMemberTable();
    void closeLists();
    CGridDialog *openList() const;
    bool displacedNodes() const;
    double deformation(bool &relative) const;
    // The candidates where they are drawn on the window (world coordinates).
    std::vector<std::optional<WorldPoint>> shownCandidates() const;
    std::optional<std::vector<Element>> membersOf(int kind) const;
    void drawLabel(QPainter &p, QPoint at, int label) const;
    void problem(poststr::Id messageId) const;

    PickSet m_picks;
    ValueOptions m_options{};
    double m_tolerance = 0.2e-4;
    int m_pickedStep = -1; // the step the points were taken from
    std::optional<QPoint> m_press;
    std::chrono::steady_clock::time_point m_pressTime;
    QRubberBand *m_band = nullptr;
    QPointer<CGridDialog> m_table;
    QPointer<CSampSheet> m_sheet;
    WindowLists *m_lists = nullptr;
};

} // namespace kx::post::ui
