// Every binary format reads and writes its values through these helpers: values are
// little-endian whatever the host, a writer keeps the bytes after what it rewrites, and a read
// past the end of untrusted input is a FormatError naming the input, never an overrun.

#include "platform/formats/byte_cursor.h"

#include <gtest/gtest.h>

#include <optional>

namespace kx {
namespace {

TEST(LittleEndian, ValuesAreStoredLowByteFirst)
{
    std::byte b[8] = {};
    writeLe16(b, 0, 0x1234);
    EXPECT_EQ(std::to_integer<int>(b[0]), 0x34);
    EXPECT_EQ(std::to_integer<int>(b[1]), 0x12);
    writeLe32(b, 0, 0x89ABCDEFu);
    EXPECT_EQ(std::to_integer<int>(b[0]), 0xEF);
    EXPECT_EQ(std::to_integer<int>(b[3]), 0x89);
    EXPECT_EQ(readLe32(b, 0), 0x89ABCDEFu);
    writeLe64(b, 0, 0x0102030405060708ull);
    EXPECT_EQ(std::to_integer<int>(b[7]), 0x01);
    EXPECT_EQ(readLe64(b, 0), 0x0102030405060708ull);
    // Offset 4 overwrites the high half of the 64-bit value, so a nonzero offset is covered too.
    // -1.5 has the sign bit set, exponent field 127 and top fraction bit set, which makes
    // 0xBFC00000.
    writeLeFloat(b, 4, -1.5f);
    EXPECT_EQ(readLe32(b, 4), 0xBFC00000u);
    EXPECT_EQ(readLeFloat(b, 4), -1.5f);
}

TEST(ByteCursor, WhatTheWriterWritesTheReaderReadsBack)
{
    ByteWriter w;
    w.u8(0xFE);
    w.i16(-2);
    w.u16(65535);
    w.i32(-100000);
    w.u32(0xDEADBEEFu);
    w.f32(3.25f);
    w.f64(-0.1);
    w.bytes("ab", 2);
    w.zeros(3);
    // The bytes need a name that outlives the reader: ByteReader keeps only a pointer to them, and
    // its constructor from a temporary Bytes is deleted.
    const Bytes b = w.take();
    ASSERT_EQ(b.size(), 1u + 2 + 2 + 4 + 4 + 4 + 8 + 2 + 3);
    // The image holds no type marks, so the reads must follow the order and widths of the writes
    // above.
    ByteReader r(b, "test");
    EXPECT_EQ(r.u8(), 0xFE);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.u16(), 65535);
    EXPECT_EQ(r.i32(), -100000);
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.f32(), 3.25f);
    EXPECT_EQ(r.f64(), -0.1);
    EXPECT_EQ(r.bytes(2), "ab");
    r.skip(3);
    EXPECT_TRUE(r.atEnd());
}

TEST(ByteCursor, RewritingInsideAnImageKeepsTheBytesAfterIt)
{
    ByteWriter w(Bytes{1, 2, 3, 4, 5, 6});
    w.seek(2);
    // Overwrites the bytes 3 and 4 and leaves the position at 4; the size stays 6.
    w.u16(0);
    EXPECT_EQ(w.data(), (Bytes{1, 2, 0, 0, 5, 6}));
    w.seek(8); // past the end: the gap is zeros
    w.u8(9);
    EXPECT_EQ(w.data(), (Bytes{1, 2, 0, 0, 5, 6, 0, 0, 9}));
    // truncateHere cuts at the position, so the seek decides what is kept: here the first three of
    // nine bytes.
    w.seek(3);
    w.truncateHere();
    EXPECT_EQ(w.data(), (Bytes{1, 2, 0}));
}

TEST(ByteCursor, ReadsPastTheEndAreFormatErrorsNamingTheInput)
{
    // With three bytes, one more than fits is asked for in the first three cases. Two records of
    // two bytes fail because 3 / 2 leaves room for one.
    const Bytes b{1, 2, 3};
    struct Case
    {
        const char *what;
        void (*read)(ByteReader &);
    } cases[] = {
        {"u32 of three bytes", [](ByteReader &r) { r.u32(); }},
        {"skip past the end", [](ByteReader &r) { r.skip(4); }},
        {"seek past the end", [](ByteReader &r) { r.seek(4); }},
        {"record count above what is left",
         [](ByteReader &r) { r.requireRecords(2, 2, "records"); }},
        {"huge skip", [](ByteReader &r) { r.skip(~std::size_t(0)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each case starts at position 0, whatever the case before it did.
        ByteReader r(b, "Quiva.DAT");
        try {
            c.read(r);
            ADD_FAILURE() << "no error";
        } catch (const FormatError &e) {
            // rfind with position 0 can match only at the start, so the result is 0 only when the
            // message begins with the reader's context.
            EXPECT_EQ(std::string(e.what()).rfind("Quiva.DAT: ", 0), 0u) << e.what();
        }
    }
    ByteReader r(b, "x");
    r.seek(3); // the end itself is a valid position
    EXPECT_TRUE(r.atEnd());
}

TEST(LeadingLe16, TheFirstTwoBytesOfAStreamOrNone)
{
    const struct
    {
        const char *what;
        std::optional<Bytes> stream;
        std::optional<std::uint16_t> value;
    } cases[] = {
        {"no stream", std::nullopt, std::nullopt},  {"empty", Bytes{}, std::nullopt},
        {"one byte", Bytes{7}, std::nullopt},       {"low byte first", Bytes{0x34, 0x12}, 0x1234},
        {"the rest ignored", Bytes{1, 0, 9, 9}, 1}, {"high bit kept", Bytes{0xFE, 0xFF}, 0xFFFE},
    };
    // Comparing the optionals tells a missing value from a zero one. 0xFE, 0xFF must give 65534,
    // not -2, as the result is unsigned.
    for (const auto &c : cases)
        EXPECT_EQ(leadingLe16(c.stream), c.value) << c.what;
}

} // namespace
} // namespace kx
