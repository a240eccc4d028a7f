#pragma once
// CCADBoltDlg ("等分割/ワイヤー"): how the division points of command 4011 are spaced (equal
// spacing by a count, a length pitch or an angle pitch), the wire length, and whether the
// segments are only divided. Preview lays the points out through the caller; OK stays hidden
// until a preview has succeeded and then makes exactly what that preview showed. The count is the
// library's integer field (1 and up), the pitch and the wire length its real fields
// (typed_fields.h); a field that holds no number keeps the dialog open and says so.

#include "pre/geometry_editor/division.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kx {
class CFloatEdit;
class CIntEdit;
} // namespace kx

namespace kx::pre::ui {

class CCADBoltDlg : public QDialog
{
    Q_OBJECT
public:
    // `preview` lays the points out for the values: true when it did, false after showing its
    // refusal.
    using PreviewFn = std::function<bool(const draw::DivisionValues &)>;
    CCADBoltDlg(QWidget *parent, PreviewFn preview);

    kx::CIntEdit *countEdit() const { return m_count; }
    kx::CFloatEdit *pitchEdit() const { return m_pitch; }
    kx::CFloatEdit *wireEdit() const { return m_wire; }
    QPushButton *okButton() const { return m_ok; }

    void accept() override;

protected:
    // Enter previews until a preview has succeeded, then it is OK.
    void keyPressEvent(QKeyEvent *e) override;

private:
    void setMethod(int method);
    void toggleSegmentsOnly();
    void relabel();
    // The values of the fields; empty (and said, the field focused) when one is refused.
    std::optional<draw::DivisionValues> values();
    void runPreview();

    PreviewFn m_previewFn;
    int m_method = draw::division::EqualSpacing;
    bool m_previewMade = false;
    QRadioButton *m_methods[3];
    QLabel *m_valueLabel;
    kx::CIntEdit *m_count;
    kx::CFloatEdit *m_pitch;
    QLabel *m_wireLabel;
    QLabel *m_divisionPicture; // 1082: shown while the segments are only divided
    QLabel *m_wirePicture;     // 1083: shown while wires are placed
    kx::CFloatEdit *m_wire;
    QCheckBox *m_segmentsOnly;
    QPushButton *m_ok;
    QPushButton *m_previewButton;
};

} // namespace kx::pre::ui
