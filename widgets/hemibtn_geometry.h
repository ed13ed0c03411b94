// Hemisphere button (unit Hemibtn), platform-free part: the look properties
// that the computed images depend on, with their setter rules, and the
// geometry of a button of a given size (discs, rings, face rows, border).
// The Win32 button draws the discs, the mask, the caption and the border
// with GDI from these rectangles and points.
#pragma once

#include <cmath>
#include <cstdint>

namespace kv {

enum THemisphereBevel { hbNone, hbLowered, hbRaised };

namespace hemi {

// The rounding of every step: Round takes halves to the even neighbour.
// Adding 1.5 x 2^52 leaves no fraction bits, so the sum is rounded to a whole
// number in the default mode, to nearest with halves to even: the same as
// nearbyint for |v| < 2^51, without its library call (slow in some C
// libraries, and made for every shaded pixel).
inline int Round(double v) {
    constexpr double shift = 6755399441055744.0;
    volatile double shifted = v + shift; // kept from being folded back to v
    return static_cast<int>(shifted - shift);
}
inline int Ceil(double v) {
    return static_cast<int>(std::ceil(v));
}
inline int Floor(double v) {
    return static_cast<int>(std::floor(v));
}

// The light comes from the upper left and from the front: (-1, -1, 1) / sqrt 3.
inline constexpr double kLight = 0.5773502692;

// The published look properties of THemisphereButton that its pixels depend
// on, with the constructor's defaults. Colours are 0x00BBGGRR.
struct Look {
    int BevelWidth = 2;
    THemisphereBevel BevelOuter = hbLowered;
    THemisphereBevel BevelInner = hbNone;
    // Split into red (low byte), green and blue as it stands: a system colour
    // value is not translated.
    std::uint32_t FaceColor = 0x808080;
    bool FaceShaded = true;
    bool FaceTransparent = false;
    double AttenControl = 1.0;
    int NumGlyphs = 1;
    int GlyphIndex = 1; // counted from 1
    bool GlyphShaded = true;
    bool GlyphMapped = false;
    bool GlyphTransparent = true;

    // The setters with rules of their own; each returns whether it took the
    // value, that is whether the button must rebuild its images. The others
    // take any different value.
    bool SetBevelWidth(int value);               // below 1 is ignored
    bool SetGlyphIndex(int value, bool loading); // 1..NumGlyphs; above while loading
    void GlyphAssigned(int width, int height);   // a new glyph picture: its cells
};

// Cells of a glyph picture: width div height when the width is a whole
// multiple of a height that is not 0, else 1.
int GlyphCellCount(int width, int height);

// A rectangle whose inscribed ellipse GDI draws (right and bottom excluded).
struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// One bevel ring, drawn with DrawRing into a plain bitmap of the button's size.
struct Ring {
    int inset;   // s
    bool raised; // a 45 degree slope facing outward; lowered faces inward
    double a, b; // semi-axes of the ring ellipse (may end in .5)
    double cx, cy;
    int brushHalf; // k: each point of the ellipse is widened to (2k + 1) squared offsets
    // The ring is cut to its band: ring 1 is ANDed with the outer disc; the
    // inner ring 2 with the face disc and with NOT the outer disc.
    bool inner;
};

struct Geometry {
    int width, height;
    Rect mask;      // ImageMask: a black ellipse on white
    Rect outerDisc; // black ellipses on white
    Rect faceDisc;
    int ringCount; // n: 0, 1 or 2
    Ring rings[2];
    double hw, hh;             // half width and half height
    int faceWidth, faceHeight; // fw, fh
    int lastRow;               // face rows j = 0..lastRow; none when negative
    Rect border;               // the bsSingle outline, n x BevelWidth inside
};

// Images are rebuilt only for at least 2 x 2 pixels; smaller keeps the old ones.
inline bool CanRebuild(int width, int height) {
    return width >= 2 && height >= 2;
}

Geometry ComputeGeometry(int width, int height, const Look& look);

// Where the caption's text of the given extent starts: centred, halves to even.
Point CaptionOrigin(int width, int height, int textWidth, int textHeight);

} // namespace hemi
} // namespace kv
