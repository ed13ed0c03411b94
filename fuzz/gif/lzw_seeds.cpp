// lzw_seeds OUTDIR: seeds of the LZW fuzz target, made with the test encoder.
#include "fuzz/gif/lzw_input.h"
#include "tests/imaging/gif_writer.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace kv::test;

// Writes one seed file per table entry into the directory given as the only argument. Each file is
// laid out as the LZW fuzz target parses it: four setting bytes, then the test encoder's output
// for a made-up picture. Returns 2 on a wrong argument count, 1 when a file cannot be written,
// else 0.
int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    struct Seed {
        const char* name;
        int codeSize, width, height;
        bool interlaced;
        int colours;
        bool noise;
        LzwOptions options;
    };
    const Seed seeds[] = {
        {"two-colours", 2, 16, 16, false, 2, false, {}},
        {"four-noise", 2, 20, 10, false, 4, true, {}},
        {"sixteen-interlaced", 4, 13, 9, true, 16, true, {}},
        {"full-table", 8, 100, 60, false, 256, true, {}},
        {"deferred-clear", 8, 250, 100, false, 256, true, {true, FullTable::Deferred}},
        {"deferred-then-clear", 4, 250, 200, true, 16, true, {true, FullTable::DeferredThenClear}},
        {"no-clear", 3, 9, 9, false, 8, false, {false, FullTable::Clear}},
        {"code-size-9", 9, 30, 4, false, 256, true, {}},
    };
    // A fixed seed, so every run writes the same noise and the same files.
    std::mt19937 rng(1);
    for (const Seed& s : seeds) {
        std::vector<uint8_t> pixels;
        // Without noise the picture is runs of seven equal pixels cycling through the colours:
        // with two colours, pixels 0 to 6 are 0, 7 to 13 are 1 and 14 to 20 are 0 again.
        for (int i = 0; i < s.width * s.height; ++i)
            pixels.push_back(static_cast<uint8_t>(s.noise ? rng() % static_cast<unsigned>(s.colours)
                                                          : (i / 7) % s.colours));
        // Width and height go in as single bytes, so every entry keeps them below 256; the parser
        // takes the code size modulo 12, which leaves 9 as it is.
        std::vector<uint8_t> input = {static_cast<uint8_t>(s.codeSize),
                                      static_cast<uint8_t>(s.width), static_cast<uint8_t>(s.height),
                                      static_cast<uint8_t>(s.interlaced ? 1 : 0)};
        const auto lzw = LzwEncode(pixels, s.codeSize, s.options);
        input.insert(input.end(), lzw.begin(), lzw.end());
        std::ofstream out(std::string(argv[1]) + "/" + s.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(input.data()),
                  static_cast<std::streamsize>(input.size()));
        // Checked after the write, so a directory that cannot take the file stops the run with 1
        // and writes no further seeds.
        if (!out)
            return 1;
    }
    return 0;
}
