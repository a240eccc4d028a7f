#include "library/errors/storage_error.h"

#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"

#include <cstdio>

namespace kx {

namespace {

struct ResultText
{
    std::uint32_t result;
    int textId;
};

// Searched in this order; the first match wins.
const ResultText kResultTexts[] = {
    {0x80030005u, 28}, // STG_E_ACCESSDENIED
    {0x80030020u, 28}, // STG_E_SHAREVIOLATION
    {0x80030050u, 32}, // STG_E_FILEALREADYEXISTS
    {0x80030002u, 35}, // STG_E_FILENOTFOUND
    {0x80030003u, 35}, // STG_E_PATHNOTFOUND
    {0x80030013u, 62}, // STG_E_DISKISWRITEPROTECTED
    {0x80030004u, 34}, // STG_E_TOOMANYOPENFILES
    {0x800300FCu, 48}, // STG_E_INVALIDNAME
    {0x80030008u, 37}, // STG_E_INSUFFICIENTMEMORY
    {0x80030070u, 38}, // STG_E_MEDIUMFULL
    {0x80030103u, 29}, // STG_E_CANTSAVE
    {0x80030006u, 29}, // STG_E_INVALIDHANDLE
    {0x8003001Du, 49}, // STG_E_WRITEFAULT
    {0x8003001Eu, 46}, // STG_E_READFAULT
    {0x80030009u, 33}, // STG_E_INVALIDPOINTER
    {0x80030057u, 33}, // STG_E_INVALIDPARAMETER
    {0x800300FFu, 33}, // STG_E_INVALIDFLAG
};

} // namespace

int storageResultTextId(std::int32_t result)
{
    for (const ResultText &r : kResultTexts)
        if (r.result == static_cast<std::uint32_t>(result))
            return r.textId;
    return libstr::StorageOther;
}

std::string storageErrorMessage(const StorageErrorRecord &record)
{
    char mode[16];
    std::snprintf(mode, sizeof mode, "%x", static_cast<unsigned>(record.openMode));
    ResourceModule m = GetResourceModule();
    return numberedText(storageResultTextId(record.result), m) + kx::text(libstr::PathLabel) +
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
    return RaiseError(err::Storage, reinterpret_cast<ErrorInfo>(&record));
}

} // namespace kx
