#pragma once
// The page document: every page of a layout with its objects, as the programs keep it between
// two visits of the layout screen and store it in the model file. Little-endian i32 values:
//   -10, page count N, then N pages, then -20;
//   a page: object entries {kind number, length L, L bytes of the object's record}; after the
//   objects of page 1 the printer entries; then -1.
// Printer entries: tags 1 and 2 hold another platform's printer blocks, kept byte for byte and
// never interpreted; tag 3 is this program's paper (width and height in 0.1 mm, orientation);
// tag 4 its printer (the name's length and bytes, copies, duplex, colour mode).
// An older form has no header: the records of one page, then -1.

#include "library/layout/page_object.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"

#include <optional>
#include <string>
#include <vector>

namespace kx::layout {

inline constexpr std::int32_t kStartMark = -10;
inline constexpr std::int32_t kEndMark = -20;
inline constexpr std::int32_t kEndOfPage = -1;
inline constexpr std::int32_t kPrinterNamesTag = 1;
inline constexpr std::int32_t kPrinterModeTag = 2;
inline constexpr std::int32_t kPaperTag = 3;
inline constexpr std::int32_t kPrinterTag = 4;
// The page spin goes to 100.
inline constexpr std::int32_t kMaxPages = 100;

using Page = std::vector<std::unique_ptr<PageObject>>;

struct Paper
{
    std::int32_t widthTenthMm = 2100;
    std::int32_t heightTenthMm = 2970;
    std::int32_t landscape = 0;
    friend bool operator==(const Paper &, const Paper &) = default;
};

// The printer the last print was made on, with its settings; an empty name is a PDF file in
// place of a printer. The numbers are the print system's own (copies, duplex mode, colour mode).
struct PrinterChoice
{
    std::string name;
    std::int32_t copies = 1;
    std::int32_t duplex = 0;
    std::int32_t colour = 1;
    friend bool operator==(const PrinterChoice &, const PrinterChoice &) = default;
};

struct PageSet
{
    std::vector<Page> pages = std::vector<Page>(1); // front-most object first; never empty
    // The other platform's printer blocks (tags 1 and 2), when a document held them.
    std::optional<Bytes> printerNames;
    std::optional<Bytes> printerMode;
    std::optional<Paper> paper;
    std::optional<PrinterChoice> printer;

    PageSet() = default;
    PageSet(PageSet &&) = default;
    PageSet &operator=(PageSet &&) = default;
    PageSet(const PageSet &other);
};

// The printable size the pictures of a document are placed for (layout units); 0: as stored.
struct PrintableSize
{
    std::int32_t width = 0, height = 0;
};

struct PageReadResult
{
    bool damaged = false;
    std::string detail; // why, for the log
    bool oldForm = false;
};

// Reads a page document of a program whose pictures have `form` (pictures of the other form are
// records of no listed kind). Empty bytes give one empty page. A damaged document gives one
// empty page and `damaged`; nothing of it is kept.
PageReadResult readPageDocument(const Bytes &bytes, PageSet &out, PrintableSize printable = {},
                                PictureForm form = PictureForm::Model);

// Writes the page set; objects of kind NotSaved are left out.
Bytes writePageDocument(const PageSet &set);

// One object entry as the page document holds it (also the clipboard form of an object).
Bytes writeObjectEntry(const PageObject &object);
// The object of one entry, or none when it is not one of a known kind or a picture that cannot
// be drawn (throws FormatError on a damaged entry).
std::unique_ptr<PageObject> readObjectEntry(const Bytes &entry, PrintableSize printable = {},
                                            PictureForm form = PictureForm::Model);

} // namespace kx::layout
