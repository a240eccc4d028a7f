/*
 * Reads and writes the page document as a flat run of tagged entries. readPageDocument parses into
 * a PageSet of its own through readPages, which collects objects in a working page until an
 * end-of-page mark and hands each block to readRecord or to the printer and paper branches. The
 * caller's set receives the result only after the whole parse succeeds. writePageDocument produces
 * the same layout, and the single-entry functions share putEntry, takeBlock and readRecord with
 * it, so clipboard entries and stored entries stay alike.
 */
#include "library/layout/page_document.h"

#include <algorithm>

namespace kx::layout {

namespace {

constexpr const char *kContext = "page document";
// Record tags from here up (as unsigned numbers) are no record of any writer.
constexpr std::uint32_t kLargestTag = 1000;

// The length counts the record's bytes without the eight of tag and length; takeBlock relies on
// that to find the next tag.
void putEntry(ByteWriter &w, std::int32_t tag, const Bytes &bytes)
{
    w.i32(tag);
    w.i32(static_cast<std::int32_t>(bytes.size()));
    w.bytes(bytes.data(), bytes.size());
}

Bytes record(const PageObject &object)
{
    ByteWriter w;
    object.save(w);
    return w.take();
}

// Gives null for a tag makeObject does not know and for a picture that cannot be drawn. Both count
// as skipped, not as damage.
std::unique_ptr<PageObject> readRecord(std::int32_t tag, const Bytes &bytes,
                                       PrintableSize printable, PictureForm form)
{
    std::unique_ptr<PageObject> object = makeObject(tag, form);
    if (!object)
        return nullptr;
    // The reader spans this record alone, so a faulty record cannot read into the next entry. Its
    // context puts the tag into the error text.
    ByteReader r(bytes, std::string(kContext) + " record " + std::to_string(tag));
    object->load(r);
    if (auto *picture = dynamic_cast<PictureObject *>(object.get())) {
        // A picture of no window, or of no scale, is left out like a record of no known kind:
        // the page keeps its other objects.
        if (!picture->drawable())
            return nullptr;
        // Both sizes must be positive; the default of 0 by 0 keeps the placement as stored.
        if (printable.width > 0 && printable.height > 0)
            picture->adaptToPrintable(printable.width, printable.height);
    }
    return object;
}

// Reads a length and that many bytes. The length is checked against what is left before anything
// is taken: a claim of 90 with 10 bytes remaining fails.
Bytes takeBlock(ByteReader &r)
{
    const std::int32_t n = r.i32();
    if (n < 0 || static_cast<std::size_t>(n) > r.remaining())
        r.fail("entry of " + std::to_string(n) + " bytes passes the end");
    const std::string s = r.bytes(static_cast<std::size_t>(n));
    return Bytes(s.begin(), s.end());
}

// A printer record; none when it holds nothing a print system could name.
std::optional<PrinterChoice> readPrinter(const Bytes &block)
{
    ByteReader p(block, std::string(kContext) + " printer");
    const std::int32_t length = p.i32();
    if (length < 0 || static_cast<std::size_t>(length) > p.remaining())
        p.fail("printer name of " + std::to_string(length) + " bytes");
    PrinterChoice printer;
    printer.name = p.bytes(static_cast<std::size_t>(length));
    printer.copies = p.i32();
    printer.duplex = p.i32();
    printer.colour = p.i32();
    // An empty name is valid and means a PDF file, so the copy count decides whether the record is
    // a choice at all.
    if (printer.copies < 1)
        return std::nullopt;
    return printer;
}

// The field order must match readPrinter. A four-byte name gives 4 + 4 + 12 = 20 bytes.
Bytes printerRecord(const PrinterChoice &printer)
{
    ByteWriter w;
    w.i32(static_cast<std::int32_t>(printer.name.size()));
    w.bytes(printer.name.data(), printer.name.size());
    w.i32(printer.copies);
    w.i32(printer.duplex);
    w.i32(printer.colour);
    return w.take();
}

void readPages(ByteReader &r, PageSet &set, PageReadResult &result, PrintableSize printable,
               PictureForm form)
{
    // The first value tells the two forms apart: the start mark brings a count, while in the old
    // form this is already the first entry's tag.
    std::int32_t tag = r.i32();
    if (tag == kStartMark) {
        const std::int32_t n = r.i32();
        // Any count the data can hold: every page ends with its mark of four bytes.
        const auto most = std::max<std::size_t>(kMaxPages, r.remaining() / 4);
        // With 8 bytes left the limit is max(100, 2) = 100; with 151 marks left after the count it
        // is 151, so a document of 150 pages still opens.
        if (n < 1 || static_cast<std::size_t>(n) > most)
            r.fail("page count " + std::to_string(n));
        set.pages = std::vector<Page>(static_cast<std::size_t>(n));
        tag = r.i32();
    } else {
        result.oldForm = true;
    }
    // A first tag above every record's (also a negative one) means no records: the pages stay
    // as the header sized them, empty, and the printer stays. A page's or the document's end
    // there is read as such, so that the pages after an empty first one are not lost.
    if (static_cast<std::uint32_t>(tag) > kLargestTag && tag != kEndOfPage && tag != kEndMark)
        return;
    // Pages are filled in order. A document that ends early leaves the remaining counted pages
    // empty.
    std::size_t page = 0;
    Page working;
    for (;;) {
        if (tag == kEndOfPage) {
            // Checked before storing: with a count of 1, a second end-of-page mark finds page at 1
            // and fails.
            if (page >= set.pages.size())
                r.fail("more pages than the count " + std::to_string(set.pages.size()));
            set.pages[page] = std::move(working);
            // A moved-from vector has no guaranteed contents, so it is cleared before it collects
            // the next page.
            working.clear();
            // The old form has no end mark, so the first end of page finishes it.
            if (result.oldForm)
                return;
            ++page;
        } else if (tag == kEndMark) {
            if (!working.empty())
                r.fail("objects after the last page");
            return;
        } else {
            // Taking the whole block first puts the reader at the next tag, whatever happens to
            // this one.
            Bytes block = takeBlock(r);
            if (tag == kPrinterNamesTag) {
                set.printerNames = std::move(block);
            } else if (tag == kPrinterModeTag) {
                set.printerMode = std::move(block);
            } else if (tag == kPaperTag) {
                ByteReader p(block, std::string(kContext) + " paper");
                Paper paper;
                paper.widthTenthMm = p.i32();
                paper.heightTenthMm = p.i32();
                paper.landscape = p.i32();
                // Sizes must lie between 1 and 100000 tenths of a millimetre, that is up to 10 m;
                // otherwise set.paper stays as it was.
                if (paper.widthTenthMm > 0 && paper.heightTenthMm > 0 &&
                    paper.widthTenthMm <= 100000 && paper.heightTenthMm <= 100000)
                    set.paper = paper;
            } else if (tag == kPrinterTag) {
                set.printer = readPrinter(block);
            } else if (auto object = readRecord(tag, block, printable, form)) {
                object->selected = false;
                working.push_back(std::move(object));
            }
            // Records of other kinds are skipped by their length.
        }
        tag = r.i32();
    }
}

} // namespace

// Clones each object, since pages own theirs through unique_ptr. Declaring the move assignment
// leaves the class without copy assignment, so copying over an existing set means moving a copy
// into it.
PageSet::PageSet(const PageSet &other)
    : printerNames(other.printerNames), printerMode(other.printerMode), paper(other.paper),
      printer(other.printer)
{
    // The member initialiser has already made one empty page; without this the copies would come
    // after it.
    pages.clear();
    for (const Page &p : other.pages) {
        Page copy;
        for (const auto &o : p)
            copy.push_back(o->clone());
        pages.push_back(std::move(copy));
    }
}

PageReadResult readPageDocument(const Bytes &bytes, PageSet &out, PrintableSize printable,
                                PictureForm form)
{
    PageReadResult result;
    // Reset first, so that empty and damaged input both leave one empty page.
    out = PageSet();
    if (bytes.empty())
        return result;
    // Filled apart from `out`, so pages read before an error never reach the caller.
    PageSet set;
    try {
        ByteReader r(bytes, kContext);
        readPages(r, set, result, printable, form);
    } catch (const FormatError &e) {
        result.damaged = true;
        result.detail = e.what();
        return result;
    }
    out = std::move(set);
    return result;
}

// Writes the headed form whatever form was read. A new set gives -10, 1, -1, -20.
Bytes writePageDocument(const PageSet &set)
{
    ByteWriter w;
    w.i32(kStartMark);
    w.i32(static_cast<std::int32_t>(set.pages.size()));
    for (std::size_t p = 0; p < set.pages.size(); ++p) {
        for (const auto &object : set.pages[p]) {
            if (object->kind() & kindbit::NotSaved)
                continue;
            putEntry(w, object->kindNumber(), record(*object));
        }
        // Printer and paper belong to the whole set but are stored once, after the objects of the
        // first page, in tag order.
        if (p == 0) {
            if (set.printerNames)
                putEntry(w, kPrinterNamesTag, *set.printerNames);
            if (set.printerMode)
                putEntry(w, kPrinterModeTag, *set.printerMode);
            if (set.paper) {
                ByteWriter paper;
                paper.i32(set.paper->widthTenthMm);
                paper.i32(set.paper->heightTenthMm);
                paper.i32(set.paper->landscape);
                putEntry(w, kPaperTag, paper.data());
            }
            if (set.printer)
                putEntry(w, kPrinterTag, printerRecord(*set.printer));
        }
        w.i32(kEndOfPage);
    }
    w.i32(kEndMark);
    return w.take();
}

Bytes writeObjectEntry(const PageObject &object)
{
    ByteWriter w;
    putEntry(w, object.kindNumber(), record(object));
    return w.take();
}

std::unique_ptr<PageObject> readObjectEntry(const Bytes &entry, PrintableSize printable,
                                            PictureForm form)
{
    ByteReader r(entry, kContext);
    // Read in its own statement: the tag comes before the block, and the order in which call
    // arguments are evaluated is not fixed.
    const std::int32_t tag = r.i32();
    return readRecord(tag, takeBlock(r), printable, form);
}

} // namespace kx::layout
