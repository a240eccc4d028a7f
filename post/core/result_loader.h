#pragma once
// Loading one model for the result windows: the kind of the file, whether its first step is
// analysed, the model, the results of step 1 and everything computed from them. Refusals are
// shown through the host interface with the post-processor's messages and returned.

#include "post/core/model_reader.h"
#include "post/core/post_model.h"
#include "post/resources/post_string_ids.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kx::post {

std::string messageText(poststr::Id id);

struct LoadOptions
{
    int step = 1; // the step shown: a new file opens on step 1, the step command picks another
    std::vector<SourceValue> *trace = nullptr; // see ModelInputs
    ResultMode mode = ResultMode::Stress;      // the values read: a new file opens in stress mode
    bool quiet = false; // a refusal is returned without its box (a check on any thread)
};

struct LoadOutcome
{
    bool loaded = false;
    std::optional<poststr::Id> messageId; // the message shown, if any
};

// Kind of the file at `path` by the model file version detection: a compound file, else a plain
// data set whose first line is exactly "PKT3" or "TKP3" (text), else binary. Throws
// StorageFailure when the file cannot be read.
FileKind DetectResultFileType(const std::string &path);

// Loads the model file or plain data set at `path` into `model` (by default step 1 in stress
// mode; another analysed step and mode are read in the same single pass). A plain
// data set has its mesh data and results beside it, with the extensions ".MSH" and ".RST".
LoadOutcome LoadResultFile(PostModel &model, const std::string &path,
                           const LoadOptions &options = {});

// The same from memory: a whole compound file of the given layout version (as the version
// detection gives it for a file), or the three files of a plain data set.
LoadOutcome loadCompoundBytes(PostModel &model, std::span<const std::byte> file,
                              std::uint32_t formatVersion, const LoadOptions &options = {});
LoadOutcome loadPlainBytes(PostModel &model, FileKind kind, kx::Bytes dat, kx::Bytes msh,
                           kx::Bytes rst, bool hasResults = true, const LoadOptions &options = {});

// Switches between stress and strain values: rereads the Gauss-point records of the shown step
// and recomputes the node values and ranges. Returns false (poststr::DamagedResults) when the
// read fails.
bool changeResultMode(PostModel &model, ResultMode mode);

} // namespace kx::post
