#pragma once
// What the contour and colour map windows share: one stress or strain component averaged to
// the nodes, its value range and levels per component (checked), the
// floating legend, and the component commands.

#include "post/core/iso_geometry.h"
#include "post/resources/post_string_ids.h"
#include "post/views/level_settings.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/result_legend.h"
#include "post/views/window_command_ids.h"

class QMenu;

namespace kx::post::ui {

class CComponentWnd : public CPostWnd
{
    Q_OBJECT
public:
    // `legendPlace`: where the legend's place is kept. The component, the levels and the range
    // flag start from their defaults in every run.
    CComponentWnd(PostDocument &doc, PostFrameServices &frame, poststr::Id titleId, LevelKind kind,
                  PostTextSetting legendPlace, LegendStyle legendStyle, int legendCommand,
                  QWidget *parent);
    ~CComponentWnd() override;

    void SetViewTransform(const PostViewTransform *v) override;
    bool IsComponentCommand(int id) const override
    {
        return id >= cmd::FirstComponent && id <= cmd::MisesComponent;
    }
    poststr::Id GetStatusTextId() const override;
    QRect GetLegendRect() const override;
    std::optional<QPoint> shownLegendOrigin() const override;
    void DrawLegend(QPainter &p, const QPoint *origin) override;
    void onNotice(int message) override;
    // The components and the legend toggle.
    bool OnCommand(int id) override;
    WindowFacts commandFacts() const override;
    std::vector<std::pair<int, QString>> menuTexts() const override;
    // The component popup of a right click: command id -> text.
    std::vector<std::pair<int, QString>> componentMenuTexts() const;

    const ComponentSettings &settings() const { return m_settings; }
    int component() const { return m_settings.current; }
    // The component commands.
    void selectComponent(int component);
    // The level dialog's OK: applied only when the entry passes its check.
    LevelCheck applyLevelEntry(int component, double minimum, double maximum, int count,
                               bool fixRange);
    // ContourLegend / ColourLegend.
    void toggleLegend();
    ResultLegend *legend() const { return m_legend; }
    // The levels of the current component as the core's iso routines take them.
    Levels currentLevels() const;
    // Values of the legend rows, level or band k.
    double levelValue(int k) const;
    // The current component's data spread only by round-off and the range shown is theirs: one
    // level at their middle, said so in the legend.
    bool showsConstant() const;
    double constantValue() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    // The colour of legend row k.
    virtual QColor rowColour(int k) const = 0;
    // The legend row of a constant component.
    virtual int constantRow() const { return 0; }
    // Items the window adds below the components in its right-click popup.
    virtual void appendPopupItems(QMenu & /*menu*/) {}
    // The level entry was applied.
    virtual void levelsApplied() {}
    // The level dialog of the window (ContourLevels or ColourLevels).
    int levelsCommand() const;
    void editLevels();
    // Whether the legend may show at all (the failure zone has none).
    virtual bool legendAllowed() const { return model().continuumCount > 0; }
    void updateLegend();
    // The window's flags narrowed to the elements chosen in the conditions window, so that a
    // copy (which selects every element) shows what the screen shows.
    std::vector<std::uint8_t> chosenElementFlags() const;
    bool componentAbsent() const;

    ComponentSettings m_settings;
    LevelKind m_kind;

private:
    int m_legendCommand;
    ResultLegend *m_legend = nullptr;
};

} // namespace kx::post::ui
