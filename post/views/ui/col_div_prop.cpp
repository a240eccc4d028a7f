/*
 * Two modal dialogs for colours: CColDivProp chooses one of three colour schemes, and
 * CUsrdefColDlg edits the colours of the user's own scheme. Each keeps its state in a separate
 * object, m_choice or m_editor; a click goes to that object first, and the widgets are then set
 * from what it reports. The editing dialog starts from the user draft held by m_choice, and its
 * colours go back there only when it is accepted.
 */
#include "post/views/ui/col_div_prop.h"

#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/color_set_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::post::ui {

void CColorButton::setColour(Rgb c)
{
    m_colour = c;
    // Schedules the repaint, so the new colour appears once the event loop delivers the paint
    // event.
    update();
}

void CColorButton::paintEvent(QPaintEvent *e)
{
    QPushButton::paintEvent(e);
    QPainter p(this);
    // Painted after the base class so that the button's frame stays visible around the patch: a 28
    // x 28 button shows 24 x 24 pixels of colour.
    p.fillRect(rect().adjusted(2, 2, -2, -2), QColor(m_colour.r, m_colour.g, m_colour.b));
}

CUsrdefColDlg::CUsrdefColDlg(QWidget *parent, const SchemeColours &colours)
    : QDialog(parent), m_editor(colours)
{
    setObjectName("CUsrdefColDlg");
    setWindowTitle(kx::ui::text(poststr::ColoursTitle));
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < kSchemeColours; ++i) {
        auto *b = new CColorButton;
        b->setObjectName(QString::number(100 + i));
        b->setFixedSize(28, 28);
        m_buttons[std::size_t(i)] = b;
        grid->addWidget(b, 0, i);
        connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
    }
    m_prompt = new QLabel;
    m_prompt->setObjectName("5007");
    grid->addWidget(m_prompt, 1, 0, 1, kSchemeColours);
    // Each button and the change of the draft it makes.
    const struct
    {
        int id;
        poststr::Id text;
        void (UserColourEditor::*action)();
    } buttons[] = {{5001, poststr::StandardScheme, &UserColourEditor::useStandard},
                   {5002, poststr::GreyScale, &UserColourEditor::useGrey},
                   {5005, poststr::ReverseOrder, &UserColourEditor::reverse},
                   {5006, poststr::TwoColourGradient, &UserColourEditor::startGradation}};
    // Each button spans five grid columns, so the four start at columns 0, 5, 10 and 15.
    int col = 0;
    for (const auto &button : buttons) {
        auto *b = new QPushButton(kx::ui::text(button.text));
        b->setObjectName(QString::number(button.id));
        grid->addWidget(b, 2, col, 1, 5);
        col += 5;
        // The member pointer is captured by value because the local table is gone by the time a
        // click arrives.
        connect(b, &QPushButton::clicked, this, [this, action = button.action] {
            (m_editor.*action)();
            refresh();
        });
    }
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, 3, 0, 1, kSchemeColours);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Must come last: it writes to the colour buttons and the prompt created above.
    refresh();
}

void CUsrdefColDlg::refresh()
{
    for (int i = 0; i < kSchemeColours; ++i)
        m_buttons[std::size_t(i)]->setColour(m_editor.colours()[std::size_t(i)]);
    m_prompt->setText(QString::fromUtf8(m_editor.prompt()));
}

void CUsrdefColDlg::press(int i)
{
    // True means a colour is to be asked for. The dialog opens on the current colour, and the
    // draft changes only if askColour returns true.
    if (m_editor.press(i)) {
        Rgb c = m_editor.colours()[std::size_t(i)];
        if (askColour(c))
            m_editor.setColour(i, c);
    }
    refresh();
}

// Push buttons ignore presses other than the left one, so a right click on a colour button reaches
// this handler too.
void CUsrdefColDlg::mousePressEvent(QMouseEvent *e)
{
    // A right click cancels a pending gradation.
    if (e->button() == Qt::RightButton) {
        m_editor.cancelGradation();
        refresh();
    }
    QDialog::mousePressEvent(e);
}

CColDivProp::CColDivProp(QWidget *parent, const PostColourSchemes &schemes)
    : QDialog(parent), m_schemes(schemes), m_choice(schemes)
{
    setObjectName("CColDivProp");
    setWindowTitle(kx::ui::text(poststr::BandColoursTitle));
    auto *column = new QVBoxLayout(this);
    const QString texts[3] = {kx::ui::text(poststr::SchemeNormal), kx::ui::text(poststr::GreyScale),
                              kx::ui::text(poststr::SchemeUser)};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(texts[i]);
        r->setObjectName(QString::number(5001 + i));
        m_radios[std::size_t(i)] = r;
        column->addWidget(r);
        // Connected to clicked, which setChecked does not emit, so setting a radio button from
        // code does not call choose again.
        connect(r, &QRadioButton::clicked, this, [this, i] { choose(i); });
    }
    m_edit = new QPushButton(kx::ui::text(poststr::SchemeSetButton));
    m_edit->setObjectName("5004");
    column->addWidget(m_edit);
    connect(m_edit, &QPushButton::clicked, this, &CColDivProp::editUser);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    column->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_radios[std::size_t(m_choice.index())]->setChecked(true);
    m_edit->setEnabled(m_choice.canEditUser());
}

void CColDivProp::choose(int index)
{
    m_choice.choose(index);
    // Checks the button for the index m_choice now holds, not the one clicked, so the display
    // follows the model.
    m_radios[std::size_t(m_choice.index())]->setChecked(true);
    m_edit->setEnabled(m_choice.canEditUser());
}

void CColDivProp::editUser()
{
    CUsrdefColDlg dlg(this, m_choice.userDraft());
    // Blocks until the editor closes; Cancel leaves the draft in m_choice as it was.
    if (dlg.exec() == QDialog::Accepted)
        m_choice.setUserDraft(dlg.colours());
}

} // namespace kx::post::ui
