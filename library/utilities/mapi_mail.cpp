#include "library/utilities/mapi_mail.h"

#include "library/utilities/path_utils.h"
#include "platform/files/file_calls.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace kx {

namespace {

// The full path of `program` in an absolute folder of PATH; empty when none has it. An empty or
// relative PATH entry would make the mailer depend on the current folder.
std::string onPath(const char *program)
{
    const char *path = std::getenv("PATH");
    std::string_view rest(path ? path : "");
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty() || dir[0] != '/')
            continue;
        std::string candidate = std::string(dir) + "/" + program;
        if (platform::accessError(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

// Whether the desktop names a program for "mailto:" links, the one xdg-email hands a mail to:
// without one xdg-email does nothing.
bool mailProgramSet()
{
    std::string mime = onPath("xdg-mime");
    if (mime.empty())
        return false;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string query = "query", kind = "default", scheme = "x-scheme-handler/mailto";
    char *argv[] = {mime.data(), query.data(), kind.data(), scheme.data(), nullptr};
    pid_t pid = 0;
    const bool started = ::posix_spawn(&pid, mime.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    platform::closeDescriptor(out[1]);
    std::string answer;
    char buf[256];
    while (started) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n > 0)
            answer.append(buf, std::size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    platform::closeDescriptor(out[0]);
    int status = 0;
    while (started && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return started && answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

} // namespace

CMapiMail::CMapiMail()
{
    m_mailer = onPath("xdg-email");
    m_available = !m_mailer.empty() && mailProgramSet();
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
