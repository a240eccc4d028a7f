// Reads arbitrary bytes as a page document of either program; a document that reads is written and
// read again, and must come back as the same bytes, so that no object a damaged document can make
// upsets the writer or loses what it holds.

#include "library/layout/page_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const kx::Bytes bytes(data, data + size);
    for (auto form : {kx::layout::PictureForm::Model, kx::layout::PictureForm::Result}) {
        kx::layout::PageSet set;
        if (kx::layout::readPageDocument(bytes, set, {700, 990}, form).damaged)
            continue;
        const kx::Bytes written = kx::layout::writePageDocument(set);
        kx::layout::PageSet again;
        if (kx::layout::readPageDocument(written, again, {}, form).damaged)
            std::abort();
        if (kx::layout::writePageDocument(again) != written)
            std::abort();
    }
    return 0;
}
