#pragma once
// CDXFReadDlg ("DXFファイルの読み込み設定"): the drawing's layers, all checked at first, the scale
// ratio (DXF scale : CAD scale) and the reference point the drawing's origin goes to. OK reads
// the four values back into the settings it was given (also when it then refuses a scale of 0
// or less, and stays open) and the checked layer names, in list order, into the result.

#include <string>
#include <vector>

#include <QDialog>

#include "pre/dxf/dxf_conversion.h"

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

class CMultiCKLBox;

class CDXFReadDlg : public QDialog
{
    Q_OBJECT
public:
    CDXFReadDlg(QWidget *parent, dxf::Scales &settings, const std::vector<std::string> &layers);

    const std::vector<std::string> &chosenLayers() const { return m_chosen; }

    CMultiCKLBox *layerList() const { return m_layers; }
    kx::CFloatEdit *cadScaleEdit() const { return m_cadScale; }
    kx::CFloatEdit *refXEdit() const { return m_refX; }

    void accept() override;

private:
    dxf::Scales &m_settings;
    std::vector<std::string> m_chosen;
    CMultiCKLBox *m_layers;
    kx::CFloatEdit *m_dxfScale;
    kx::CFloatEdit *m_cadScale;
    kx::CFloatEdit *m_refX;
    kx::CFloatEdit *m_refY;
};

} // namespace kx::pre::ui
