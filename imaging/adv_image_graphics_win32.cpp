/*
 * Loads, draws, saves and copies the viewer's icon and metafile pictures. Each class's private
 * Load parses the bytes and asks the system for a handle. Only then does it replace the handle and
 * the kept bytes, so rejected data throw before the current picture changes. LoadFromStream and
 * Assign call Load and then notify the change. Saving writes the kept bytes back unchanged. The
 * little-endian readers index the vector unchecked, so each caller tests the length before
 * reading.
 */
#include "imaging/adv_image_graphics.h"

#include "toolkit/canvas.h"
#include "toolkit/errors.h"
#include "toolkit/graphics.h"
#include "toolkit/picture.h"

#include <cstdlib>
#include <cstring>

namespace kv {
namespace {

// Little-endian: bytes 0x34, 0x12 at `at` give 0x1234.
uint16_t Word(const std::vector<uint8_t>& data, size_t at) {
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

// The word at `at` is the low half: bytes 01 00 02 00 give 0x00020001.
uint32_t DWord(const std::vector<uint8_t>& data, size_t at) {
    return Word(data, at) | static_cast<uint32_t>(Word(data, at + 2)) << 16;
}

// Reads from the stream's position to its end. A position at or past the end gives an empty
// vector, which both Load methods reject as too short.
std::vector<uint8_t> ReadRest(TStream& stream) {
    const std::int64_t rest = stream.Size() - stream.Position();
    std::vector<uint8_t> data(static_cast<size_t>(rest > 0 ? rest : 0));
    stream.ReadBuffer(data.data(), data.size());
    return data;
}

[[noreturn]] void InvalidIcon() {
    throw EInvalidGraphic("Icon image is not valid");
}

[[noreturn]] void InvalidMetafile() {
    throw EInvalidGraphic("Metafile is not valid");
}

constexpr size_t kIconDirSize = 6;
constexpr size_t kIconEntrySize = 16;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr uint32_t kEmfSignature = 0x464D4520; // " EMF"

} // namespace

void TIcon::Load(std::vector<uint8_t> data) {
    // The directory: reserved 0, type 1, the count; then per image its width
    // and height (0 for 256), colours, reserved, planes, bits per pixel, the
    // size of its data and where they start.
    if (data.size() < kIconDirSize || Word(data, 0) != 0 || Word(data, 2) != 1)
        InvalidIcon();
    // The entries follow the six-byte directory at 16 bytes each; with at most 65535 of them the
    // size needed cannot overflow.
    const size_t count = Word(data, 4);
    if (count == 0 || data.size() < kIconDirSize + count * kIconEntrySize)
        InvalidIcon();
    // Images are ranked by width against the system icon width only; the height is read just for
    // the chosen entry.
    const int wanted = GetSystemMetrics(SM_CXICON);
    size_t best = 0;
    int bestDistance = 0, bestBits = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kIconDirSize + i * kIconEntrySize;
        const int width = data[entry] ? data[entry] : 256;
        const int distance = std::abs(width - wanted);
        const int bits = Word(data, entry + 6);
        // The first entry always starts as the candidate; a later one wins if its width is nearer,
        // or as near with more bits per pixel. With a wanted width of 32 and entries of 16 at 8
        // bits, 32 at 4 bits and 32 at 32 bits, the third wins.
        if (i == 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
            best = entry;
            bestDistance = distance;
            bestBits = bits;
        }
    }
    const int width = data[best] ? data[best] : 256;
    const int height = data[best + 1] ? data[best + 1] : 256;
    // Bytes 8 and 12 of the entry hold the size of the image's data and where they start in the
    // file.
    const uint32_t size = DWord(data, best + 8);
    const uint32_t offset = DWord(data, best + 12);
    // The offset is tested first, so data.size() - offset cannot wrap below zero; the size test
    // then keeps the whole image inside the file.
    if (size == 0 || offset > data.size() || size > data.size() - offset)
        InvalidIcon();
    HICON icon = CreateIconFromResourceEx(data.data() + offset, size, TRUE, 0x00030000, width,
                                          height, LR_DEFAULTCOLOR);
    if (!icon)
        InvalidIcon();
    // Reached only when every check and the system call succeeded; a failed Load leaves the
    // previous icon, its bytes and its size as they were.
    FHandle.reset(icon);
    FData = std::move(data);
    FWidth = width;
    FHeight = height;
}

// DrawIconEx is given the rectangle's width and height, so the icon is drawn at that size; an
// empty icon draws nothing.
void TIcon::Draw(TCanvas& canvas, const RECT& r) {
    if (FHandle)
        DrawIconEx(canvas.Handle(), r.left, r.top, FHandle.get(), r.right - r.left,
                   r.bottom - r.top, 0, nullptr, DI_NORMAL);
}

void TIcon::LoadFromStream(TStream& stream) {
    Load(ReadRest(stream));
    Changed();
}

// Writes the whole file the icon was loaded from, so a saved icon keeps all its images, not only
// the one shown.
void TIcon::SaveToStream(TStream& stream) {
    stream.WriteBuffer(FData.data(), FData.size());
}

// Copies by reloading the source's kept bytes, so the copy owns a handle of its own. A null source
// or an empty icon clears this one. A graphic of another class throws and leaves this one
// unchanged.
void TIcon::Assign(const TGraphic* source) {
    if (source == this)
        return;
    const auto* other = dynamic_cast<const TIcon*>(source);
    if (source && !other)
        throw EInvalidGraphicOperation("Cannot assign this graphic to a TIcon");
    if (other && !other->Empty()) {
        Load(other->FData);
    } else {
        FHandle.reset();
        FData.clear();
        FWidth = FHeight = 0;
    }
    Changed();
}

// The kind is told from the first bytes. An enhanced metafile is known by its header record type
// and signature; reading the signature at offset 40 needs 44 bytes. A placeable one is known by
// its key. Anything else of at least 18 bytes is tried as a bare Windows metafile. Shorter data
// get no handle and so throw.
void TMetafile::Load(std::vector<uint8_t> data) {
    HENHMETAFILE metafile = nullptr;
    if (data.size() >= 44 && DWord(data, 0) == EMR_HEADER && DWord(data, 40) == kEmfSignature) {
        metafile = SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
    } else if (data.size() > kPlaceableSize && DWord(data, 0) == kPlaceableKey) {
        // The placeable header gives the picture's bounds in units per inch.
        const int width =
            std::abs(static_cast<int16_t>(Word(data, 10)) - static_cast<int16_t>(Word(data, 6)));
        const int height =
            std::abs(static_cast<int16_t>(Word(data, 12)) - static_cast<int16_t>(Word(data, 8)));
        // A zero units-per-inch value would leave MulDiv with a zero divisor, so such a file is
        // rejected.
        const int inch = Word(data, 14);
        if (inch == 0)
            InvalidMetafile();
        // The size is converted to hundredths of a millimetre at 2540 to the inch: 1440 units at
        // 1440 per inch give 2540, one inch.
        const METAFILEPICT picture{MM_ANISOTROPIC, MulDiv(width, 2540, inch),
                                   MulDiv(height, 2540, inch), nullptr};
        // The 22-byte placeable header is skipped; the system converts only the Windows metafile
        // after it, with the size from the picture structure.
        metafile = SetWinMetaFileBits(static_cast<UINT>(data.size() - kPlaceableSize),
                                      data.data() + kPlaceableSize, nullptr, &picture);
    } else if (data.size() >= 18) {
        metafile =
            SetWinMetaFileBits(static_cast<UINT>(data.size()), data.data(), nullptr, nullptr);
    }
    if (!metafile)
        InvalidMetafile();
    FHandle.reset(metafile);
    FData = std::move(data);
}

// Reads the frame from the enhanced header; an empty picture or a failed read gives 0 × 0, so
// Width and Height are then 0.
SIZE TMetafile::FrameSize() const {
    ENHMETAHEADER header{};
    if (!FHandle || !GetEnhMetaFileHeader(FHandle.get(), sizeof header, &header))
        return {0, 0};
    return {header.rclFrame.right - header.rclFrame.left,
            header.rclFrame.bottom - header.rclFrame.top};
}

// Hundredths of a millimetre to screen pixels: a frame 2540 wide at 96 pixels per inch is 96
// pixels.
int TMetafile::Width() const {
    return MulDiv(FrameSize().cx, ScreenPixelsPerInch(), 2540);
}

int TMetafile::Height() const {
    return MulDiv(FrameSize().cy, ScreenPixelsPerInch(), 2540);
}

void TMetafile::Draw(TCanvas& canvas, const RECT& r) {
    if (FHandle)
        PlayEnhMetaFile(canvas.Handle(), FHandle.get(), &r);
}

void TMetafile::LoadFromStream(TStream& stream) {
    Load(ReadRest(stream));
    Changed();
}

// Writes the bytes as loaded, so a Windows metafile is saved in its own format, not as the
// enhanced metafile made from it.
void TMetafile::SaveToStream(TStream& stream) {
    stream.WriteBuffer(FData.data(), FData.size());
}

// Works as TIcon::Assign does: it reloads the source's bytes, clears on a null or empty source and
// throws on another class.
void TMetafile::Assign(const TGraphic* source) {
    if (source == this)
        return;
    const auto* other = dynamic_cast<const TMetafile*>(source);
    if (source && !other)
        throw EInvalidGraphicOperation("Cannot assign this graphic to a TMetafile");
    if (other && !other->Empty()) {
        Load(other->FData);
    } else {
        FHandle.reset();
        FData.clear();
    }
    Changed();
}

} // namespace kv
