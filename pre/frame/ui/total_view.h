#pragma once
// The overview: a small floating window with the whole model and a rectangle marking what the
// active model window shows (the library's overview window). Dragging the rectangle moves that
// window's view.

#include "library/ui/overview_window.h"
#include "model/model_store.h"

namespace kx::pre::ui {

class CPreMainWnd;

class CTotalView : public kx::ui::OverviewWindow
{
    Q_OBJECT
public:
    CTotalView(CPreMainWnd *frame, model::ModelStore &store);

    // A change or view notice: repaint.
    void refresh();
    int refreshCount() const { return m_refreshes; }
    const view::OverviewFit &fit() const { return fitShown(); }

protected:
    std::optional<view::OverviewFit> computeFit() override;
    const view::View *activeView() const override;
    bool canPan() const override;
    void paintMiniature(QPainter &p, const view::View &miniature, const QRect &frame) override;
    void applyOrigin(view::ScreenPoint origin) override;

private:
    CPreMainWnd *m_frame; // not owned
    model::ModelStore &m_store;
    int m_refreshes = 0;
};

} // namespace kx::pre::ui
