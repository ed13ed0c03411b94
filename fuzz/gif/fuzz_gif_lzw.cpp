// The LZW decoder alone: it must never write outside the image, never read
// past its data, and end or raise one of the toolkit's exceptions.
#include "fuzz/gif/lzw_input.h"
#include "imaging/rn_gif_decoder.h"
#include "toolkit/errors.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    kv::fuzz::LzwInput in;
    if (!kv::fuzz::ParseLzwInput(bytes, size, in))
        return 0;
    // A copy of exactly the data's length, so that any read past it is caught.
    const std::vector<uint8_t> data(in.data, in.data + in.size);
    const size_t pixels = static_cast<size_t>(in.width) * static_cast<size_t>(in.height);
    constexpr uint8_t kGuard = 0xA5;
    std::vector<uint8_t> out(pixels + 64, kGuard);
    try {
        kv::TDecoder decoder(in.codeSize, data);
        decoder.Decode(out.data(), in.width, in.height, in.interlaced);
    } catch (const kv::Exception&) {
    }
    for (size_t i = pixels; i < out.size(); ++i) {
        if (out[i] != kGuard)
            std::abort();
    }
    return 0;
}
