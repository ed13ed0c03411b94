/*
 * Applies the setter rules of Look and lays out a button of a given size. ComputeGeometry decides
 * from the bevels present how many rings there are (0, 1 or 2), where the outer and face discs
 * lie, and how far the face and the outline shrink. MakeRing derives each ring's ellipse from its
 * inset.
 */
#include "widgets/hemibtn_geometry.h"

namespace kv::hemi {

namespace {

Ring MakeRing(int width, int height, int inset, bool raised, int bevelWidth, bool inner) {
    Ring r;
    r.inset = inset;
    r.raised = raised;
    // The semi-axes and centre of the ellipse inscribed in the inset rectangle: for width 40 and
    // inset 1, a = 18.5 and cx = 19.5.
    r.a = (width - 2 * inset - 1) / 2.0;
    r.b = (height - 2 * inset - 1) / 2.0;
    r.cx = inset + r.a;
    r.cy = inset + r.b;
    // For BevelWidth 2 this gives 2, that is a 5 x 5 brush.
    r.brushHalf = Ceil(bevelWidth / 2.0) + 1;
    r.inner = inner;
    return r;
}

} // namespace

bool Look::SetBevelWidth(int value) {
    if (value == BevelWidth || value < 1)
        return false;
    BevelWidth = value;
    return true;
}

bool Look::SetGlyphIndex(int value, bool loading) {
    // While a form loads NumGlyphs may still come after GlyphIndex.
    if (value == GlyphIndex || value <= 0 || (!loading && value > NumGlyphs))
        return false;
    GlyphIndex = value;
    return true;
}

void Look::GlyphAssigned(int width, int height) {
    NumGlyphs = GlyphCellCount(width, height);
    GlyphIndex = 1;
}

int GlyphCellCount(int width, int height) {
    // A 64 x 16 picture gives 4 cells and 50 x 16 gives 1. A height of 0 also gives 1 without
    // dividing.
    return height != 0 && width % height == 0 ? width / height : 1;
}

Geometry ComputeGeometry(int width, int height, const Look& look) {
    const int bw = look.BevelWidth;
    const bool outer = look.BevelOuter != hbNone;
    const bool inner = look.BevelInner != hbNone;

    Geometry g{};
    g.width = width;
    g.height = height;
    g.mask = {0, 0, width, height};
    g.outerDisc = outer || inner ? Rect{bw, bw, width - bw, height - bw} : g.mask;
    g.faceDisc =
        outer && inner ? Rect{2 * bw, 2 * bw, width - 2 * bw, height - 2 * bw} : g.outerDisc;

    // For 40 x 30 with BevelWidth 2 and both bevels: the outer disc is {2,2,38,28}, the face disc
    // {4,4,36,26}, the rings sit at insets 1 and 3, the face is 36 x 26 (one BevelWidth less per
    // ring), lastRow is 13 and the border is {4,4,36,26}.
    if (!outer && inner) {
        g.rings[g.ringCount++] =
            MakeRing(width, height, Ceil(bw / 2.0), look.BevelInner == hbRaised, bw, false);
    } else if (outer) {
        g.rings[g.ringCount++] =
            MakeRing(width, height, Floor(bw / 2.0), look.BevelOuter == hbRaised, bw, false);
        if (inner)
            g.rings[g.ringCount++] =
                MakeRing(width, height, Ceil(1.5 * bw), look.BevelInner == hbRaised, bw, true);
    }

    g.hw = width / 2.0;
    g.hh = height / 2.0;
    g.faceWidth = width - bw * g.ringCount;
    g.faceHeight = height - bw * g.ringCount;
    g.lastRow = Floor(g.faceHeight / 2.0);
    const int e = g.ringCount * bw;
    g.border = {e, e, width - e, height - e};
    return g;
}

Point CaptionOrigin(int width, int height, int textWidth, int textHeight) {
    // For width 40 and text width 25: (40 - 2 - 25) / 2 = 6.5, rounded to 6.
    return {Round((width - 2 - textWidth) / 2.0), Round((height - 2 - textHeight) / 2.0)};
}

} // namespace kv::hemi
