#pragma once
// The post-processor's application: start-up in the order the program relies on (texts, the
// limits, the temporary files, the frame with its eight windows, the model of the command line on
// the first idle pass) and the end (temporary files deleted).

#include "library/ui/qt_host.h"

#include <QStringList>

#include <array>
#include <memory>
#include <string>

namespace kx::post::ui {

class CMDIPostFrame;

class CPostApp
{
public:
    // `host`: the host interface to install (tests); none installs the Qt host.
    explicit CPostApp(Host *host = nullptr);
    ~CPostApp();

    // Builds everything; `args` are the program's arguments without the program name; the first
    // is the model, opened once the frame and its windows are up.
    bool InitInstance(const QStringList &args, bool showWindow = true);
    void ExitInstance();

    CMDIPostFrame *frame() const { return m_frame.get(); }
    const std::array<std::string, 3> &tempFiles() const { return m_temp; }
    static void registerStrings();

private:
    kx::ui::QtHost m_host;
    Host *m_useHost = nullptr;
    Host *m_previousHost = nullptr;
    std::unique_ptr<CMDIPostFrame> m_frame;
    std::array<std::string, 3> m_temp;
    bool m_ended = false;
};

} // namespace kx::post::ui
