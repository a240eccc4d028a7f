/*
 * Wraps a compound-file storage: opens it from a file or inside another CStgfile, looks up its
 * elements and commits it on closing. Each open first closes a storage still held, records path
 * and flags, then creates or opens depending on STGM_CREATE. m_mode later decides whether closing
 * commits, and m_path names the storage in reports, so both must outlive the commit. Close reports
 * a failed commit, while the destructor only writes it to stderr.
 */
#include "library/files/stg_file.h"

#include "library/errors/storage_error.h"
#include "library/files/utf16_name.h"

#include <cstdio>

namespace kx {

// Only the low three bits of mode count: 1 and 4 create, 3 opens for reading and writing, the rest
// read. Mode 12, for example, has 4 in those bits and so creates.
std::uint32_t storageAccessFlags(unsigned mode, unsigned share)
{
    std::uint32_t flags;
    switch (mode & 7) {
    case 1:
        flags = STGM_CREATE | STGM_WRITE;
        break;
    case 3:
        flags = STGM_READWRITE;
        break;
    case 4:
        flags = STGM_CREATE | STGM_READWRITE;
        break;
    default:
        flags = STGM_READ;
        break;
    }
    switch (share) {
    case 16:
        flags |= STGM_SHARE_EXCLUSIVE;
        break;
    case 32:
        flags |= STGM_SHARE_DENY_WRITE;
        break;
    case 48:
        flags |= STGM_SHARE_DENY_READ;
        break;
    case 64:
        flags |= STGM_SHARE_DENY_NONE;
        break;
    // Other share values, 0 among them, add no sharing flag.
    default:
        break;
    }
    return flags;
}

CStgfile::CStgfile(const std::string &fileName, unsigned mode, unsigned share)
{
    OpenFile(fileName, mode, share);
}

CStgfile::CStgfile(CStgfile &parent, const std::string &name, unsigned mode, unsigned share)
{
    OpenStorage(parent, name, mode, share);
}

CStgfile::~CStgfile()
{
    release(false);
}

HRESULT CStgfile::OpenFile(const std::string &fileName, unsigned mode, unsigned share)
{
    if (m_storage)
        Close();
    m_path = fileName;
    m_mode = storageAccessFlags(mode, share);
    // Path and flags are set before this point, so a Retry opens with the same ones.
    return withRecoveryPoint([&] {
        HRESULT hr = (m_mode & STGM_CREATE) ? StgCreateDocfile(fileName, m_mode, m_storage)
                                            : StgOpenStorage(fileName, m_mode, m_storage);
        if (Failed(hr)) {
            // Dropped before the report, which may throw, so that no storage is held after a
            // failed open.
            m_storage.reset();
            raiseStorageError(hr, m_path, m_mode, 0);
        }
        return hr;
    });
}

HRESULT CStgfile::OpenStorage(CStgfile &parent, const std::string &name, unsigned mode,
                              unsigned share)
{
    return openNested(parent, files::utf8ToUtf16(name), parent.m_path + " / " + name, mode, share);
}

HRESULT CStgfile::OpenStorageW(CStgfile &parent, const std::u16string &name, unsigned mode,
                               unsigned share)
{
    return openNested(parent, name, parent.m_path + " / " + files::utf16ToUtf8(name), mode, share);
}

HRESULT CStgfile::openNested(CStgfile &parent, const std::u16string &name, const std::string &path,
                             unsigned mode, unsigned share)
{
    if (m_storage)
        Close();
    m_path = path;
    m_mode = storageAccessFlags(mode, share);
    HRESULT hr;
    // A closed parent becomes an error code and so takes the same report path as a failed call.
    if (!parent.m_storage)
        hr = STG_E_INVALIDHANDLE;
    else if (m_mode & STGM_CREATE)
        hr = parent.m_storage->CreateStorageW(name, m_mode, m_storage);
    else
        hr = parent.m_storage->OpenStorageW(name, m_mode, m_storage);
    if (Failed(hr)) {
        m_storage.reset();
        raiseStorageError(hr, m_path, m_mode, 0);
    }
    return hr;
}

// Returns 1 and fills kind for the first element whose UTF-16 name matches exactly; otherwise
// returns 0 and leaves kind alone.
int CStgfile::FindElement(const std::string &name, std::uint32_t *kind)
{
    std::u16string wanted = files::utf8ToUtf16(name);
    return withRecoveryPoint([&] {
        std::vector<StatStg> elements;
        HRESULT hr = m_storage ? m_storage->EnumElements(elements) : STG_E_INVALIDHANDLE;
        if (Failed(hr)) {
            raiseStorageError(hr, m_path, m_mode, 0);
            return 0;
        }
        for (const StatStg &e : elements) {
            if (e.nameW == wanted) {
                if (kind)
                    *kind = e.type;
                return 1;
            }
        }
        return 0;
    });
}

void CStgfile::release(bool report)
{
    if (m_storage) {
        HRESULT hr = S_OK;
        // STGM_READ is zero within the access mask, so a storage opened for reading skips the
        // commit.
        if (m_mode & STGM_ACCESS_MASK)
            hr = m_storage->Commit(STGC_DEFAULT);
        if (Failed(hr)) {
            // The destructor passes false because a report may throw, and an exception leaving a
            // destructor would end the program.
            if (report)
                raiseStorageError(hr, m_path, m_mode, 0);
            else
                std::fprintf(stderr, "storage %s not saved (0x%08x)\n", m_path.c_str(),
                             static_cast<unsigned>(hr));
        }
    }
    m_storage.reset();
    m_path.clear();
    m_mode = 0;
}

HRESULT CStgfile::Close()
{
    // A failed open leaves its path and flags behind with no storage; they are cleared here.
    if (!m_storage) {
        m_path.clear();
        m_mode = 0;
        return S_OK;
    }
    // The record is cleared however the report ends (Cancel throws).
    struct Clear
    {
        CStgfile &f;
        ~Clear()
        {
            f.m_storage.reset();
            f.m_path.clear();
            f.m_mode = 0;
        }
    } clear{*this};
    // A failed save is reported, so that it is never taken for success; Retry commits again.
    return withRecoveryPoint([&] {
        HRESULT r = (m_mode & STGM_ACCESS_MASK) ? m_storage->Commit(STGC_DEFAULT) : S_OK;
        if (Failed(r))
            raiseStorageError(r, m_path, m_mode, 0);
        return r;
    });
}

} // namespace kx
