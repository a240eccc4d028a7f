/*
 * Builds the drawing mode sheet and the grid paper dialog, and reads the user's choices back out
 * of their widgets. The sheet comes from one static table of pages, each tying a title and its
 * radio buttons to a member of DrawingModes. The constructor checks buttons from those members,
 * and modes() goes through the same table to write the checked ids back. The table's order is
 * therefore also the tab order and the page numbering of pageFor() and pageValue(). Neither dialog
 * changes the caller's settings; the caller reads the results after closing.
 */
#include "pre/geometry_editor/ui/draw_settings_dlgs.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "pre/resources/pre_string_ids.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>
#include <vector>

namespace kx::pre::ui {

namespace {

struct Choice
{
    // Serves three ends: the button's id in its group, its object name, and the value stored in
    // DrawingModes. Changing one changes what a stored mode means.
    int id;
    prestr::Id text;
};

struct Page
{
    prestr::Id title;
    // Pointer to the member this page edits, which lets one loop serve all pages.
    int draw::DrawingModes::*value;
    std::vector<Choice> choices;
};

const std::vector<Page> &sheetPages()
{
    using M = draw::DrawingModes;
    // Built on the first call and shared afterwards. Choices are listed in display order, which
    // need not follow the ids: the ellipse page runs 1076, 1078, 1077, 1079. Moving or inserting a
    // page also means renumbering pageFor().
    static const std::vector<Page> pages = {
        {prestr::LineInputPage,
         &M::lineInputMode,
         {{1038, prestr::LineNormalMode}, {1039, prestr::LineGuideMode}}},
        {prestr::ArcInputPage,
         &M::arcInputMode,
         {{1034, prestr::ArcTwoPointsCentreMode},
          {1035, prestr::ArcTwoAnglesCentreMode},
          {1036, prestr::ArcGuideRadiusAngleMode},
          {1037, prestr::ArcCentreEndPointsMode}}},
        {prestr::EllipseInputPage,
         &M::ellipseInputMode,
         {{1076, prestr::EllipseCornersMode},
          {1078, prestr::EllipseAxesMode},
          {1077, prestr::EllipseEndPointsMode},
          {1079, prestr::EllipseDialogMode}}},
        {prestr::ShowValuesTitle,
         &M::valueDisplayMode,
         {{1040, prestr::ValuesOnDrawing}, {1041, prestr::ValuesInDialog}}},
        {prestr::PointEditPage,
         &M::pointEditDisplayMode,
         {{1042, prestr::PointEditShowAll},
          {1043, prestr::PointEditArcValues},
          {1044, prestr::PointEditSegmentLengths},
          {1045, prestr::PointEditShowNothing}}},
        {prestr::OnLineMovePage,
         &M::onLineMoveDirection,
         {{1046, prestr::OnLineMoveX},
          {1047, prestr::OnLineMoveY},
          {1048, prestr::OnLineMoveShortest}}},
        {prestr::RangeMovePage,
         &M::rangeReferenceMode,
         {{1049, prestr::DefaultReferencePoint}, {1050, prestr::GivenReferencePoint}}},
    };
    return pages;
}

// The dialog becomes the parent of the button box and so deletes it. The Cancel text is passed in
// because the two dialogs use different strings.
QDialogButtonBox *okCancel(QDialog *dlg, const QString &cancelText)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    buttons->button(QDialogButtonBox::Cancel)->setText(cancelText);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

} // namespace

COptionSheet::COptionSheet(QWidget *parent, const draw::DrawingModes &modes, int page)
    : QDialog(parent)
{
    setObjectName("COptionSheet");
    setWindowTitle(kx::ui::text(prestr::DrawingModesTitle));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setUsesScrollButtons(false); // every page's title in view
    for (const Page &p : sheetPages()) {
        auto *w = new QWidget;
        auto *column = new QVBoxLayout(w);
        auto *group = new QButtonGroup(w);
        // modes() finds the group by this name, so the two must agree.
        group->setObjectName("group");
        for (const Choice &c : p.choices) {
            auto *b = new QRadioButton(kx::ui::text(c.text), w);
            b->setObjectName(QString::number(c.id));
            // The explicit id is needed: without one, Qt hands out negative ids, and modes()
            // ignores those.
            group->addButton(b, c.id);
            // If the mode matches no choice, the page opens with no button checked.
            b->setChecked(modes.*p.value == c.id);
            column->addWidget(b);
        }
        column->addStretch(1);
        m_pages->addTab(w, kx::ui::text(p.title));
    }
    // Pages count from 1 here and tabs from 0: page 2 opens the arc tab at index 1. With 0 or a
    // number past the end, the first tab stays current.
    if (page > 0 && page <= m_pages->count())
        m_pages->setCurrentIndex(page - 1);
    layout->addWidget(m_pages);
    layout->addWidget(okCancel(this, kx::ui::text(libstr::CancelButtonKana)));
}

// Starts from a default DrawingModes and overwrites the member of each page that has a checked
// button.
draw::DrawingModes COptionSheet::modes() const
{
    draw::DrawingModes m;
    const std::vector<Page> &pages = sheetPages();
    for (int i = 0; i < m_pages->count(); ++i) {
        const auto *group = m_pages->widget(i)->findChild<QButtonGroup *>("group");
        // checkedId() is -1 when nothing is checked; the page's member then keeps its default.
        if (group && group->checkedId() > 0)
            m.*pages[i].value = group->checkedId();
    }
    return m;
}

// Takes pages from 1 up. The 0 that pageFor() gives for other commands is not valid here: at()
// throws std::out_of_range for it, as for a number past the last page.
int COptionSheet::pageValue(int page, const draw::DrawingModes &modes)
{
    return modes.*sheetPages().at(page - 1).value;
}

// The numbers are positions in sheetPages() plus one. Crossing lines and arcs share the page of
// the plain line or arc, and the range commands share page 7.
int COptionSheet::pageFor(int command)
{
    namespace c = draw::cmd;
    switch (command) {
    case c::Segment:
    case c::CrossingLine:
    case c::CrossingLineInRange:
        return 1;
    case c::Arc:
    case c::CrossingArc:
    case c::ArcCentrePhase:
    case c::CrossingArcCentrePhase:
        return 2;
    case c::Ellipse:
        return 3;
    case c::ShowValues:
        return 4;
    case c::ModifyEndPoint:
    case c::Extend:
        return 5;
    case c::MoveOntoGuideLine:
        return 6;
    case c::RangeSelect:
    case c::DeleteRange:
    case c::MoveRange:
    case c::CopyRange:
    case c::ReleaseRange:
        return 7;
    // Commands without a page of their own open the sheet at its first tab.
    default:
        return 0;
    }
}

CGridSet::CGridSet(QWidget *parent, float pitchX, float pitchY, bool show, bool alongGrid)
    : QDialog(parent)
{
    setObjectName("CGridSet");
    setWindowTitle(kx::ui::text(prestr::GridSettingsTitle));
    auto *layout = new QVBoxLayout(this);
    m_show = new QCheckBox(kx::ui::text(prestr::ShowGrid), this);
    m_show->setObjectName("1030");
    m_show->setChecked(show);
    layout->addWidget(m_show);
    auto *form = new QFormLayout;
    // Makes one pitch field; the id is also its object name, by which the field can be found.
    auto pitchEdit = [this](int id, float value) {
        auto *e = new kx::CFloatEdit(this);
        e->setObjectName(QString::number(id));
        e->setControlId(id);
        // Rules out negative pitches and sets no practical upper limit.
        e->SetRange(0.0f, std::numeric_limits<float>::max());
        e->SetFloat(value);
        return e;
    };
    m_x = pitchEdit(1010, pitchX);
    m_y = pitchEdit(1011, pitchY);
    form->addRow(kx::ui::text(prestr::GridPitchXLabel), m_x);
    form->addRow(kx::ui::text(prestr::GridPitchYLabel), m_y);
    layout->addLayout(form);
    m_along = new QCheckBox(kx::ui::text(prestr::SnapToGrid), this);
    m_along->setObjectName("1082");
    m_along->setChecked(alongGrid);
    layout->addWidget(m_along);
    layout->addWidget(okCancel(this, kx::ui::text(libstr::CancelButton)));
}

// This and the getters below read the widgets as they stand, whether or not the dialog was
// accepted, so the caller has to check the dialog's result first.
float CGridSet::pitchX() const
{
    return m_x->GetFloat();
}

float CGridSet::pitchY() const
{
    return m_y->GetFloat();
}

bool CGridSet::showGrid() const
{
    return m_show->isChecked();
}

bool CGridSet::alongGrid() const
{
    return m_along->isChecked();
}

} // namespace kx::pre::ui
