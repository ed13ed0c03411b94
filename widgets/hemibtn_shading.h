// Hemisphere button (unit Hemibtn), platform-free part: the lighting of the
// bevel rings and of the face, pixel by pixel, into plain pixel images that
// the Win32 button turns into bitmaps and composes with GDI.
#pragma once

#include "widgets/hemibtn_geometry.h"

#include <cstdint>
#include <vector>

namespace kv::hemi {

// width x height pixels 0x00BBGGRR, rows top-down, black when created.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h);

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Like SetPixel on a bitmap: a point outside the image is not drawn.
    void Put(int x, int y, std::uint32_t colour) {
        if (Contains(x, y))
            pixels[static_cast<size_t>(y) * width + x] = colour;
    }
};

// Grey level (0..255) of a ring pixel at the screen offset (dx, dy) from the
// ring's centre: a 45 degree slope facing outward (raised) or inward.
int RingGrey(int dx, int dy, bool raised);

// The points of the first quadrant of an ellipse with semi-axes a and b, as
// offsets from its centre (y upward), in the order the midpoint walk plots them.
struct WalkPoint {
    double x, y;
    bool operator==(const WalkPoint&) const = default;
};
std::vector<WalkPoint> WalkQuadrant(double a, double b);

// A ring bitmap of width x height: black, with the ring's grey pixels. The
// caller then cuts it to its band with the discs (Ring::inner).
Image DrawRing(const Ring& ring, int width, int height);

struct Face {
    Image up;   // the up face: lit from the upper left
    Image down; // the down face: lit from the opposite side
    // With FaceTransparent: 1 where ImageMask turns white (a face pixel that
    // shows no glyph), width x height, rows top-down.
    std::vector<std::uint8_t> maskHoles;
};

// Shades the face of the geometry's button with its glyph, if any.
// glyph: the whole glyph picture (all cells), or null while GlyphValid is False.
// faceDisc: the face disc bitmap (black ellipse on white); only FaceTransparent
// reads it, to punch holes into the mask where it is not white.
Face ShadeFace(const Geometry& geometry, const Look& look, const Image* glyph,
               const Image& faceDisc);

} // namespace kv::hemi
