#pragma once
// CMshWnd ("その他ソルバー"): the mesh view of the export for other solvers. Pushed over the step
// windows, it shows the generated mesh in one of the export's three element forms, with element
// and node numbers on request, and starts the export. Each form is made from the export's own
// copy of the mesh: the model store the other windows read is never converted, so switching the
// forms and closing the view leave it exactly as it was.

#include "pre/core/window/prompt.h"
#include "pre/mesh/number_font.h"
#include "pre/mesh/ui/mesh_screen.h"
#include "pre/mesh_export/mesh_export.h"

#include <optional>

class QComboBox;
class QFont;

namespace kx::pre::ui {

class CMshWnd : public CMeshScreen
{
    Q_OBJECT
public:
    CMshWnd(PreFrame *frame, model::ModelStore &store);

    MeshExportForm form() const { return m_form; }
    const MeshExportData &formData() const { return m_data; }
    bool nodeNumbers() const { return m_nodeNumbers; }
    bool elementNumbers() const { return m_elementNumbers; }
    QComboBox *formBox() const { return m_formBox; }

    // Shows the form of the combo's selection.
    void formSelected();
    // The export dialogs for the current form, then the file.
    void output();
    // The font of the numbers (button 4410), kept in the settings for the next time.
    void chooseFont();
    const kx::mesh::NumberFont &numberFont() const { return m_font; }

    void onPushed() override;
    int keyTable() const override;
    kx::ui::PopAnswer queryPop() override;

protected:
    void paintScreen(QPainter &p, const model::ViewTransform &v) override;

private:
    // The form's elements as the model status bar counts them.
    std::size_t formElementCount() const;
    void showFormCounts();
    // A refused form or export: beep and tell why.
    void refuse(const std::string &message);
    MeshExportForm m_form = MeshExportForm::Generated;
    MeshExportData m_data;
    std::string m_refused; // why the form could not be made (empty when it was)
    bool m_nodeNumbers = false;
    bool m_elementNumbers = false;
    QComboBox *m_formBox = nullptr;
    Prompt m_previousPrompt;
    kx::mesh::NumberFont m_font;
};

} // namespace kx::pre::ui
