#pragma once
// The colour scheme dialog of the colour map (standard, grey, user) and the user colour dialog
// with its 20 colour buttons, reversal and two-click gradation. Both work on drafts: the schemes
// change only when the scheme dialog ends with OK.

#include "post/views/colour_schemes.h"

#include <QDialog>
#include <QPushButton>

#include <array>

class QLabel;
class QRadioButton;

namespace kx::post::ui {

class CColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CColorButton(QWidget *parent = nullptr) : QPushButton(parent) {}
    void setColour(Rgb c);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    Rgb m_colour;
};

class CUsrdefColDlg : public QDialog
{
    Q_OBJECT
public:
    CUsrdefColDlg(QWidget *parent, const SchemeColours &colours);
    const SchemeColours &colours() const { return m_editor.colours(); }
    UserColourEditor &editor() { return m_editor; }
    // Colour button 100 + i.
    void press(int i);
    void refresh();

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    UserColourEditor m_editor;
    std::array<CColorButton *, kSchemeColours> m_buttons{};
    QLabel *m_prompt;
};

class CColDivProp : public QDialog
{
    Q_OBJECT
public:
    CColDivProp(QWidget *parent, const PostColourSchemes &schemes);
    const SchemeChoice &choice() const { return m_choice; }
    // Radio 5001-5003 (index 0-2) and button 5004.
    void choose(int index);
    void editUser();

private:
    const PostColourSchemes &m_schemes;
    SchemeChoice m_choice;
    std::array<QRadioButton *, 3> m_radios{};
    QPushButton *m_edit;
};

} // namespace kx::post::ui
