// Decoding GIF files to palette indices: the program's reader against giflib
// (DGifSlurp) and stb_image (stbi_load_gif_from_memory, which also expands to
// RGBA, the only output it has). Throughput counts decoded pixels (bytes of
// palette indices) per second; the table at the end gives the ratios.
#include "bench/gif/bench_images.h"
#include "imaging/rn_gif_data.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kv::bench::BenchImage;

// Reads the whole buffer, decodes every frame and adds up width times height of each frame's
// bitmap. Run compares that sum with the image's expected pixel count. DoNotOptimize keeps the
// pixel access from being dropped.
int64_t DecodeOurs(const std::vector<uint8_t>& gif) {
    auto data = std::make_unique<kv::TGIFData>();
    data->LoadStream(gif);
    data->ReadFrames();
    int64_t pixels = 0;
    for (int i = 0; i < data->FrameCount(); ++i) {
        const kv::TGIFBitmap& bitmap = data->FrameBitmap(i);
        pixels += static_cast<int64_t>(bitmap.Width()) * bitmap.Height();
        benchmark::DoNotOptimize(bitmap.Pixels());
    }
    return pixels;
}

// A read cursor over the GIF bytes that giflib reaches through UserData; at counts the bytes
// already handed out and stays at most size.
struct Memory {
    const uint8_t* data;
    size_t size, at;
};

int ReadMemory(GifFileType* gif, GifByteType* buffer, int n) {
    auto* m = static_cast<Memory*>(gif->UserData);
    // This copies fewer than n bytes only at the end. For example, with size 100, at 96 and n 10,
    // it copies 4 and leaves at at 100, and every later call copies 0.
    const size_t count = std::min(static_cast<size_t>(n), m->size - m->at);
    std::memcpy(buffer, m->data + m->at, count);
    m->at += count;
    return static_cast<int>(count);
}

int64_t DecodeGiflib(const std::vector<uint8_t>& gif) {
    Memory memory{gif.data(), gif.size(), 0};
    int error = 0;
    // DGifSlurp reads every image into SavedImages at once, so the loop only sums the image
    // descriptors' sizes.
    GifFileType* file = DGifOpen(&memory, ReadMemory, &error);
    if (!file || DGifSlurp(file) != GIF_OK)
        throw std::runtime_error("giflib cannot read the file");
    int64_t pixels = 0;
    for (int i = 0; i < file->ImageCount; ++i) {
        const SavedImage& image = file->SavedImages[i];
        pixels += static_cast<int64_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
        benchmark::DoNotOptimize(image.RasterBits);
    }
    DGifCloseFile(file, &error);
    return pixels;
}

int64_t DecodeStb(const std::vector<uint8_t>& gif) {
    int* delays = nullptr;
    int x = 0, y = 0, frames = 0, comp = 0;
    // The last argument 4 asks for RGBA output, so stb does colour expansion that the other two
    // decoders never do; the count returned is x times y times frames.
    stbi_uc* rgba = stbi_load_gif_from_memory(gif.data(), static_cast<int>(gif.size()), &delays, &x,
                                              &y, &frames, &comp, 4);
    if (!rgba)
        throw std::runtime_error("stb_image cannot read the file");
    benchmark::DoNotOptimize(rgba);
    stbi_image_free(rgba);
    stbi_image_free(delays);
    return static_cast<int64_t>(x) * y * frames;
}

using Decoder = int64_t (*)(const std::vector<uint8_t>&);

// A decoder whose first result disagrees with the expected pixel count is reported as an error and
// not timed. Bytes processed count one byte per pixel, so the rate is palette indices per second.
void Run(benchmark::State& state, const BenchImage* image, Decoder decode) {
    if (decode(image->gif) != image->pixels) {
        state.SkipWithError("wrong number of pixels");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(image->gif));
    state.SetBytesProcessed(state.iterations() * image->pixels);
}

// The console output, then MB/s of each decoder and the ratios per file.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Benchmark names are "decoder/file". For example, "giflib/anim.gif" at 50e6 bytes per second
    // stores mbps_["anim.gif"]["giflib"] = 50. Runs with errors or without a rate are left out.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            const auto rate = run.counters.find("bytes_per_second");
            if (slash == std::string::npos || rate == run.counters.end() || run.error_occurred)
                continue;
            mbps_[name.substr(slash + 1)][name.substr(0, slash)] = rate->second.value / 1e6;
        }
    }
    // Prints one row per file, in the map's sorted order. Each ratio is ours divided by the other
    // decoder's rate: ours 120 against giflib 60 prints 2.00, and a missing rate prints 0.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %10s %10s %10s %10s %10s\n", "file (MB/s of pixels)", "ours", "giflib",
                    "stb", "x giflib", "x stb");
        for (const auto& [file, by] : mbps_) {
            const double ours = Get(by, "ours"), giflib = Get(by, "giflib"), stb = Get(by, "stb");
            std::printf("%-28s %10.1f %10.1f %10.1f %10.2f %10.2f\n", file.c_str(), ours, giflib,
                        stb, giflib > 0 ? ours / giflib : 0.0, stb > 0 ? ours / stb : 0.0);
        }
    }

private:
    // A decoder with no stored rate reads as 0.
    static double Get(const std::map<std::string, double>& by, const char* key) {
        const auto it = by.find(key);
        return it == by.end() ? 0.0 : it->second;
    }
    std::map<std::string, std::map<std::string, double>> mbps_;
};

} // namespace

int main(int argc, char** argv) {
    // Static, so the image pointers passed to each registration stay valid while the benchmarks
    // run.
    static const std::vector<BenchImage> images = kv::bench::MakeBenchImages();
    const std::pair<const char*, Decoder> decoders[] = {
        {"ours", DecodeOurs}, {"giflib", DecodeGiflib}, {"stb", DecodeStb}};
    for (const BenchImage& image : images) {
        // Registers one benchmark per decoder and image. This happens before Initialize, so a
        // command-line filter chooses among all of them.
        for (const auto& [who, decode] : decoders)
            benchmark::RegisterBenchmark((std::string(who) + "/" + image.name).c_str(), Run, &image,
                                         decode)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
