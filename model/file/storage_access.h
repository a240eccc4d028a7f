#pragma once
// Element access of the model file over the compound-file layer: whole streams as byte vectors.
// Every failing storage operation throws StorageFailure with the element path, so that a save
// or an open stops as a whole and never reports success after a failure.

#include "platform/compound_file/compound_file.h"
#include "platform/formats/byte_cursor.h"
#include "platform/input_error.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace kx::model::file {

class StorageFailure : public InputError
{
public:
    // `systemError`: the errno of the system call that failed, 0 when none did (a damaged file).
    StorageFailure(const std::string &path, HRESULT code, int systemError = 0);
    int systemError() const { return m_systemError; }

private:
    int m_systemError;
};

using StoragePtr = std::shared_ptr<Storage>;

// Exact-name lookup (names are case-sensitive in the model file).
bool hasStream(const Storage &stg, const std::string &name);
bool hasStorage(const Storage &stg, const std::string &name);

// The whole stream, or nothing when no stream of that exact name exists.
std::optional<Bytes> readStream(Storage &stg, const std::string &name, const std::string &path);
// The whole stream as a view into the file read into memory when its bytes lie there in one
// piece (no copy), else read into `backing`; nothing when no stream of that exact name exists.
// The view lives as long as `stg`'s file and `backing`.
std::optional<ByteView> viewStream(Storage &stg, const std::string &name, const std::string &path,
                                   Bytes &backing);
// Opens the stream when it exists, else creates it, and writes `bytes` from its first byte
// without shortening it (bytes beyond stay). With `cut` the stream ends after `bytes`.
void writeStreamUpdate(Storage &stg, const std::string &name, const Bytes &bytes,
                       const std::string &path, bool cut = false);
// Replaces the stream by a new one holding exactly `bytes`.
void writeStreamCreate(Storage &stg, const std::string &name, const Bytes &bytes,
                       const std::string &path);
// Opens the storage when it exists as a storage, else creates it (replacing a stream).
StoragePtr openOrCreateStorage(Storage &stg, const std::string &name, const std::string &path);
StoragePtr openStorage(Storage &stg, const std::string &name, const std::string &path);
void destroyElement(Storage &stg, const std::string &name, const std::string &path);

inline std::string joinPath(const std::string &a, const std::string &b)
{
    return a + " / " + b;
}

} // namespace kx::model::file
