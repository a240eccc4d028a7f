/*
 * Reads, writes and removes named elements of a compound storage, turning failed result codes into
 * a StorageFailure that names the element's path. Readers report a missing stream as an empty
 * optional, so callers can tell absence from failure. Writers choose between opening an element in
 * place and creating it, and they compare the byte count with what was asked for.
 */
#include "model/file/storage_access.h"

#include "library/errors/storage_error.h"
#include "library/strings/string_table.h"

#include <cstdio>
#include <vector>

namespace kx::model::file {
namespace {

std::u16string toU16(const std::string &ascii)
{
    // Element names of the model file are ASCII.
    return std::u16string(ascii.begin(), ascii.end());
}

void check(HRESULT hr, const std::string &path)
{
    if (Failed(hr))
        throw StorageFailure(path, hr);
}

// Elements inside a storage are opened for exclusive use, as structured storage requires. Only
// kCreate carries STGM_CREATE, which replaces an element of the same name, so it must not be used
// where old contents should survive.
constexpr std::uint32_t kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kUpdate = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kCreate = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;

} // namespace

// The cause in plain words (a full disk, a read-only folder, a missing file), then the element.
StorageFailure::StorageFailure(const std::string &path, HRESULT code, int systemError)
    : InputError(kx::text(storageResultTextId(code)) + "\n" + path, code, path),
      m_systemError(systemError)
{}

bool hasStream(const Storage &stg, const std::string &name)
{
    std::uint32_t type = 0;
    // The type is compared too, so a storage of the same name does not count as a stream.
    return stg.FindElement(toU16(name), &type) && type == STGTY_STREAM;
}

bool hasStorage(const Storage &stg, const std::string &name)
{
    std::uint32_t type = 0;
    return stg.FindElement(toU16(name), &type) && type == STGTY_STORAGE;
}

std::optional<Bytes> readStream(Storage &stg, const std::string &name, const std::string &path)
{
    if (!hasStream(stg, name))
        return std::nullopt;
    std::shared_ptr<Stream> s;
    check(stg.OpenStreamW(toU16(name), kRead, s), joinPath(path, name));
    std::uint64_t size = s->Size();
    // Tested before the size is narrowed to 32 bits for the read call.
    if (size > 0x7FFFFFFFu)
        throw FormatError(joinPath(path, name) + ": stream too large");
    Bytes b(static_cast<std::size_t>(size));
    std::uint32_t done = 0;
    if (!b.empty())
        check(s->Read(b.data(), static_cast<std::uint32_t>(b.size()), &done), joinPath(path, name));
    // A read can succeed and still deliver fewer bytes, so the count is compared as well.
    if (done != b.size())
        throw StorageFailure(joinPath(path, name), STG_E_READFAULT);
    return b;
}

// Gives the stream's bytes without a copy where the storage can show them directly, and then
// leaves backing untouched. Otherwise the bytes are read into backing, which must stay alive and
// unchanged as long as the view is used.
std::optional<ByteView> viewStream(Storage &stg, const std::string &name, const std::string &path,
                                   Bytes &backing)
{
    if (const auto whole = stg.streamView(toU16(name))) {
        if (whole->size() > 0x7FFFFFFFu)
            throw FormatError(joinPath(path, name) + ": stream too large");
        return ByteView(reinterpret_cast<const std::uint8_t *>(whole->data()), whole->size());
    }
    auto copy = readStream(stg, name, path);
    if (!copy)
        return std::nullopt;
    // The bytes move to the caller first and the view is taken from there; a view of the local
    // copy would dangle on return.
    backing = std::move(*copy);
    return ByteView(backing);
}

namespace {

// A short write is a failure even when the stream reports success.
void writeAll(Stream &s, const Bytes &bytes, const std::string &p)
{
    std::uint32_t done = 0;
    if (!bytes.empty())
        check(s.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &done), p);
    if (done != bytes.size())
        throw StorageFailure(p, STG_E_WRITEFAULT);
}

} // namespace

// Overwrites an existing stream from its start. Without cut, a longer old stream keeps its tail:
// 60 bytes written over 100 leave the last 40 as they were. With cut, the stream ends at 60.
void writeStreamUpdate(Storage &stg, const std::string &name, const Bytes &bytes,
                       const std::string &path, bool cut)
{
    std::shared_ptr<Stream> s;
    const std::string p = joinPath(path, name);
    if (hasStream(stg, name))
        check(stg.OpenStreamW(toU16(name), kUpdate, s), p);
    else
        check(stg.CreateStreamW(toU16(name), kCreate, s), p);
    writeAll(*s, bytes, p);
    if (cut)
        check(s->SetSize(bytes.size()), p);
}

void writeStreamCreate(Storage &stg, const std::string &name, const Bytes &bytes,
                       const std::string &path)
{
    std::shared_ptr<Stream> s;
    const std::string p = joinPath(path, name);
    check(stg.CreateStreamW(toU16(name), kCreate, s), p);
    writeAll(*s, bytes, p);
}

StoragePtr openOrCreateStorage(Storage &stg, const std::string &name, const std::string &path)
{
    StoragePtr out;
    const std::string p = joinPath(path, name);
    // An existing storage is opened, not created, so that its elements are kept.
    if (hasStorage(stg, name))
        check(stg.OpenStorageW(toU16(name), kUpdate, out), p);
    else
        check(stg.CreateStorageW(toU16(name), kCreate, out), p);
    return out;
}

StoragePtr openStorage(Storage &stg, const std::string &name, const std::string &path)
{
    StoragePtr out;
    check(stg.OpenStorageW(toU16(name), kRead, out), joinPath(path, name));
    return out;
}

void destroyElement(Storage &stg, const std::string &name, const std::string &path)
{
    std::uint32_t type = 0;
    // An element that is not there counts as already removed; one that is found is removed whether
    // it is a stream or a storage.
    if (stg.FindElement(toU16(name), &type))
        check(stg.DestroyElementW(toU16(name)), joinPath(path, name));
}

} // namespace kx::model::file
