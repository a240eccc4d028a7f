/*
 * Imports a drawing in two phases: the file is read and the layers are asked for with no edit
 * open, then the prepared result goes into the store inside a single edit, and the outcome is
 * reported last. Asking for a path first ends in the same function as being given one. The dialogs
 * and the scales are single objects shared by every import of the process.
 */
#include "pre/dxf/ui/dxf_import_command.h"

#include "library/host/host.h"
#include "library/ui/path_dialog.h"
#include "library/ui/ui_text.h"
#include "pre/dxf/ui/dxf_read_dlg.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>

namespace kx::pre::ui {

namespace {

// The wait cursor from the start to every return, lifted while a dialog asks.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop Qt's stack of override cursors a second time.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

DxfImportDialogs makeDialogs()
{
    DxfImportDialogs d;
    d.chooseFile = [](QWidget *parent) {
        return kx::ui::askOpenPath(parent, kx::ui::text(prestr::ChooseDxfFile), {},
                                   kx::ui::text(prestr::DxfFileFilter));
    };
    d.chooseLayers = [](QWidget *parent, const std::vector<std::string> &layers,
                        std::vector<std::string> &chosen, dxf::Scales &settings) {
        CDXFReadDlg dlg(parent, settings, layers);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        chosen = dlg.chosenLayers();
        return true;
    };
    return d;
}

} // namespace

dxf::Scales &dxfImportSettings()
{
    static dxf::Scales settings;
    return settings;
}

DxfImportDialogs &dxfImportDialogs()
{
    static DxfImportDialogs dialogs = makeDialogs();
    return dialogs;
}

dxf::ImportResult importDxfDrawing(QWidget *parent, model::ModelStore &store,
                                   const std::string &path)
{
    dxf::ImportResult r;
    {
        WaitCursor wait;
        const dxf::ChooseLayers ask = [parent](const std::vector<std::string> &layers,
                                               std::vector<std::string> &chosen,
                                               dxf::Scales &settings) {
            // Override cursors form a stack: this pops the one the guard above pushed, and another
            // is pushed after the answer, so the guard's destructor still finds one to pop whether
            // or not the dialog was asked for.
            QApplication::restoreOverrideCursor();
            const bool ok = dxfImportDialogs().chooseLayers(parent, layers, chosen, settings);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return ok;
        };
        // The dialog asks before the edit opens: the frame's timers (the undo snapshot) may
        // read the model while it shows.
        const dxf::PreparedImport prepared = dxf::prepareDxfFile(path, dxfImportSettings(), ask);
        // Opened whatever the preparation ended with, since the status comes from addPrepared
        // alone. The edit closes at the end of this block, before the wait cursor goes and before
        // a message box can show.
        model::EditScope edit(store);
        r = dxf::addPrepared(edit.data(), prepared, dxfImportSettings());
    }
    if (r.status == dxf::ImportStatus::Refused)
        host().messageBox(r.message, prestr::DxfImportCaption, mb::Ok | mb::IconExclamation);
    else if (r.status == dxf::ImportStatus::Imported && !r.message.empty())
        host().messageBox(r.message, prestr::DxfImportCaption, mb::Ok | mb::IconAsterisk);
    else if (r.status == dxf::ImportStatus::Nothing)
        host().statusText(r.message, 3000);
    return r;
}

dxf::ImportResult chooseAndImportDxf(QWidget *parent, model::ModelStore &store)
{
    const std::string path = dxfImportDialogs().chooseFile(parent);
    if (path.empty()) {
        dxf::ImportResult r;
        r.status = dxf::ImportStatus::Cancelled;
        return r;
    }
    return importDxfDrawing(parent, store, path);
}

} // namespace kx::pre::ui
