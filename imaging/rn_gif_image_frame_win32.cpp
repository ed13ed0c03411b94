/*
 * Builds GDI palettes and 8-bit DIB sections for GIF frames on Win32. MakePalette turns a frame's
 * colour table into a logical palette, asking a TPaletteDisplay about the device. MakeFrameBitmap
 * reads that palette's entries back as the DIB's colour table and copies the frame's index rows
 * in. The overloads without a display use a TFocusDisplay that lives only for the call.
 */
#include "imaging/rn_gif_image_frame_win32.h"

#include "toolkit/bitmap.h"

#include <array>
#include <cstring>
#include <vector>

namespace kv {

// The device context belongs to the window that had the focus at construction; a later change of
// focus does not move it.
TFocusDisplay::TFocusDisplay() : FDC(GetFocus()) {}

int TFocusDisplay::RasterCaps() {
    return GetDeviceCaps(FDC.Get(), RASTERCAPS);
}

int TFocusDisplay::PaletteSize() {
    return GetDeviceCaps(FDC.Get(), SIZEPALETTE);
}

void TFocusDisplay::SystemPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) {
    GetSystemPaletteEntries(FDC.Get(), start, count, entries);
}

gdi::Palette MakePalette(std::span<const TPaletteEntry> table, TPaletteDisplay& display) {
    if (table.empty())
        return {};
    // LOGPALETTE's header followed by one PALETTEENTRY per colour; CreatePalette reads only
    // palNumEntries of them.
    std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + table.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(table.size());
    PALETTEENTRY* entries = logical->palPalEntry;
    // SIZEPALETTE means something only on a device that sets RC_PALETTE; a
    // true-colour driver may report a size too, and its table must keep its
    // own colours there.
    const int size = display.PaletteSize();
    // Example: a 16-colour table on a palette device reporting SIZEPALETTE 256 takes system
    // entries 0 to 7 and 248 to 255, ignoring the table's own colours; with 15 or 17 colours, or
    // on a device without RC_PALETTE, the table is copied as given.
    if (table.size() == 16 && (display.RasterCaps() & RC_PALETTE) && size >= 16) {
        display.SystemPaletteEntries(0, 8, entries);
        display.SystemPaletteEntries(static_cast<UINT>(size - 8), 8, entries + 8);
    } else {
        for (size_t i = 0; i < table.size(); ++i)
            entries[i] = {table[i].Red, table[i].Green, table[i].Blue, 0};
    }
    return gdi::Palette(CreatePalette(logical));
}

// The empty check comes before TFocusDisplay, so no device context is opened for a table that
// gives no palette.
gdi::Palette MakePalette(std::span<const TPaletteEntry> table) {
    if (table.empty())
        return {};
    TFocusDisplay display;
    return MakePalette(table, display);
}

std::unique_ptr<TBitmap> MakeFrameBitmap(const TGIFBitmap& frame, TPaletteDisplay& display) {
    if (frame.Empty())
        return nullptr;
    std::array<RGBQUAD, 256> colors{};
    // Colours come from the created palette rather than from the table, so a 16-colour frame on a
    // palette display shows the system's static colours; without a palette every entry stays
    // black.
    if (const gdi::Palette palette = MakePalette(frame.Palette(), display)) {
        std::array<PALETTEENTRY, 256> entries{};
        // GetPaletteEntries copies at most the 256 entries asked for and returns how many it
        // copied, so the loop stays inside colors.
        const UINT count = GetPaletteEntries(palette.Get(), 0, 256, entries.data());
        for (UINT i = 0; i < count; ++i)
            colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
    auto bitmap = std::make_unique<TBitmap>(frame.Width(), frame.Height(), pf8bit);
    bitmap->SetColorTable(colors);
    // The frame's rows lie Width bytes apart, while the DIB's rows are reached through ScanLine,
    // so each row is copied separately instead of in one block.
    const auto width = static_cast<size_t>(frame.Width());
    for (int y = 0; y < frame.Height(); ++y)
        std::memcpy(bitmap->ScanLine(y), frame.Pixels() + static_cast<size_t>(y) * width, width);
    return bitmap;
}

std::unique_ptr<TBitmap> MakeFrameBitmap(const TGIFBitmap& frame) {
    TFocusDisplay display;
    return MakeFrameBitmap(frame, display);
}

} // namespace kv
