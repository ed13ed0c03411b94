/*
 * Integer rectangle arithmetic for the viewer. PictureRect takes the control's size, the caption
 * height and the picture size, and by the layout flags calls FitRect to shrink the picture and
 * CenterRect to centre it. SurroundRects and CutCaption then give what is painted around the
 * result.
 */
#include "imaging/adv_image_layout.h"

#include <algorithm>

namespace kv {
namespace {

// The divisions are in floating point and truncated, as the viewer always did.
int ScaleTrunc(int numerator, int denominator, int factor) {
    // Divides before multiplying: ScaleTrunc(50, 100, 80) is 0.5 × 80 = 40, and ScaleTrunc(100, 3,
    // 1) is 33.
    return static_cast<int>(static_cast<double>(numerator) / denominator * factor);
}

} // namespace

TLayoutRect FitRect(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    // A caption taller than the control leaves no area; the arithmetic below
    // would then divide by zero.
    if (areaWidth <= 0 || areaHeight <= 0)
        return {};
    TLayoutRect r{0, 0, areaWidth, areaHeight};
    if (areaHeight < pictureHeight && areaWidth < pictureWidth) {
        // When both sides are too big, the picture is scaled to the width first and then, if still
        // too tall, to the height. An area of 100 × 50 and a picture of 200 × 200 give a height of
        // 100, then a width of 50 / 100 × 100 = 50, so 50 × 50.
        r.Bottom = ScaleTrunc(areaWidth, pictureWidth, pictureHeight);
        if (areaHeight < r.Bottom) {
            r.Right = ScaleTrunc(areaHeight, r.Bottom, r.Right);
            r.Bottom = areaHeight;
        }
    } else if (areaHeight < pictureHeight) {
        r.Right = ScaleTrunc(areaHeight, pictureHeight, pictureWidth);
    } else if (areaWidth < pictureWidth) {
        r.Bottom = ScaleTrunc(areaWidth, pictureWidth, pictureHeight);
    } else {
        r = {0, 0, pictureWidth, pictureHeight};
    }
    return r;
}

TLayoutRect CenterRect(const TLayoutRect& outer, const TLayoutRect& inner) {
    TLayoutRect r;
    r.Left = outer.Left + outer.Width() / 2 - inner.Width() / 2;
    r.Top = outer.Top + outer.Height() / 2 - inner.Height() / 2;
    r.Right = r.Left + inner.Width();
    r.Bottom = r.Top + inner.Height();
    return r;
}

TLayoutRect PictureRect(const TAdvImageLayout& layout, int width, int height, int captionHeight,
                        int pictureWidth, int pictureHeight) {
    TLayoutRect area{0, 0, width, height};
    const int bevel = layout.BevelWidth;
    if (layout.ShowFrame3D)
        area = {bevel, bevel, width - bevel, height - bevel};
    area.Bottom -= captionHeight;

    TLayoutRect r = layout.StretchRatio
                        ? FitRect(area.Width(), area.Height(), pictureWidth, pictureHeight)
                        : TLayoutRect{0, 0, pictureWidth, pictureHeight};
    // Moves the picture inside the frame. When centring, CenterRect replaces this position, since
    // it uses only r's size.
    if (layout.ShowFrame3D)
        r = {r.Left + bevel, r.Top + bevel, r.Right + bevel, r.Bottom + bevel};
    if (layout.CenterView)
        r = CenterRect(area, r);
    return r;
}

TSurround SurroundRects(const TLayoutRect& d, int width, int height, int e) {
    // The four pieces turn around the picture and tile the rest without overlap. With no edge, a
    // 100 × 80 control and a picture at (10, 20, 60, 50), they are (0, 0, 60, 20), (60, 0, 100,
    // 50), (10, 50, 100, 80) and (0, 20, 10, 80).
    return {{{e, e, d.Right, d.Top},
             {d.Right, e, width - e, d.Bottom},
             {d.Left, d.Bottom, width - e, height - e},
             {e, d.Top, d.Left, height - e}}};
}

std::string CutCaption(const std::string& caption, int limit,
                       const std::function<int(const std::string&)>& textWidth) {
    if (textWidth(caption) <= limit)
        return caption;
    std::string text;
    const size_t count = std::min<size_t>(caption.size(), 255);
    // Characters are added while the prefix is still narrower than the limit, so the last one may
    // overshoot: at 10 pixels a character and a limit of 35, four characters (40 pixels) are kept.
    for (size_t i = 0; i < count && textWidth(text) < limit; ++i)
        text += caption[i];
    return text;
}

} // namespace kv
