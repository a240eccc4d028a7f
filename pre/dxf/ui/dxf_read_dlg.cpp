/*
 * Builds the read settings form from the caller's scales and layer names, and on OK writes the
 * scales back and collects the checked layers. Each layer travels as two values, a decoded text to
 * show and the file's own bytes as its key, so decoding can't change which layer is chosen. The
 * settings are held by reference and must outlive the dialog.
 */
#include "pre/dxf/ui/dxf_read_dlg.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/dxf/ui/multi_check_list_box.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <limits>

namespace kx::pre::ui {

namespace {

// Layer names of newer drawings are UTF-8, of older ones mostly Shift_JIS.
QString layerText(const std::string &name)
{
    // UTF-8 is tried first because its strict byte patterns seldom fit Shift_JIS text. The bytes
    // 93 79 fail, as 93 can't start a UTF-8 sequence, and Shift_JIS then reads them as one
    // character.
    const QByteArray bytes = QByteArray::fromStdString(name);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result becomes a QString, so the type is spelled out here
    // and hasError() is asked afterwards.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder sjis("Shift_JIS");
    // Not every build of Qt offers Shift_JIS.
    if (sjis.isValid()) {
        const QString t = sjis.decode(bytes);
        if (!sjis.hasError())
            return t;
    }
    // Latin-1 gives every byte a character, so this last resort can't fail.
    return QString::fromLatin1(bytes);
}

} // namespace

CDXFReadDlg::CDXFReadDlg(QWidget *parent, dxf::Scales &settings,
                         const std::vector<std::string> &layers)
    : QDialog(parent), m_settings(settings)
{
    setObjectName("CDXFReadDlg");
    setWindowTitle(kx::ui::text(prestr::DxfSettingsTitle));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    constexpr float kMax = std::numeric_limits<float>::max();
    // Puts a label at the given column and its edit in the next one: fields at columns 0 and 3
    // leave column 2 free for the colon of the ratio. A range from 0 doesn't keep out 0 itself,
    // which accept() turns away.
    auto field = [this, grid, kMax](int id, const QString &label, float value, int row, int column,
                                    bool positive) {
        auto *l = new QLabel(label, this);
        auto *e = new kx::CFloatEdit(this);
        e->setControlId(id);
        e->SetRange(positive ? 0.0f : -kMax, kMax);
        e->SetFloat(value);
        e->SetPromptFromLabel(l);
        l->setBuddy(e);
        grid->addWidget(l, row, column);
        grid->addWidget(e, row, column + 1);
        return e;
    };
    m_dxfScale = field(1267, kx::ui::text(prestr::DxfScaleLabel), settings.dxfScale, 0, 0, true);
    grid->addWidget(new QLabel(QString::fromUtf8(":"), this), 0, 2);
    m_cadScale = field(1266, kx::ui::text(prestr::CadScaleLabel), settings.cadScale, 0, 3, true);
    m_refX = field(1268, kx::ui::text(prestr::ReferenceXLabel), settings.refX, 1, 0, false);
    m_refY = field(1269, kx::ui::text(prestr::ReferenceYLabel), settings.refY, 1, 3, false);
    layout->addLayout(grid);

    auto *listLabel = new QLabel(kx::ui::text(prestr::LayerListLabel), this);
    m_layers = new CMultiCKLBox(this);
    m_layers->setObjectName("1263");
    listLabel->setBuddy(m_layers);
    m_layers->setAccessibleName(kx::ui::text(prestr::LayerListLabel));
    // The names go back as the file has them, whatever the list shows.
    for (const std::string &name : layers)
        m_layers->addCheckedItem(layerText(name), QByteArray::fromStdString(name));
    // Makes the first row current without selecting it; the list selects it once it gets the
    // focus.
    if (m_layers->count() > 0)
        m_layers->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    layout->addWidget(listLabel);
    layout->addWidget(m_layers, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButton));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDXFReadDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, 360);
    kx::ui::PlaceWindowAtCursor(this);
}

void CDXFReadDlg::accept()
{
    // Stored before the check, so Cancel after a refused OK doesn't bring the old values back. The
    // check is written as a negated comparison, which refuses NaN too.
    m_settings.dxfScale = m_dxfScale->GetFloat();
    m_settings.cadScale = m_cadScale->GetFloat();
    m_settings.refX = m_refX->GetFloat();
    m_settings.refY = m_refY->GetFloat();
    // A ratio needs two positive scales; the dialog stays open.
    if (!(m_settings.dxfScale > 0.0f) || !(m_settings.cadScale > 0.0f))
        return;
    // Keeps a repeated OK from adding the names twice.
    m_chosen.clear();
    for (const QByteArray &name : m_layers->checkedKeys())
        m_chosen.push_back(name.toStdString());
    QDialog::accept();
}

} // namespace kx::pre::ui
