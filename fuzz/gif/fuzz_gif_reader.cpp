// The whole GIF reader on a byte buffer: reading must end in frames or in one
// of the toolkit's exceptions, with every frame's picture consistent.
#include "imaging/rn_gif_data.h"
#include "toolkit/errors.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
void Quiet(const kv::Exception&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kv::SetExceptionDisplay(Quiet); // plain-text extensions with bad colours
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    auto data = std::make_unique<kv::TGIFData>();
    data->LoadStream(std::vector<uint8_t>(bytes, bytes + size));
    try {
        data->ReadFrames();
    } catch (const kv::Exception&) {
    }
    const int count = data->FrameCount();
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) {
        const kv::TGIFBitmap& bitmap = data->FrameBitmap(i);
        if (!bitmap.ReadOnly())
            std::abort();
        const size_t n = static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height());
        for (size_t p = 0; p < n; p += 61)
            sum += bitmap.Pixels()[p];
        if (data->FrameDelay(i) < 0 || data->FrameDelay(i) > 30)
            std::abort();
    }
    try {
        data->CheckFrame(count);
        std::abort();
    } catch (const kv::EInvalidGraphicOperation&) {
    }
    return static_cast<int>(sum & 0);
}
