// The little-endian byte reader and writer.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "persistence/byte_reader.h"
#include "persistence/byte_writer.h"

using namespace velluto;

namespace {

struct Int32Case {
    std::int32_t value;
    // The expected encoding of value, least significant byte first.
    std::vector<unsigned char> bytes;
};

TEST(ByteIo, Int32IsLittleEndian) {
    // 210 has the top bit of its low byte set, so a reader that sign-extended single bytes would
    // give -46 here.
    const Int32Case cases[] = {{210, {0xd2, 0, 0, 0}},
                               {-2, {0xfe, 0xff, 0xff, 0xff}},
                               {0x01020304, {4, 3, 2, 1}},
                               {INT32_MIN, {0, 0, 0, 0x80}}};
    for (const Int32Case &c : cases) {
        std::vector<unsigned char> out;
        ByteWriter writer = writerFor(out);
        writer.int32(c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        // The source takes a pointer into out, so it is made only after the writing is done:
        // growth of the vector could move its storage.
        MemorySource source{out.data(), out.size()};
        ByteReader reader = readerFor(source);
        std::int32_t back = 0;
        reader.int32(back);
        EXPECT_TRUE(reader.ok());
        EXPECT_EQ(back, c.value);
    }
}

TEST(ByteIo, DoubleIsBinary64LittleEndian) {
    std::vector<unsigned char> out;
    ByteWriter writer = writerFor(out);
    writer.float64(1.0);
    writer.float64(-0.5);
    // 1.0 is 0x3FF0000000000000 and -0.5 is 0xBFE0000000000000, so the sign and exponent bytes
    // come last in each group of eight.
    const std::vector<unsigned char> expected = {0, 0, 0, 0, 0, 0, 0xf0, 0x3f,
                                                 0, 0, 0, 0, 0, 0, 0xe0, 0xbf};
    EXPECT_EQ(out, expected);
    MemorySource source{out.data(), out.size()};
    ByteReader reader = readerFor(source);
    double a = 0, b = 0;
    reader.float64(a);
    reader.float64(b);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, -0.5);
}

TEST(ByteIo, ShortReadFailsAndLaterReadsDoNothing) {
    const unsigned char bytes[] = {1, 2, 3, 4, 5, 6};
    MemorySource source{bytes, sizeof bytes};
    ByteReader reader = readerFor(source);
    // 77 and 88 are marker values: they survive only if a failed read leaves its target alone.
    std::int32_t first = 0, second = 77, third = 88;
    reader.int32(first);
    reader.int32(second);  // only two bytes left
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(first, 0x04030201);
    EXPECT_EQ(second, 77);
    reader.int32(third);
    EXPECT_EQ(third, 88);
    // The failed read still used up the two leftover bytes, and the third read did not move the
    // position.
    EXPECT_EQ(source.position, sizeof bytes);
}

TEST(ByteIo, TextKeepsItsWidthAndGetsATerminator) {
    const unsigned char bytes[] = {'a', 'b', 'c', 'd', 'e', 'f', 0, 'x', 'y'};
    MemorySource source{bytes, sizeof bytes};
    ByteReader reader = readerFor(source);
    char unterminated[4];
    char terminated[5];
    reader.text(unterminated, sizeof unterminated);
    reader.text(terminated, sizeof terminated);
    // Stops here on failure, since the string checks below would otherwise read arrays that may be
    // unfilled.
    ASSERT_TRUE(reader.ok());
    // The field fills all four bytes, so its last character, 'd', gives way to the terminator.
    EXPECT_STREQ(unterminated, "abc");
    EXPECT_STREQ(terminated, "ef");
    // Bytes behind an early zero are kept as stored, not cleared.
    EXPECT_EQ(terminated[3], 'x');
}

TEST(ByteIo, StreamsCarryTheSameBytes) {
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    ByteWriter writer = writerFor(stream);
    writer.int32(-7);
    writer.float64(2.25);
    // The length is explicit because the text has a zero inside: h, i, zero, q.
    writer.text("hi\0q", 4);
    EXPECT_TRUE(writer.ok());
    ByteReader reader = readerFor(stream);
    std::int32_t i = 0;
    double d = 0;
    char t[4];
    reader.int32(i);
    reader.float64(d);
    reader.text(t, sizeof t);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(i, -7);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(t[3], '\0');
    EXPECT_EQ(t[2], '\0');
    // The 4 + 8 + 4 bytes written are used up, so one more read must fail.
    reader.int32(i);
    EXPECT_FALSE(reader.ok());
}

}  // namespace
