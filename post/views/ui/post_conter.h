#pragma once
// The contour window: iso-lines of one stress or strain component averaged to the nodes, up to
// 15 levels in 15 line colours, over the model outline, with a legend of the level values.

#include "post/views/ui/component_wnd.h"

#include <utility>

namespace kx::post::ui {

// Line colour of contour level k (0-14).
QColor contourColour(int k);

class CPostConter : public CComponentWnd
{
    Q_OBJECT
public:
    explicit CPostConter(PostDocument &doc, PostFrameServices &frame = noFrame(),
                         QWidget *parent = nullptr);

    void Draw(QPainter &p, PostViewTransform &v, int mode) override;
    // A new file (fit pending), other results shown (step or mode) or levels not yet derived
    // delete every tag.
    void SetViewTransform(const PostViewTransform *v) override;
    void onNotice(int message) override;
    // DeleteTags: the current component's tags deleted.
    bool OnCommand(int id) override;
    int windowNumber() const override { return WndConter; }

    // Value tags pinned on the lines, per component (world point and level value).
    const std::vector<ContourTag> &tags(int component) const;
    // A left click at a client point: a tag on the line within 4 pixels, if any.
    bool placeTagAt(QPoint client);
    void deleteTags(int component);
    void deleteAllTags();

protected:
    QColor rowColour(int k) const override { return contourColour(k); }
    bool eventFilter(QObject *watched, QEvent *e) override;
    void levelsApplied() override { deleteTags(component()); }
    // A separator and the tags' delete command.
    void appendPopupItems(QMenu &menu) override;

private:
    std::pair<ResultMode, int> shownResults() const;

    std::array<std::vector<ContourTag>, kLevelComponents> m_tags;
    // The mode and step of the results the tags were placed on.
    std::pair<ResultMode, int> m_tagResults{ResultMode::Stress, 1};
};

} // namespace kx::post::ui
