/*
 * Runs a mesh view that shows the model in one of three export forms and writes the chosen form to
 * a file. Picking a form rebuilds a private copy of the mesh from the model store, and painting
 * and the status bar counts both read that copy. A form that cannot be built leaves its reason
 * behind, and that reason blocks the export until another form is built successfully. The number
 * font is loaded from the settings at construction and stored again after each font dialog. The
 * prompt found on entry is kept until the view is popped.
 */
#include "pre/mesh/ui/msh_wnd.h"

#include "library/host/host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/bmp_button.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/accelerators.h"
#include "pre/core/window/frame_logic.h"
#include "pre/mesh/ui/mesh_painting.h"
#include "pre/mesh_export/mesh_view_picture.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kx::pre::ui {

namespace {

// The mesh view's values under the pre-processor's key.
class MeshViewSettings : public SettingsGroup
{
public:
    MeshViewSettings() : SettingsGroup(RegRoot::CurrentUser, PreProcessorKey) {}

    BinarySetting MshOutWndFont{this, "MshOutWndFont"};
};

// An empty face or a weight of zero or less keeps Qt's default for that property. Larger weights
// are held to Qt's range of 1 to 1000, so 1200 becomes 1000. The height is in pixels, and Qt needs
// it to be above zero.
QFont qtFont(const kx::mesh::NumberFont &f)
{
    QFont font;
    if (!f.face.empty())
        font.setFamily(QString::fromLatin1(f.face.data(), int(f.face.size())));
    font.setPixelSize(f.height);
    if (f.weight > 0)
        font.setWeight(QFont::Weight(std::clamp(f.weight, 1, 1000)));
    font.setItalic(f.italic);
    return font;
}

// The dialog bar and its controls.
constexpr int kBar = 4500;
constexpr int kFormBox = 4700;
constexpr int kNodeNumbers = 4403;
constexpr int kElementNumbers = 4404;
constexpr int kOutput = 4408;
constexpr int kBack = 4409;
constexpr int kFont = 4410;

// Indexes into the editor's colour table, for the element lines and for both kinds of number.
constexpr int kMeshColour = 13;
constexpr int kNumberColour = 27;

} // namespace

CMshWnd::CMshWnd(PreFrame *frame, model::ModelStore &store)
    : CMeshScreen(frame, store, prestr::OtherSolverTitle)
{
    setObjectName("CMshWnd");
    using kx::ui::BarControl;
    const auto button = [](int id, prestr::Id caption) {
        return BarControl{BarControl::PushButton, id, kx::ui::text(caption)};
    };
    buildBar(kBar, {
                       {{BarControl::ComboBox, kFormBox, {}}},
                       {button(kNodeNumbers, prestr::NodeNumbersButton),
                        [this] {
                            m_nodeNumbers = !m_nodeNumbers;
                            update();
                        }},
                       {button(kElementNumbers, prestr::ElementNumbersButton),
                        [this] {
                            m_elementNumbers = !m_elementNumbers;
                            update();
                        }},
                       {button(kOutput, prestr::OutputButton), [this] { output(); }},
                       {button(kBack, prestr::MeshViewBackButton), [this] { back(); }},
                       {button(kFont, prestr::FontButton), [this] { chooseFont(); }},
                   });
    addBackCommand(kBack);
    // The number buttons show their flags.
    for (int id : {kNodeNumbers, kElementNumbers})
        qobject_cast<kx::ui::CBmpButton *>(bar()->control(id))->SetCheck(0);
    // The bar must be built before this lookup, because the result is used without a null check.
    m_formBox = qobject_cast<QComboBox *>(bar()->control(kFormBox));
    m_formBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so
    // onPushed calls formSelected itself.
    connect(m_formBox, &QComboBox::activated, this, [this] { formSelected(); });
    if (const auto record = MeshViewSettings().MshOutWndFont.value())
        m_font = kx::mesh::decodeNumberFont(*record);
}

int CMshWnd::keyTable() const
{
    return accel::MshWnd;
}

void CMshWnd::onPushed()
{
    // Emptied first so that a repeated push does not add the entries twice. Each item's data is
    // the form's value less one, which formSelected adds back: data 2 gives form 3.
    m_formBox->clear();
    m_formBox->addItem(kx::ui::text(prestr::FormIsoparametric), 0);
    m_formBox->addItem(kx::ui::text(prestr::FormTrianglesOnly), 1);
    m_formBox->addItem(kx::ui::text(prestr::FormQuadrilateralsAndTriangles), 2);
    m_formBox->setCurrentIndex(0);
    formSelected();
    // Taken after formSelected, which puts back the prompt it found, so the value kept here is the
    // one from before the view.
    m_previousPrompt = frame()->SetPrompt(prestr::PromptOtherSolver);
}

void CMshWnd::formSelected()
{
    const Prompt prompt = frame()->SetPrompt(prestr::PromptPreparing);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_form = MeshExportForm(m_formBox->currentData().toInt() + 1);
    // Each build starts from empty data, so nothing of the previous form carries over.
    m_data = MeshExportData{};
    const MeshExportResult r = buildMeshExport(store().data(), m_form, m_data);
    // An empty string means the form was built, so a failed build has to supply a message for
    // output and showFormCounts to notice it.
    m_refused = r.ok ? std::string() : r.message;
    // The wait cursor goes before refuse opens its message box, which waits for the user.
    QApplication::restoreOverrideCursor();
    frame()->SetPrompt(prompt);
    showFormCounts();
    update();
    if (!r.ok)
        refuse(r.message);
}

void CMshWnd::refuse(const std::string &message)
{
    host().beep(mb::IconExclamation);
    host().messageBox(message, kx::ui::text(prestr::ErrorCaption).toStdString(),
                      mb::IconExclamation);
}

void CMshWnd::output()
{
    // A form that could not be made whole is not exported.
    if (!m_refused.empty()) {
        refuse(m_refused);
        return;
    }
    MeshExportFormats numbering;
    // An empty path ends the export before the prompt or the cursor is touched.
    const std::string path = frame()->chooseMeshExportFile(this, m_form, numbering);
    if (path.empty())
        return;
    // The formats as the save dialog's format button has just stored them.
    const MeshExportFormats formats = storedMeshExportFormats(m_form, numbering);
    // The prompt stands while the file is written and while a failure is told.
    const Prompt previous = frame()->SetPrompt(prestr::PromptWritingMesh);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The prompt shows before the write holds the event loop.
    window()->repaint();
    // The export works from the model store and the form, not from the copy in m_data that is
    // painted.
    const MeshExportResult r = exportMeshText(store().data(), m_form, formats, path);
    QApplication::restoreOverrideCursor();
    if (!r.ok)
        refuse(r.message);
    frame()->SetPrompt(previous);
}

std::size_t CMshWnd::formElementCount() const
{
    // The generated form's beam line elements are the export's own, not the mesh's.
    return m_form == MeshExportForm::Generated ? m_data.mesh.size() : m_data.elements.size();
}

void CMshWnd::showFormCounts()
{
    // The model status bar counts the form's elements and nodes, as the export will write them.
    const model::ModelData &model = store().data();
    // Counts stop at 32767, so 40000 nodes show as 32767. A refused form passes no counts of its
    // own.
    const auto texts =
        m_refused.empty()
            ? modelStatusTexts(model, int(std::min<size_t>(formElementCount(), INT16_MAX)),
                               int(std::min<size_t>(m_data.nodes.size(), INT16_MAX)))
            : modelStatusTexts(model);
    for (int i = 0; i < int(texts.size()); ++i)
        frame()->setModelPane(i, QString::fromStdString(texts[i]));
}

void CMshWnd::chooseFont()
{
    // The font travels to the dialog and back as QFont's text form, and the string is read back
    // only when the dialog reports a choice.
    std::string described = qtFont(m_font).toString().toStdString();
    if (host().chooseFont(described)) {
        QFont chosen;
        chosen.fromString(QString::fromStdString(described));
        m_font.face = chosen.family().toLatin1().toStdString();
        // pixelSize is -1 for a font set in points; QFontInfo then gives the resolved pixel size,
        // kept at 1 or more for qtFont.
        m_font.height = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                               : std::max(1, QFontInfo(chosen).pixelSize());
        m_font.weight = chosen.weight();
        m_font.italic = chosen.italic();
    }
    // Stored whether it changed or not, as the dialog's answer.
    const auto record = kx::mesh::encodeNumberFont(m_font);
    MeshViewSettings().MshOutWndFont.setValue(record);
    update();
}

kx::ui::PopAnswer CMshWnd::queryPop()
{
    // Undoes what the view changed in the frame: the prompt saved by onPushed, or Ready if that is
    // null, and then the status bar that showFormCounts wrote to.
    frame()->SetPrompt(m_previousPrompt ? m_previousPrompt : prestr::Ready);
    frame()->UpdateModelStatusBar();
    return kx::ui::PopAnswer::Destroy;
}

// Draws from m_data alone, lines first so that the numbers lie on top. A refused form is not
// treated specially: whatever the build left in m_data is drawn.
void CMshWnd::paintScreen(QPainter &p, const model::ViewTransform &v)
{
    const EditorState &ed = frame()->editor();
    // Width 0 is a cosmetic pen, one pixel wide at any scale.
    p.setPen(QPen(colourRef(ed.colours[kMeshColour]), 0));
    p.setBrush(Qt::NoBrush);
    // Node numbers start at 1, so node 1 is entry 0. With 5 nodes, 0 and 6 give no point, and
    // callers skip them.
    auto at = [&](int node) -> std::optional<QPoint> {
        if (node < 1 || node > int(m_data.nodes.size()))
            return std::nullopt;
        const auto &xy = m_data.nodes[node - 1];
        const model::DevicePoint d = model::worldToDevice(v, model::FPoint{xy[0], xy[1]});
        return QPoint(d.x, d.y);
    };
    const QFont font = qtFont(m_font);
    p.setFont(font);
    const QFontMetrics fm(font);
    // drawText wants the left end of the baseline, so the centre is shifted. With an average width
    // of 6, height 16 and ascent 12, "123" starts 9 left of the centre and its baseline is 4 below
    // it.
    auto number = [&](int n, QPointF centre) {
        const QString t = QString::number(n);
        p.drawText(QPointF(centre.x() - fm.averageCharWidth() * t.size() / 2.0,
                           centre.y() - fm.height() / 2.0 + fm.ascent()),
                   t);
    };
    const MeshViewPicture picture = meshViewPicture(m_data, m_form);
    for (const std::vector<int> &nodes : picture.lines) {
        QPolygon line;
        for (int n : nodes)
            if (auto q = at(n))
                line << *q;
        // Nodes without a point are left out, so fewer than two may remain and there is no line to
        // draw.
        if (line.size() >= 2)
            p.drawPolyline(line);
    }
    if (m_elementNumbers) {
        p.save();
        p.setPen(colourRef(ed.colours[kNumberColour]));
        for (const MeshViewPicture::Number &label : picture.numbers) {
            QPointF sum;
            int count = 0;
            // The label sits at the mean of its nodes' device points: (0,0), (30,0) and (0,30)
            // give (10,10). Only nodes found are counted, and a label with none is skipped, which
            // avoids dividing by zero.
            for (int n : label.nodes)
                if (auto q = at(n)) {
                    sum += *q;
                    ++count;
                }
            if (count > 0)
                number(label.number, sum / count);
        }
        p.restore();
    }
    if (m_nodeNumbers) {
        p.setPen(colourRef(ed.colours[kNumberColour]));
        for (int n = 1; n <= int(m_data.nodes.size()); ++n)
            if (auto q = at(n))
                number(n, *q);
    }
}

} // namespace kx::pre::ui
