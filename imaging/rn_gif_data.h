// GIF data held whole in memory and read, on the first question about them,
// into frames: finished palette pictures with a delay each. Reading walks the
// GIF89a blocks: screen descriptor, global colour table, then per frame its
// extension blocks and one image, up to the trailer.
#pragma once

#include "imaging/picture_budget.h"
#include "imaging/rn_gif_bitmap.h"
#include "imaging/rn_gif_stream.h"
#include "imaging/rn_list.h"
#include "toolkit/graphics_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class TGIFData;

// The largest frame read, in pixels, and the most pixels of all frames of one
// GIF together: beyond them a frame is refused rather than allocated (a small
// file can ask for any number of large frames).
//
// Against the picture budget (128 MiB): a GIF at both caps holds 16 MiB of
// indices for its frames; showing it adds, for the current frame, the
// interlacing buffer while it is read, the 8-bit DIB section drawn and what
// GDI takes to stretch it (at most 4 bytes a pixel): 40 MiB in all.
constexpr uint64_t kMaxFramePixels = 4ull * 1024 * 1024;
constexpr uint64_t kMaxTotalPixels = 4 * kMaxFramePixels;
static_assert(kMaxTotalPixels + (1 + 1 + 4) * kMaxFramePixels <= kPictureMemoryBudget / 2);

class TColorTable {
public:
    // Reads `size` bytes (red, green, blue per entry) when `size` is above 0.
    TColorTable(int size, TGIFStream& stream);

    int Count() const { return static_cast<int>(FEntries.size()); }
    const std::vector<TPaletteEntry>& Entries() const { return FEntries; }
    // Raises "Index %d out of range [0..%d]" outside the table.
    TColor Colors(int index) const;

private:
    std::vector<TPaletteEntry> FEntries;
};

class TImageDescriptor {
public:
    explicit TImageDescriptor(TGIFData& data);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool HasLocalTable() const { return (FFlags & 0x80) != 0; }
    bool Interlaced() const { return (FFlags & 0x40) != 0; }
    int TableSize() const { return HasLocalTable() ? 3 << ((FFlags & 7) + 1) : 0; }
    // The image's own table, else the global one; none if neither exists.
    const TColorTable* ColorTable() const { return FColorTable; }

private:
    uint16_t FLeft, FTop, FWidth, FHeight;
    uint8_t FFlags;
    std::unique_ptr<TColorTable> FLocalTable;
    const TColorTable* FColorTable;
};

class TRasterData {
public:
    explicit TRasterData(TGIFData& data);

    int CodeSize() const { return FCodeSize; }
    const std::vector<uint8_t>& Data() const { return FData; }

private:
    uint8_t FCodeSize;
    std::vector<uint8_t> FData; // the data sub-blocks joined
};

class TGIFFrame {
public:
    explicit TGIFFrame(TGIFData& owner) : FOwner(owner) {}

    TGIFData& Owner() const { return FOwner; }
    const TGIFBitmap& Bitmap() const { return FBitmap; }
    TGIFBitmap& Bitmap() { return FBitmap; }
    // In units of 10 ms.
    int Delay() const { return FDelay; }
    void SetDelay(int value) { FDelay = value; }

    // Reads the frame whose first separator the caller has just read.
    void ReadFrame();

private:
    TGIFData& FOwner;
    TGIFBitmap FBitmap;
    int FDelay = 0;
};

class TGIFData {
public:
    TGIFData() = default;
    TGIFData(const TGIFData&) = delete;
    TGIFData& operator=(const TGIFData&) = delete;

    // Holders share one object; it frees itself when the last one lets go.
    void AddRef() { ++FRefCount; }
    void Release() {
        if (--FRefCount <= 0)
            delete this;
    }

    // The complete GIF bytes; given once, before any frame is asked for.
    void LoadStream(std::vector<uint8_t> bytes);
    // The stored bytes; none until they are given.
    const std::vector<uint8_t>* Bytes() const { return FStream ? &FStream->Bytes() : nullptr; }
    // The stream the block readers read from; only while there are bytes.
    TGIFStream& Stream() { return *FStream; }

    // Reads the frames once. A failure passes on; the frames read completely
    // before it stay, and the data are not read again.
    void ReadFrames();
    // The frames read, 0 if none; never raises.
    int FrameCount();
    // "Invalid frame number %d (0..%d)" for an index at or past the end.
    void CheckFrame(int index);
    const TGIFBitmap& FrameBitmap(int index);
    int FrameDelay(int index);
    void SetFrameDelay(int index, int value);
    void SetAllDelays(int value);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    uint8_t Flags() const { return FFlags; }
    uint8_t Background() const { return FBackground; }
    uint8_t Aspect() const { return FAspect; }
    const TColorTable* GlobalColorTable() const { return FGlobalColorTable.get(); }
    // The pixels of the frames read so far.
    uint64_t FramePixels() const { return FFramePixels; }

    // Block readers at the stream's position.
    // A size byte N, then min(N, maxSize) bytes into `buffer`; the rest of an
    // over-long block is skipped, so the blocks after it stay in step.
    void ReadHeaderBlock(uint8_t* buffer, int maxSize);
    void SkipBlocks();
    // One string per sub-block up to the zero-size block, which is not added.
    void ReadStrings(std::vector<std::string>& list);
    void ReadDataBlocks(std::vector<uint8_t>& target);

private:
    ~TGIFData();
    friend struct std::default_delete<TGIFData>;

    TGIFFrame& Frame(int index);

    int FRefCount = 0;
    std::unique_ptr<TGIFStream> FStream;
    std::unique_ptr<TRnOwnedObjectList<TGIFFrame>> FFrames;
    std::unique_ptr<TColorTable> FGlobalColorTable;
    uint16_t FWidth = 0;
    uint16_t FHeight = 0;
    uint8_t FFlags = 0;
    uint8_t FBackground = 0;
    uint8_t FAspect = 0;
    uint64_t FFramePixels = 0;
};

} // namespace kv
