#pragma once
// Ids of the library's own texts (the resource module's string table).

#include "library/strings/string_table.h"

#include <cstddef>

namespace kx {

namespace libstr {
constexpr int QuitCaption = 3;
constexpr int QuitQuestion = 4;
constexpr int UnknownError = 5;
constexpr int MathDomain = 6;
constexpr int MathSingularity = 7;
constexpr int MathOverflow = 8;
constexpr int MathPartialLoss = 9;
constexpr int MathTotalLoss = 10;
constexpr int MathUnderflow = 11;
constexpr int MathCaption = 12;
constexpr int MathArgsLabel = 13;
constexpr int MathFunctionLabel = 14;
constexpr int FpeCaption = 15;
constexpr int FpeFirst = 16;    // 16 to 26: sub-codes 0x81..0x88, 0x8A, 0x8B, 0x8C
constexpr int ErrnoFirst = 27;  // 27 to 40: E2BIG .. EXDEV
constexpr int OutOfMemory = 37; // ENOMEM's
constexpr int ReadEof = 46;
constexpr int ReadNothing = 47;
constexpr int ReadOther = 48; // also an invalid compound-file name
constexpr int WriteFault = 49;
constexpr int StorageOther = 50;
constexpr int PathLabel = 51;
constexpr int ModeLabel = 52;
constexpr int PositionLabel = 53;
constexpr int GridFormatCaption = 55;
constexpr int FieldFormatCaption = 56;
constexpr int GridPrintOk = 57;
constexpr int GridPrintTitle = 58;
constexpr int PasteColumnsQuestion = 59;
constexpr int PasteFirstLineQuestion = 60;
constexpr int PrintFailed = 61;
// The model file's saves.
constexpr int WriteProtected = 62;   // a read-only disk or mount
constexpr int FolderReadOnly = 63;   // no new file may be made in the model's folder
constexpr int ModelFileChanged = 64; // the file at the path is no longer the one read
constexpr int ModelFileMissing = 65; // the file read is gone from its path
constexpr int SaveOverQuestion = 66; // what the user may do about 64 and 65
} // namespace libstr

// The built-in table of the resource module.
const StringEntry *libraryStringTable(std::size_t &count);

} // namespace kx
