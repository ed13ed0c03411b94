/*
 * Tests the bitmap file codec. Parse splits a file into its header-plus-colour-table bytes (info),
 * its pixel rows (bits) and a decoded layout, and Compose joins info and bits back into a file.
 * Canonical files built with MakeInfo, Stride and Compose must survive that round trip byte for
 * byte. Old 12-byte headers are widened to 40 bytes, and damaged or unsupported fields raise
 * EInvalidGraphic. A last test checks TMemoryStream's exact reads, its growth and its seeks.
 */
#include "toolkit/bitmap_file.h"
#include "toolkit/errors.h"
#include "toolkit/stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace kv::bmp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies v in host order, which is little-endian on Windows as the file format needs; at + 4 must
// not pass the end.
void Put32(Bytes& b, size_t at, std::uint32_t v) {
    std::memcpy(&b[at], &v, 4);
}

// Pixel rows with a pattern that shows any lost or shifted byte.
Bytes Pattern(size_t size) {
    // Byte i is (i * 7 + 3) mod 256: 3, 10, 17 and so on.
    Bytes bits(size);
    for (size_t i = 0; i < size; ++i)
        bits[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bits;
}

// Colour entry i is i * 0x010203, so no two entries match. A negative height counts its rows by
// absolute value. For 60 x 47 at 16 bits a row is 120 bytes, so the file is 14 + 40 + 120 * 47 =
// 5694, as checked below.
Bytes Canonical(int width, int height, int bitCount, int colors) {
    std::vector<std::uint32_t> table;
    for (int i = 0; i < colors; ++i)
        table.push_back(0x010203u * static_cast<std::uint32_t>(i));
    const Bytes info = MakeInfo(width, height, bitCount, table);
    return Compose(info, Pattern(Stride(width, bitCount) * size_t(height < 0 ? -height : height)));
}

// A header of `headerSize` bytes (108: version 4, 124: version 5) with
// 5-6-5 bit fields and top-down rows.
Bytes WithBigHeader(std::uint32_t headerSize) {
    // Field offsets within the header: 0 size, 4 width 3, 8 height -2 (negative, so top-down), 12
    // planes, 14 bits per pixel, 16 compression, 40 to 48 the three masks, 56 the colour space
    // type; every other byte stays zero.
    Bytes info(headerSize, 0);
    Put32(info, 0, headerSize);
    Put32(info, 4, 3);
    Put32(info, 8, static_cast<std::uint32_t>(-2));
    info[12] = 1;
    info[14] = 16;
    Put32(info, 16, kBitFields);
    Put32(info, 40, 0xF800);
    Put32(info, 44, 0x07E0);
    Put32(info, 48, 0x001F);
    Put32(info, 56, 0x73524742); // sRGB
    return Compose(info, Pattern(Stride(3, 16) * 2));
}

TEST(BmpFileTest, CanonicalFilesComposeBackByteForByte) {
    struct Case {
        const char* name;
        Bytes file;
        int bitCount, colorCount;
        bool topDown;
    };
    Bytes bitFields = Canonical(5, 3, 16, 0);
    {
        // A 40-byte header with bit fields: three masks follow it.
        Bytes info = MakeInfo(5, 3, 16, {});
        // Offset 16 of the info block is the compression field; the masks are then appended
        // little-endian after the 40-byte header.
        Put32(info, 16, kBitFields);
        for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
            for (int i = 0; i < 4; ++i)
                info.push_back(static_cast<std::uint8_t>(mask >> (8 * i)));
        bitFields = Compose(info, Pattern(Stride(5, 16) * 3));
    }
    Bytes topDown = Canonical(4, 3, 32, 0);
    // File offset 22 is the height (the 14-byte file header plus 8); -3 keeps three rows but
    // stores them top-down.
    Put32(topDown, 22, static_cast<std::uint32_t>(-3));
    const Case cases[] = {
        {"1 bit", Canonical(13, 5, 1, 2), 1, 2, false},
        {"4 bits, 5 colours used", Canonical(7, 3, 4, 5), 4, 5, false},
        {"8 bits", Canonical(9, 4, 8, 256), 8, 256, false},
        {"16 bits, 60 x 47", Canonical(60, 47, 16, 0), 16, 0, false},
        {"24 bits", Canonical(5, 2, 24, 0), 24, 0, false},
        {"16 bits, bit fields", bitFields, 16, 0, false},
        {"32 bits, top-down", topDown, 32, 0, true},
        {"version 4 header", WithBigHeader(108), 16, 0, true},
        {"version 5 header", WithBigHeader(124), 16, 0, true},
    };
    for (const Case& c : cases) {
        const File f = Parse(c.file);
        EXPECT_EQ(f.layout.bitCount, c.bitCount) << c.name;
        EXPECT_EQ(f.layout.colorCount, c.colorCount) << c.name;
        EXPECT_EQ(f.layout.topDown, c.topDown) << c.name;
        // The round trip must reproduce each file exactly, including masks and the larger headers'
        // extra fields.
        EXPECT_EQ(Compose(f.info, f.bits), c.file) << c.name;
    }
    // The command buttons' images and glyphs.
    EXPECT_EQ(Canonical(60, 47, 16, 0).size(), 5694u);
    EXPECT_EQ(Canonical(42, 21, 16, 0).size(), 1818u);
    EXPECT_EQ(Canonical(64, 32, 16, 0).size(), 4150u);
}

TEST(BmpFileTest, OldCoreHeaderIsWidened) {
    // The pixel offset at byte 10 is 32: the 14-byte file header, the 12-byte core header and two
    // 3-byte colour entries. The core header holds size 12, a 16-bit width of 3 and height of 2, 1
    // plane and 1 bit per pixel.
    Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 12 + 6, 0, 0, 0};
    const Bytes core = {12, 0, 0, 0, 3, 0, 2, 0, 1, 0, 1, 0};
    file.insert(file.end(), core.begin(), core.end());
    file.insert(file.end(), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}); // two RGB triples (B, G, R)
    // Three one-bit pixels fit in one byte, padded to a 4-byte row.
    file.insert(file.end(), {0xA0, 0, 0, 0, 0x40, 0, 0, 0});       // two rows of 3 pixels
    const File f = Parse(file);
    // The header is widened to 40 bytes and each 3-byte entry gains a zero fourth byte, so the 2
    // entries take 8 bytes.
    ASSERT_EQ(f.info.size(), 40u + 8u);
    EXPECT_EQ(f.layout.width, 3);
    EXPECT_EQ(f.layout.height, 2);
    EXPECT_EQ(f.layout.colorCount, 2);
    EXPECT_THAT(Bytes(f.info.begin() + 40, f.info.end()),
                ::testing::ElementsAre(0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0));
    EXPECT_EQ(f.bits.size(), 8u);
}

TEST(BmpFileTest, DamagedOrUnsupportedFilesAreRefused) {
    // good is 14 + 40 header bytes, 16 colours of 4 bytes and 4 rows of 4 bytes, 134 in all. The
    // cases patch it at file offsets 10 (pixel offset), 14 (header size), 18 width, 22 height, 26
    // planes, 28 bit count, 30 compression and 46 colours used.
    const Bytes good = Canonical(4, 4, 8, 16);
    struct Case {
        const char* name;
        size_t at;
        std::uint32_t value;
        int width; // bytes written at `at`: 1, 2 or 4
    };
    const Case cases[] = {
        {"no BM", 0, 'X', 1},
        {"pixels offset past the end", 10, 100000, 4},
        {"pixels offset inside the header", 10, 20, 4},
        {"unknown header size", 14, 64, 4},
        {"width 0", 18, 0, 4},
        {"negative width", 18, 0xFFFFFFFF, 4},
        {"height 0", 22, 0, 4},
        {"smallest height", 22, 0x80000000, 4},
        {"2 planes", 26, 2, 2},
        {"7 bits per pixel", 28, 7, 2},
        {"JPEG compression", 30, 4, 4},
        {"bit fields with 8 bits", 30, kBitFields, 4},
        {"RLE4 with 8 bits", 30, kRle4, 4},
        {"more colours than 8 bits hold", 46, 300, 4},
        {"colour table running into the pixels", 46, 255, 4},
        {"huge width", 18, 0x40000000, 4},
        {"huge height", 22, 0x7FFFFFFF, 4},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        // Writes the value little-endian over `width` bytes and leaves the rest of the field as it
        // is in good.
        for (int i = 0; i < c.width; ++i)
            bad[c.at + size_t(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
        EXPECT_THROW(Parse(bad), EInvalidGraphic) << c.name;
    }
    // Rows cut short, and a file cut inside its header.
    EXPECT_THROW(Parse(Bytes(good.begin(), good.end() - 1)), EInvalidGraphic);
    // A 30-byte file ends inside the header, at the compression field.
    EXPECT_THROW(Parse(Bytes(good.begin(), good.begin() + 30)), EInvalidGraphic);
    EXPECT_THROW(Parse(Bytes{}), EInvalidGraphic);
    // Top-down rows cannot be run-length encoded.
    Bytes rle = good;
    Put32(rle, 30, kRle8);
    Put32(rle, 22, static_cast<std::uint32_t>(-4));
    EXPECT_THROW(Parse(rle), EInvalidGraphic);
    try {
        // Ten zero bytes are shorter than the file header; this case also checks the exception's
        // message.
        Parse(Bytes(10));
        ADD_FAILURE() << "a 10-byte file was read";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
}

TEST(MemoryStreamTest, ExactReadsAndWrites) {
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.Size(), 6);
    s.SetPosition(2);
    char buf[4] = {};
    s.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "cde");
    // After a 3-byte read from position 2, only 1 of the 6 bytes remains, so a 2-byte read throws
    // rather than returning a partial count.
    EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError); // one byte left
    EXPECT_EQ(s.Seek(-1, soEnd), 5);
    // From position 5 the first byte overwrites 'f' and the second extends the size to 7.
    s.WriteBuffer("XY", 2); // writing past the end grows the stream
    EXPECT_EQ(std::string(s.Bytes().begin(), s.Bytes().end()), "abcdeXY");
    EXPECT_THROW(s.Seek(-1, soBeginning), EReadError);
}

} // namespace
} // namespace kv::bmp
