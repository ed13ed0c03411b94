#include "widgets/hemibtn_shading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv::hemi {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr double kInversePi = 0.31830988618379067154;

int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}

std::uint32_t Grey(int g) {
    const auto c = static_cast<std::uint32_t>(g);
    return c | c << 8 | c << 16;
}

// Lambert-like term of an (unnormalised) surface direction.
double Light(double nx, double ny, double nz) {
    return -kLight * nx - kLight * ny + kLight * nz;
}

// Each channel c becomes c + Round(c x s), clamped.
std::uint32_t Lit(std::uint32_t colour, double s) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = static_cast<int>(colour >> shift & 0xFF);
        out |= static_cast<std::uint32_t>(Clamp255(c + Round(c * s))) << shift;
    }
    return out;
}

class FaceShader {
public:
    FaceShader(const Geometry& g, const Look& look, const Image* glyph, const Image& faceDisc)
        : g_(g), look_(look),
          faceDisc_(faceDisc), face_{Image(g.width, g.height), Image(g.width, g.height), {}} {
        if (look.FaceTransparent)
            face_.maskHoles.assign(static_cast<size_t>(g.width) * g.height, 0);
        if (glyph && glyph->width > 0 && glyph->height > 0) {
            glyph_ = glyph;
            transparent_ = glyph->At(0, glyph->height - 1);
            cellHeight_ = glyph->height;
            if (look.NumGlyphs == 1) {
                cellWidth_ = glyph->width;
            } else {
                // No cell at all rather than a division by zero.
                cellWidth_ = look.NumGlyphs < 1 ? 0 : glyph->width / look.NumGlyphs;
                cellLeft_ = (look.GlyphIndex - 1) * cellWidth_;
            }
            flatLeft_ = Floor(cellWidth_ / 2.0 - g.hw);
            flatTop_ = Floor(cellHeight_ / 2.0 - g.hh);
        }
    }

    Face Run() {
        // With whole offsets, Floor(hw - i) is Floor(hw) - i, and so on.
        const int left = Floor(g_.hw), right = Ceil(g_.hw);
        for (int j = 0; j <= g_.lastRow; ++j) {
            const double v = j / g_.hh;
            const int yTop = Floor(g_.hh - j);
            const int yBottom = Ceil(g_.hh + j);
            const int cols = Ceil(std::sqrt(std::max(0.0, 1 - v * v)) * g_.faceWidth / 2);
            if (cols <= 1)
                continue;
            for (int i = 0; i <= cols; ++i) {
                const double u = i / g_.hw;
                const double t = 1 - std::sqrt(u * u + v * v);
                const int xLeft = left - i;
                const int xRight = right + i;
                Shade(xRight, yTop, u, -v, t);
                Shade(xRight, yBottom, u, v, t);
                Shade(xLeft, yBottom, -u, v, t);
                Shade(xLeft, yTop, -u, -v, t);
            }
        }
        return std::move(face_);
    }

private:
    const Geometry& g_;
    const Look& look_;
    const Image& faceDisc_;
    Face face_;
    const Image* glyph_ = nullptr;
    std::uint32_t transparent_ = 0;
    int cellLeft_ = 0;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    // Flat placement: the cell's pixel at a face pixel (X, Y) is
    // Floor(gw / 2 + X - hw), which is Floor(gw / 2 - hw) + X.
    int flatLeft_ = 0;
    int flatTop_ = 0;

    // The glyph's colour at a face pixel, if the glyph covers it there.
    bool GlyphPixel(int x, int y, double nx, double ny, double nz, std::uint32_t& colour) const {
        int gx, gy;
        if (look_.GlyphMapped) {
            // Wrapped over the hemisphere: left edge at the left rim, right at the right.
            gx = Floor(std::atan2(nz, -nx) * (cellWidth_ - 1) * kInversePi);
            gy = Floor(std::atan2(nz, -ny) * (cellHeight_ - 1) * kInversePi);
        } else {
            gx = flatLeft_ + x;
            gy = flatTop_ + y;
        }
        if (gx < 0 || gx >= cellWidth_ || gy < 0 || gy >= cellHeight_)
            return false;
        // A GlyphIndex beyond the picture (possible from a form) shows no glyph.
        if (!glyph_->Contains(cellLeft_ + gx, gy))
            return false;
        const std::uint32_t p = glyph_->At(cellLeft_ + gx, gy);
        if (look_.GlyphTransparent && p == transparent_)
            return false;
        colour = p;
        return true;
    }

    void Shade(int x, int y, double nx, double ny, double nz) {
        std::uint32_t colour = look_.FaceColor & kWhite;
        const bool isGlyph = glyph_ && GlyphPixel(x, y, nx, ny, nz, colour);
        if (!isGlyph && look_.FaceTransparent) {
            if (faceDisc_.Contains(x, y) && faceDisc_.At(x, y) != kWhite)
                face_.maskHoles[static_cast<size_t>(y) * g_.width + x] = 1;
            return;
        }
        if (isGlyph ? look_.GlyphShaded : look_.FaceShaded) {
            const double s = Light(nx, ny, nz) * look_.AttenControl;
            face_.up.Put(x, y, Lit(colour, s));
            face_.down.Put(x, y, Lit(colour, -s));
        } else {
            face_.up.Put(x, y, colour);
            face_.down.Put(x, y, colour);
        }
    }
};

} // namespace

Image::Image(int w, int h)
    : width(w), height(h), pixels(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0) {}

int RingGrey(int dx, int dy, bool raised) {
    double nx = 0, ny = 0, nz = 1; // the centre has no direction
    if (dx != 0 || dy != 0) {
        const double r = std::sqrt(double(dx) * dx + double(dy) * dy);
        const double l = std::sqrt(r * r + double(dx) * dx + double(dy) * dy);
        const double sign = raised ? 1 : -1;
        nx = sign * dx / l;
        ny = sign * dy / l;
        nz = r / l;
    }
    return Clamp255(Round(128 * Light(nx, ny, nz)) + 128);
}

std::vector<WalkPoint> WalkQuadrant(double a, double b) {
    const double a2 = a * a;
    const double b2 = b * b;
    double x = 0;
    double y = b;
    std::vector<WalkPoint> points{{x, y}};
    double d1 = b2 - a2 * b + a2 / 4;
    while (b2 * (x + 1) < a2 * (y - 0.5)) {
        if (d1 < 0) {
            d1 += b2 * (2 * x + 3);
        } else {
            d1 += b2 * (2 * x + 3) + a2 * (2 - 2 * y);
            y -= 1;
        }
        x += 1;
        points.push_back({x, y});
    }
    double d2 = b2 * (x + 0.5) * (x + 0.5) + a2 * (y - 1) * (y - 1) - a2 * b2;
    while (y > 0) {
        if (d2 < 0) {
            d2 += b2 * (2 * x + 2) + a2 * (3 - 2 * y);
            x += 1;
        } else {
            d2 += a2 * (3 - 2 * y);
        }
        y -= 1;
        points.push_back({x, y});
    }
    return points;
}

Image DrawRing(const Ring& ring, int width, int height) {
    Image image(width, height);
    const int k = ring.brushHalf;
    const std::vector<WalkPoint> walk = WalkQuadrant(ring.a, ring.b);
    // The brush squares of neighbouring points overlap: each offset's grey is
    // computed once, in a table that holds every offset of the walk.
    int rx = 0, ry = 0;
    for (const WalkPoint& p : walk) {
        rx = std::max(rx, std::abs(Round(p.x)) + k);
        ry = std::max(ry, std::abs(Round(p.y)) + k);
    }
    const int stride = 2 * rx + 1;
    constexpr std::uint32_t unknown = 0xFFFFFFFF;
    std::vector<std::uint32_t> greys(static_cast<size_t>(stride) * (2 * ry + 1), unknown);
    auto grey = [&](int dx, int dy) {
        std::uint32_t& g = greys[static_cast<size_t>(dy + ry) * stride + (dx + rx)];
        if (g == unknown)
            g = Grey(RingGrey(dx, dy, ring.raised));
        return g;
    };
    // With whole offsets, Ceil(cx + i) is Ceil(cx) + i, and so on.
    const int right = Ceil(ring.cx), left = Floor(ring.cx);
    const int up = Ceil(ring.cy), down = Floor(ring.cy);
    for (const WalkPoint& p : walk) {
        const int px = Round(p.x);
        const int py = Round(p.y);
        for (int j = py - k; j <= py + k; ++j) {
            for (int i = px - k; i <= px + k; ++i) {
                // The offset's four mirror pixels (at Ceil(cx + i), Ceil(cy - j) and so
                // on); a later write replaces an earlier one.
                image.Put(right + i, up - j, grey(i, -j));
                image.Put(right + i, down + j, grey(i, j));
                image.Put(left - i, down + j, grey(-i, j));
                image.Put(left - i, up - j, grey(-i, -j));
            }
        }
    }
    return image;
}

Face ShadeFace(const Geometry& geometry, const Look& look, const Image* glyph,
               const Image& faceDisc) {
    return FaceShader(geometry, look, glyph, faceDisc).Run();
}

} // namespace kv::hemi
