/*
 * Tests the hemisphere button's shading in two groups: the grey of the bevel ring in each
 * direction and the rings drawn from it, then the face's shading, glyph placement, transparency
 * and mask holes. Disc builds the face-disc mask that ShadeFace takes, Glyph builds a strip of
 * solid cells, and Shade chains ComputeGeometry into ShadeFace over that disc. GreyAt and BoxOf
 * read the results back. GreyAt checks that a pixel is grey, and BoxOf finds where one colour lies
 * and how many pixels have it.
 */
#include "widgets/hemibtn_shading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kv::hemi {
namespace {

using ::testing::ElementsAre;

// Returns the low byte after a non-fatal check that all three channels match. Multiplying a byte
// by 0x010101 copies it into each channel, so 0x808080 passes and 0x808081 fails, though the byte
// is returned either way.
int GreyAt(const Image& image, int x, int y) {
    const std::uint32_t p = image.At(x, y);
    EXPECT_EQ(p, (p & 0xFF) * 0x010101u) << "not grey at " << x << "," << y;
    return static_cast<int>(p & 0xFF);
}

// The face disc as GDI draws it closely enough: pixel centres inside the
// ellipse inscribed in the rectangle are black, the rest white.
Image Disc(int width, int height, Rect r) {
    Image disc(width, height);
    // Centre and semi-axes in pixel-edge coordinates. For left 0 and right 60, cx is 30 and a is
    // 30, so column 29's centre at 29.5 gives u = -0.5 / 30.
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5 - cx) / a, v = (y + 0.5 - cy) / b;
            // The test includes the boundary, so a pixel centre lying exactly on the ellipse
            // counts as inside and is black.
            disc.Put(x, y, u * u + v * v <= 1 ? 0 : 0xFFFFFF);
        }
    }
    return disc;
}

// Feeds ShadeFace a disc built from the geometry's own faceDisc, so a test needs no mask of its
// own. Without a glyph, only the face is shaded.
Face Shade(int width, int height, const Look& look, const Image* glyph = nullptr) {
    const Geometry g = ComputeGeometry(width, height, look);
    return ShadeFace(g, look, glyph, Disc(width, height, g.faceDisc));
}

// A glyph picture of `cells` square cells, each filled with its own colour.
Image Glyph(int side, std::vector<std::uint32_t> cellColours) {
    // Cells lie side by side in one row, and column x belongs to cell x / side. For example, two
    // cells of side 21 make a 42 x 21 picture.
    Image glyph(side * static_cast<int>(cellColours.size()), side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.Put(x, y, cellColours[static_cast<size_t>(x / side)]);
    return glyph;
}

// The start values put left and top beyond any image and right and bottom at -1. A colour that
// never appears leaves count 0 and an inverted box.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

Box BoxOf(const Image& image, std::uint32_t colour) {
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) != colour)
                continue;
            // Each matching pixel widens the box as needed and adds one to the count.
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y), box.count + 1};
        }
    }
    return box;
}

// The raised value at an offset equals the lowered value at the opposite offset. For example,
// upper left gives 106 lowered and lower right gives 106 raised. The offsets across the light,
// upper right and lower left, give 180 both ways. The right case uses 3 instead of 5 and still
// gives 233, so only the direction counts.
TEST(HemiRingTest, GreyOfEachOffsetDirection) {
    struct Case {
        int dx, dy, lowered, raised;
    };
    // Screen offsets (y downward) from the ring's centre.
    for (const Case c : {Case{0, -5, 128, 233},   // above
                         Case{-5, 0, 128, 233},   // left
                         Case{-5, -5, 106, 254},  // upper left
                         Case{5, 5, 254, 106},    // lower right
                         Case{5, -5, 180, 180},   // upper right
                         Case{-5, 5, 180, 180},   // lower left
                         Case{0, 5, 233, 128},    // below
                         Case{3, 0, 233, 128},    // right
                         Case{0, 0, 202, 202}}) { // the centre faces the front
        EXPECT_EQ(RingGrey(c.dx, c.dy, false), c.lowered) << c.dx << "," << c.dy;
        EXPECT_EQ(RingGrey(c.dx, c.dy, true), c.raised) << c.dx << "," << c.dy;
    }
}

TEST(HemiRingTest, MidpointWalkOfTheFirstQuadrant) {
    // Walks run from the top of the quadrant, (0, b), down to the x axis, one point per step.
    EXPECT_THAT(WalkQuadrant(2, 1), ElementsAre(WalkPoint{0, 1}, WalkPoint{1, 1}, WalkPoint{2, 0}));
    EXPECT_THAT(WalkQuadrant(3, 2),
                ElementsAre(WalkPoint{0, 2}, WalkPoint{1, 2}, WalkPoint{2, 1}, WalkPoint{3, 0}));

    // For a tall ellipse, the walk steps down twice in column 1 and twice in column 2, where the
    // wide ones take single steps.
    EXPECT_THAT(WalkQuadrant(2, 3), ElementsAre(WalkPoint{0, 3}, WalkPoint{1, 3}, WalkPoint{1, 2},
                                                WalkPoint{2, 1}, WalkPoint{2, 0}));
    // The standard ring ends exactly on the midpoint (28.5, 0): no step right.
    EXPECT_EQ(WalkQuadrant(28.5, 22).back(), (WalkPoint{28, 0}));

    // Semi-axes ending in .5 (a 63 x 48 button) keep their halves until plotted.
    const std::vector<WalkPoint> walk = WalkQuadrant(30.5, 22.5);
    // The start keeps the semi-axis 22.5 unrounded.
    EXPECT_EQ(walk.front(), (WalkPoint{0, 22.5}));
    // A half-axis walk ends half a row below the axis rather than on it.
    EXPECT_DOUBLE_EQ(walk.back().y, -0.5);
    for (size_t i = 1; i < walk.size(); ++i) {
        const double dx = walk[i].x - walk[i - 1].x, dy = walk[i].y - walk[i - 1].y;
        // The step can be one right, one down or both. Since dx is 0 or 1 and dy is 0 or -1, dx -
        // dy >= 1 rules out only standing still.
        EXPECT_TRUE((dx == 0 || dx == 1) && (dy == 0 || dy == -1) && dx - dy >= 1) << i;
    }
}

TEST(HemiRingTest, LoweredRingOfTheStandardButton) {
    // With the default look, ring 0 of the 60 x 47 button is lowered: 128 on the top and left
    // edges, 233 on the right and bottom.
    const Geometry g = ComputeGeometry(60, 47, Look{});
    const Image ring = DrawRing(g.rings[0], 60, 47);
    struct Case {
        int x, y, grey;
    };
    // The centre (29.5, 23) lies between columns 29 and 30.
    for (const Case c : {Case{29, 0, 128}, Case{30, 0, 128},                 // straight above
                         Case{0, 23, 128},                                   // straight left
                         Case{59, 23, 233},                                  // straight right
                         Case{29, 46, 233}, Case{30, 46, 233},               // straight below
                         Case{29, 23, 0}, Case{0, 0, 0}, Case{59, 46, 0}}) { // not on the ring
        EXPECT_EQ(GreyAt(ring, c.x, c.y), c.grey) << c.x << "," << c.y;
    }
    // Darkest towards the light, brightest away from it.
    int darkest = 255, brightest = 0;
    // Zero pixels lie off the ring, so they are kept out of the darkest. Being zero, they cannot
    // raise the brightest either.
    for (std::uint32_t p : ring.pixels) {
        if (p != 0)
            darkest = std::min(darkest, static_cast<int>(p & 0xFF));
        brightest = std::max(brightest, static_cast<int>(p & 0xFF));
    }
    EXPECT_EQ(darkest, 106);
    EXPECT_EQ(brightest, 254);
    // The extremes lie on the diagonals: (10, 4) is up and left of the centre, and (49, 42) is
    // down and right.
    EXPECT_EQ(GreyAt(ring, 10, 4), 106);
    EXPECT_EQ(GreyAt(ring, 49, 42), 254);
}

TEST(HemiRingTest, CentreBetweenTwoRowsOfTheTallButton) {
    // 63 x 48: centre (31, 23.5); the rows above take Ceil, those below Floor.
    const Geometry g = ComputeGeometry(63, 48, Look{});
    const Image ring = DrawRing(g.rings[0], 63, 48);
    struct Case {
        int x, y, grey;
    };
    // Pixels on either side of a half-pixel centre differ a little. At the top, column 32 gives
    // 130 against 128 at column 31. At the left edge, rows 23 and 24 give 126 and 130.
    for (const Case c : {Case{31, 0, 128}, Case{32, 0, 130}, Case{31, 47, 233}, Case{0, 23, 126},
                         Case{0, 24, 130}, Case{62, 23, 231}, Case{62, 24, 234}}) {
        EXPECT_EQ(GreyAt(ring, c.x, c.y), c.grey) << c.x << "," << c.y;
    }
}

TEST(HemiRingTest, RaisedRingIsTheMirror) {
    Look look;
    look.BevelOuter = hbRaised;
    const Geometry g = ComputeGeometry(60, 47, look);
    const Image ring = DrawRing(g.rings[0], 60, 47);
    // With BevelOuter raised, the top and left take the lowered ring's 233 and the right and
    // bottom its 128.
    EXPECT_EQ(GreyAt(ring, 30, 0), 233);
    EXPECT_EQ(GreyAt(ring, 0, 23), 233);
    EXPECT_EQ(GreyAt(ring, 59, 23), 128);
    EXPECT_EQ(GreyAt(ring, 30, 46), 128);
}

TEST(HemiFaceTest, ShadingAtTheCentreAndTheDiagonals) {
    // 60 x 48: hw 30 and hh 24, so u = v = 0.5 falls on whole pixels.
    const Face face = Shade(60, 48, Look{});
    struct Case {
        int x, y, up, down;
    };
    // At the front, the up image gives 202 and the down image 54. Towards the upper left, up
    // brightens to 224 and down falls to 32; towards the lower right, the two roughly swap.
    for (const Case c : {Case{30, 24, 202, 54},    // (0, 0, 1)
                         Case{15, 12, 224, 32},    // (-0.5, -0.5, 1 - sqrt 0.5)
                         Case{45, 36, 76, 180}}) { // (0.5, 0.5, 1 - sqrt 0.5)
        EXPECT_EQ(GreyAt(face.up, c.x, c.y), c.up) << c.x << "," << c.y;
        EXPECT_EQ(GreyAt(face.down, c.x, c.y), c.down) << c.x << "," << c.y;
    }
    // Under the default look, ShadeFace makes no mask holes.
    EXPECT_TRUE(face.maskHoles.empty());
}

TEST(HemiFaceTest, OddWidthTakesFloorOnTheLeftAndCeilOnTheRight) {
    // 63 x 48: hw 31.5; row j = 12 (v = 0.5) lies at y 12 and 36.
    const Face face = Shade(63, 48, Look{});
    struct Case {
        int x, y, up;
    };
    for (const Case c :
         {Case{31, 24, 202}, Case{32, 24, 202}, Case{16, 36, 149}, // i = 15: Floor(31.5 - 15)
          Case{47, 12, 153}}) {                                    // i = 15: Ceil(31.5 + 15)
        EXPECT_EQ(GreyAt(face.up, c.x, c.y), c.up) << c.x << "," << c.y;
    }
}

TEST(HemiFaceTest, FaceColourChannelsAreShadedApartAndClamped) {
    struct Case {
        std::uint32_t faceColor, up, down;
    };
    // Grey 0x80 becomes 0xCA lit and 0x36 dark, the same 202 and 54 as the front of the face
    // above. Each channel is shaded and clamped on its own.
    for (const Case c : {Case{0x808080, 0xCACACA, 0x363636},
                         // red 0x40, green 0x80, blue 0xFF: blue clamps at 255 when lit
                         Case{0xFF8040, 0xFFCA65, 0x6C361B},
                         // a system colour value is split as it stands
                         Case{0x8000000F, 0x000018, 0x000006}}) {
        Look look;
        look.FaceColor = c.faceColor;
        const Face face = Shade(60, 47, look);
        EXPECT_EQ(face.up.At(30, 23), c.up) << std::hex << c.faceColor;
        EXPECT_EQ(face.down.At(30, 23), c.down) << std::hex << c.faceColor;
    }
}

TEST(HemiFaceTest, NoShadingLeavesTheFlatFaceColour) {
    Look attenuated;
    attenuated.AttenControl = 0;
    Look unshaded;
    unshaded.FaceShaded = false;
    // A zero AttenControl and FaceShaded false must both give the flat colour. Every pixel is
    // either that colour or black outside the disc, up and down match, and over 1900 of the 2820
    // pixels carry the colour.
    for (Look look : {attenuated, unshaded}) {
        look.FaceColor = 0x336699;
        const Face face = Shade(60, 47, look);
        EXPECT_EQ(BoxOf(face.up, 0x336699).count + BoxOf(face.up, 0).count, 60 * 47);
        EXPECT_EQ(face.up.pixels, face.down.pixels);
        EXPECT_GT(BoxOf(face.up, 0x336699).count, 1900);
    }
}

TEST(HemiFaceTest, FlatGlyphCellIsCentredOnTheControl) {
    struct Case {
        int width, height, side, index;
        Box box;
    };
    // The chosen cell (1-based) lands as a side x side block centred on the control in both
    // images. On 60 x 47, a 21-pixel cell spans columns 20 to 40 and rows 13 to 33. On 63 x 47, it
    // starts one column further right.
    for (const Case c :
         {Case{60, 47, 21, 1, {20, 13, 40, 33}}, Case{60, 47, 21, 2, {20, 13, 40, 33}},
          Case{63, 47, 21, 1, {21, 13, 41, 33}}, // half-pixel centre
          Case{63, 48, 32, 2, {16, 8, 47, 39}}}) {
        Look look;
        look.GlyphShaded = false;
        look.GlyphTransparent = false;
        // A 2 * side by side picture is expected to count as two cells.
        look.GlyphAssigned(2 * c.side, c.side);
        ASSERT_EQ(look.NumGlyphs, 2);
        look.SetGlyphIndex(c.index, false);
        const Image glyph = Glyph(c.side, {0x0000FF, 0x00FF00});
        const Face face = Shade(c.width, c.height, look, &glyph);
        for (const Image* image : {&face.up, &face.down}) {
            const Box box = BoxOf(*image, c.index == 1 ? 0x0000FF : 0x00FF00);
            EXPECT_EQ(box.left, c.box.left) << c.width << "x" << c.height;
            EXPECT_EQ(box.top, c.box.top) << c.width << "x" << c.height;
            EXPECT_EQ(box.right, c.box.right) << c.width << "x" << c.height;
            EXPECT_EQ(box.bottom, c.box.bottom) << c.width << "x" << c.height;
            EXPECT_EQ(box.count, c.side * c.side) << c.width << "x" << c.height;
        }
    }
}

TEST(HemiFaceTest, TransparentGlyphPixelsShowTheFace) {
    // The transparent colour is the picture's bottom-left pixel.
    Image glyph = Glyph(21, {0xFF00FF, 0xFF00FF});
    glyph.Put(10, 10, 0x0000FF);
    glyph.Put(0, 0, 0x00FF00); // top left is an ordinary pixel
    Look look;
    look.GlyphAssigned(42, 21);
    const Face face = Shade(60, 47, look, &glyph);
    // The cell's (10, 10) lands on (30, 23), where the surface faces the front.
    EXPECT_EQ(face.up.At(30, 23), 0x0000FFu);   // red 255 lit: clamped
    EXPECT_EQ(face.down.At(30, 23), 0x00006Cu); // 255 - 147
    EXPECT_EQ(BoxOf(face.up, 0xFF00FF).count, 0);
    // A transparent pixel next to the dot shows the same grey as a face with no glyph.
    EXPECT_EQ(GreyAt(face.up, 31, 23), GreyAt(Shade(60, 47, Look{}).up, 31, 23));
}

TEST(HemiFaceTest, MappedGlyphWrapsOverTheHemisphere) {
    // Every glyph pixel has its own colour: column in red, row in green.
    Image glyph(21, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            glyph.Put(x, y, 0x800000u | static_cast<std::uint32_t>(y) << 8 | x);
    Look look;
    look.GlyphMapped = true;
    look.GlyphShaded = false;
    look.GlyphTransparent = false;
    const Face face = Shade(60, 47, look, &glyph);
    struct Case {
        int x, y, gx, gy;
    };
    for (const Case c : {Case{30, 23, 10, 10},    // centre of the face: centre of the glyph
                         Case{1, 23, 0, 10},      // left rim: left edge
                         Case{59, 23, 19, 10}}) { // right rim: the last column but one
        EXPECT_EQ(face.up.At(c.x, c.y), 0x800000u | c.gy << 8 | c.gx) << c.x << "," << c.y;
    }
}

TEST(HemiFaceTest, GlyphCellOutsideThePictureShowsOnlyTheFace) {
    const Image glyph = Glyph(21, {0x0000FF, 0x00FF00});
    const Face plain = Shade(60, 47, Look{});
    // An index past the cells, or zero cells with index 1, draws nothing of the glyph, and up
    // equals the plain face's up.
    for (auto [cells, index] : {std::pair{2, 3}, std::pair{0, 1}}) {
        Look look;
        look.GlyphTransparent = false;
        look.NumGlyphs = cells;
        look.GlyphIndex = index; // as a form may load it
        const Face face = Shade(60, 47, look, &glyph);
        EXPECT_EQ(face.up.pixels, plain.up.pixels) << cells << "," << index;
    }
}

TEST(HemiFaceTest, TransparentFaceHolesTheMaskExceptUnderTheGlyph) {
    Look look;
    look.FaceTransparent = true;
    const Geometry g = ComputeGeometry(60, 47, look);
    const Image disc = Disc(60, 47, g.faceDisc);
    const Face bare = ShadeFace(g, look, nullptr, disc);
    // Every face disc pixel becomes a hole, nothing else does, and no face is drawn.
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 60; ++x)
            EXPECT_EQ(bare.maskHoles[y * 60 + x], disc.At(x, y) == 0 ? 1 : 0) << x << "," << y;
    EXPECT_EQ(BoxOf(bare.up, 0).count, 60 * 47);
    EXPECT_EQ(BoxOf(bare.down, 0).count, 60 * 47);

    look.GlyphTransparent = false;
    look.GlyphShaded = false;
    const Image glyph = Glyph(21, {0x0000FF});
    const Face withGlyph = ShadeFace(g, look, &glyph, disc);
    for (int y = 0; y < 47; ++y) {
        for (int x = 0; x < 60; ++x) {
            // The 21 x 21 unshaded, opaque cell stays filled and keeps the mask solid. The rest of
            // the disc is holed.
            const bool underGlyph = x >= 20 && x <= 40 && y >= 13 && y <= 33;
            EXPECT_EQ(withGlyph.maskHoles[y * 60 + x], !underGlyph && disc.At(x, y) == 0)
                << x << "," << y;
            EXPECT_EQ(withGlyph.up.At(x, y), underGlyph ? 0x0000FFu : 0u) << x << "," << y;
        }
    }
}

TEST(HemiFaceTest, DegenerateSizesStayInsideTheImages) {
    struct Case {
        int width, height, bevelWidth;
        THemisphereBevel outer, inner;
    };
    // Tiny buttons and bevels up to half the width must still yield rings and masks of exactly
    // width x height pixels. Only the sizes are checked.
    for (const Case c :
         {Case{2, 2, 1, hbNone, hbNone}, Case{3, 5, 2, hbNone, hbNone},
          Case{60, 47, 1, hbNone, hbNone}, Case{61, 48, 2, hbNone, hbNone},
          Case{60, 47, 30, hbLowered, hbRaised}, Case{4, 4, 3, hbRaised, hbRaised}}) {
        Look look;
        look.BevelWidth = c.bevelWidth;
        look.BevelOuter = c.outer;
        look.BevelInner = c.inner;
        look.FaceTransparent = true;
        const Image glyph = Glyph(21, {0x0000FF});
        const Geometry g = ComputeGeometry(c.width, c.height, look);
        for (int r = 0; r < g.ringCount; ++r)
            EXPECT_EQ(DrawRing(g.rings[r], c.width, c.height).pixels.size(),
                      static_cast<size_t>(c.width * c.height));
        const Face face = ShadeFace(g, look, &glyph, Disc(c.width, c.height, g.faceDisc));
        EXPECT_EQ(face.maskHoles.size(), static_cast<size_t>(c.width * c.height));
    }
}

} // namespace
} // namespace kv::hemi
