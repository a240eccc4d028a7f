#pragma once

// Result codes and flag words of the compound-file layer, with the values the stored files,
// the error texts and the callers were written against.

#include <cstdint>

namespace kx {

using HRESULT = std::int32_t;

constexpr HRESULT makeStgResult(std::uint32_t bits)
{
    return static_cast<HRESULT>(bits);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT STG_E_INVALIDFUNCTION = makeStgResult(0x80030001u);
inline constexpr HRESULT STG_E_FILENOTFOUND = makeStgResult(0x80030002u);
inline constexpr HRESULT STG_E_PATHNOTFOUND = makeStgResult(0x80030003u);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = makeStgResult(0x80030004u);
inline constexpr HRESULT STG_E_ACCESSDENIED = makeStgResult(0x80030005u);
inline constexpr HRESULT STG_E_INVALIDHANDLE = makeStgResult(0x80030006u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = makeStgResult(0x80030008u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = makeStgResult(0x80030009u);
inline constexpr HRESULT STG_E_NOMOREFILES = makeStgResult(0x80030012u);
inline constexpr HRESULT STG_E_DISKISWRITEPROTECTED = makeStgResult(0x80030013u);
inline constexpr HRESULT STG_E_SEEKERROR = makeStgResult(0x80030019u);
inline constexpr HRESULT STG_E_WRITEFAULT = makeStgResult(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = makeStgResult(0x8003001Eu);
inline constexpr HRESULT STG_E_SHAREVIOLATION = makeStgResult(0x80030020u);
inline constexpr HRESULT STG_E_LOCKVIOLATION = makeStgResult(0x80030021u);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = makeStgResult(0x80030050u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = makeStgResult(0x80030057u);
inline constexpr HRESULT STG_E_MEDIUMFULL = makeStgResult(0x80030070u);
inline constexpr HRESULT STG_E_INVALIDHEADER = makeStgResult(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = makeStgResult(0x800300FCu);
inline constexpr HRESULT STG_E_UNKNOWN = makeStgResult(0x800300FDu);
inline constexpr HRESULT STG_E_INVALIDFLAG = makeStgResult(0x800300FFu);
inline constexpr HRESULT STG_E_REVERTED = makeStgResult(0x80030102u);
inline constexpr HRESULT STG_E_CANTSAVE = makeStgResult(0x80030103u);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = makeStgResult(0x80030109u);

constexpr bool Succeeded(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool Failed(HRESULT hr)
{
    return hr < 0;
}

// Access and share flags (the low bits select access, 0x10..0x40 sharing).
inline constexpr std::uint32_t STGM_READ = 0x0;
inline constexpr std::uint32_t STGM_WRITE = 0x1;
inline constexpr std::uint32_t STGM_READWRITE = 0x2;
inline constexpr std::uint32_t STGM_SHARE_EXCLUSIVE = 0x10;
inline constexpr std::uint32_t STGM_SHARE_DENY_WRITE = 0x20;
inline constexpr std::uint32_t STGM_SHARE_DENY_READ = 0x30;
inline constexpr std::uint32_t STGM_SHARE_DENY_NONE = 0x40;
inline constexpr std::uint32_t STGM_CREATE = 0x1000;
inline constexpr std::uint32_t STGM_DIRECT = 0x0;
inline constexpr std::uint32_t STGM_TRANSACTED = 0x10000;

inline constexpr std::uint32_t STGM_ACCESS_MASK = 0x3;
inline constexpr std::uint32_t STGM_SHARE_MASK = 0x70;

// Element kinds reported by enumeration and Stat.
inline constexpr std::uint32_t STGTY_STORAGE = 1;
inline constexpr std::uint32_t STGTY_STREAM = 2;

// Seek origins.
inline constexpr std::uint32_t STREAM_SEEK_SET = 0;
inline constexpr std::uint32_t STREAM_SEEK_CUR = 1;
inline constexpr std::uint32_t STREAM_SEEK_END = 2;

// Commit flags (all commits are whole-file; the value is accepted and ignored).
inline constexpr std::uint32_t STGC_DEFAULT = 0;

// MoveElementTo: copy leaves the source, move removes it.
inline constexpr std::uint32_t STGMOVE_MOVE = 0;
inline constexpr std::uint32_t STGMOVE_COPY = 1;

} // namespace kx
