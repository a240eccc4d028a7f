/*
 * Words and reports failures of compound-file operations. raiseStorageError packs the result code
 * and the place of the failure into a record and hands it to RaiseError under the storage code.
 * storageErrorMessage turns such a record into text, using storageResultTextId to find the words
 * for the result in a fixed table.
 */
#include "library/errors/storage_error.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"

#include <cstdio>

namespace kx {

namespace {

// The code is held unsigned so that the table can be written with the usual hexadecimal values,
// which do not fit a signed 32-bit number.
struct ResultText
{
    std::uint32_t result;
    libstr::Id textId;
};

// Searched in this order; the first match wins.
const ResultText kResultTexts[] = {
    {0x80030005u, libstr::ErrnoAccessDenied},     // STG_E_ACCESSDENIED
    {0x80030020u, libstr::ErrnoAccessDenied},     // STG_E_SHAREVIOLATION
    {0x80030050u, libstr::ErrnoFileExists},       // STG_E_FILEALREADYEXISTS
    {0x80030002u, libstr::ErrnoNoSuchFile},       // STG_E_FILENOTFOUND
    {0x80030003u, libstr::ErrnoNoSuchFile},       // STG_E_PATHNOTFOUND
    {0x80030013u, libstr::WriteProtected},        // STG_E_DISKISWRITEPROTECTED
    {0x80030004u, libstr::ErrnoTooManyOpenFiles}, // STG_E_TOOMANYOPENFILES
    {0x800300FCu, libstr::ReadOther},             // STG_E_INVALIDNAME
    {0x80030008u, libstr::OutOfMemory},           // STG_E_INSUFFICIENTMEMORY
    {0x80030070u, libstr::ErrnoNoSpace},          // STG_E_MEDIUMFULL
    {0x80030103u, libstr::ErrnoBadFile},          // STG_E_CANTSAVE
    {0x80030006u, libstr::ErrnoBadFile},          // STG_E_INVALIDHANDLE
    {0x8003001Du, libstr::WriteFault},            // STG_E_WRITEFAULT
    {0x8003001Eu, libstr::ReadEof},               // STG_E_READFAULT
    {0x80030009u, libstr::ErrnoInvalidArgument},  // STG_E_INVALIDPOINTER
    {0x80030057u, libstr::ErrnoInvalidArgument},  // STG_E_INVALIDPARAMETER
    {0x800300FFu, libstr::ErrnoInvalidArgument},  // STG_E_INVALIDFLAG
};

} // namespace

// The caller's code is signed, so it is cast before comparing: -2147287038 becomes 0x80030002 and
// finds ErrnoNoSuchFile. An unlisted code, success included, gives StorageOther.
libstr::Id storageResultTextId(std::int32_t result)
{
    for (const ResultText &r : kResultTexts)
        if (r.result == static_cast<std::uint32_t>(result))
            return r.textId;
    return libstr::StorageOther;
}

std::string storageErrorMessage(const StorageErrorRecord &record)
{
    // A 32-bit mode takes at most eight hexadecimal digits and the closing NUL, so 16 bytes are
    // enough. A mode of 18 is shown as 12.
    char mode[16];
    std::snprintf(mode, sizeof mode, "%x", static_cast<unsigned>(record.openMode));
    return kx::text(storageResultTextId(record.result)) + kx::text(libstr::PathLabel) +
           record.elementPath + kx::text(libstr::ModeLabel) + mode +
           kx::text(libstr::PositionLabel) + std::to_string(record.position);
}

int raiseStorageError(std::int32_t result, const std::string &elementPath, std::uint32_t openMode,
                      std::uint32_t position, unsigned buttonSet)
{
    StorageErrorRecord record;
    record.buttonSet = buttonSet;
    record.result = result;
    record.elementPath = elementPath;
    record.openMode = openMode;
    record.position = position;
    // The record lives in this call's frame, so the pointer passed on is valid only until this
    // function returns.
    return RaiseError(err::Storage, reinterpret_cast<ErrorInfo>(&record));
}

} // namespace kx
