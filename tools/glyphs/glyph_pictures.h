// The glyph pictures of the command buttons, drawn with GDI: each is two
// square cells side by side, the picture in colour and its greyed, embossed
// outline (the look of a disabled button), on a background of the
// transparent colour, which is also the bottom-left pixel.
#pragma once

#include "toolkit/bitmap.h"

#include <string>
#include <vector>

namespace kv::glyphs {

// Fuchsia appears in no picture, so it can be the transparent colour.
inline constexpr TColor kTransparent = clFuchsia;

struct Picture {
    std::string fileName;          // name.bmp
    int cell;                      // width and height of one cell
    void (*draw)(TCanvas& canvas); // draws the coloured cell at (0, 0)
};

// Ticket, arrow back, pencil, book with question mark, cross, big arrow
// right (the main window); blank page, open folder, floppy disk (the data
// window's new, load and save).
const std::vector<Picture>& Pictures();

// The two-cell glyph of a picture, 24 bits per pixel.
void Render(const Picture& picture, TBitmap& glyph);

// The lottery ticket of the Játék button, drawn to fill a square of the size.
void DrawTicket(TCanvas& canvas, int size);

// The program's icon file: the ticket at 16, 32 and 48 pixels on a
// transparent ground.
std::string ProgramIconFile();

} // namespace kv::glyphs
