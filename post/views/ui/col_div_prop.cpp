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
    update();
}

void CColorButton::paintEvent(QPaintEvent *e)
{
    QPushButton::paintEvent(e);
    QPainter p(this);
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
    const std::pair<int, std::string> buttons[] = {{5001, kx::text(poststr::StandardScheme)},
                                                   {5002, kx::text(poststr::GreyScale)},
                                                   {5005, kx::text(poststr::ReverseOrder)},
                                                   {5006, kx::text(poststr::TwoColourGradient)}};
    int col = 0;
    for (const auto &[id, text] : buttons) {
        auto *b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(QString::number(id));
        grid->addWidget(b, 2, col, 1, 5);
        col += 5;
        connect(b, &QPushButton::clicked, this, [this, id = id] {
            switch (id) {
            case 5001:
                m_editor.useStandard();
                break;
            case 5002:
                m_editor.useGrey();
                break;
            case 5005:
                m_editor.reverse();
                break;
            default:
                m_editor.startGradation();
                break;
            }
            refresh();
        });
    }
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, 3, 0, 1, kSchemeColours);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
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
    if (m_editor.press(i)) {
        Rgb c = m_editor.colours()[std::size_t(i)];
        if (askColour(c))
            m_editor.setColour(i, c);
    }
    refresh();
}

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
    const std::string texts[3] = {kx::text(poststr::SchemeNormal), kx::text(poststr::GreyScale),
                                  kx::text(poststr::SchemeUser)};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(texts[i]));
        r->setObjectName(QString::number(5001 + i));
        m_radios[std::size_t(i)] = r;
        column->addWidget(r);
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
    m_radios[std::size_t(m_choice.index())]->setChecked(true);
    m_edit->setEnabled(m_choice.canEditUser());
}

void CColDivProp::editUser()
{
    CUsrdefColDlg dlg(this, m_choice.userDraft());
    if (dlg.exec() == QDialog::Accepted)
        m_choice.setUserDraft(dlg.colours());
}

} // namespace kx::post::ui
