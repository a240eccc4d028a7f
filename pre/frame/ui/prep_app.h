#pragma once
// The pre-processor's application: start-up in the order the program relies on (texts, recent
// files, the store sized by the stored limits, the frame, the model of the command line) and the
// end (the frame's settings are written when it closes).

#include "library/ui/qt_host.h"
#include "model/model_store.h"
#include "pre/core/ui/editor_areas.h"

#include <QStringList>

#include <memory>
#include <string>

namespace kx::pre::ui {

class CPreMainWnd;

class CPrepApp
{
public:
    // `areas`: what the editor areas give the frame (none: plain step windows); `host`: the host
    // interface to install (tests), none installs the Qt host.
    explicit CPrepApp(Host *host = nullptr) : CPrepApp(EditorAreas(), host) {}
    explicit CPrepApp(EditorAreas areas, Host *host = nullptr);
    ~CPrepApp();

    // Builds everything; `args` are the program's arguments without the program name. Only the
    // first is used: a model file, made absolute against the current folder. False when the
    // program cannot run.
    bool InitInstance(const QStringList &args, bool showWindow = true);

    CPreMainWnd *frame() const { return m_frame.get(); }
    model::ModelStore &store() { return *m_store; }
    kx::ui::QtHost &qtHost() { return m_host; }

    // The program's texts from the compiled-in table.
    static void registerStrings();

private:
    kx::ui::QtHost m_host;
    EditorAreas m_areas;
    Host *m_useHost = nullptr; // not owned
    Host *m_previousHost = nullptr;
    std::unique_ptr<model::ModelStore> m_store;
    std::unique_ptr<CPreMainWnd> m_frame;
    std::string m_lastFolder; // of the model file chosen last in Open or Save As; none at start
};

} // namespace kx::pre::ui
