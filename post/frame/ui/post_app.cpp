#include "post/frame/ui/post_app.h"

#include "library/controls/numeric_field.h"
#include "library/settings/reg_profile.h"
#include "library/strings/string_table.h"
#include "library/ui/path_text.h"
#include "post/core/post_frame_logic.h"
#include "post/core/post_settings.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/resources/post_string_ids.h"

#include <QTimer>

#include <cstdio>

// The resources are compiled into a static library: the linker keeps them only when asked.
static void initPostResources()
{
    Q_INIT_RESOURCE(post_resources);
}

namespace kx::post::ui {

CPostApp::CPostApp(Host *host) : m_useHost(host) {}

CPostApp::~CPostApp()
{
    ExitInstance();
}

void CPostApp::registerStrings()
{
    initPostResources();
    kx::registerStringTable(kx::ProgramModule, kx::poststr::table);
}

bool CPostApp::InitInstance(const QStringList &args, bool showWindow)
{
    registerStrings();
    LoadResourceModule();
    m_previousHost = setHost(m_useHost ? m_useHost : &m_host);
    // The fields' number formats and the tables' column layouts under this program's key.
    setControlsProfile(CRegProfile(RegRoot::CurrentUser, PostProcessorKey));
    m_host.owner = [this]() -> QWidget * { return m_frame.get(); };

    const std::string folder = postTempFolder();
    // Those that killed programs left are removed first; a running one's are held and stay.
    removeEndedPostTempFiles(folder);
    for (std::string &t : m_temp)
        t = makePostTempFile(folder);

    m_frame = std::make_unique<CMDIPostFrame>();
    m_frame->document().setBandSampleFile(m_temp[2]);
    m_host.status = [this](const std::string &text, int) {
        if (m_frame)
            m_frame->setStatusPane(0, QString::fromStdString(text));
    };
    if (showWindow)
        m_frame->show();
    if (!args.isEmpty()) {
        // The model is opened once the frame and its windows are up.
        const std::string path = kx::ui::pathBytes(args.first());
        QTimer::singleShot(0, m_frame.get(), [this, path] { m_frame->OpenModel(path); });
    }
    return true;
}

void CPostApp::ExitInstance()
{
    if (m_ended)
        return;
    m_ended = true;
    m_frame.reset();
    for (const std::string &t : m_temp)
        removePostTempFile(t);
    if (m_previousHost || m_useHost)
        setHost(m_previousHost);
}

} // namespace kx::post::ui
