#pragma once
// The words that name the holder of a model's lock in a question: its program, user, host,
// process and since when, each field as the lock file gave it after cleaning.

#include "platform/files/model_lock.h"

#include <string>

namespace kx {

std::string lockHolderText(const platform::LockHolder &holder);

} // namespace kx
