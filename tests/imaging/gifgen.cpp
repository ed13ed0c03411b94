// gifgen OUTDIR: writes a set of small GIF files covering the block structure
// and the LZW cases: the fuzzers' seed corpus and samples for comparing the
// reader with giflib. Files named invalid-* are refused or cut on purpose;
// beyond-giflib-* ones the reader reads and giflib refuses.
#include "tests/imaging/gif_writer.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace kv::test;

namespace {

// Draws each index as rng() % colours from a Mersenne Twister seeded with `seed`, so every run
// writes the same bytes and each index lies in 0..colours-1; colours must be at least 1. The code
// size stays 0, so the builder picks it from the indices.
ImageSpec Noise(int width, int height, int colours, unsigned seed) {
    std::mt19937 rng(seed);
    ImageSpec image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.push_back(static_cast<uint8_t>(rng() % static_cast<unsigned>(colours)));
    return image;
}

// Bands 5 pixels wide that shift one colour every 3 rows, so rows repeat long runs. For example, x
// = 12, y = 7 with 4 colours gives (2 + 2) % 4 = 0.
ImageSpec Stripes(int width, int height, int colours) {
    ImageSpec image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(static_cast<uint8_t>((x / 5 + y / 3) % colours));
    return image;
}

// The bytes of `s` without a terminating zero, ready to be one extension sub-block.
std::vector<uint8_t> Text(const std::string& s) {
    return {s.begin(), s.end()};
}

} // namespace

// Returns 2 for a wrong argument count and 0 once every file is written; a failed write ends the
// program with 1 and leaves the files already written. Each file is one chain of GifBuilder calls
// whose bytes are saved whole.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gifgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Binary mode keeps the bytes unchanged. The stream state is checked after the write, so a
    // failed open and a failed write both end in the same message and exit.
    auto save = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
            std::exit(1);
        }
    };

    // The smallest image: one pixel, one index from two colours.
    save("one-pixel.gif",
         GifBuilder().Header(1, 1, TestPalette(2)).Image(Noise(1, 1, 2, 1)).Trailer().Bytes());
    save("noise-4.gif",
         GifBuilder().Header(16, 16, TestPalette(4)).Image(Noise(16, 16, 4, 2)).Trailer().Bytes());
    save("noise-256.gif", GifBuilder()
                              .Header(32, 20, TestPalette(256))
                              .Image(Noise(32, 20, 256, 3))
                              .Trailer()
                              .Bytes());
    // 8100 random indices over 256 colours need far more codes than the 4096-entry table holds, so
    // the default FullTable::Clear puts clear codes inside the frame.
    save("full-table.gif", GifBuilder()
                               .Header(90, 90, TestPalette(256))
                               .Image(Noise(90, 90, 256, 4))
                               .Trailer()
                               .Bytes());
    // Two colours still get the minimum code size of 2.
    save("flat-2.gif",
         GifBuilder().Header(64, 64, TestPalette(2)).Image(Stripes(64, 64, 2)).Trailer().Bytes());

    // Thirteen rows give each interlace pass a different count: rows 0 and 8, then 4 and 12, then
    // 2, 6 and 10, then the six odd rows.
    ImageSpec interlaced = Stripes(17, 13, 16);
    interlaced.interlaced = true;
    save("interlaced.gif",
         GifBuilder().Header(17, 13, TestPalette(16)).Image(interlaced).Trailer().Bytes());

    // The 12 × 9 image at (3, 2) ends at column 15 and row 11, inside the 20 × 12 screen. Its
    // colours come only from its own table, since the header has none.
    ImageSpec local = Stripes(12, 9, 8);
    local.localTable = TestPalette(8);
    local.left = 3;
    local.top = 2;
    save("local-table.gif", GifBuilder().Header(20, 12).Image(local).Trailer().Bytes());
    // Neither a global nor a local table, so the indices 0..3 have no colours.
    save("no-table.gif", GifBuilder().Header(8, 8).Image(Stripes(8, 8, 4)).Trailer().Bytes());

    // The indices fit 8 bits, but a minimum code size of 9 makes the first codes 10 bits wide,
    // with the clear code at 512.
    ImageSpec nine = Noise(20, 10, 256, 5);
    nine.codeSize = 9;
    save("beyond-giflib-code-size-9.gif",
         GifBuilder().Header(20, 10, TestPalette(256)).Image(nine).Trailer().Bytes());

    // The code stream starts with a data code, so a decoder has to begin with its table already
    // set up.
    ImageSpec noClear = Stripes(30, 10, 4);
    noClear.options.clearFirst = false;
    save("no-leading-clear.gif",
         GifBuilder().Header(30, 10, TestPalette(4)).Image(noClear).Trailer().Bytes());

    // An application extension with the identifier "NETSCAPE2.0" and the sub-block {1, 0, 0}, then
    // a comment extension of two sub-blocks, before any frame.
    GifBuilder animation;
    animation.Header(10, 8, TestPalette(4))
        .Extension(0xFF, {Text("NETSCAPE2.0"), {1, 0, 0}})
        .Extension(0xFE, {Text("made by gifgen"), Text("second line")});
    // Three frames with delays of 10, 50 and 90, each with its own graphic control block and
    // random pixels.
    for (int i = 0; i < 3; ++i)
        animation.GraphicControl(10 + 40 * i, 4, 1)
            .Image(Noise(10, 8, 4, 10 + static_cast<unsigned>(i)));
    save("animation.gif", animation.Trailer().Bytes());

    // A plain-text extension with its 12-byte header, then an unknown label whose second block is
    // the single byte 0x2C, the image separator, which a reader must skip by size. A comment
    // follows the last image.
    save("extensions.gif", GifBuilder()
                               .Header(16, 16, TestPalette(4))
                               .Extension(0x01, {{0, 0, 0, 0, 16, 0, 8, 0, 4, 8, 1, 2}, Text("hi")})
                               .Extension(0x42, {{1, 2, 3}, {0x2C}})
                               .Image(Stripes(16, 16, 4))
                               .Extension(0xFE, {Text("after the last image")})
                               .Trailer()
                               .Bytes());
    // Bytes() without Trailer(): the file ends right after the image's zero-size block.
    save("beyond-giflib-no-trailer.gif",
         GifBuilder().Header(6, 6, TestPalette(4)).Image(Noise(6, 6, 4, 20)).Bytes());

    // Encoders that let the table stay full and defer the clear code: to the
    // end of a frame, and for a while before clearing, over frames in a row.
    ImageSpec deferred = Noise(90, 90, 256, 6);
    // The same 90 × 90, 256-colour noise as full-table.gif, but the codes go on at 12 bits against
    // the full table to the end of the frame.
    deferred.options.fullTable = FullTable::Deferred;
    save("deferred-clear.gif",
         GifBuilder().Header(90, 90, TestPalette(256)).Image(deferred).Trailer().Bytes());
    // Three 120 × 100 frames in one file: noise with a deferred clear, stripes deferring then
    // clearing, and interlaced noise deferring then clearing. Table state that lingers from one
    // frame into the next would show here.
    GifBuilder deferredFrames;
    deferredFrames.Header(120, 100, TestPalette(16));
    for (int i = 0; i < 3; ++i) {
        ImageSpec frame = i == 1 ? Stripes(120, 100, 16) : Noise(120, 100, 16, 30 + static_cast<unsigned>(i));
        frame.options.fullTable = i == 0 ? FullTable::Deferred : FullTable::DeferredThenClear;
        frame.interlaced = i == 2;
        deferredFrames.GraphicControl(5).Image(frame);
    }
    save("deferred-clear-frames.gif", deferredFrames.Trailer().Bytes());
    // Two frames of 256 random 2-bit indices. Each holds at least 64 bytes of code data, since
    // random indices do not compress below 2 bits each.
    const auto whole = GifBuilder()
                           .Header(16, 16, TestPalette(4))
                           .Image(Noise(16, 16, 4, 7))
                           .Image(Noise(16, 16, 4, 8))
                           .Trailer()
                           .Bytes();
    // Cutting 30 bytes removes the trailer, the zero-size block and the end of the second frame's
    // code data.
    save("invalid-truncated.gif", std::vector<uint8_t>(whole.begin(), whole.end() - 30));
    return 0;
}
