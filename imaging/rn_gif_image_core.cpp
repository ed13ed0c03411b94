/*
 * Holds one GIF picture's state apart from any toolkit graphic: a reference-counted TGIFData that
 * cores may share, the current frame index, and a trigger in a process-wide timer pool whose ticks
 * advance the frame. The first core creates the pool, and the last one to remove its trigger frees
 * it unless a tick is running. Loading clears, stores the bytes, then selects frame 0; asking for
 * the frame count is what reads the frames. Each visible change calls the onChange callback.
 */
#include "imaging/rn_gif_image_core.h"

#include "toolkit/errors.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace kv {

namespace {

std::unique_ptr<TRnTimerPool> g_imagePool;

// The data come back already holding one reference, which the caller owns and must release.
TGIFData* NewData() {
    auto* data = new TGIFData;
    data->AddRef();
    return data;
}

} // namespace

TRnTimerPool* GIFImagePool() {
    return g_imagePool.get();
}

TGIFImageCore::TGIFImageCore(std::function<void()> onChange)
    : FOnChange(std::move(onChange)), FData(NewData()) {
    // Without this, the reference taken in the initialiser would leak if creating the pool or
    // adding the trigger throws.
    try {
        if (!g_imagePool) {
            g_imagePool = std::make_unique<TRnTimerPool>(TimerHost());
            g_imagePool->SetDefEnabled(false); // no animation until asked for
        }
        // Starts at 10 ms, and SetFrame replaces this with each frame's delay. The callback
        // captures this, so the destructor must remove the trigger.
        FTriggerHandle =
            g_imagePool->AddTrigger(10, [this](TRnTimerPool*, int, int, int) { NextFrame(); });
    } catch (...) {
        FData->Release();
        throw;
    }
}

TGIFImageCore::~TGIFImageCore() {
    FData->Release();
    if (g_imagePool && FTriggerHandle != -1) {
        g_imagePool->RemoveTrigger(FTriggerHandle);
        // A picture freed from its own animation step leaves the pool to the
        // next last picture (or the end of the program): its tick still runs.
        if (g_imagePool->TriggerCount() == 0 && !g_imagePool->Ticking())
            g_imagePool.reset();
    }
}

bool TGIFImageCore::Empty() const {
    return !FData->Bytes() || FData->Bytes()->empty();
}

void TGIFImageCore::SetWidth(int value) {
    // Capped at the screen size: asking for 500 on a 320-wide GIF stores 320.
    value = std::min(value, FData->Width());
    if (value != FRequestedWidth) {
        FRequestedWidth = value;
        FOnChange();
    }
}

void TGIFImageCore::SetHeight(int value) {
    value = std::min(value, FData->Height());
    if (value != FRequestedHeight) {
        FRequestedHeight = value;
        FOnChange();
    }
}

void TGIFImageCore::LoadData(size_t size, const TReadExact& read) {
    // Cleared first, so a read that fails leaves an empty picture with no frame.
    Clear();
    // Read in pieces, so that a size larger than the data fails at reading
    // instead of allocating it first.
    std::vector<uint8_t> bytes;
    constexpr size_t kPiece = 1 << 16;
    while (bytes.size() < size) {
        const size_t n = std::min(kPiece, size - bytes.size());
        bytes.resize(bytes.size() + n);
        read(bytes.data() + bytes.size() - n, n);
    }
    FData->LoadStream(std::move(bytes));
    // FFrame is -1 after Clear, so this selects frame 0 when there is one; with no frames it stays
    // -1 and nothing is notified.
    SetFrame(0);
}

void TGIFImageCore::ReadData(const TReadExact& read) {
    uint8_t raw[4];
    read(raw, 4);
    // A size read with its top bit set comes out negative and is refused.
    const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(raw[0]) | raw[1] << 8 |
                                              raw[2] << 16 | static_cast<uint32_t>(raw[3]) << 24);
    if (size < 0)
        throw EReadError();
    LoadData(static_cast<size_t>(size), read);
}

void TGIFImageCore::WriteData(const TWrite& write) const {
    const std::vector<uint8_t>* bytes = FData->Bytes();
    // Without data a size of 0 is written, which ReadData loads back as empty data.
    const uint32_t size = bytes ? static_cast<uint32_t>(bytes->size()) : 0;
    const uint8_t raw[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                            static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    write(raw, 4);
    if (size > 0)
        write(bytes->data(), size);
}

void TGIFImageCore::SaveToStream(const TWrite& write) const {
    const std::vector<uint8_t>* bytes = FData->Bytes();
    if (!bytes)
        throw EInvalidGraphicOperation("No GIF data");
    write(bytes->data(), bytes->size());
}

void TGIFImageCore::Assign(const TGIFImageCore* source) {
    if (source) {
        // Take the source's data before letting go of ours: assigning a
        // picture to itself changes nothing.
        source->FData->AddRef();
        FData->Release();
        FData = source->FData;
        // Copied directly rather than through SetFrame, so the trigger keeps its old interval.
        FFrame = source->FFrame;
    } else {
        Clear();
    }
    FOnChange();
}

void TGIFImageCore::Clear() {
    // Made before the old data are released, so a failed allocation leaves the core holding valid
    // data.
    TGIFData* fresh = NewData();
    FFrame = -1;
    FData->Release();
    FData = fresh;
}

void TGIFImageCore::SetFrame(int index) {
    const int count = FrameCount();
    // With no frames, count - 1 is -1, which means there is no current frame.
    if (index >= count)
        index = count - 1;
    else if (index < 0)
        index = 0;
    if (index == FFrame)
        return;
    FFrame = index;
    if (index == -1)
        return;
    // Converts 10 ms units to milliseconds: a delay of 25 gives 250. Widened to 64 bits and
    // clamped so that the multiplication cannot overflow int.
    const int64_t interval = static_cast<int64_t>(FData->FrameDelay(index)) * 10;
    g_imagePool->SetTriggerInterval(
        FTriggerHandle, static_cast<int>(std::clamp<int64_t>(interval, INT_MIN, INT_MAX)));
    FOnChange();
}

void TGIFImageCore::NextFrame() {
    // With no frames, SetFrame(0) clamps to -1, which matches FFrame, so nothing happens.
    if (FFrame < FrameCount() - 1)
        SetFrame(FFrame + 1);
    else
        SetFrame(0);
}

const TGIFBitmap* TGIFImageCore::Bitmap() const {
    if (FFrame < 0 || FFrame >= FrameCount())
        return nullptr;
    return &FData->FrameBitmap(FFrame);
}

void TGIFImageCore::SetAnimate(bool enabled) {
    g_imagePool->SetTriggerEnabled(FTriggerHandle, enabled);
}

void TGIFImageCore::SetDelay(int value) {
    FData->SetAllDelays(value);
}

} // namespace kv
