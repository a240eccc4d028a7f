#pragma once
// The mesh colour dialog: six drawing colours with a sample and a change button each. It works
// on its own copy; the caller takes the colours back on OK.

#include "post/views/mesh_colours.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>

class QLabel;

namespace kx::post::ui {

// Asks for a colour (through the host) starting from `colour`; false when cancelled.
bool askColour(Rgb &colour);

class CColorSetDlg : public QDialog
{
    Q_OBJECT
public:
    CColorSetDlg(QWidget *parent, const std::array<Rgb, 6> &colours);
    const std::array<Rgb, 6> &colours() const { return m_colours; }
    // Button 413 + i.
    void change(int i);

private:
    void showSample(int i);
    std::array<Rgb, 6> m_colours;
    std::array<QLabel *, 6> m_samples{};
};

} // namespace kx::post::ui
