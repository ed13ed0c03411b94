// A frame's picture: an 8-bit palette image, one byte per pixel holding an
// index into the picture's colour table, rows top to bottom without padding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct TPaletteEntry {
    uint8_t Red, Green, Blue;
    bool operator==(const TPaletteEntry&) const = default;
};

class TGIFBitmap {
public:
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    const uint8_t* Pixels() const { return FPixels.data(); }
    uint8_t Pixel(int x, int y) const {
        return FPixels[static_cast<size_t>(y) * static_cast<size_t>(FWidth) +
                       static_cast<size_t>(x)];
    }
    // Empty when the picture has no colour table.
    const std::vector<TPaletteEntry>& Palette() const { return FPalette; }
    bool ReadOnly() const { return !FOwnerClass.empty(); }

    // The changes below raise "Cannot modify %s bitmap" once the bitmap is read-only.
    void SetSize(int width, int height); // all pixels index 0
    void SetPalette(std::vector<TPaletteEntry> palette);
    uint8_t* MutablePixels();
    // From now on the bitmap cannot change; `ownerClass` names its holder in the error.
    void SetReadOnly(std::string ownerClass) { FOwnerClass = std::move(ownerClass); }

private:
    void CheckWritable() const;

    int FWidth = 0;
    int FHeight = 0;
    std::vector<uint8_t> FPixels;
    std::vector<TPaletteEntry> FPalette;
    std::string FOwnerClass;
};

} // namespace kv
