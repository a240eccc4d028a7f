/*
 * Serialises the open storage to bytes and hands them to the result loader once for each step,
 * stopping at the first refusal.
 */
#include "post/core/result_model_check.h"

#include "model/file/model_version.h"
#include "platform/compound_file/compound_file.h"
#include "post/core/model_session.h"
#include "post/core/post_frame_logic.h"
#include "post/core/result_loader.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <vector>

namespace kx::post {

std::string resultModelRefusal(Storage &model, const std::string &path)
{
    try {
        const std::uint32_t version = model::file::detectStoredModelFileVersion(path, &model);
        std::vector<std::byte> bytes;
        if (model.saveToBytes(bytes) < 0)
            throw std::bad_alloc();
        PostModel read;
        read.limits = readLimits();
        // The step count is compared only after a load, so step 1 is tried even when the count is
        // 0. With two analysed steps, step 1 loads, 1 >= 2 fails, step 2 loads and the empty
        // string is returned.
        for (int step = 1;; ++step) {
            LoadOptions options;
            options.step = step;
            options.quiet = true;
            const LoadOutcome outcome = loadCompoundBytes(read, bytes, version, options);
            if (!outcome.loaded)
                return messageText(outcome.messageId.value_or(poststr::DamagedModel));
            if (step >= read.analysedSteps)
                return {};
        }
    } catch (const std::exception &) {
        return loadFailureText(std::current_exception());
    }
}

} // namespace kx::post
