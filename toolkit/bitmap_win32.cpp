/*
 * Keeps a BMP information block and a GDI DIB section that match it, and hands out the DIB's pixel
 * memory for direct access. Recreate is the single place where a new DIB is made. It checks the
 * block, builds the DIB, fills it either from raw bytes or by blitting the old picture, and only
 * then swaps it in. SetSize, SetPixelFormat, SetColorTable, LoadFromStream and Assign all funnel
 * into Recreate. The canvas's memory DC keeps the DIB and palette selected, so it is freed before
 * either of them is replaced. GdiFlush is called before the pixel bytes are read so that batched
 * GDI drawing has landed in them.
 */
#include "toolkit/bitmap.h"

#include "toolkit/errors.h"

#include <array>
#include <cstring>

namespace kv {

namespace {

// Any other count maps to pf32bit. Only the counts accepted by ReadLayout get here.
TPixelFormat FormatOfBits(int bitCount) {
    switch (bitCount) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 16:
        return pf16bit;
    case 24:
        return pf24bit;
    default:
        return pf32bit;
    }
}

// The colour table a new palette bitmap starts with: black and white; the 16
// colours of the standard VGA palette; a 6 x 6 x 6 colour cube and 40 greys.
std::vector<std::uint32_t> DefaultColorTable(int bitCount) {
    std::vector<std::uint32_t> table;
    if (bitCount == 1) {
        table = {0x000000, 0xFFFFFF};
    } else if (bitCount == 4) {
        table = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    } else if (bitCount == 8) {
        // 6 levels per channel in steps of 51 give 216 colours, and the 40 greys then fill the
        // 8-bit table to exactly 256 entries.
        for (std::uint32_t r = 0; r < 6; ++r)
            for (std::uint32_t g = 0; g < 6; ++g)
                for (std::uint32_t b = 0; b < 6; ++b)
                    table.push_back(r * 51 << 16 | g * 51 << 8 | b * 51);
        for (std::uint32_t i = 0; i < 40; ++i) {
            // The greys lie strictly between black and white: i = 0 gives 6 and i = 39 gives 40 *
            // 255 / 41 = 248.
            const std::uint32_t v = (i + 1) * 255 / 41;
            table.push_back(v << 16 | v << 8 | v);
        }
    }
    return table;
}

[[noreturn]] void OutOfResources() {
    throw Exception("Out of system resources");
}

const BITMAPINFO* AsInfo(const std::vector<std::uint8_t>& info) {
    return reinterpret_cast<const BITMAPINFO*>(info.data());
}

// ReadLayout has checked that the colour table ends the block, so the table starts colorCount * 4
// bytes before the end.
size_t ColorTableOffset(const std::vector<std::uint8_t>& info, const bmp::Layout& layout) {
    return info.size() - static_cast<size_t>(layout.colorCount) * 4;
}

} // namespace

// The bitmap's canvas: a memory device context with the DIB selected, made
// when first drawn on and let go whenever the DIB is replaced.
class TBitmap::TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    // Undoes the selections in the reverse order of CreateHandle. The canvas's own font, pen and
    // brush are deselected through SetHandle, then the palette and the DIB, and then the DC itself
    // is released.
    void FreeContext() {
        SetHandle(nullptr);
        paletteSelection_.Restore();
        bitmapSelection_.Restore();
        dc_ = gdi::MemoryDC();
    }

protected:
    // Called by Handle when the canvas has no DC yet. The DC is compatible with the screen, and an
    // empty bitmap still gets one with nothing selected.
    void CreateHandle() override {
        dc_ = gdi::MemoryDC(nullptr);
        if (!dc_)
            OutOfResources();
        if (bitmap_.dib_)
            bitmapSelection_ = gdi::Select(dc_.Get(), bitmap_.dib_.Get());
        if (bitmap_.palette_)
            paletteSelection_ = gdi::SelectPalette(dc_.Get(), bitmap_.palette_.Get(), false);
        SetHandle(dc_.Get());
    }

private:
    TBitmap& bitmap_;
    gdi::MemoryDC dc_;
    gdi::Select bitmapSelection_;
    gdi::SelectPalette paletteSelection_;
};

TBitmap::TBitmap() : canvas_(std::make_unique<TBitmapCanvas>(*this)) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format) : TBitmap() {
    format_ = format;
    SetSize(width, height);
}

TBitmap::~TBitmap() {
    canvas_.reset(); // deselects the DIB and the palette before they go
}

// ReadLayout runs before any GDI call, so a bad block throws and leaves the bitmap untouched. The
// members change only after the new DIB exists and has been filled. `pixels` must hold stride *
// height bytes in the layout of `info`.
void TBitmap::Recreate(std::vector<std::uint8_t> info, const std::uint8_t* pixels) {
    const bmp::Layout layout = bmp::ReadLayout(info);
    void* bits = nullptr;
    gdi::Bitmap dib(CreateDIBSection(nullptr, AsInfo(info), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits)
        OutOfResources();
    if (pixels) {
        std::memcpy(bits, pixels, layout.stride * size_t(layout.height));
    } else if (dib_) {
        gdi::MemoryDC target(nullptr);
        gdi::Select selected(target.Get(), dib.Get());
        // The old DIB, through the canvas DC, is copied into the top-left of the new one, and GDI
        // converts between the two formats. GdiFlush makes sure the copy is finished before anyone
        // reads the new bits.
        BitBlt(target.Get(), 0, 0, layout.width, layout.height, Canvas().Handle(), 0, 0, SRCCOPY);
        GdiFlush();
    }
    // The old DIB is freed when `dib_` is replaced, so the DC must let go of it first.
    canvas_->FreeContext();
    dib_ = std::move(dib);
    bits_ = static_cast<std::uint8_t*>(bits);
    info_ = std::move(info);
    layout_ = layout;
    format_ = FormatOfBits(layout.bitCount);
}

void TBitmap::Clear() {
    canvas_->FreeContext();
    dib_.Reset();
    bits_ = nullptr;
    info_.clear();
    layout_ = {};
    palette_.Reset();
}

void TBitmap::SetSize(int width, int height) {
    // When the bitmap is empty both sizes are 0, so SetSize(0, 0) on an empty bitmap returns here
    // without calling Changed.
    if (width == Width() && height == Height())
        return;
    if (width <= 0 || height <= 0) {
        Clear();
    } else {
        const int bitCount = BitsPerPixel(format_);
        std::vector<std::uint32_t> table = DefaultColorTable(bitCount);
        // Resizing keeps the current colour table when the bit count stays the same. An 8-bit
        // bitmap that is new or was converted gets the 256-entry default table.
        if (!Empty() && layout_.bitCount == bitCount && bitCount <= 8) {
            table.clear();
            for (const RGBQUAD& q : ColorTable())
                table.push_back(std::uint32_t(q.rgbRed) << 16 | std::uint32_t(q.rgbGreen) << 8 |
                                q.rgbBlue);
        }
        Recreate(bmp::MakeInfo(width, height, bitCount, table), nullptr);
    }
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == format_)
        return;
    format_ = format;
    // An empty bitmap only records the format, and the next SetSize uses it. The constructor
    // relies on this by setting `format_` before it calls SetSize.
    if (!Empty()) {
        const int bitCount = BitsPerPixel(format);
        canvas_->FreeContext(); // lets go of the palette before it goes
        palette_.Reset();
        Recreate(bmp::MakeInfo(Width(), Height(), bitCount, DefaultColorTable(bitCount)), nullptr);
    }
    Changed();
}

TCanvas& TBitmap::Canvas() {
    return *canvas_;
}

std::uint8_t* TBitmap::ScanLine(int row) {
    if (!bits_ || row < 0 || row >= Height())
        throw EInvalidGraphicOperation("Scan line index out of range");
    // Row 0 is the top row. In bottom-up data with height 100 it is stored at row 99.
    GdiFlush();
    const int stored = layout_.topDown ? row : Height() - 1 - row;
    return bits_ + layout_.stride * size_t(stored);
}

std::vector<RGBQUAD> TBitmap::ColorTable() const {
    std::vector<RGBQUAD> table(static_cast<size_t>(layout_.bitCount <= 8 ? layout_.colorCount : 0));
    if (!table.empty())
        std::memcpy(table.data(), info_.data() + ColorTableOffset(info_, layout_),
                    table.size() * 4);
    return table;
}

void TBitmap::SetColorTable(std::span<const RGBQUAD> colors) {
    if (Empty() || layout_.bitCount > 8)
        throw EInvalidGraphicOperation("Bitmap has no colour table");
    // Between 1 and 2^bitCount entries are accepted, for example 1 to 16 for pf4bit.
    if (colors.empty() || colors.size() > size_t(1) << layout_.bitCount)
        throw EInvalidGraphicOperation("Invalid colour table");
    std::vector<std::uint8_t> info(
        info_.begin(),
        info_.begin() + static_cast<std::ptrdiff_t>(ColorTableOffset(info_, layout_)));
    const std::uint32_t used = static_cast<std::uint32_t>(colors.size());
    // The count is always written out in full, even for a full table, so the block's length
    // matches the colour count that ReadLayout derives.
    std::memcpy(&info[32], &used, 4);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(colors.data());
    info.insert(info.end(), raw, raw + colors.size() * 4);
    GdiFlush();
    // The pixel indexes are copied and reused unchanged, so each pixel now shows the new colour at
    // its old index.
    const std::vector<std::uint8_t> pixels(bits_, bits_ + layout_.stride * size_t(layout_.height));
    Recreate(std::move(info), pixels.data());
    // Recreate has already deselected the old palette. Dropping it here makes Palette rebuild from
    // the new table.
    palette_.Reset();
    Changed();
}

HPALETTE TBitmap::Palette() {
    // Built lazily and cached until something resets `palette_`. One entry is made for each colour
    // in the table.
    if (!palette_ && !Empty() && layout_.bitCount <= 8) {
        const std::vector<RGBQUAD> table = ColorTable();
        std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + table.size() * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = static_cast<WORD>(table.size());
        for (size_t i = 0; i < table.size(); ++i)
            lp->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        palette_.Reset(CreatePalette(lp));
    }
    return palette_.Get();
}

void TBitmap::SetPalette(HPALETTE palette) {
    // Taken over at once, so the handle is released even if SetColorTable throws.
    gdi::Palette owned(palette);
    if (palette && !Empty() && layout_.bitCount <= 8) {
        std::array<PALETTEENTRY, 256> entries{};
        // At most 2^bitCount entries are read, for example the first 16 for a 4-bit bitmap.
        const UINT count = GetPaletteEntries(palette, 0, 1u << layout_.bitCount, entries.data());
        std::vector<RGBQUAD> table;
        for (UINT i = 0; i < count; ++i)
            table.push_back({entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0});
        if (!table.empty())
            SetColorTable(table);
    }
    // SetColorTable reset `palette_`. The palette that was given replaces it, including for a
    // bitmap that has no colour table.
    canvas_->FreeContext();
    palette_ = std::move(owned);
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const RECT& r) {
    if (Empty())
        return;
    HDC target = canvas.Handle();
    gdi::SelectPalette palette;
    // Selected as a background palette into the target DC before the copy.
    if (HPALETTE p = Palette())
        palette = gdi::SelectPalette(target, p, true);
    canvas.CopyRect(r, Canvas(), RECT{0, 0, Width(), Height()});
}

void TBitmap::LoadFromStream(TStream& stream) {
    const std::int64_t rest = stream.Size() - stream.Position();
    std::vector<std::uint8_t> bytes(static_cast<size_t>(rest > 0 ? rest : 0));
    stream.ReadBuffer(bytes.data(), bytes.size());
    if (bytes.empty()) {
        Clear();
        Changed();
        return;
    }
    // The file is parsed before any state changes, so an invalid file leaves the bitmap as it was.
    bmp::File file = bmp::Parse(bytes);
    canvas_->FreeContext(); // lets go of the palette before it goes
    palette_.Reset();
    // `info` describes the uncompressed DIB with the same colour table. `file.info`, still marked
    // as compressed, is given to SetDIBits so that it decodes the runs. `info_` therefore ends up
    // holding uncompressed pixels.
    if (file.layout.compression == bmp::kRle8 || file.layout.compression == bmp::kRle4) {
        // GDI expands the runs into an uncompressed DIB of the same table.
        std::vector<std::uint8_t> info = file.info;
        const std::uint32_t rgb = bmp::kRgb;
        const auto size =
            static_cast<std::uint32_t>(file.layout.stride * size_t(file.layout.height));
        std::memcpy(&info[16], &rgb, 4);
        std::memcpy(&info[20], &size, 4);
        // Clearing first means that Recreate starts from zeroed pixels instead of blitting the old
        // picture.
        Clear();
        Recreate(std::move(info), nullptr);
        gdi::WindowDC screen(nullptr);
        if (SetDIBits(screen.Get(), dib_.Get(), 0, static_cast<UINT>(Height()), file.bits.data(),
                      AsInfo(file.info), DIB_RGB_COLORS) == 0) {
            Clear();
            throw EInvalidGraphic("Bitmap image is not valid");
        }
        GdiFlush();
    } else {
        Recreate(std::move(file.info), file.bits.data());
    }
    Changed();
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() {
    if (Empty())
        return {};
    GdiFlush();
    return bmp::Compose(info_, std::span(bits_, layout_.stride * size_t(layout_.height)));
}

void TBitmap::SaveToStream(TStream& stream) {
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    stream.WriteBuffer(bytes.data(), bytes.size());
}

void TBitmap::Assign(const TGraphic* source) {
    if (source == this)
        return;
    if (!source) {
        Clear();
        Changed();
        return;
    }
    const auto* other = dynamic_cast<const TBitmap*>(source);
    if (!other)
        throw EInvalidGraphicOperation("Cannot assign this graphic to a TBitmap");
    if (other->Empty()) {
        Clear();
        format_ = other->format_;
    } else {
        // Flushing makes any pending drawing on `other` land in its bits before they are copied.
        GdiFlush();
        Recreate(other->info_, other->bits_);
        palette_.Reset();
        // The entries are copied into a palette of this bitmap's own, so the two bitmaps never
        // share a handle.
        if (other->palette_) {
            std::array<PALETTEENTRY, 256> entries{};
            const UINT count = GetPaletteEntries(other->palette_.Get(), 0, 256, entries.data());
            std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
            auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
            lp->palVersion = 0x300;
            lp->palNumEntries = static_cast<WORD>(count);
            std::memcpy(lp->palPalEntry, entries.data(), count * sizeof(PALETTEENTRY));
            palette_.Reset(CreatePalette(lp));
        }
    }
    Changed();
}

} // namespace kv
