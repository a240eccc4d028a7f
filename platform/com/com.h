#pragma once
// A small COM-like object layer: interface identifiers, result codes, IUnknown with its
// reference-count rules, and the interfaces an in-process icon handler implements (class
// factory, icon extraction, loading from a file). Objects live in one process; nothing is
// registered or marshalled.

#include "platform/compound_file/stg_result.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace kx::com {

struct GUID
{
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    friend bool operator==(const GUID &a, const GUID &b)
    {
        if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.data4[i] != b.data4[i])
                return false;
        return true;
    }
};
using IID = GUID;
using CLSID = GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
std::string toString(const GUID &g);

inline constexpr HRESULT E_NOTIMPL = makeStgResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = makeStgResult(0x80004002u);
inline constexpr HRESULT E_POINTER = makeStgResult(0x80004003u);
inline constexpr HRESULT E_FAIL = makeStgResult(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = makeStgResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = makeStgResult(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = makeStgResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeStgResult(0x80040111u);

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistFile = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IExtractIconA = {
    0x000214EB, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown
{
public:
    // Sets `*out` to the interface (with a reference added) or to null with E_NOINTERFACE.
    virtual HRESULT QueryInterface(const IID &iid, void **out) = 0;
    virtual std::uint32_t AddRef() = 0;
    // The last release destroys the object.
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default; // objects end through Release only
};

class IClassFactory : public IUnknown
{
public:
    virtual HRESULT CreateInstance(IUnknown *outer, const IID &iid, void **out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Flags of the icon location.
inline constexpr unsigned GIL_DONTCACHE = 0x0010;
inline constexpr unsigned GIL_NOTFILENAME = 0x0008;
inline constexpr unsigned GIL_PERINSTANCE = 0x0002;

// An icon image handed to the caller, which owns it.
using IconHandle = void *;

class IExtractIconA : public IUnknown
{
public:
    // The file holding the icon and the icon's index in it. `size` is the buffer's size in
    // bytes, the zero included.
    virtual HRESULT GetIconLocation(unsigned flags, char *iconFile, unsigned size, int *index,
                                    unsigned *outFlags) = 0;
    virtual HRESULT Extract(const char *iconFile, unsigned index, IconHandle *large,
                            IconHandle *small, unsigned size) = 0;

protected:
    ~IExtractIconA() = default;
};

class IPersistFile : public IUnknown
{
public:
    virtual HRESULT GetClassID(CLSID *out) = 0;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(const char16_t *fileName, std::uint32_t mode) = 0;
    virtual HRESULT Save(const char16_t *fileName, bool remember) = 0;
    virtual HRESULT SaveCompleted(const char16_t *fileName) = 0;
    virtual HRESULT GetCurFile(char16_t **fileName) = 0;

protected:
    ~IPersistFile() = default;
};

// A reference count safe to share between threads (the file manager asks from several).
class RefCount
{
public:
    std::uint32_t add() { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The count after the release; 0 means the caller destroys the object.
    std::uint32_t release() { return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<std::uint32_t> m_count{1}; // the creator holds the first reference
};

} // namespace kx::com
