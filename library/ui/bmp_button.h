#pragma once
// A push button that shows a bitmap (light grey pixels let the face show through) or its
// caption on a 3-D face, and becomes a toggle once it has been given a check state. Also the
// 3-D frame drawing the library's small buttons share.

#include "library/controls/button_face.h"

#include <QAbstractButton>
#include <QPixmap>

class QPainter;

namespace kx::ui {

// Draws a 3-D frame and face around the inclusive rectangle (l, t, r, b), raised or pressed.
void DrawButtonFace(QPainter &p, const QPalette &pal, int l, int t, int r, int b, bool pressed);
// The face of a button in a face state (face:: bits): the frame, and when checked the inside
// dithered in the face and highlight colours.
void drawFace(QPainter &p, const QPalette &pal, const FaceRect &r, unsigned state);

class CBmpButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CBmpButton(QWidget *parent = nullptr);
    CBmpButton(const QString &caption, QWidget *parent = nullptr);

    // Loads the named bitmap of the program's resources (":/bitmaps/NAME" as .png, .svg or
    // .bmp); false, the caption shown instead, when there is none.
    bool LoadBitmap(const QString &name);
    // Shows a bitmap; its light grey (192, 192, 192) pixels are transparent.
    void setBitmap(const QPixmap &pix);
    bool hasBitmap() const { return !m_bitmap.isNull(); }

    // Gives the button a check state; from then on every click flips it.
    void SetCheck(int state);
    int GetCheck() const { return m_state.check(); }
    bool toggleMode() const { return m_state.toggleMode(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    // The check flips with the button's own state on a delivered click (below), not here.
    void nextCheckState() override {}

private:
    // The check state shown as the button's checked state too, which screen readers read.
    void showCheck();

    BmpButtonState m_state;
    QPixmap m_bitmap;
};

} // namespace kx::ui
