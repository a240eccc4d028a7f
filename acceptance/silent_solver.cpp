// silent_solver TOKEN BASE HWND FOLDER: the solver as a controller starts it, going silent after
// its first step: it runs the real solver (KX_REAL_SOLVER) with a window handle of its own and
// passes every message on to the controller until the first step has been reported finished
// (the controller has answered WM_SOLV_NEXTSTEP); from then on no message of the solver is
// answered, as in a long phase without messages. The file KX_SILENT_MARK is made then, so that a
// script knows when. The real solver ends with this program.

#include "platform/ipc/message_server.h"
#include "platform/ipc/window_message.h"
#include "solver/protocol/solver_protocol.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace P = kx::solver::protocol;

int main(int argc, char **argv)
{
    const char *real = std::getenv("KX_REAL_SOLVER");
    const char *mark = std::getenv("KX_SILENT_MARK");
    if (argc != 5 || !real || !mark) {
        std::cerr << "usage: silent_solver TOKEN BASE HWND FOLDER (with KX_REAL_SOLVER and "
                     "KX_SILENT_MARK set)\n";
        return 2;
    }
    const auto controllerHandle = static_cast<kx::ipc::WindowHandle>(std::stoul(argv[3]));
    kx::ipc::WindowConnection controller(controllerHandle,
                                         kx::ipc::WindowConnection::Transport::SharedMemory);
    std::atomic<bool> silent{false};
    kx::ipc::MessageServer server([&](uint32_t msg, int32_t w, int32_t l) -> int32_t {
        while (silent)
            std::this_thread::sleep_for(std::chrono::hours(1));
        const int32_t reply = controller.send(msg, w, l);
        if (msg == P::WM_SOLV_NEXTSTEP) {
            silent = true;
            std::ofstream(mark) << "silent\n";
        }
        return reply;
    });
    if (!server.bind()) {
        std::cerr << "silent_solver: no window handle\n";
        return 1;
    }
    const std::string handle = std::to_string(server.handle());
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // ends with this program, however it ends
        ::execl(real, real, argv[1], argv[2], handle.c_str(), argv[4],
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
