#include "library/utilities/mapi_mail.h"

#include "library/utilities/path_utils.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace kx {

CMapiMail::CMapiMail()
{
    const char *path = std::getenv("PATH");
    if (!path)
        return;
    std::string_view rest(path);
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        // An empty or relative PATH entry would make the mailer depend on the current folder.
        if (dir.empty() || dir[0] != '/')
            continue;
        std::string candidate = std::string(dir) + "/xdg-email";
        if (::access(candidate.c_str(), X_OK) == 0) {
            m_mailer = candidate;
            m_available = true;
            return;
        }
    }
}

int CMapiMail::SendDocument(const std::string &path)
{
    if (!m_available)
        return 0;
    // An absolute path cannot be taken for an option.
    std::string full = GetFullPath(path);
    std::string attach = "--attach";
    char *argv[] = {m_mailer.data(), attach.data(), full.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, m_mailer.c_str(), nullptr, nullptr, argv, environ) != 0)
        return 0;
    // The mail program may stay until its message is sent: reaped aside, so the caller's
    // window goes on meanwhile.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 1;
}

} // namespace kx
