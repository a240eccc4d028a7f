#pragma once
// The level dialog of the contour and colour map windows: the component, its value range and
// the number of lines or bands, and whether the range stays fixed. It edits a copy; OK checks the
// entry and hands the copy back only when it passes. The range is shown in the number format the
// user chose with the format button, kept in the settings for the next time.

#include "post/resources/post_string_ids.h"
#include "post/views/level_settings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kx {
class CFloatEdit;
}

namespace kx::post::ui {

class CConterDlg1 : public QDialog
{
    Q_OBJECT
public:
    CConterDlg1(QWidget *parent, const ComponentSettings &settings, const PostModel &model,
                LevelKind kind);
    const ComponentSettings &settings() const { return m_settings; }
    // Radio 1803 + k.
    void chooseComponent(int k);
    // The message of the last refused OK (empty when none).
    const std::string &refusal() const { return m_refusal; }
    void accept() override;
    // Asks for the range's number format and shows the range in it.
    void chooseFormat();
    kx::CFloatEdit *minimumEdit() const { return m_min; }
    kx::CFloatEdit *maximumEdit() const { return m_max; }
    QPushButton *formatButton() const { return m_format; }

private:
    void showRange();
    ComponentSettings m_settings;
    const PostModel &m_model;
    LevelKind m_kind;
    int m_component;
    std::array<QRadioButton *, kLevelComponents> m_radios{};
    kx::CFloatEdit *m_min, *m_max;
    QLineEdit *m_count;
    QPushButton *m_format;
    QCheckBox *m_fix;
    std::string m_refusal;
};

} // namespace kx::post::ui
