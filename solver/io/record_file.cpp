#include "solver/io/record_file.h"

#include "solver/io/byte_order.h"

#include <cerrno>
#include <vector>

namespace kx::solver::io {

RecordFile::~RecordFile()
{
    close();
}

bool RecordFile::open(const std::string &path, int recordLength, bool create)
{
    close();
    if (recordLength <= 0)
        return false;
    m_file = std::fopen(path.c_str(), "r+b");
    if (!m_file && create && errno == ENOENT)
        m_file = std::fopen(path.c_str(), "w+b");
    if (!m_file)
        return false;
    m_path = path;
    m_recl = recordLength;
    return true;
}

void RecordFile::close(bool remove)
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
        if (remove)
            std::remove(m_path.c_str());
    }
}

bool RecordFile::read(int32_t record, std::span<std::byte> out)
{
    if (!m_file || record < 1 || out.size() < static_cast<std::size_t>(m_recl))
        return false;
    if (std::fseek(m_file, static_cast<long>(int64_t(record - 1) * m_recl), SEEK_SET) != 0)
        return false;
    return std::fread(out.data(), 1, static_cast<std::size_t>(m_recl), m_file) ==
           static_cast<std::size_t>(m_recl);
}

bool RecordFile::write(int32_t record, std::span<const std::byte> data)
{
    if (!m_file || record < 1 || data.size() > static_cast<std::size_t>(m_recl))
        return false;
    std::vector<std::byte> rec(static_cast<std::size_t>(m_recl));
    // Keep bytes of an existing record that this write does not cover.
    if (data.size() < rec.size() && record <= recordCount())
        read(record, rec);
    std::copy(data.begin(), data.end(), rec.begin());
    // Records between the old end and this one become zeros so that the file has no holes of
    // undefined content.
    const int64_t have = recordCount();
    if (have < record - 1) {
        std::vector<std::byte> zero(static_cast<std::size_t>(m_recl));
        if (std::fseek(m_file, static_cast<long>(have * m_recl), SEEK_SET) != 0)
            return false;
        for (int64_t r = have; r < record - 1; ++r)
            if (std::fwrite(zero.data(), 1, zero.size(), m_file) != zero.size())
                return false;
    }
    if (std::fseek(m_file, static_cast<long>(int64_t(record - 1) * m_recl), SEEK_SET) != 0)
        return false;
    return std::fwrite(rec.data(), 1, rec.size(), m_file) == rec.size();
}

int64_t RecordFile::recordCount()
{
    if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(m_file);
    return end < 0 ? 0 : end / m_recl;
}

bool RecordFile::flush()
{
    return m_file && std::fflush(m_file) == 0;
}

ByteStream::~ByteStream()
{
    close();
}

bool ByteStream::open(const std::string &path, bool create)
{
    close();
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file && create && errno == ENOENT)
        m_file = std::fopen(path.c_str(), "w+b");
    m_pos = 0;
    return m_file != nullptr;
}

void ByteStream::close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

int64_t ByteStream::size()
{
    if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(m_file);
    std::fseek(m_file, static_cast<long>(m_pos), SEEK_SET);
    return end < 0 ? 0 : end;
}

bool ByteStream::seek(int64_t offset)
{
    if (!m_file || offset < 0 || std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    m_pos = offset;
    return true;
}

bool ByteStream::readBytes(std::span<std::byte> out)
{
    if (!m_file)
        return false;
    const std::size_t got = std::fread(out.data(), 1, out.size(), m_file);
    m_pos += static_cast<int64_t>(got);
    return got == out.size();
}

bool ByteStream::readI2(int16_t &v)
{
    std::byte b[2];
    if (!readBytes(b))
        return false;
    v = io::readI2(b, 0);
    return true;
}

bool ByteStream::readI4(int32_t &v)
{
    std::byte b[4];
    if (!readBytes(b))
        return false;
    v = io::readI4(b, 0);
    return true;
}

bool ByteStream::readR4(float &v)
{
    std::byte b[4];
    if (!readBytes(b))
        return false;
    v = io::readR4(b, 0);
    return true;
}

} // namespace kx::solver::io
