#pragma once
// The record of a compound-file failure (error code 14) and its message.

#include "library/errors/error.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"

#include <cstdint>
#include <string>

namespace kx {

struct StorageErrorRecord
{
    unsigned buttonSet = btn::RetryContinueCancel; // 13 for a failed seek
    std::int32_t result = 0;                       // the compound-file result code
    std::string elementPath;                       // "file / storage / stream"
    std::uint32_t openMode = 0;                    // access flags, shown in hexadecimal
    std::uint32_t position = 0;                    // stream position; 0 for storages
};

// The library text that describes a compound-file result code (StorageOther when not listed).
libstr::Id storageResultTextId(std::int32_t result);

// The message of a code-14 report: result text, then the element path, open mode (lower-case
// hexadecimal) and position (decimal), each after its label.
std::string storageErrorMessage(const StorageErrorRecord &record);

// Reports a compound-file failure with code 14; returns RaiseError's result.
int raiseStorageError(std::int32_t result, const std::string &elementPath, std::uint32_t openMode,
                      std::uint32_t position, unsigned buttonSet = btn::RetryContinueCancel);

} // namespace kx
