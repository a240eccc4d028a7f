#pragma once
// The storage record: an open storage of a compound file (the root or a nested storage) with a
// readable element path ("model.pmxl / Step_1") and the access flags used. Failures are reported
// with error code 14 (library/errors/storage_error.h) and the result code is returned.

#include "platform/compound_file/compound_file.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {

// Access flags from the library's mode (mode & 7) and share values.
std::uint32_t storageAccessFlags(unsigned mode, unsigned share);

class CStgfile
{
public:
    CStgfile() = default;
    // Opens (or creates, for modes 1 and 4) a compound file; see OpenFile.
    CStgfile(const std::string &fileName, unsigned mode, unsigned share);
    // Opens (or creates) a storage inside `parent`; see OpenStorage.
    CStgfile(CStgfile &parent, const std::string &name, unsigned mode, unsigned share);
    // Commits and releases without reporting; call Close to learn of a failed save.
    ~CStgfile();

    CStgfile(const CStgfile &) = delete;
    CStgfile &operator=(const CStgfile &) = delete;

    // Root storage; a restartable operation (Retry in the report opens again).
    HRESULT OpenFile(const std::string &fileName, unsigned mode, unsigned share);
    // Nested storage; no recovery point of its own.
    HRESULT OpenStorage(CStgfile &parent, const std::string &name, unsigned mode, unsigned share);
    HRESULT OpenStorageW(CStgfile &parent, const std::u16string &name, unsigned mode,
                         unsigned share);
    // Exact (case-sensitive) search among the storage's elements; sets `kind` (STGTY_STORAGE or
    // STGTY_STREAM) on a hit. Restartable.
    int FindElement(const std::string &name, std::uint32_t *kind = nullptr);
    // Commits (a failure is reported, code 14), releases and clears the record. Returns the
    // commit result (S_OK when nothing was open).
    HRESULT Close();

    bool isOpen() const { return m_storage != nullptr; }
    const std::string &elementPath() const { return m_path; }
    std::uint32_t openMode() const { return m_mode; }
    Storage *storage() const { return m_storage.get(); }

private:
    HRESULT openNested(CStgfile &parent, const std::u16string &name, const std::string &path,
                       unsigned mode, unsigned share);
    void release(bool report);

    std::string m_path;
    std::uint32_t m_mode = 0;
    std::shared_ptr<Storage> m_storage;
};

} // namespace kx
