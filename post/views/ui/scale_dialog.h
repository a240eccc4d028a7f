#pragma once
// The scale dialogs: one value (magnification, deformation value, principal reference) or the two
// axis steps of the section graph, each shown with "%4.6f" and changed through the numeric keypad
// (the host's number question). The caller's value changes only when the keypad is not cancelled.

#include <QDialog>

#include <functional>

class QLabel;

namespace kx::post::ui {

class CScaleDialog : public QDialog
{
    Q_OBJECT
public:
    CScaleDialog(QWidget *parent, const QString &caption, float *value);
    // Button 603: the keypad; a value entered ends the dialog with OK.
    void change();

private:
    float *m_value;
    QLabel *m_text;
};

class CScaleDialogXY : public QDialog
{
    Q_OBJECT
public:
    CScaleDialogXY(QWidget *parent, float x, float y);
    float x() const { return m_x; }
    float y() const { return m_y; }
    // Buttons 202 and 203.
    void change(bool y);

private:
    float m_x, m_y;
    QLabel *m_xText, *m_yText;
};

} // namespace kx::post::ui
