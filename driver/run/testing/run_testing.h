#pragma once
// Model files for the run tests, written directly through the compound-file layer, and the
// fake solver's script and log.

#include "driver/run/solver_run.h"
#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "platform/ipc/message_server.h"
#include "platform/ipc/window_message.h"
#include "platform/testing/temp_dir.h"
#include "solver/testing/solver_input_builder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kx::run::testing {

using testing_support::EnvScope;
using testing_support::TempDir;
namespace layout = model::file::layout;

inline kx::Bytes bytesOf(const std::string &s)
{
    return kx::Bytes(s.begin(), s.end());
}

inline std::string int16Bytes(int16_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// A model file holding exactly the given root streams.
inline void writeModel(const std::string &path, const std::map<std::string, std::string> &streams)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, root),
              S_OK);
    for (const auto &[name, bytes] : streams)
        model::file::writeStreamCreate(*root, name, bytesOf(bytes), name);
    ASSERT_EQ(root->Commit(), S_OK);
}

// The solver input of a model that has not been analysed.
inline std::map<std::string, std::string> plainModel()
{
    return {{layout::kSolverData, "DATA-BYTES"},
            {layout::kMesh, std::string(64, '\x11')},
            {layout::kFileVersion, int16Bytes(7)},
            {layout::kHeaderSignature, std::string("PKT4", 5)}};
}

inline std::optional<std::string> readModelStream(const std::string &path, const std::string &name)
{
    std::shared_ptr<Storage> root;
    if (StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root) != S_OK)
        return std::nullopt;
    const auto bytes = model::file::readStream(*root, name, name);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

inline std::string binProgram(const char *name)
{
    // Not `+` on a temporary: GCC 12 takes the literal's copy for an overflow (its bug 105329).
    return std::string(KX_BIN_DIR "/").append(name);
}

// The fake solver's script for one test, and the log of what it sent and was answered.
class FakeSolverScript
{
public:
    FakeSolverScript(const TempDir &dir, const std::string &script)
        : m_log(dir.file("fake.log")), m_script("KX_FAKE_SOLVER_SCRIPT", script),
          m_logEnv("KX_FAKE_SOLVER_LOG", m_log)
    {}
    std::vector<std::string> lines() const
    {
        std::istringstream in(testing_support::readBytes(m_log));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

private:
    std::string m_log;
    EnvScope m_script;
    EnvScope m_logEnv;
};

// Records what a run tells its controller.
class RecordingObserver : public RunObserver
{
public:
    std::vector<int> percents;
    std::vector<std::pair<int, std::string>> errors;
    std::function<void(int)> onProgress;
    std::function<void(const WorkSet &)> onResultsReady;
    int finishedCalls = 0;

    void progress(int percent) override
    {
        percents.push_back(percent);
        if (onProgress)
            onProgress(percent);
    }
    void solverError(int code, const std::string &text) override
    {
        errors.emplace_back(code, text);
    }
    void resultsReady(const WorkSet &work) override
    {
        if (onResultsReady)
            onResultsReady(work);
    }
    void finished(const RunResult &) override { ++finishedCalls; }
};

// A model holding the solver input of an n x n block: the real solver takes a while on it.
inline std::map<std::string, std::string> blockModel(const TempDir &dir, int n)
{
    solver::testing::SolverInputBuilder b;
    b.steps.push_back(solver::testing::SolverInputBuilder::block(n, n, 10.0f, 10.0f));
    b.write(dir.file("block.DAT"), dir.file("block.MSH"));
    return {{layout::kSolverData, testing_support::readBytes(dir.file("block.DAT"))},
            {layout::kMesh, testing_support::readBytes(dir.file("block.MSH"))},
            {layout::kFileVersion, int16Bytes(7)}};
}

// Stands between a controller and a solver program: the controller starts program(), a script
// that runs the solver with this proxy's window handle in place of the controller's. Every
// message is passed on to the controller and recorded with its reply.
class MessageProxy
{
public:
    struct Message
    {
        uint32_t msg;
        int32_t w, l, reply;
        bool operator==(const Message &) const = default;
    };

    MessageProxy(const TempDir &dir, const std::string &solver)
        : m_handleFile(dir.file("controller-handle")), m_program(dir.file("through-proxy.sh"))
    {
        EXPECT_TRUE(m_server.bind());
        testing_support::writeBytes(m_program, "#!/bin/sh\necho \"$3\" > '" + m_handleFile +
                                                   "'\nexec '" + solver + "' \"$1\" \"$2\" " +
                                                   std::to_string(m_server.handle()) + " \"$4\"\n");
        std::filesystem::permissions(m_program, std::filesystem::perms::owner_all);
    }
    const std::string &program() const { return m_program; }
    std::vector<Message> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    // The messages reached the controller through shared memory, as the solver's own do.
    bool forwardedThroughSharedMemory() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_controller && m_controller->sharesMemory();
    }
    // Called with each message after the controller's reply, before the solver gets it.
    std::function<void(const Message &)> onMessage;

private:
    int32_t forward(uint32_t msg, int32_t w, int32_t l)
    {
        if (!m_controller)
            m_controller = std::make_unique<ipc::WindowConnection>(
                static_cast<ipc::WindowHandle>(
                    std::stoul(testing_support::readBytes(m_handleFile))),
                ipc::WindowConnection::Transport::SharedMemory); // as the solver's own
        const Message m{msg, w, l, m_controller->send(msg, w, l)};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(m);
        }
        if (onMessage)
            onMessage(m);
        return m.reply;
    }

    std::string m_handleFile, m_program;
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::unique_ptr<ipc::WindowConnection> m_controller;
    ipc::MessageServer m_server{
        [this](uint32_t m, int32_t w, int32_t l) { return forward(m, w, l); }};
};

// What breaks the protocol's order or replies in the messages of one successful run that solves
// every step of its model; empty when nothing does.
inline std::string protocolFault(const std::vector<MessageProxy::Message> &ms, int32_t layout,
                                 int32_t fileVersion)
{
    namespace P = solver::protocol;
    const auto fault = [](std::size_t i, const std::string &what) {
        return "message " + std::to_string(i) + ": " + what;
    };
    if (ms.size() < 3)
        return "too few messages";
    int steps = -1, incsLeft = 0, stepsEnded = 0, stepsStarted = 0, nextSteps = 0;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const MessageProxy::Message &m = ms[i];
        const int32_t expected = m.msg == P::WM_SOLV_GETRSTVER    ? layout
                                 : m.msg == P::WM_SOLV_GETFILEVER ? fileVersion
                                                                  : 0;
        // The extended values depend on the model; the run's own tests check them.
        if (m.msg != P::WM_SOLV_GETEXTPMODEL && m.reply != expected)
            return fault(i, "reply " + std::to_string(m.reply) + " to " + std::to_string(m.msg));
        switch (m.msg) {
        case P::WM_SOLV_SETSTEPS:
            if (steps != -1 || stepsStarted > 0)
                return fault(i, "SETSTEPS again or late");
            steps = m.w;
            break;
        case P::WM_SOLV_SETINCS:
            if (steps < 0 || incsLeft != 0)
                return fault(i, "SETINCS before SETSTEPS or within a step's increments");
            ++stepsStarted;
            incsLeft = m.w;
            break;
        case P::WM_SOLV_NEXTINC:
            if (incsLeft-- <= 0)
                return fault(i, "more NEXTINC than SETINCS announced");
            if (i + 1 >= ms.size() || ms[i + 1].msg != P::WM_SOLV_SETITERS)
                return fault(i, "NEXTINC not followed by SETITERS");
            break;
        case P::WM_SOLV_RESULTSOUT:
            if (stepsStarted > 0 && ++stepsEnded != stepsStarted)
                return fault(i, "RESULTSOUT without a step");
            break;
        case P::WM_SOLV_NEXTSTEP:
            if (stepsEnded != stepsStarted || ++nextSteps != stepsEnded)
                return fault(i, "NEXTSTEP outside the end of a step");
            break;
        case P::WmCommand:
            if (m.w != P::IDM_SUCCESSSOLV || i + 1 != ms.size())
                return fault(i, "a command other than success, or not last");
            break;
        case P::WM_SOLV_GETRSTVER:
        case P::WM_SOLV_GETFILEVER:
        case P::WM_SOLV_GETEXTPMODEL:
        case P::WM_SOLV_SETITERS:
        case P::WM_SOLV_PROGRESS:
            break;
        default:
            return fault(i, "unexpected message " + std::to_string(m.msg));
        }
    }
    if (ms.front().msg != P::WM_SOLV_GETRSTVER)
        return "the first message is not GETRSTVER";
    if (ms.back().msg != P::WmCommand || ms[ms.size() - 2].msg != P::WM_SOLV_RESULTSOUT)
        return "the run does not end with RESULTSOUT and success";
    if (stepsStarted != steps || stepsEnded != steps || nextSteps != steps - 1)
        return "steps announced " + std::to_string(steps) + ", started " +
               std::to_string(stepsStarted) + ", ended " + std::to_string(stepsEnded);
    return {};
}

// Message numbers as the fake solver's script writes them.
inline std::string msg(uint32_t m, int32_t w = 0, int32_t l = 0)
{
    return "send " + std::to_string(m) + " " + std::to_string(w) + " " + std::to_string(l) + ";";
}

// A run that shows the solver's own box (`style`, `names` = caption id × 65536 + text id), then
// stores a result and succeeds.
inline std::string boxThenSuccess(uint32_t style, int32_t names)
{
    namespace P = solver::protocol;
    return msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_MSGBOX, static_cast<int32_t>(style), names) +
           "append .RST 44 1;" + msg(P::WM_SOLV_RESULTSOUT) + msg(P::WmCommand, P::IDM_SUCCESSSOLV);
}

// Whether the fake solver sent message `m` with `w` and `l` and was answered `reply`.
inline bool answered(const FakeSolverScript &fake, uint32_t m, int32_t w, int32_t l, int32_t reply)
{
    const std::vector<std::string> told = fake.lines();
    const std::string line = std::to_string(m) + " " + std::to_string(w) + " " + std::to_string(l) +
                             " -> " + std::to_string(reply);
    return std::find(told.begin(), told.end(), line) != told.end();
}

} // namespace kx::run::testing
