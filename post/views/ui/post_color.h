#pragma once
// The colour map window: one stress or strain component averaged to the nodes, filled as up to
// 20 colour bands in the current colour scheme, with a legend of each band's colour and lower
// value; the seventh component shows the failure zone instead when the analysis has one.

#include "post/resources/post_string_ids.h"
#include "post/views/colour_schemes.h"
#include "post/views/ui/component_wnd.h"

namespace kx::post::ui {

class CPostColor : public CComponentWnd
{
    Q_OBJECT
public:
    explicit CPostColor(PostDocument &doc, PostFrameServices &frame = noFrame(),
                        QWidget *parent = nullptr);
    ~CPostColor() override; // keeps the colour schemes

    void Draw(QPainter &p, PostViewTransform &v, int mode) override;
    int windowNumber() const override { return WndColor; }
    bool IsElementVisible(const DrawTarget &t, int element) const override;
    poststr::Id GetStatusTextId() const override;
    std::vector<std::pair<int, QString>> menuTexts() const override;

    // The schemes (the document's); the scheme dialog's OK applies a SchemeChoice, then
    // schemesChanged sets the scheme and its palette.
    PostColourSchemes &schemes() { return document().colourSchemes(); }
    const PostColourSchemes &schemes() const { return document().colourSchemes(); }
    void schemesChanged();
    // ColourScheme: the scheme dialog; CopyBitmap is the frame's.
    bool OnCommand(int id) override;
    bool chooseColourScheme();
    // Whether component 6 shows the failure zone.
    bool showsFailureZone() const;
    // Band colours of the current component and scheme.
    std::vector<Rgb> currentBandColours() const;

protected:
    QColor rowColour(int k) const override;
    int constantRow() const override;
    bool legendAllowed() const override;
};

} // namespace kx::post::ui
