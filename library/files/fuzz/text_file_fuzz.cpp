// Typed reads of a text file on arbitrary bytes: no crash, no overrun, no endless loop.

#include "library/errors/error.h"
#include "library/files/file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// A text file over a memory buffer.
class MemoryText : public kx::Cfile
{
public:
    MemoryText(const std::uint8_t *data, std::size_t size)
    {
        m_stream = ::fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // Without handlers every report returns as after Continue.
    kx::CErrorHandlerList::Clear();
    MemoryText f(data + 1, size - 1);
    if (!f.isOpen())
        return 0;
    const std::uint8_t plan = data[0];
    for (int i = 0; i < 64 && !f.IsEOF(); ++i) {
        switch ((plan + i) % 8) {
        case 0: {
            double d;
            f >> d;
            break;
        }
        case 1: {
            float x;
            f >> x;
            break;
        }
        case 2: {
            long l;
            f >> l;
            break;
        }
        case 3: {
            unsigned long u;
            f >> u;
            break;
        }
        case 4: {
            short s;
            f >> s;
            break;
        }
        case 5: {
            char c;
            f >> c;
            break;
        }
        case 6: {
            char line[16];
            f.ReadLine(line, static_cast<int>(plan % 17), '\n');
            break;
        }
        default: {
            unsigned short w;
            f >> w;
            break;
        }
        }
    }
    return 0;
}
