// A GIF frame on Win32: its palette picture becomes an 8-bit DIB section
// whose colour table is the logical palette MakePalette makes of the frame's
// colours for the display.
#pragma once

#include "imaging/rn_gif_bitmap.h"
#include "toolkit/gdi_handles.h"

#include <memory>
#include <span>

#include <windows.h>

namespace kv {

class TBitmap;

// What a palette needs to know of the display it is made for.
class TPaletteDisplay {
public:
    virtual ~TPaletteDisplay() = default;
    virtual int RasterCaps() = 0;  // GetDeviceCaps RASTERCAPS
    virtual int PaletteSize() = 0; // GetDeviceCaps SIZEPALETTE
    virtual void SystemPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) = 0;
};

// The display of the window that has the keyboard focus (the screen when no
// window of the thread has it), through that window's device context, which
// is released with this object.
class TFocusDisplay : public TPaletteDisplay {
public:
    TFocusDisplay();
    int RasterCaps() override;
    int PaletteSize() override;
    void SystemPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) override;

private:
    gdi::WindowDC FDC;
};

// A logical palette of the table's colours; none for an empty table. On a
// palette display a table of exactly 16 colours becomes the display's own 16
// static colours instead: system palette entries 0 to 7 and its last 8.
gdi::Palette MakePalette(std::span<const TPaletteEntry> table, TPaletteDisplay& display);
// The same for the display of the focus window.
gdi::Palette MakePalette(std::span<const TPaletteEntry> table);

// The frame's picture as an 8-bit DIB section: the indices copied in row by
// row, the colour table the entries of the frame's MakePalette, padded with
// black to 256 entries so that an index past the table shows black, as it
// does without any table. Null for a frame without an image.
std::unique_ptr<TBitmap> MakeFrameBitmap(const TGIFBitmap& frame, TPaletteDisplay& display);
std::unique_ptr<TBitmap> MakeFrameBitmap(const TGIFBitmap& frame);

} // namespace kv
