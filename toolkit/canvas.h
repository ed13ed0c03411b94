// A canvas: drawing on a device context with its own font, pen and brush.
// It selects them into the context when a drawing operation needs them and
// restores the context's own objects when it lets the context go.
#pragma once

#include "toolkit/gdi_handles.h"
#include "toolkit/graphics.h"

#include <span>
#include <string_view>

#include <windows.h>

namespace kv {

class TGraphic;

// Raster operations of CopyRect (and of a bitmap drawn on the canvas).
using TCopyMode = DWORD;
inline constexpr TCopyMode cmBlackness = BLACKNESS;
inline constexpr TCopyMode cmDstInvert = DSTINVERT;
inline constexpr TCopyMode cmMergeCopy = MERGECOPY;
inline constexpr TCopyMode cmMergePaint = MERGEPAINT;
inline constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
inline constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
inline constexpr TCopyMode cmPatCopy = PATCOPY;
inline constexpr TCopyMode cmPatInvert = PATINVERT;
inline constexpr TCopyMode cmPatPaint = PATPAINT;
inline constexpr TCopyMode cmSrcAnd = SRCAND;
inline constexpr TCopyMode cmSrcCopy = SRCCOPY;
inline constexpr TCopyMode cmSrcErase = SRCERASE;
inline constexpr TCopyMode cmSrcInvert = SRCINVERT;
inline constexpr TCopyMode cmSrcPaint = SRCPAINT;
inline constexpr TCopyMode cmWhiteness = WHITENESS;

class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The device context; a canvas that makes its own (a bitmap's) makes it
    // now. EInvalidGraphicOperation when there is none.
    HDC Handle();
    // Draws on `dc` from now on (not owned); null lets the context go. The
    // objects selected into the previous context are deselected first.
    void SetHandle(HDC dc);
    bool HandleAllocated() const { return dc_ != nullptr; }

    TFont& Font() { return font_; }
    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Outline with the pen, inside with the brush; right and bottom excluded.
    void Rectangle(const RECT& r);
    void Ellipse(const RECT& r);
    void Ellipse(int left, int top, int right, int bottom) {
        Ellipse(RECT{left, top, right, bottom});
    }
    // Lines through the points with the pen; a polygon is closed and filled
    // with the brush.
    void Polyline(std::span<const POINT> points);
    void Polygon(std::span<const POINT> points);
    // The part of the ellipse inscribed in `r` from `start` to `end`, counter-
    // clockwise (each point gives a direction from the centre).
    void Arc(const RECT& r, POINT start, POINT end);
    // With the brush only.
    void FillRect(const RECT& r);
    void FrameRect(const RECT& r);

    // The colour at a point; CLR_INVALID (as a TColor, -1) outside the surface.
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    // Text in the font's colour; behind it the brush's colour, or nothing
    // with a clear brush.
    void TextOut(int x, int y, std::string_view text);
    // The same, clipped to `clip`.
    void TextRect(const RECT& clip, int x, int y, std::string_view text);
    SIZE TextExtent(std::string_view text);
    int TextWidth(std::string_view text) { return TextExtent(text).cx; }
    int TextHeight(std::string_view text) { return TextExtent(text).cy; }

    // A graphic at its own size with its top-left corner at (x, y), or
    // stretched to a rectangle. Empty graphics draw nothing.
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const RECT& r, TGraphic& graphic);
    // The source canvas's rectangle onto this one's, stretched when the sizes
    // differ, combined with what is here through CopyMode.
    void CopyRect(const RECT& dest, TCanvas& source, const RECT& sourceRect);

protected:
    // Makes the device context on demand; the default has none to make.
    virtual void CreateHandle() {}

private:
    friend class TGraphicsObject;
    void Deselect(TGraphicsObject* object);
    void RequireFont();
    void RequirePen();
    void RequireBrush();

    HDC dc_ = nullptr;
    TFont font_;
    TPen pen_;
    TBrush brush_;
    TCopyMode copyMode_ = cmSrcCopy;
    gdi::Select fontSelection_;
    gdi::Select penSelection_;
    gdi::Select brushSelection_;
};

} // namespace kv
