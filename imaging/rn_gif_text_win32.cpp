#include "imaging/rn_gif_text_win32.h"

#include "toolkit/bitmap.h"

#include <cstring>
#include <vector>

// <windows.h> maps DrawText to DrawTextA; the renderer's method is our own.
#undef DrawText

namespace kv {

void TGDITextRenderer::DrawText(TGIFBitmap& bitmap, const TPlainText& text) {
    if (bitmap.Empty())
        return;
    uint8_t* pixels = bitmap.MutablePixels(); // raises for a finished frame
    const auto width = static_cast<size_t>(bitmap.Width());
    TBitmap surface(bitmap.Width(), bitmap.Height(), pf8bit);
    // Only the frame's own colours, so that GDI matches the text's colours
    // against them; a frame without a table keeps the default one.
    if (!bitmap.Palette().empty()) {
        std::vector<RGBQUAD> colors;
        for (const TPaletteEntry& e : bitmap.Palette())
            colors.push_back({e.Blue, e.Green, e.Red, 0});
        surface.SetColorTable(colors);
    }
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(surface.ScanLine(y), pixels + static_cast<size_t>(y) * width, width);

    TCanvas& canvas = surface.Canvas();
    canvas.Font().SetHeight(text.CellHeight);
    if (text.HasColors) {
        canvas.Font().SetColor(text.Foreground);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(text.Background);
    }
    const RECT clip{text.Left, text.Top, text.Left + text.Width, text.Top + text.Height};
    canvas.TextRect(clip, text.Left, text.Top, text.Text);

    for (int y = 0; y < bitmap.Height(); ++y) // ScanLine waits for GDI
        std::memcpy(pixels + static_cast<size_t>(y) * width, surface.ScanLine(y), width);
}

} // namespace kv
