#pragma once
// The first bytes of one stream of a compound file, read without loading the file: only the
// header, the directory entries on the way to the stream, the table sectors their chains need
// and the sector the bytes lie in. For a quick look at any file, however large or damaged (the
// file manager asks for an icon of every file it shows); opening the file for its content
// goes through StgOpenStorage.

#include "platform/compound_file/stg_result.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kx::cfb {

// Reads out.size() bytes (at most 64) from the start of the stream named by `names` (storages
// from the root, then the stream; matched as OpenStream matches). `found` gets how many of the
// names were found. Results: S_OK; S_FALSE for a regular file that is no compound file; the
// open's result (STG_E_FILENOTFOUND, STG_E_ACCESSDENIED for a folder, FIFO or device, ...);
// STG_E_FILENOTFOUND when a name is missing; STG_E_DOCFILECORRUPT for damaged tables or a
// stream shorter than out.size().
[[nodiscard]] HRESULT peekStreamHead(const std::string &path,
                                     std::span<const std::u16string_view> names,
                                     std::span<std::byte> out, std::size_t &found);

} // namespace kx::cfb
