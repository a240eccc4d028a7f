#pragma once
// The values window: nodes (displacements) or Gauss points of the chosen solid elements
// (stresses or strains) picked with the mouse, each labelled; the displacement table or the
// value sheet lists the values at the picked points; the selection is saved in the model file
// and loaded again onto the model as it is then.

#include "post/views/ui/grid_dialog.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/samp_sheet.h"
#include "post/views/value_selection.h"

#include <QPointer>

namespace kx::post::ui {

class CPostValue : public CPostWnd
{
    Q_OBJECT
public:
    explicit CPostValue(PostDocument &doc, QWidget *parent = nullptr);
    ~CPostValue() override;

    void SetViewTransform(const PostViewTransform *v) override;
    void Draw(QPainter &p, PostViewTransform &v, int mode) override;
    std::vector<std::pair<int, QString>> menuTexts() const override;
    bool OnCommand(int id) override;
    CommandUi queryCommand(int id) const override;

    const PickSet &picks() const { return m_picks; }
    // Commands 3701 and 4600.
    void setKind(int kind);
    // A click (press and release within 12 pixels) or a drag at client points; `add` with Shift
    // or Ctrl held.
    void mouseSelect(QPoint press, QPoint release, bool add);
    // Commands 3705 and 3706.
    bool saveSelection();
    bool loadSelection();
    // Command 3708: the text of the open list to the clipboard; false when no list holds values.
    bool copyValues();
    CGridDialog *table() const { return m_table; }
    CSampSheet *sheet() const { return m_sheet; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void picksChanged();
    void closeLists();
    CGridDialog *openList() const;
    QPoint candidateOnScreen(const WorldPoint &w) const;

    PickSet m_picks;
    double m_tolerance = 0.2e-4;
    std::optional<QPoint> m_press;
    QPointer<CGridDialog> m_table;
    QPointer<CSampSheet> m_sheet;
};

} // namespace kx::post::ui
