// The result window base's commands: the menu texts of the mode, the commands every window has
// and the window's answer for its items by its table of rules.
#include "post/views/ui/post_wnd.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "library/ui/command_action.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"
#include "post/views/arrow_settings.h"
#include "post/views/mesh_colours.h"
#include "post/views/scale_settings.h"
#include "post/views/ui/arrow_setup_dlg.h"
#include "post/views/ui/color_set_dlg.h"
#include "post/views/ui/scale_dialog.h"
#include "post/views/window_command_ids.h"
#include "post/views/window_rules.h"

#include <QMenu>

#include <array>
#include <cmath>

namespace kx::post::ui {

// Carries out the commands of a result window and supplies the texts and states of its menu items.
// An item made by addCommandItem takes its state from queryCommand, which weighs the id against
// facts about the model and the loaded document, and triggering it leads back to OnCommand.
// Commands that need input run a modal dialog first, then store the result and refresh the view.
std::vector<std::pair<int, QString>> CPostWnd::menuTexts() const
{
    const PostModel &m = model();
    const bool strain = m.mode == ResultMode::Strain;
    const poststr::Id first = firstComponentText(m);
    std::vector<std::pair<int, QString>> out;
    // The text is picked by c itself, not by the place in the list, so a number that is skipped
    // does not shift the texts after it.
    for (int c = 0; c <= 6; ++c)
        if (IsComponentCommand(cmd::component(c)))
            out.emplace_back(cmd::component(c), kx::ui::text(kx::textAt(first, c)));
    out.emplace_back(cmd::FirstResultWnd + WndOhryoku,
                     kx::ui::text(strain ? poststr::StrainMenu : poststr::PrincipalStressMenu));
    return out;
}

void CPostWnd::RebuildMenu()
{
    // The frame owns the actions; it applies the texts when this window is active.
    if (m_frame.GetActiveResultWnd() == this)
        m_frame.UpdateStatusBar();
}

// True means the id was recognised, not that something changed: a cancelled dialog or a refused
// magnification also returns true. False leaves the id to the caller.
bool CPostWnd::OnCommand(int id)
{
    const QPoint centre(m_view.width / 2, m_view.height / 2);
    switch (id) {
    case cmd::Magnification:
        magnify();
        return true;
    case cmd::ArrowSettings: {
        CArrowSetupDlg dlg(this);
        dlg.exec();
        // Whatever the dialog's answer: the stored values, or those of a reader after the dialog.
        m_arrowHead = readArrowHeadAfterDialog();
        SetViewTransform(&m_view);
        return true;
    }
    case cmd::MeshColours: {
        std::array<Rgb, 6> six;
        // kMeshColourEntries maps the dialog's six places to entries of the document's table; the
        // write-back below must use the same mapping.
        for (std::size_t i = 0; i < six.size(); ++i)
            six[i] = m_doc.colourTable()[std::size_t(kMeshColourEntries[i])];
        CColorSetDlg dlg(this, six);
        if (dlg.exec() != QDialog::Accepted)
            return true;
        for (std::size_t i = 0; i < six.size(); ++i)
            m_doc.colourTable()[std::size_t(kMeshColourEntries[i])] = dlg.colours()[i];
        // Saving reads the document's table, so it has to follow the loop that fills it.
        saveMeshColours(m_doc.colourTable());
        SetViewTransform(&m_view);
        return true;
    }
    case cmd::ScrollUp:
        scrollBy(false, ScrollRequest::LineBack);
        return true;
    case cmd::ScrollDown:
        scrollBy(false, ScrollRequest::LineForward);
        return true;
    case cmd::ScrollLeft:
        scrollBy(true, ScrollRequest::LineBack);
        return true;
    case cmd::ScrollRight:
        scrollBy(true, ScrollRequest::LineForward);
        return true;
    case cmd::ZoomInAtCentre:
        ZoomInAt(centre);
        return true;
    case cmd::ZoomOutAtCentre:
        ZoomOutAt(centre);
        return true;
    default:
        return false;
    }
}

QAction *CPostWnd::addCommandItem(QMenu &menu, int id, const QString &text)
{
    QAction *a = menu.addAction(text);
    // The state is worked out once, as the item is added; nothing here updates it later.
    kx::ui::applyCommandState(a, queryCommand(id));
    // With this window as context, Qt drops the connection when the window is destroyed.
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return a;
}

CommandState CPostWnd::queryCommand(int id) const
{
    return evaluateWindowCommand(windowNumber(), id, commandFacts());
}

WindowFacts CPostWnd::commandFacts() const
{
    return modelWindowFacts(model(), m_doc.isLoaded());
}

bool CPostWnd::magnify()
{
    if (!m_doc.isLoaded())
        return false;
    // The dialog writes into this copy, so an entry refused below never reaches the view: at scale
    // 2, entering 99.5 shows the message and the scale stays 2.
    float value = m_view.scale;
    CScaleDialog dlg(this, kx::ui::text(poststr::CurrentScale), &value);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (!isMagnificationAllowed(value)) {
        host().messageBox(poststr::ScaleOutOfRange, poststr::AppTitle,
                          mb::Ok | mb::IconExclamation);
        return false;
    }
    // The origin stays; no step of the zoom history, which only the zooms fill.
    m_view.scale = value;
    afterViewChange();
    return true;
}

} // namespace kx::post::ui
