/*
 * Builds GIF byte streams for tests. GifBuilder appends to one byte vector in the order its
 * methods are called: a header with the global colour table, extension blocks, images, raw bytes
 * and the trailer, so callers set the order. Image writes its pixel indices through LzwEncode,
 * after InterlaceRows when the image is interlaced, unless the spec brings its own LZW bytes, and
 * SubBlocks cuts the result into length-led blocks. LzwEncode tracks how the decoder's table grows
 * to choose each code's width and hands codes to BitPacker; PackCodes lets a test write chosen
 * codes directly.
 */
#include "tests/imaging/gif_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace kv::test {

namespace {

// Packs codes least significant bit first, the bit order GIF uses: Put(4, 3) then Put(5, 3) leaves
// 4 | 5 << 3 = 44 with 6 bits held, and a byte is written only once 8 bits are there.
class BitPacker {
public:
    void Put(int code, int width) {
        acc_ |= static_cast<uint64_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    // Writes leftover bits as a last byte with zero high bits, then resets; out_ is moved out with
    // the result.
    std::vector<uint8_t> Finish() {
        if (count_ > 0)
            out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        count_ = 0;
        return std::move(out_);
    }

private:
    std::vector<uint8_t> out_;
    uint64_t acc_ = 0;
    int count_ = 0;
};

// The fewest bits, at least one, whose count of values reaches count: 4 gives 2, 5 gives 3, 1
// gives 1.
int BitsFor(int count) {
    int bits = 1;
    while ((1 << bits) < count)
        ++bits;
    return bits;
}

} // namespace

std::vector<uint8_t> LzwEncode(std::span<const uint8_t> indices, int codeSize, LzwOptions options) {
    // With codeSize 2, clear is 4, the end code 5, the first free code 6 and the first width 3
    // bits.
    const int clear = 1 << codeSize;
    const int endCode = clear + 1;
    // child[prefix * 256 + byte] = code of that string, 0 if none
    std::vector<uint16_t> child(4096 * 256, 0);
    // Records each slot set, so reset clears only those instead of all 1,048,576 entries.
    std::vector<size_t> used;
    BitPacker bits;
    int width = codeSize + 1;
    int next = endCode + 1;

    auto reset = [&] {
        for (size_t k : used)
            child[k] = 0;
        used.clear();
        width = codeSize + 1;
        next = endCode + 1;
    };
    // The decoder defines an entry for every code after the first; it widens
    // once that entry reaches the current limit.
    auto define = [&](int prefix, int byte) {
        // At 4096 and past, no entry is stored but next still counts on, so the width keeps
        // following the decoder's table; with codeSize 2, defining code 8 makes next 9 > 8 and
        // widens codes from 3 to 4 bits.
        if (next < 4096 && prefix >= 0) {
            const size_t k = static_cast<size_t>(prefix) * 256 + static_cast<size_t>(byte);
            child[k] = static_cast<uint16_t>(next);
            used.push_back(k);
        }
        ++next;
        if (next > (1 << width) && width < 12)
            ++width;
    };

    // Empty input writes only the end code, at codeSize + 1 bits.
    if (indices.empty()) {
        bits.Put(endCode, width); // a clear code right before it would be invalid
        return bits.Finish();
    }
    if (options.clearFirst)
        bits.Put(clear, width);
    int prefix = indices[0];
    bool firstOfTable = true;
    // Greedy matching: the prefix grows while prefix plus byte is a known string; otherwise the
    // prefix's code is written, the longer string is defined and matching restarts at the byte.
    for (size_t i = 1; i < indices.size(); ++i) {
        const int byte = indices[i];
        const uint16_t known = child[static_cast<size_t>(prefix) * 256 + static_cast<size_t>(byte)];
        if (known != 0) {
            prefix = known;
            continue;
        }
        bits.Put(prefix, width);
        firstOfTable = false;
        define(prefix, byte);
        // One below the table's end keeps room for the entry the decoder
        // makes for the last code, so the end code never follows a full table.
        if (options.fullTable == FullTable::Clear && next >= 4095) {
            bits.Put(clear, width);
            reset();
            firstOfTable = true;
        }
        // This mode keeps writing 12-bit codes with a full table, storing no entries, until next
        // passes 4096 by 1500, and only then clears; with neither mode the table stays full and no
        // clear is written.
        if (options.fullTable == FullTable::DeferredThenClear && next >= 4096 + 1500) {
            bits.Put(clear, width);
            reset();
            firstOfTable = true;
        }
        prefix = byte;
    }
    bits.Put(prefix, width);
    // The decoder makes an entry for the last code too (unless it is the first
    // of its table), which may widen the end code.
    if (!firstOfTable)
        define(-1, 0);
    bits.Put(endCode, std::min(width, 12));
    return bits.Finish();
}

// Writes chosen code and width pairs as given, for streams LzwEncode would not make.
std::vector<uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes) {
    BitPacker bits;
    for (auto [code, width] : codes)
        bits.Put(code, width);
    return bits.Finish();
}

// Cuts data into blocks of at most 255 bytes, each led by its length, and ends with a zero-length
// block: 300 bytes give 255, 45, then 0; empty data gives just the 0.
std::vector<uint8_t> SubBlocks(std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    return out;
}

// Entry i has red i, green 255 - i and blue i * 37 cut to a byte, so entries differ for n up to
// 256.
std::vector<TPaletteEntry> TestPalette(int n) {
    std::vector<TPaletteEntry> table;
    for (int i = 0; i < n; ++i)
        table.push_back(
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 37)});
    return table;
}

// GIF's four interlace passes: rows 0, 8, ...; 4, 12, ...; 2, 6, ...; then the odd rows. For
// height 5 the order is 0, 4, 2, 1, 3.
std::vector<uint8_t> InterlaceRows(std::span<const uint8_t> pixels, int width, int height) {
    std::vector<uint8_t> out;
    out.reserve(pixels.size());
    static constexpr int kFirst[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = kFirst[pass]; row < height; row += kStep[pass]) {
            const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(row) * width;
            out.insert(out.end(), from, from + width);
        }
    }
    return out;
}

// Little-endian, low byte first, as every GIF word is stored.
void GifBuilder::Word(int value) {
    bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

static void AppendTable(std::vector<uint8_t>& out, const std::vector<TPaletteEntry>& table) {
    for (const auto& e : table) {
        out.push_back(e.Red);
        out.push_back(e.Green);
        out.push_back(e.Blue);
    }
}

// The packed field: 0x80 marks a table present and the low three bits hold bits - 1, so 4 entries
// give 0x81 and no table gives 0; sizes of 1, 3 or 512 entries throw.
static uint8_t TableBits(const std::vector<TPaletteEntry>& table) {
    if (table.empty())
        return 0;
    const int bits = BitsFor(static_cast<int>(table.size()));
    if ((1 << bits) != static_cast<int>(table.size()) || bits > 8)
        throw std::invalid_argument("colour table size must be a power of two, 2 to 256");
    return static_cast<uint8_t>(0x80 | (bits - 1));
}

// Signature, screen size, the table field with no other flags set, background index 0 and aspect
// 0, then the global table itself.
GifBuilder& GifBuilder::Header(int width, int height,
                               const std::vector<TPaletteEntry>& globalTable) {
    for (char c : std::string_view("GIF89a"))
        bytes_.push_back(static_cast<uint8_t>(c));
    Word(width);
    Word(height);
    bytes_.push_back(TableBits(globalTable));
    bytes_.push_back(0); // background
    bytes_.push_back(0); // aspect
    AppendTable(bytes_, globalTable);
    return *this;
}

// One 4-byte block: flags, the delay low byte first, and the transparent index.
GifBuilder& GifBuilder::GraphicControl(int delay, uint8_t flags, uint8_t transparentIndex) {
    return Extension(0xF9, {{flags, static_cast<uint8_t>(delay & 0xFF),
                             static_cast<uint8_t>((delay >> 8) & 0xFF), transparentIndex}});
}

// Introducer 0x21 and the label, each block led by its length as one byte, then a zero-length
// terminator.
GifBuilder& GifBuilder::Extension(uint8_t label, const std::vector<std::vector<uint8_t>>& blocks) {
    bytes_.push_back(0x21);
    bytes_.push_back(label);
    for (const auto& block : blocks) {
        bytes_.push_back(static_cast<uint8_t>(block.size()));
        bytes_.insert(bytes_.end(), block.begin(), block.end());
    }
    bytes_.push_back(0);
    return *this;
}

GifBuilder& GifBuilder::Image(const ImageSpec& image) {
    // Separator 0x2C, position, size, then the local table field with 0x40 added for interlace.
    bytes_.push_back(0x2C);
    Word(image.left);
    Word(image.top);
    Word(image.width);
    Word(image.height);
    bytes_.push_back(
        static_cast<uint8_t>(TableBits(image.localTable) | (image.interlaced ? 0x40 : 0)));
    AppendTable(bytes_, image.localTable);
    int codeSize = image.codeSize;
    // A code size of 0 is derived from the largest index, at least 2: indices up to 3 give
    // BitsFor(4) = 2, up to 4 give 3, and no pixels give 2.
    if (codeSize == 0) {
        const int most =
            image.pixels.empty() ? 0 : *std::max_element(image.pixels.begin(), image.pixels.end());
        codeSize = std::max(2, BitsFor(most + 1));
    }
    bytes_.push_back(static_cast<uint8_t>(codeSize));
    std::vector<uint8_t> lzw = image.lzw;
    // LZW bytes given in the spec are written as they are, without encoding the pixels.
    if (lzw.empty()) {
        const std::vector<uint8_t> order =
            image.interlaced ? InterlaceRows(image.pixels, image.width, image.height)
                             : image.pixels;
        lzw = LzwEncode(order, codeSize, image.options);
    }
    const auto blocks = SubBlocks(lzw);
    bytes_.insert(bytes_.end(), blocks.begin(), blocks.end());
    return *this;
}

GifBuilder& GifBuilder::Raw(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

GifBuilder& GifBuilder::Trailer() {
    bytes_.push_back(0x3B);
    return *this;
}

} // namespace kv::test
