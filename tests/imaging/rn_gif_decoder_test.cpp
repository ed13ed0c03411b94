#include "imaging/rn_gif_decoder.h"
#include "tests/imaging/gif_writer.h"
#include "tests/support/raised_message.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::FullTable;
using test::LzwEncode;
using test::PackCodes;
using test::RaisedMessage;

constexpr uint8_t kUntouched = 0xEE;

// Decodes into a buffer with guard bytes behind the image, which must stay untouched.
std::vector<uint8_t> Decode(int codeSize, const std::vector<uint8_t>& data, int width, int height,
                            bool interlaced = false) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height) + 32, kUntouched);
    TDecoder(codeSize, data).Decode(pixels.data(), width, height, interlaced);
    for (size_t i = static_cast<size_t>(width * height); i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], kUntouched) << "written past the image at " << i;
    pixels.resize(static_cast<size_t>(width * height));
    return pixels;
}

std::vector<uint8_t> Noise(size_t n, int colours, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng() % static_cast<unsigned>(colours));
    return v;
}

std::vector<uint8_t> Flat(size_t n, int colours) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>((i / 700) % static_cast<size_t>(colours));
    return v;
}

TEST(Decoder, CodeSizeMustBeTwoToNine) {
    for (int size : {0, 1, 10, 12}) {
        EXPECT_EQ(RaisedMessage<EInvalidGraphicOperation>([&] { TDecoder(size, {}); }),
                  Format("Invalid LZW Code Size: %d", size));
    }
    for (int size : {2, 9})
        EXPECT_NO_THROW(TDecoder(size, {}));
}

// Every code size and kind of content survives the trip through the encoder;
// large images take the widths up to 12 bits and through full tables.
TEST(Decoder, DecodesWhatTheEncoderWrote) {
    struct Case {
        const char* name;
        int codeSize, width, height;
        std::vector<uint8_t> pixels;
    };
    const Case cases[] = {
        {"two colours, noise", 2, 61, 40, Noise(61 * 40, 2, 1)},
        {"four colours, noise", 2, 300, 200, Noise(300 * 200, 4, 2)},
        {"16 colours, noise", 4, 257, 199, Noise(257 * 199, 16, 3)},
        {"256 colours, noise", 8, 640, 480, Noise(640 * 480, 256, 4)},
        {"256 colours, flat", 8, 1024, 300, Flat(1024 * 300, 256)},
        {"two colours, flat", 2, 1024, 768, Flat(1024 * 768, 2)},
        {"one pixel", 2, 1, 1, {3}},
        {"one colour", 2, 999, 1, std::vector<uint8_t>(999, 1)},
    };
    const std::pair<FullTable, const char*> fullTables[] = {
        {FullTable::Clear, ""},
        {FullTable::Deferred, ", full table kept to the end"},
        {FullTable::DeferredThenClear, ", full table kept, then cleared"},
    };
    for (const Case& c : cases) {
        for (bool clearFirst : {true, false}) {
            for (auto [fullTable, kept] : fullTables) {
                SCOPED_TRACE(std::string(c.name) + (clearFirst ? "" : ", no leading clear") + kept);
                const auto data = LzwEncode(c.pixels, c.codeSize, {clearFirst, fullTable});
                EXPECT_EQ(Decode(c.codeSize, data, c.width, c.height), c.pixels);
            }
        }
    }
}

TEST(Decoder, CodeSizeNineTakesTheLowByteOfALiteral) {
    const auto data = PackCodes({{512, 10}, {300, 10}, {7, 10}, {513, 10}});
    EXPECT_EQ(Decode(9, data, 2, 1), (std::vector<uint8_t>{300 & 0xFF, 7}));
}

TEST(Decoder, CodeSizeTwoWidensAfterCodeSeven) {
    // clear, 1, 1 (defines 6), 6 (defines 7, now 4 bits), 7 (defines 8), end
    const auto data = PackCodes({{4, 3}, {1, 3}, {1, 3}, {6, 3}, {7, 4}, {5, 4}});
    EXPECT_EQ(Decode(2, data, 8, 1), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST(Decoder, SpecialCodes) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> codes;
        std::vector<uint8_t> pixels; // of a 5 × 1 image; what the codes do not reach is 0
    };
    const Case cases[] = {
        {"first code after a clear above the literals counts as 0",
         {{256, 9}, {300, 9}, {1, 9}, {257, 9}},
         {0, 1, 0, 0, 0}},
        {"the code being defined (KwKwK)",
         {{256, 9}, {7, 9}, {258, 9}, {259, 9}, {257, 9}},
         {7, 7, 7, 7, 7}},
        {"clears in a row act as one",
         {{256, 9}, {256, 9}, {256, 9}, {3, 9}, {4, 9}, {258, 9}, {257, 9}},
         {3, 4, 3, 4, 0}},
        {"a clear resets the table and the width",
         {{256, 9}, {3, 9}, {4, 9}, {256, 9}, {5, 9}, {5, 9}, {258, 9}, {257, 9}},
         {3, 4, 5, 5, 5}},
        {"no clear at the start: the first code makes no entry",
         {{3, 9}, {4, 9}, {258, 9}, {257, 9}},
         {3, 4, 3, 4, 0}},
        {"an end code at the very start ends quietly",
         {{257, 9}, {3, 9}},
         std::vector<uint8_t>(5, 0)},
        {"data that end before the end code keep what was decoded",
         {{256, 9}, {1, 9}, {2, 9}},
         {1, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels(5 + 32, kUntouched);
        TDecoder(8, PackCodes(c.codes)).Decode(pixels.data(), 5, 1, false);
        pixels.resize(5);
        EXPECT_EQ(pixels, c.pixels);
    }
}

TEST(Decoder, CorruptDataRaisesAndKeepsWhatWasWritten) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> codes;
        std::vector<uint8_t> pixels;
    };
    const Case cases[] = {
        {"end code right after a clear", {{256, 9}, {257, 9}}, {0, 0, 0}},
        {"end code after a clear in the middle",
         {{256, 9}, {9, 9}, {256, 9}, {256, 9}, {257, 9}},
         {9, 0, 0}},
        {"a code beyond the next free one",
         {{256, 9}, {1, 9}, {2, 9}, {260, 9}, {257, 9}},
         {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels(3 + 32, kUntouched);
        EXPECT_EQ(RaisedMessage<EReadError>(
                      [&] { TDecoder(8, PackCodes(c.codes)).Decode(pixels.data(), 3, 1, false); }),
                  "Invalid stream format");
        pixels.resize(3);
        EXPECT_EQ(pixels, c.pixels);
    }
}

TEST(Decoder, InterlacedRowOrder) {
    const std::vector<std::vector<int>> orders = {
        {},
        {0},
        {0, 1},
        {0, 2, 1},
        {0, 2, 1, 3},
        {0, 4, 2, 1, 3},
        {0, 4, 2, 6, 1, 3, 5, 7},
        {0, 8, 4, 2, 6, 1, 3, 5, 7},
        {0, 8, 16, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15, 17},
    };
    for (const auto& order : orders) {
        const int height = static_cast<int>(order.size());
        SCOPED_TRACE(height);
        std::vector<int> rows;
        int pass = 0;
        for (int row = 0; row < height; row = TDecoder::NextRow(row, height, pass))
            rows.push_back(row);
        EXPECT_EQ(rows, order);

        // Decoding: the k-th row of the data lands on order[k].
        std::vector<uint8_t> stream;
        for (int k = 0; k < height; ++k)
            stream.insert(stream.end(), 3, static_cast<uint8_t>(k));
        std::vector<uint8_t> expected(stream.size());
        for (int k = 0; k < height; ++k)
            std::fill_n(expected.begin() + order[static_cast<size_t>(k)] * 3, 3,
                        static_cast<uint8_t>(k));
        EXPECT_EQ(Decode(8, LzwEncode(stream, 8), 3, height, true), expected);
    }
}

TEST(Decoder, SurplusPixelsAreDropped) {
    const auto pixels = Noise(5000, 256, 5);
    const auto data = LzwEncode(pixels, 8);
    const std::vector<uint8_t> first(pixels.begin(), pixels.begin() + 30 * 7);
    EXPECT_EQ(Decode(8, data, 30, 7), first);
    std::vector<uint8_t> placed(first.size());
    const int order[7] = {0, 4, 2, 6, 1, 3, 5};
    for (int k = 0; k < 7; ++k)
        std::copy_n(first.begin() + k * 30, 30, placed.begin() + order[k] * 30);
    EXPECT_EQ(Decode(8, data, 30, 7, true), placed);
}

TEST(Decoder, TruncatedDataEndQuietlyAtEveryLength) {
    const auto pixels = Noise(64 * 32, 16, 6);
    const auto data = LzwEncode(pixels, 4);
    size_t reached = 0;
    for (size_t cut = 0; cut <= data.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> part(data.begin(),
                                        data.begin() + static_cast<std::ptrdiff_t>(cut));
        const auto out = Decode(4, part, 64, 32);
        // A prefix of the image, then index 0, reaching further with more data.
        const size_t same = static_cast<size_t>(
            std::mismatch(out.begin(), out.end(), pixels.begin()).first - out.begin());
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(same), out.end(),
                                [](uint8_t b) { return b == 0; }));
        EXPECT_GE(same, reached);
        reached = same;
        EXPECT_EQ(Decode(4, part, 64, 32, true).size(), out.size());
    }
    EXPECT_EQ(reached, pixels.size());
}

} // namespace
} // namespace kv
