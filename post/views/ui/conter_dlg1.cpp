#include "post/views/ui/conter_dlg1.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdlib>
#include <utility>

namespace kx::post::ui {

CConterDlg1::CConterDlg1(QWidget *parent, const ComponentSettings &settings, const PostModel &model,
                         LevelKind kind)
    : QDialog(parent), m_settings(settings), m_model(model), m_kind(kind),
      m_component(std::clamp(settings.current, 0, kLevelComponents - 1))
{
    setObjectName("CConterDlg1");
    setWindowTitle(QString::fromUtf8("表示成分等の設定"));
    const bool strain = model.mode == ResultMode::Strain;
    const bool plane = std::abs(model.analysisType) < 3;
    const int first = plane ? (strain ? 737 : 730) : (strain ? 841 : 834);
    auto *grid = new QGridLayout(this);
    for (int k = 0; k < kLevelComponents; ++k) {
        auto *r = new QRadioButton(QString::fromStdString(LoadStringFrom(first + k)));
        r->setObjectName(QString::number(1803 + k));
        m_radios[std::size_t(k)] = r;
        grid->addWidget(r, k, 0);
        connect(r, &QRadioButton::clicked, this, [this, k] { chooseComponent(k); });
    }
    m_min = new QLineEdit;
    m_min->setObjectName("1800");
    m_max = new QLineEdit;
    m_max->setObjectName("1801");
    m_count = new QLineEdit;
    m_count->setObjectName("1802");
    m_fix = new QCheckBox(QString::fromUtf8("範囲を固定"));
    m_fix->setObjectName("2002");
    m_fix->setChecked(!settings.automaticRange);
    // Each label's mnemonic moves to its field (a label without a buddy would show the '&').
    const std::pair<const char *, QLineEdit *> fields[] = {
        {"最小値(&N)", m_min}, {"最大値(&M)", m_max}, {"分割数(&L)", m_count}};
    for (int row = 0; row < 3; ++row) {
        auto *label = new QLabel(QString::fromUtf8(fields[row].first));
        label->setBuddy(fields[row].second);
        grid->addWidget(label, row, 1);
        grid->addWidget(fields[row].second, row, 2);
    }
    grid->addWidget(m_fix, 3, 1, 1, 2);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, kLevelComponents, 0, 1, 3);
    connect(box, &QDialogButtonBox::accepted, this, &CConterDlg1::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_fix, &QCheckBox::toggled, this, [this](bool on) { m_settings.automaticRange = !on; });
    m_radios[std::size_t(m_component)]->setChecked(true);
    m_count->setText(QString::number(m_settings.count[std::size_t(m_component)]));
    showRange();
}

void CConterDlg1::showRange()
{
    const auto [lo, hi] = displayedRange(m_settings, m_component, m_model.range);
    m_min->setText(QString::asprintf("%4.6f", double(lo)));
    m_max->setText(QString::asprintf("%4.6f", double(hi)));
}

void CConterDlg1::chooseComponent(int k)
{
    m_component = std::clamp(k, 0, kLevelComponents - 1);
    m_radios[std::size_t(m_component)]->setChecked(true);
    m_count->setText(QString::number(m_settings.count[std::size_t(m_component)]));
    showRange();
}

void CConterDlg1::accept()
{
    // Numbers in the C locale whatever the user's; at most 32 characters as the field allows.
    const auto field = [](const QLineEdit *e) { return e->text().left(32).toStdString(); };
    const LevelCheck check = applyLevelTexts(m_settings, m_component, field(m_min), field(m_max),
                                             field(m_count), m_fix->isChecked(), m_kind);
    if (check != LevelCheck::Ok) {
        m_refusal = levelCheckMessage(check, m_kind);
        host().messageBox(m_refusal, LoadStringFrom(701), mb::Ok | mb::IconExclamation);
        reject();
        return;
    }
    m_refusal.clear();
    QDialog::accept();
}

} // namespace kx::post::ui
