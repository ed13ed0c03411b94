// gif2ppm FILE OUTDIR: reads a GIF file with the program's own reader and
// writes each frame that has an image as OUTDIR/frame-N.ppm (binary P6, each
// pixel the colour of its index in the frame's table; black for an index
// outside the table or without one). Prints "frame N WxH delay D" per frame.
// A reading failure still writes the frames read before it, prints the error
// and exits 1.
#include "imaging/rn_gif_data.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

bool WritePPM(const std::string& path, const kv::TGIFBitmap& bitmap) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << bitmap.Width() << ' ' << bitmap.Height() << "\n255\n";
    const auto& palette = bitmap.Palette();
    std::vector<char> rgb;
    rgb.reserve(static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height()) * 3);
    const size_t count = static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height());
    for (size_t i = 0; i < count; ++i) {
        const uint8_t index = bitmap.Pixels()[i];
        const kv::TPaletteEntry e =
            index < palette.size() ? palette[index] : kv::TPaletteEntry{0, 0, 0};
        rgb.push_back(static_cast<char>(e.Red));
        rgb.push_back(static_cast<char>(e.Green));
        rgb.push_back(static_cast<char>(e.Blue));
    }
    out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gif2ppm FILE OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::printf("Cannot open file \"%s\"\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    auto data = std::make_unique<kv::TGIFData>();
    data->LoadStream(std::move(bytes));
    std::string error;
    try {
        data->ReadFrames();
    } catch (const std::exception& e) {
        error = e.what();
    }
    const std::string dir = argv[2];
    int status = error.empty() ? 0 : 1;
    for (int i = 0; i < data->FrameCount(); ++i) {
        const kv::TGIFBitmap& bitmap = data->FrameBitmap(i);
        std::printf("frame %d %dx%d delay %d\n", i, bitmap.Width(), bitmap.Height(),
                    data->FrameDelay(i));
        if (!bitmap.Empty() && !WritePPM(dir + "/frame-" + std::to_string(i) + ".ppm", bitmap)) {
            std::printf("Cannot create file \"%s/frame-%d.ppm\"\n", dir.c_str(), i);
            status = 1;
        }
    }
    if (!error.empty())
        std::printf("%s\n", error.c_str());
    return status;
}
