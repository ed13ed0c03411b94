// A bitmap: a device-independent bitmap (DIB section) of a chosen pixel
// format with a canvas to draw on it, direct access to its pixel rows, a
// colour table for palette formats, and BMP files in and out. A file that
// was read is written back byte for byte.
#pragma once

#include "toolkit/bitmap_file.h"
#include "toolkit/canvas.h"
#include "toolkit/gdi_handles.h"
#include "toolkit/graphic.h"
#include "toolkit/graphics_types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <windows.h>

namespace kv {

class TBitmap : public TGraphic {
public:
    TBitmap();
    // A bitmap of this size, every pixel 0 (black in the RGB formats).
    TBitmap(int width, int height, TPixelFormat format = pf24bit);
    ~TBitmap() override;

    bool Empty() const override { return layout_.width == 0; }
    int Width() const override { return layout_.width; }
    int Height() const override { return layout_.height; }
    // A new size keeps the pixels that still fit; new ones are 0. A size of 0
    // empties the bitmap.
    void SetWidth(int width) override { SetSize(width, Height()); }
    void SetHeight(int height) override { SetSize(Width(), height); }
    void SetSize(int width, int height);

    // A new format converts the pixels (new bitmaps: pf24bit).
    TPixelFormat PixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat format);

    // Drawing on the bitmap. Direct pixel access after drawing waits for GDI.
    TCanvas& Canvas();
    HBITMAP Handle() const { return dib_.Get(); }

    // Row `row` counted from the top; Stride() bytes in the pixel format.
    // EInvalidGraphicOperation outside the bitmap.
    std::uint8_t* ScanLine(int row);
    size_t Stride() const { return layout_.stride; }

    // The colour table of the palette formats (pf1bit, pf4bit, pf8bit);
    // setting it keeps every pixel's index.
    std::vector<RGBQUAD> ColorTable() const;
    void SetColorTable(std::span<const RGBQUAD> colors);
    // A logical palette for drawing on palette displays: the one given, or one
    // made from the colour table; null for a format without a table.
    HPALETTE Palette();
    // Takes the palette over; its entries become the colour table.
    void SetPalette(HPALETTE palette);

    // Stretched to `r` through the canvas's CopyMode.
    void Draw(TCanvas& canvas, const RECT& r) override;
    // A complete BMP file; an empty bitmap is no bytes at all, both ways.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // The bytes SaveToStream writes.
    std::vector<std::uint8_t> SaveToBytes();
    void Assign(const TGraphic* source) override;

private:
    class TBitmapCanvas;

    // Makes the DIB section of `info`. With `pixels` their bytes are taken
    // as they are, else the old picture is drawn into the new one.
    void Recreate(std::vector<std::uint8_t> info, const std::uint8_t* pixels);
    void Clear();

    std::vector<std::uint8_t> info_; // the BMP information block, colour table included
    bmp::Layout layout_;
    TPixelFormat format_ = pf24bit;
    gdi::Bitmap dib_;
    std::uint8_t* bits_ = nullptr;
    gdi::Palette palette_;
    std::unique_ptr<TBitmapCanvas> canvas_;
};

} // namespace kv
