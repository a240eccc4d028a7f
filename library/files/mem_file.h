#pragma once
// A growable memory block behind the typed file interface (binary form). Holds serialised data
// that is later copied to the clipboard or into a stream.

#include "library/files/bin_file.h"

#include <memory>

namespace kx {

class CMemfile : public CBinfile
{
public:
    static constexpr std::uint32_t GrowStep = 16384;
    // The largest size a memory file can reach; targets beyond are refused.
    static constexpr std::uint64_t MaxSize = 0xFFFFFFFFull - GrowStep;

    CMemfile();
    ~CMemfile() override;

    // A memory file has no plain file: Open and Close do nothing (the contents stay).
    bool Open(const std::string &name, unsigned mode, unsigned share = 0) override;
    void Close() override;
    bool isOpen() const override { return true; }

    // Target = offset (origin 0), position + offset (1), size + offset (2), position (other),
    // the offset negated when `negate` is set. Grows the block to reach the target and extends
    // the size. Returns the target, or -1 (nothing changed) for a target below 0 or above MaxSize.
    std::int64_t Seek(std::int32_t offset, int origin, int negate = 0) override;
    std::uint32_t GetLength() override;
    int IsEOF() override;

    std::size_t ReadRaw(void *buffer, std::size_t size, std::size_t count) override;
    // Throws std::bad_alloc when the block cannot grow (or would pass MaxSize).
    std::size_t WriteRaw(const void *buffer, std::size_t size, std::size_t count) override;

    // The contents (GetLength bytes); nullptr while empty. Owned by the memory file.
    std::uint8_t *GetBuffer() { return m_block.get(); }
    const std::uint8_t *GetBuffer() const { return m_block.get(); }
    std::uint32_t capacity() const { return m_capacity; }
    // Empties the file and frees the block.
    void Reset();

private:
    void grow(std::uint64_t end);

    std::unique_ptr<std::uint8_t[]> m_block;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};

} // namespace kx
