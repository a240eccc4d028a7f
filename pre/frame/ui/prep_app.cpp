/*
 * Starts the pre-processor and takes it down again. InitInstance installs a host, reads the stored
 * limits into a model store, builds the frame on that store and then opens a model named on the
 * command line. The host callbacks and the file chooser capture this object, so it must outlive
 * their use. The destructor puts the earlier host back.
 */
#include "pre/frame/ui/prep_app.h"

#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
#include "library/ui/path_dialog.h"
#include "library/ui/path_text.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/qt_host.h"
#include "library/ui/ui_text.h"
#include "library/utilities/path_utils.h"
#include "library/utilities/recent_file_list.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>

#include <new>

// The resources are compiled into a static library: the linker keeps them only when asked.
static void initPreResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at global scope.
    Q_INIT_RESOURCE(pre_resources);
}

namespace kx::pre::ui {

CPrepApp::CPrepApp(EditorAreas areas, Host *host) : m_areas(std::move(areas)), m_useHost(host) {}

CPrepApp::~CPrepApp()
{
    // The frame goes first, while the host and the store it was built on still exist.
    m_frame.reset();
    setHost(m_previousHost);
}

void CPrepApp::registerStrings()
{
    initPreResources();
    kx::registerStringTable(kx::ProgramModule, kx::prestr::table);
}

bool CPrepApp::InitInstance(const QStringList &args, bool showWindow)
{
    registerStrings();
    LoadResourceModule();
    m_previousHost = setHost(m_useHost ? m_useHost : &m_host);
    // m_frame is read at each call, so the owner is null until the frame is built.
    m_host.owner = [this]() -> QWidget * { return m_frame.get(); };
    m_host.status = [this](const std::string &text, int ms) {
        // A time of zero or less becomes 1 << 30 ms, about 12 days, so the text practically stays.
        if (m_frame)
            m_frame->FlashStatusText(QString::fromStdString(text), ms > 0 ? ms : 1 << 30);
    };
    InitRecentFileList(cmd::FirstRecent, RegRoot::CurrentUser,
                       std::string(PreProcessorKey) + "\\MRU", 4);

    // The limits size the condition and load tables; they are clamped where they are declared.
    PreLimitsSettings limits;
    model::StoreLimits l;
    l.M_0 = limits.M_0.value();
    l.M_1 = limits.M_1.value();
    l.M_x = limits.M_x.value();
    try {
        m_store = std::make_unique<model::ModelStore>(l);
    } catch (const std::bad_alloc &) {
        // No frame exists yet, so the box has no parent; after this return frame() is null and
        // store() must not be called.
        kx::ui::plainMessageBox(nullptr, QMessageBox::Critical, kx::ui::text(prestr::AppTitle),
                                kx::ui::text(prestr::NoMemoryToStart));
        return false;
    }

    m_frame = std::make_unique<CPreMainWnd>(*m_store, m_areas);
    m_areas.installOn(*m_frame);
    // Open and Save start in the folder of the file chosen last in this run.
    m_frame->chooseFile = [this](bool forSave) {
        const QString filter = kx::ui::text(prestr::ModelFileFilter);
        const std::string path =
            forSave ? kx::ui::askSavePath(m_frame.get(), QString(), m_lastFolder, filter, "pmxl")
                    : kx::ui::askOpenPath(m_frame.get(), QString(), m_lastFolder, filter, "pmxl");
        // An empty path leaves the remembered folder unchanged.
        if (!path.empty())
            m_lastFolder = GetPathDir(path);
        return path;
    };
    if (showWindow)
        m_frame->show();
    if (!args.isEmpty() && !args.first().isEmpty())
        m_frame->OpenModel(GetFullPath(kx::ui::pathBytes(args.first())));
    // The result of OpenModel does not affect this value.
    return true;
}

} // namespace kx::pre::ui
