#include "tools/glyphs/glyph_pictures.h"

#include "tools/glyphs/icon_file.h"

#include <initializer_list>

namespace kv::glyphs {

namespace {

// Colours (0x00BBGGRR).
constexpr TColor kOutline = 0x202020;
constexpr TColor kPaper = 0xC8FFFF; // pale yellow
constexpr TColor kTicketRed = 0x0000C8;
constexpr TColor kMark = 0xAA0000; // dark blue
constexpr TColor kGreen = 0x00B400;
constexpr TColor kDarkGreen = 0x005A00;
constexpr TColor kLightGreen = 0x78E678;
constexpr TColor kYellow = 0x00DCFF;
constexpr TColor kWood = 0x96C8F0;   // sharpened wood
constexpr TColor kEraser = 0x9682F0; // pink
constexpr TColor kFerrule = 0xA0A0A0;
constexpr TColor kPurple = 0xA02878;
constexpr TColor kDarkPurple = 0x641450;
constexpr TColor kRed = 0x0000E6;
constexpr TColor kDarkRed = 0x000080;
constexpr TColor kFolder = 0x40C8F0; // manila yellow
constexpr TColor kDarkFolder = 0x2080B0;
constexpr TColor kDiskBlue = 0xB45A1E;
constexpr TColor kLabel = 0xF0F0F0;
constexpr TColor kShutter = 0xC8C8C8;

void Solid(TCanvas& c, TColor pen, TColor brush, int penWidth = 1) {
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(penWidth);
    c.Pen().SetColor(pen);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(brush);
}

void Fill(TCanvas& c, TColor color, int left, int top, int right, int bottom) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(color);
    c.FillRect({left, top, right, bottom});
}

void Polygon(TCanvas& c, std::initializer_list<POINT> points) {
    c.Polygon(std::span(points.begin(), points.size()));
}

void Line(TCanvas& c, TColor color, int width, std::initializer_list<POINT> points) {
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(width);
    c.Pen().SetColor(color);
    c.Polyline(std::span(points.begin(), points.size()));
}

// Rows of a small pattern: 'X' pixels in the colour.
void Pattern(TCanvas& c, TColor color, int left, int top, std::initializer_list<const char*> rows) {
    int y = top;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x)
            if (row[x] == 'X')
                c.SetPixel(left + x, y, color);
        ++y;
    }
}

} // namespace

// The grid's cells are g pixels apart, g = (size - 1) / 5: the ticket is
// 4g + 1 wide and a g-high header above the 4 x 4 grid, 5g + 1 high, centred.
void DrawTicket(TCanvas& c, int size) {
    const int g = (size - 1) / 5;
    const int w = 4 * g + 1, h = 5 * g + 1;
    const int left = (size - w) / 2, top = (size - h) / 2;
    Fill(c, kPaper, left, top, left + w, top + h);
    Fill(c, kTicketRed, left, top, left + w, top + g);
    for (int i = 0; i < 5; ++i) {
        Fill(c, kTicketRed, left + g * i, top + g, left + g * i + 1, top + h); // columns
        Fill(c, kTicketRed, left, top + g + g * i, left + w, top + g + g * i + 1); // rows
    }
    // A cross through the inside of a cell, thicker in larger cells.
    const int inside = g - 1, thickness = g >= 8 ? 2 : 1;
    for (auto [col, row] : {std::pair{1, 0}, std::pair{3, 1}, std::pair{0, 3}}) {
        const int x0 = left + 1 + g * col, y0 = top + g + 1 + g * row;
        for (int i = 0; i < inside; ++i)
            for (int t = 0; t < thickness && i + t < inside; ++t) {
                c.SetPixel(x0 + i + t, y0 + i, kMark);
                c.SetPixel(x0 + inside - 1 - i - t, y0 + i, kMark);
            }
    }
}

namespace {

// A lottery ticket: a red header and a 4 x 4 grid with three squares crossed.
void Ticket(TCanvas& c) {
    DrawTicket(c, 21);
}

// A green arrow that runs right, turns and comes back pointing left.
void ArrowBack(TCanvas& c) {
    for (auto [color, width] : {std::pair{kDarkGreen, 5}, std::pair{kGreen, 3}}) {
        Line(c, color, width, {{5, 5}, {12, 5}});
        // The right half of a circle from the top line down to the bottom one.
        c.Arc({7, 5, 18, 16}, {12, 16}, {12, 5});
        Line(c, color, width, {{12, 15}, {9, 15}});
    }
    Solid(c, kDarkGreen, kGreen);
    Polygon(c, {{9, 10}, {9, 20}, {2, 15}});
}

// A yellow pencil lying from the lower left (its point) to the upper right.
void Pencil(TCanvas& c) {
    Solid(c, kOutline, kYellow);
    Polygon(c, {{5, 12}, {9, 16}, {17, 8}, {13, 4}});
    Solid(c, kOutline, kWood);
    Polygon(c, {{5, 12}, {9, 16}, {2, 19}});
    Fill(c, kOutline, 2, 18, 4, 20); // the lead
    Solid(c, kOutline, kFerrule);
    Polygon(c, {{13, 4}, {17, 8}, {18, 7}, {14, 3}});
    Solid(c, kOutline, kEraser);
    Polygon(c, {{14, 3}, {18, 7}, {20, 5}, {16, 1}});
    Line(c, kOutline, 1, {{7, 14}, {15, 6}}); // the edge between two faces
}

// A purple book with a yellow question mark on its cover.
void Book(TCanvas& c) {
    Solid(c, kOutline, kPurple);
    c.Rectangle({4, 1, 18, 20});
    Fill(c, kDarkPurple, 5, 2, 7, 19); // spine
    Fill(c, clWhite, 7, 17, 17, 19);   // page edges
    Line(c, kOutline, 1, {{7, 17}, {17, 17}});
    Pattern(
        c, kYellow, 9, 4,
        {".XXXX.", "XX..XX", "....XX", "...XX.", "..XX..", "..XX..", "......", "..XX..", "..XX.."});
}

// A red cross.
void Cross(TCanvas& c) {
    for (auto [color, width] : {std::pair{kDarkRed, 5}, std::pair{kRed, 3}}) {
        Line(c, color, width, {{5, 5}, {15, 15}});
        Line(c, color, width, {{15, 5}, {5, 15}});
    }
}

// A large green arrow pointing right.
void BigArrow(TCanvas& c) {
    Solid(c, kDarkGreen, kGreen);
    Polygon(c, {{3, 12}, {17, 12}, {17, 4}, {29, 16}, {17, 28}, {17, 20}, {3, 20}});
    Line(c, kLightGreen, 1, {{4, 13}, {18, 13}});
    Line(c, kLightGreen, 1, {{18, 6}, {18, 13}});
}

// A blank page with a folded corner.
void Page(TCanvas& c) {
    Solid(c, kOutline, clWhite);
    Polygon(c, {{4, 1}, {13, 1}, {17, 5}, {17, 19}, {4, 19}});
    Line(c, kOutline, 1, {{13, 1}, {13, 5}, {17, 5}});
}

// An open folder.
void Folder(TCanvas& c) {
    Solid(c, kOutline, kDarkFolder);
    Polygon(c, {{2, 5}, {7, 5}, {9, 7}, {17, 7}, {17, 17}, {2, 17}});
    Solid(c, kOutline, kFolder);
    Polygon(c, {{2, 17}, {5, 10}, {20, 10}, {17, 17}});
}

// A floppy disk.
void Disk(TCanvas& c) {
    Solid(c, kOutline, kDiskBlue);
    Polygon(c, {{2, 2}, {16, 2}, {19, 5}, {19, 19}, {2, 19}});
    Solid(c, kOutline, kShutter);
    c.Rectangle({6, 2, 15, 8});
    Fill(c, kDiskBlue, 11, 3, 13, 7); // the hole in the shutter
    Solid(c, kOutline, kLabel);
    c.Rectangle({5, 11, 17, 20});
}

// Light pixels vanish from the greyed cell; dark ones become its outline.
bool IsDark(const std::uint8_t* bgr) {
    return (bgr[2] * 30 + bgr[1] * 59 + bgr[0] * 11) / 100 < 128;
}

} // namespace

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = {
        {"ticket.bmp", 21, Ticket}, {"again.bmp", 21, ArrowBack}, {"pencil.bmp", 21, Pencil},
        {"help.bmp", 21, Book},     {"exit.bmp", 21, Cross},      {"next.bmp", 32, BigArrow},
        {"new.bmp", 21, Page},      {"load.bmp", 21, Folder},     {"save.bmp", 21, Disk},
    };
    return pictures;
}

void Render(const Picture& picture, TBitmap& glyph) {
    const int s = picture.cell;
    glyph.Assign(nullptr);
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(2 * s, s);
    TCanvas& canvas = glyph.Canvas();
    Fill(canvas, kTransparent, 0, 0, 2 * s, s);
    // The picture may not stray into the second cell.
    HRGN cell = CreateRectRgn(0, 0, s, s);
    SelectClipRgn(canvas.Handle(), cell);
    DeleteObject(cell);
    picture.draw(canvas);
    SelectClipRgn(canvas.Handle(), nullptr);

    // The greyed cell: the dark pixels in grey over a white copy one pixel
    // down and to the right.
    const int dark = 0x80, light = 0xFF;
    std::vector<std::vector<bool>> marked(static_cast<size_t>(s),
                                          std::vector<bool>(static_cast<size_t>(s)));
    for (int y = 0; y < s; ++y) {
        const std::uint8_t* row = glyph.ScanLine(y);
        for (int x = 0; x < s; ++x) {
            const std::uint8_t* p = row + 3 * x;
            const bool background = p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF;
            marked[static_cast<size_t>(y)][static_cast<size_t>(x)] = !background && IsDark(p);
        }
    }
    for (const int pass : {light, dark}) {
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                if (!marked[static_cast<size_t>(y)][static_cast<size_t>(x)])
                    continue;
                const int tx = pass == light ? x + 1 : x, ty = pass == light ? y + 1 : y;
                if (tx >= s || ty >= s)
                    continue;
                std::uint8_t* p = glyph.ScanLine(ty) + 3 * (s + tx);
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(pass);
            }
        }
    }
}

std::string ProgramIconFile() {
    std::vector<IconImage> images;
    for (const int size : {16, 32, 48}) {
        TBitmap picture;
        picture.SetPixelFormat(pf24bit);
        picture.SetSize(size, size);
        Fill(picture.Canvas(), kTransparent, 0, 0, size, size);
        DrawTicket(picture.Canvas(), size);
        IconImage image;
        image.size = size;
        for (int y = 0; y < size; ++y) {
            const std::uint8_t* row = picture.ScanLine(y);
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = row + 3 * x;
                const bool ground = p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF;
                image.pixels.push_back(ground ? 0u
                                              : 0xFF000000u | std::uint32_t{p[2]} << 16 |
                                                    std::uint32_t{p[1]} << 8 | p[0]);
            }
        }
        images.push_back(std::move(image));
    }
    return IconFile(images);
}

} // namespace kv::glyphs
