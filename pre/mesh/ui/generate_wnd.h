#pragma once
// CGenerateWnd ("生成"): the screen of the frame's mesh generation command. Pushed over the step
// windows, it generates the mesh at once in the wait dialog, shows it, and lets the user decide
// it (node renumbering at the chosen optimisation level, after which the mesh stays in the model)
// or go back, which gives an undecided mesh up. A generation that is cancelled or fails leaves
// the model without a mesh.

#include "pre/mesh/contact_split.h"
#include "pre/mesh/ui/mesh_screen.h"

#include <functional>

class QAbstractButton;
class QComboBox;

namespace kx::pre::ui {

class CGenerateWnd : public CMeshScreen
{
    Q_OBJECT
public:
    CGenerateWnd(PreFrame *frame, model::ModelStore &store);
    ~CGenerateWnd() override;

    bool meshShown() const { return m_meshShown; }
    bool decided() const { return m_decided; }
    QComboBox *levelBox() const { return m_level; }
    QAbstractButton *decideButton() const { return m_decide; }
    QAbstractButton *backButton() const { return m_back; }

    // Generation in the wait dialog; the mesh is shown when it succeeded (command 100).
    void generate();
    // Renumbering at the chosen level in the wait dialog; the mesh is then decided (3600).
    void decide();

    void onPushed() override;
    kx::ui::PopAnswer queryPop() override;
    int keyTable() const override;

protected:
    void paintScreen(QPainter &p, const model::ViewTransform &v) override;

private:
    // The mesh is given up; the windows and the status bar follow. A mesh the model held before
    // the generation goes as a change of the model.
    void dropMesh();

    bool m_modelHadMesh = false; // the model held a mesh when the generation began
    bool m_meshShown = false;
    bool m_decided = false;
    QComboBox *m_level = nullptr;
    QAbstractButton *m_decide = nullptr;
    QAbstractButton *m_back = nullptr;
};

} // namespace kx::pre::ui
