/*
 * Makes root Storage handles from files, from bytes in memory or from nothing. A mode, where one
 * is given, is checked first; then a Document is set up with its write permission, loaded unless
 * it starts empty, and wrapped in a handle on its root. StgCreateDocfile and StgOpenStorage leave
 * the file's descriptor, and with it the lock, in the document. The functions built on
 * readIntoMemory let go of the file before they return.
 */
#include "platform/compound_file/compound_file.h"

#include "platform/compound_file/cfb_document.h"
#include "platform/compound_file/cfb_file.h"
#include "platform/compound_file/cfb_layout.h"
#include "platform/compound_file/stg_access.h"

#include <cstring>
#include <new>

namespace kx {

using cfb::Document;
using stg::canWrite;
using stg::validAccess;

namespace {

// Share modes as advisory locks: any writer holds the file exclusively; a reader shares it
// with readers unless it denies reading; a reader that denies nothing takes no lock.
cfb::FileLock lockFor(std::uint32_t mode)
{
    // Comes before the share bits, so a writer locks exclusively even if its mode denies nothing
    // to others.
    if (canWrite(mode))
        return cfb::FileLock::Exclusive;
    switch (mode & STGM_SHARE_MASK) {
    case STGM_SHARE_DENY_NONE:
        return cfb::FileLock::None;
    case STGM_SHARE_EXCLUSIVE:
    case STGM_SHARE_DENY_READ:
        return cfb::FileLock::Exclusive;
    // Other share values, such as denying only writes, come here: several readers can hold the
    // lock together, but no writer beside them.
    default:
        return cfb::FileLock::Shared;
    }
}

HRESULT loadFromFd(Document &doc, int fd)
{
    HRESULT hr = S_OK;
    // Without a source, `hr` holds the reason. The descriptor stays the caller's in every case;
    // nothing here closes it.
    auto src = cfb::loadFileSource(fd, hr);
    if (!src)
        return hr;
    // An empty file or one shorter than the header is turned away before Load has to interpret it.
    if (src->Bytes().size() < cfb::kHeaderSize)
        return STG_E_INVALIDHEADER;
    return doc.Load(std::move(src));
}

} // namespace

HRESULT StgCreateDocfile(std::string_view path, std::uint32_t mode, std::shared_ptr<Storage> &out)
{
    out.reset();
    if (!validAccess(mode) || !canWrite(mode))
        return STG_E_INVALIDFLAG;
    if (path.empty())
        return STG_E_INVALIDNAME;
    const std::string p(path);
    try {
        auto doc = std::make_shared<Document>();
        doc->writable = true;
        doc->inMemory = false;
        doc->path = p;
        // Creating the file and locking an existing one are separate steps, and another program
        // can act between them. If creation finds a file that is gone when it is to be locked, the
        // next round tries to create it again; four rounds bound the loop.
        for (int attempt = 0; attempt < 4; ++attempt) {
            int fd = -1;
            HRESULT hr = cfb::createNewFile(p, fd);
            if (Succeeded(hr)) {
                // A new file is written empty at once, under its lock.
                doc->lockFd = fd;
                hr = doc->serialize(
                    [fd](std::span<const std::byte> b) { return cfb::writeAll(fd, b); });
                if (Succeeded(hr))
                    hr = cfb::syncFile(fd);
                // A file that could not be written and synced in full is deleted, so no partial
                // compound file stays under this name.
                if (Failed(hr)) {
                    cfb::removeFile(p);
                    return hr;
                }
                doc->path = cfb::resolvedPath(p);
                out = std::make_shared<Storage>(doc, doc->root(), mode);
                return S_OK;
            }
            // Only a file that already exists leads on to replacing; any other failure ends the
            // call.
            if (hr != STG_E_FILEALREADYEXISTS)
                return hr;
            if (!(mode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            // Replace: the old file stays as it is until the first commit.
            int lockFd = -1;
            hr = cfb::openLockedFile(p, true, cfb::FileLock::Exclusive, lockFd);
            if (hr == STG_E_FILENOTFOUND)
                continue; // removed meanwhile: create it
            if (Failed(hr))
                return hr;
            doc->lockFd = lockFd;
            doc->path = cfb::resolvedPath(p);
            // Counts as modified although nothing was edited yet, so releasing the last handle
            // replaces the old contents even if the caller adds no element.
            doc->dirty = true;
            out = std::make_shared<Storage>(doc, doc->root(), mode);
            return S_OK;
        }
        return STG_E_SHAREVIOLATION;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgOpenStorage(std::string_view path, std::uint32_t mode, std::shared_ptr<Storage> &out)
{
    out.reset();
    if (!validAccess(mode))
        return STG_E_INVALIDFLAG;
    if (mode & STGM_CREATE)
        return STG_E_INVALIDFLAG;
    if (path.empty())
        return STG_E_INVALIDNAME;
    const std::string p(path);
    try {
        int fd = -1;
        // The lock is taken before the first byte is read, so programs that respect it cannot
        // change the file during the load.
        if (HRESULT hr = cfb::openLockedFile(p, canWrite(mode), lockFor(mode), fd); Failed(hr))
            return hr;
        auto doc = std::make_shared<Document>();
        // Handed to the document before loading, so a failed load leaves the descriptor with the
        // document and not with this function.
        doc->lockFd = fd;
        doc->inMemory = false;
        doc->writable = canWrite(mode);
        doc->path = cfb::resolvedPath(p);
        if (HRESULT hr = loadFromFd(*doc, fd); Failed(hr))
            return hr;
        out = std::make_shared<Storage>(doc, doc->root(), mode);
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

namespace {

// The shared part of StgOpenStorageForUpdate and readStorageFile. The descriptor stays local and
// is never put into the document, so the resulting root holds no lock.
HRESULT readIntoMemory(std::string_view path, bool writable, std::shared_ptr<Storage> &out,
                       platform::FileIdentity *read)
{
    out.reset();
    if (path.empty())
        return STG_E_INVALIDNAME;
    const std::string p(path);
    try {
        // Locked against writers only while it is read into memory.
        int fd = -1;
        if (HRESULT hr = cfb::openLockedFile(p, false, cfb::FileLock::Shared, fd); Failed(hr))
            return hr;
        auto doc = std::make_shared<Document>();
        doc->writable = writable;
        // Taken before the first read, to be compared with the identity after the last one.
        const platform::FileIdentity before = platform::identityOf(fd);
        HRESULT hr = loadFromFd(*doc, fd);
        // A program that ignores the lock and rewrites the file while it is read leaves bytes
        // of neither version: refused rather than kept.
        if (Succeeded(hr) && platform::identityOf(fd) != before)
            hr = STG_E_READFAULT;
        // Done before the result is looked at, so a failed load releases the file too.
        cfb::unlockAndCloseFile(fd);
        if (Failed(hr))
            return hr;
        if (read != nullptr)
            *read = before;
        // The handle's access has to agree with the document's writable flag, so both follow from
        // the same argument.
        out = std::make_shared<Storage>(doc, doc->root(),
                                        writable ? STGM_READWRITE | STGM_SHARE_EXCLUSIVE
                                                 : STGM_READ | STGM_SHARE_EXCLUSIVE);
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

} // namespace

HRESULT StgOpenStorageForUpdate(std::string_view path, std::shared_ptr<Storage> &out,
                                platform::FileIdentity *read)
{
    // `true` makes the document in memory editable; the file itself is opened without write
    // access.
    return readIntoMemory(path, true, out, read);
}

HRESULT readStorageFile(std::string_view path, std::shared_ptr<Storage> &out,
                        platform::FileIdentity *read)
{
    return readIntoMemory(path, false, out, read);
}

HRESULT StgOpenStorageOnMemory(std::span<const std::byte> bytes, std::uint32_t mode,
                               std::shared_ptr<Storage> &out)
{
    out.reset();
    // STGM_CREATE is refused because the bytes given here are an existing file to be parsed.
    if (!validAccess(mode) || (mode & STGM_CREATE))
        return STG_E_INVALIDFLAG;
    try {
        auto doc = std::make_shared<Document>();
        doc->writable = canWrite(mode);
        if (HRESULT hr = doc->Load(cfb::makeMemorySource(bytes)); Failed(hr))
            return hr;
        out = std::make_shared<Storage>(doc, doc->root(), mode);
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgCreateDocfileInMemory(std::shared_ptr<Storage> &out)
{
    // A new document already has a root, so an empty file needs no Load.
    auto doc = std::make_shared<Document>();
    doc->writable = true;
    out = std::make_shared<Storage>(doc, doc->root(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    return S_OK;
}

HRESULT StgIsStorageFile(std::string_view path)
{
    std::byte head[sizeof cfb::kSignature] = {};
    std::size_t got = 0;
    if (HRESULT hr = cfb::readFileHead(std::string(path), head, got); Failed(hr))
        return hr;
    // A file shorter than the signature cannot match, hence the test of `got`. Only the signature
    // is compared, so S_OK does not promise that StgOpenStorage will accept the tables.
    if (got == sizeof head && std::memcmp(head, cfb::kSignature, sizeof head) == 0)
        return S_OK;
    // S_FALSE is a success code, so callers must compare with S_OK; Succeeded() would accept any
    // readable file.
    return S_FALSE;
}

} // namespace kx
