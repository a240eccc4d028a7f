#pragma once
// The dialog bar at the top of a screen pushed over the workspace: its controls come from a
// list (the bar's template: push buttons, labels, combo boxes); its push buttons become bitmap
// buttons (a caption "@NAME" shows the bitmap NAME, any other caption its text), show their
// prompt in the status bar while they are held, and pass the scrolling keys on to the window
// under the bar.

#include <QToolBar>

#include <vector>

namespace kx::ui {

class CBmpButton;
class CKXMDIFrame;

struct BarControl
{
    enum Kind { PushButton, Label, ComboBox, Separator };
    Kind kind = PushButton;
    int id = 0;
    QString caption;
};

// Help hit-test codes: the bar itself, a push button, another control (each plus its id).
namespace barhit {
constexpr int Bar = 0x20000;
constexpr int Button = 0x10000;
constexpr int Control = 0x50000;
} // namespace barhit

class CDlgBarEx : public QToolBar
{
    Q_OBJECT
public:
    explicit CDlgBarEx(QWidget *parent = nullptr);

    // Builds the controls; `barId` becomes the bar's id. False, the bar left empty, when the
    // template holds nothing.
    bool Create(CKXMDIFrame *frame, const std::vector<BarControl> &controls, int barId);
    int barId() const { return m_id; }

    const std::vector<CBmpButton *> &buttons() const { return m_buttons; }
    // The control of an id; none when the bar has none.
    QWidget *control(int id) const;
    // The context-help code of the control at a point in bar coordinates: the bar's id plus
    // barhit::Bar on the bar itself, a button's id plus barhit::Button, another control's id
    // plus barhit::Control; 0 over a control without an id.
    int HelpHitTest(QPoint p) const;

signals:
    // A button of the bar was clicked.
    void commandTriggered(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    CKXMDIFrame *m_frame = nullptr;
    int m_id = 0;
    std::vector<CBmpButton *> m_buttons; // owned by the bar
};

} // namespace kx::ui
