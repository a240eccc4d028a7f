#pragma once
// The arrow-head dialog: opening angle and head length with spin edits, the two head options, and
// a live sample. OK writes the four values to the post key; Cancel writes nothing.

#include "post/views/arrow_settings.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QSpinBox;

namespace kx::post::ui {

class CArrowSampleRect : public QWidget
{
    Q_OBJECT
public:
    explicit CArrowSampleRect(QWidget *parent = nullptr);
    void setShape(int angle, int length);
    int angle() const { return m_angle; }
    int length() const { return m_length; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int m_angle = kDefaultArrowAngle, m_length = kDefaultArrowLength;
};

class CArrowSetupDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CArrowSetupDlg(QWidget *parent = nullptr);
    ArrowHeadSettings settings() const;
    CArrowSampleRect *sample() const { return m_sample; }
    void accept() override;

private:
    QSpinBox *m_angle, *m_length;
    QCheckBox *m_fixed, *m_fill;
    CArrowSampleRect *m_sample;
};

} // namespace kx::post::ui
