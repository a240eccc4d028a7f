/*
 * Saves the calling thread's floating-point control register on construction, sets its flush bits
 * and writes the saved value back on destruction, through three helpers chosen per processor.
 */
#include "solver/run/float_mode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace kx::solver {

namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned kFlushToZero = 0x8000;   // MXCSR FTZ: denormal results become 0
constexpr unsigned kDenormalsZero = 0x0040; // MXCSR DAZ: denormal operands read as 0

std::uint64_t readMode()
{
    return _mm_getcsr();
}
void writeMode(std::uint64_t mode)
{
    _mm_setcsr(static_cast<unsigned>(mode));
}
std::uint64_t flushedMode(std::uint64_t mode)
{
    // OR keeps the caller's rounding mode and exception masks.
    return mode | kFlushToZero | kDenormalsZero;
}
#elif defined(__aarch64__)
constexpr std::uint64_t kFlushToZero = std::uint64_t(1) << 24; // FPCR.FZ

std::uint64_t readMode()
{
    std::uint64_t v = 0;
    asm volatile("mrs %0, fpcr" : "=r"(v));
    return v;
}
void writeMode(std::uint64_t mode)
{
    asm volatile("msr fpcr, %0" : : "r"(mode));
}
std::uint64_t flushedMode(std::uint64_t mode)
{
    // One bit is enough here: FZ flushes denormal operands as well as results.
    return mode | kFlushToZero;
}
#else
std::uint64_t readMode()
{
    return 0;
}
// Without a known control register the scope changes nothing.
void writeMode(std::uint64_t) {}
std::uint64_t flushedMode(std::uint64_t mode)
{
    return mode;
}
#endif

} // namespace

DenormalsFlushed::DenormalsFlushed() : m_saved(readMode())
{
    writeMode(flushedMode(m_saved));
}

DenormalsFlushed::~DenormalsFlushed()
{
    // Restores the whole register, so on x86 exception flags raised during the scope are dropped
    // too.
    writeMode(m_saved);
}

} // namespace kx::solver
