#pragma once
// Files addressed as the solver addresses them: direct-access files of fixed-length records
// numbered from 1, and byte streams positioned by absolute offsets. Every read and write reports
// failure (short file, I/O error) instead of returning undefined bytes.
//
// A record file is held in memory from its opening: the solver reads and writes every record of
// a step in every iteration, and one seek and one system call per record cost more than the
// arithmetic. Writes reach the disk in one block at flush() and close(); whoever hands the file
// to another process (the step results to the controller) flushes first.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace kx::solver::io {

class RecordFile
{
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Opens for reading and writing; creates a missing file when `create` is set.
    bool open(const std::string &path, int recordLength, bool create = true);
    // Closes; with `remove` the file is deleted as well. Closing a closed file does nothing.
    void close(bool remove = false);
    bool isOpen() const { return m_file != nullptr; }
    const std::string &path() const { return m_path; }
    int recordLength() const { return m_recl; }

    // Record n (from 1) into a buffer of the record length; false when it does not exist whole.
    bool read(int32_t record, std::span<std::byte> out);
    // Writes `data` (at most one record) at the start of record n; the rest of the record is
    // zero-filled when the record did not exist, else kept.
    bool write(int32_t record, std::span<const std::byte> data);
    // Number of whole records in the file.
    int64_t recordCount() const;
    // Writes the records changed since the last flush to the disk.
    bool flush();

private:
    void markDirty(std::size_t from, std::size_t to);

    std::FILE *m_file = nullptr;
    std::string m_path;
    int m_recl = 0;
    std::vector<std::byte> m_image;             // the whole file
    std::size_t m_dirtyFrom = 0, m_dirtyTo = 0; // bytes not yet on disk
    bool m_truncated = false;                   // a partial last record was dropped
};

// A byte stream read from absolute offsets (the data file).
class ByteStream
{
public:
    ByteStream() = default;
    ~ByteStream();
    ByteStream(const ByteStream &) = delete;
    ByteStream &operator=(const ByteStream &) = delete;

    bool open(const std::string &path, bool create = true);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    int64_t size();

    bool seek(int64_t offset);
    int64_t tell() const { return m_pos; }
    // Sequential reads from the current position; false at end of file or on an error.
    bool readI2(int16_t &v);
    bool readR4(float &v);
    bool readBytes(std::span<std::byte> out);

private:
    std::FILE *m_file = nullptr;
    int64_t m_pos = 0;
};

} // namespace kx::solver::io
