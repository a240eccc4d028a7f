// fake_solver TOKEN BASE HWND FOLDER: a stand-in for the solver that speaks the message protocol
// from a script, so that the controllers' tests can make a solver succeed, fail, stop, crash or
// hang at will. The script is the environment value KX_FAKE_SOLVER_SCRIPT, commands separated
// by ';':
//   send MSG W L        one message (MSG decimal or 0x hex); a non-zero answer to a progress
//                       message (0x8B3 to 0x8B8) ends the run as the solver's end routine does
//   repeat N MSG W L    the same message N times
//   append EXT N BYTE   appends N bytes of value BYTE to the work file BASE + EXT
//   halfrecord          the first half of a message record on a connection of its own, then
//                       nothing more
//   sleep MS | hang | stop (stopped by SIGSTOP) | crash | ignoreterm | exit STATUS
// Every message and its answer is appended to the file KX_FAKE_SOLVER_LOG when that is set.

#include "platform/ipc/local_socket.h"
#include "platform/ipc/message_record.h"
#include "platform/ipc/window_message.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::ofstream g_log;

uint32_t parseNumber(const std::string &text)
{
    return static_cast<uint32_t>(std::stoul(text, nullptr, 0));
}

bool isProgress(uint32_t msg)
{
    return msg >= 0x8B3 && msg <= 0x8B8;
}

int send(uint32_t hwnd, uint32_t msg, int32_t w, int32_t l)
{
    const int32_t reply = kx::ipc::SendMessage(hwnd, msg, w, l);
    if (g_log.is_open())
        g_log << msg << ' ' << w << ' ' << l << " -> " << reply << std::endl;
    if (isProgress(msg) && reply != 0) {
        if (g_log.is_open())
            g_log << "stopped" << std::endl;
        std::exit(2);
    }
    return reply;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5 || std::string(argv[1]) != "Q2S")
        return 2;
    const std::string base = argv[2];
    const uint32_t hwnd = parseNumber(argv[3]);
    const std::string folder = argv[4];
    if (const char *log = std::getenv("KX_FAKE_SOLVER_LOG"))
        g_log.open(log, std::ios::app);
    if (g_log.is_open())
        g_log << "args " << argv[1] << ' ' << base << ' ' << hwnd << ' ' << folder << std::endl;
    const char *script = std::getenv("KX_FAKE_SOLVER_SCRIPT");
    std::stringstream commands(script ? script : "");
    std::string command;
    while (std::getline(commands, command, ';')) {
        std::istringstream in(command);
        std::string op;
        in >> op;
        if (op == "send" || op == "repeat") {
            long count = 1;
            if (op == "repeat")
                in >> count;
            std::string m, w, l;
            in >> m >> w >> l;
            for (long i = 0; i < count; ++i)
                send(hwnd, parseNumber(m), std::stoi(w, nullptr, 0), std::stoi(l, nullptr, 0));
        } else if (op == "append") {
            std::string ext;
            long n = 0;
            int byte = 0;
            in >> ext >> n >> byte;
            std::ofstream out(folder + base + ext, std::ios::binary | std::ios::app);
            out << std::string(static_cast<std::size_t>(n), static_cast<char>(byte));
        } else if (op == "halfrecord") {
            // Left open on purpose: the controller must not wait for the rest.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr;
            const socklen_t len = kx::ipc::socketAddressFor(hwnd, addr);
            const auto rec = kx::ipc::encodeMessage({0x8B8, 0, 0, true});
            if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0)
                kx::ipc::writeAll(fd, rec.data(), rec.size() / 2);
            if (g_log.is_open())
                g_log << "half record" << std::endl;
        } else if (op == "sleep") {
            long ms = 0;
            in >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        } else if (op == "spin") { // works without a message, as a long factorisation does
            long ms = 0;
            in >> ms;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            volatile unsigned long n = 0;
            while (std::chrono::steady_clock::now() < until)
                n = n + 1;
        } else if (op == "hang") {
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        } else if (op == "stop") {
            std::raise(SIGSTOP);
        } else if (op == "crash") {
            std::signal(SIGABRT, SIG_DFL);
            std::abort();
        } else if (op == "ignoreterm") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (op == "exit") {
            int status = 0;
            in >> status;
            return status;
        }
    }
    return 0;
}
