/*
 * Draws through an HDC that the canvas either receives through SetHandle or makes on demand in a
 * subclass's CreateHandle. Font, pen and brush are selected only when an operation needs them,
 * each remembered in a gdi::Select that can be restored later. Drawing methods call a Require step
 * first, and Require calls Handle, so `dc_` is valid when they use it directly. A DC change or a
 * Deselect call restores the old objects, so the next Require selects them again.
 */
#include "toolkit/canvas.h"

#include "toolkit/errors.h"
#include "toolkit/graphic.h"

namespace kv {

TCanvas::TCanvas() {
    // The objects point back to this canvas so that they can call Deselect, which is reachable
    // through the friend declaration.
    font_.canvas_ = this;
    pen_.canvas_ = this;
    brush_.canvas_ = this;
}

TCanvas::~TCanvas() {
    SetHandle(nullptr);
}

HDC TCanvas::Handle() {
    if (!dc_)
        CreateHandle();
    // The base CreateHandle makes nothing, so a plain canvas with no handle set throws here.
    if (!dc_)
        throw EInvalidGraphicOperation("Canvas does not allow drawing");
    return dc_;
}

void TCanvas::SetHandle(HDC dc) {
    if (dc == dc_)
        return;
    // Each object is deselected from the old DC before the switch, so none stays selected in a
    // context the canvas no longer uses.
    fontSelection_.Restore();
    penSelection_.Restore();
    brushSelection_.Restore();
    dc_ = dc;
}

// Dropping the selection makes the next Require select the object again, picking up its current
// handle and colours.
void TCanvas::Deselect(TGraphicsObject* object) {
    if (object == &font_)
        fontSelection_.Restore();
    else if (object == &pen_)
        penSelection_.Restore();
    else if (object == &brush_)
        brushSelection_.Restore();
}

void TCanvas::RequireFont() {
    HDC dc = Handle();
    if (!fontSelection_.Active()) {
        fontSelection_ = gdi::Select(dc, font_.Handle());
        // The text colour is set only when the font is selected, so a colour change takes effect
        // after a Deselect.
        SetTextColor(dc, ColorToRGB(font_.Color()));
    }
}

void TCanvas::RequirePen() {
    HDC dc = Handle();
    if (!penSelection_.Active())
        penSelection_ = gdi::Select(dc, pen_.Handle());
}

void TCanvas::RequireBrush() {
    HDC dc = Handle();
    if (!brushSelection_.Active()) {
        brushSelection_ = gdi::Select(dc, brush_.Handle());
        SetBkColor(dc, ColorToRGB(brush_.Color()));
        // The background colour and mode also apply behind text and hatch patterns. A clear brush
        // leaves the background untouched.
        SetBkMode(dc, brush_.Style() == bsClear ? TRANSPARENT : OPAQUE);
    }
}

void TCanvas::MoveTo(int x, int y) {
    MoveToEx(Handle(), x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
    RequirePen();
    ::LineTo(dc_, x, y);
}

void TCanvas::Rectangle(const RECT& r) {
    RequirePen();
    RequireBrush();
    ::Rectangle(dc_, r.left, r.top, r.right, r.bottom);
}

void TCanvas::Ellipse(const RECT& r) {
    RequirePen();
    RequireBrush();
    ::Ellipse(dc_, r.left, r.top, r.right, r.bottom);
}

void TCanvas::Polyline(std::span<const POINT> points) {
    RequirePen();
    ::Polyline(dc_, points.data(), static_cast<int>(points.size()));
}

void TCanvas::Polygon(std::span<const POINT> points) {
    RequirePen();
    RequireBrush();
    ::Polygon(dc_, points.data(), static_cast<int>(points.size()));
}

void TCanvas::Arc(const RECT& r, POINT start, POINT end) {
    RequirePen();
    ::Arc(dc_, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
}

void TCanvas::FillRect(const RECT& r) {
    RequireBrush();
    ::FillRect(dc_, &r, brush_.Handle());
}

void TCanvas::FrameRect(const RECT& r) {
    RequireBrush();
    ::FrameRect(dc_, &r, brush_.Handle());
}

TColor TCanvas::Pixel(int x, int y) {
    return static_cast<TColor>(GetPixel(Handle(), x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    ::SetPixel(Handle(), x, y, ColorToRGB(color));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    RequireFont();
    RequireBrush();
    ExtTextOutA(dc_, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
}

void TCanvas::TextRect(const RECT& clip, int x, int y, std::string_view text) {
    RequireFont();
    RequireBrush();
    // ETO_OPAQUE fills the whole clip rectangle with the background colour. With a clear brush
    // only the glyphs are drawn.
    const UINT options = ETO_CLIPPED | (brush_.Style() == bsClear ? 0 : ETO_OPAQUE);
    ExtTextOutA(dc_, x, y, options, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
}

SIZE TCanvas::TextExtent(std::string_view text) {
    RequireFont();
    SIZE size = {};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    if (!graphic.Empty())
        graphic.Draw(*this, RECT{x, y, x + graphic.Width(), y + graphic.Height()});
}

void TCanvas::StretchDraw(const RECT& r, TGraphic& graphic) {
    if (!graphic.Empty())
        graphic.Draw(*this, r);
}

void TCanvas::CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect) {
    // The source handle is taken first because it may make the DC of a bitmap's canvas.
    HDC from = source.Handle();
    RequireBrush(); // the pattern of the raster operations that use one
    const int w = dest.right - dest.left, h = dest.bottom - dest.top;
    const int sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    // Equal sizes use BitBlt. A 16 x 16 source drawn into a 32 x 32 rectangle goes through
    // StretchBlt instead.
    if (w == sw && h == sh)
        BitBlt(dc_, dest.left, dest.top, w, h, from, sourceRect.left, sourceRect.top, copyMode_);
    else {
        SetStretchBltMode(dc_, COLORONCOLOR); // whole pixels, never blended to black
        StretchBlt(dc_, dest.left, dest.top, w, h, from, sourceRect.left, sourceRect.top, sw, sh,
                   copyMode_);
    }
}

} // namespace kv
