#pragma once
// Model files for the run tests, written directly through the compound-file layer, and the
// fake solver's script and log.

#include "driver/run/solver_run.h"
#include "platform/compound_file/compound_file.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/model_file/model_file_layout.h"
#include "pre/core/model_file/storage_access.h"

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kx::run::testing {

using testing_support::EnvScope;
using testing_support::TempDir;
namespace layout = modelfile::layout;

inline modelfile::Bytes bytesOf(const std::string &s)
{
    return modelfile::Bytes(s.begin(), s.end());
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
        modelfile::writeStreamCreate(*root, name, bytesOf(bytes), name);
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
    const auto bytes = modelfile::readStream(*root, name, name);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

inline std::string binProgram(const char *name)
{
    return std::string(KX_BIN_DIR) + "/" + name;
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
    void solverError(int code, const std::string &text) override { errors.emplace_back(code, text); }
    void resultsReady(const WorkSet &work) override
    {
        if (onResultsReady)
            onResultsReady(work);
    }
    void finished(const RunResult &) override { ++finishedCalls; }
};

// Message numbers as the fake solver's script writes them.
inline std::string msg(uint32_t m, int32_t w = 0, int32_t l = 0)
{
    return "send " + std::to_string(m) + " " + std::to_string(w) + " " + std::to_string(l) + ";";
}

} // namespace kx::run::testing
