/*
 * Checks the image-free arithmetic of the hemisphere button. ComputeGeometry turns a control size
 * and a Look into bevel rings, an outer disc, a face disc, an outline rectangle and the last face
 * row. The Look setters report whether a value was accepted, so a caller can skip rebuilding when
 * nothing changed. CanRebuild and CaptionOrigin are checked on their own. Every case uses the
 * standard 60 x 47 size, so the expected numbers can be followed by hand.
 */
#include "widgets/hemibtn_geometry.h"

#include <gtest/gtest.h>

namespace kv::hemi {
namespace {

// Builds a Look that differs from the default only in its two bevels and its bevel width.
Look Bevels(THemisphereBevel outer, THemisphereBevel inner, int width) {
    Look look;
    look.BevelOuter = outer;
    look.BevelInner = inner;
    look.BevelWidth = width;
    return look;
}

TEST(HemiGeometryTest, StandardButtonOfSixtyByFortySeven) {
    // Default Look, traced: one lowered outer ring of inset 1, so cx = 1 + (60 - 2 - 1) / 2 = 29.5
    // and a = 28.5. The face disc is inset by the bevel width of 2. The brush half is Ceil(2 / 2)
    // + 1 = 2, which gives a 5 x 5 brush. hw and hh are half the control size.
    const Geometry g = ComputeGeometry(60, 47, Look{});
    EXPECT_EQ(g.ringCount, 1);
    EXPECT_EQ(g.mask, (Rect{0, 0, 60, 47}));
    EXPECT_EQ(g.outerDisc, (Rect{2, 2, 58, 45}));
    EXPECT_EQ(g.faceDisc, (Rect{2, 2, 58, 45}));
    const Ring& ring = g.rings[0];
    EXPECT_EQ(ring.inset, 1);
    EXPECT_FALSE(ring.raised);
    EXPECT_FALSE(ring.inner);
    EXPECT_DOUBLE_EQ(ring.cx, 29.5);
    EXPECT_DOUBLE_EQ(ring.cy, 23.0);
    EXPECT_DOUBLE_EQ(ring.a, 28.5);
    EXPECT_DOUBLE_EQ(ring.b, 22.0);
    EXPECT_EQ(ring.brushHalf, 2); // a 5 x 5 brush
    EXPECT_DOUBLE_EQ(g.hw, 30.0);
    EXPECT_DOUBLE_EQ(g.hh, 23.5);
    EXPECT_EQ(g.faceWidth, 58);
    EXPECT_EQ(g.faceHeight, 45);
    EXPECT_EQ(g.lastRow, 22);
    EXPECT_EQ(g.border, (Rect{2, 2, 58, 45}));
}

// One row of the bevel table. The inset2 and raised2 fields matter only when rings is 2, and
// brushHalf and the first-ring fields only when rings is at least 1.
struct BevelCase {
    Look look;
    int rings;
    Rect outerDisc, faceDisc, border;
    int inset1;
    bool raised1;
    int inset2;
    bool raised2;
    int brushHalf;
    int lastRow;
};

class HemiBevelTest : public ::testing::TestWithParam<BevelCase> {};

TEST_P(HemiBevelTest, RingsAndDiscsFollowTheBevels) {
    const BevelCase& c = GetParam();
    const Geometry g = ComputeGeometry(60, 47, c.look);
    ASSERT_EQ(g.ringCount, c.rings);
    EXPECT_EQ(g.outerDisc, c.outerDisc);
    EXPECT_EQ(g.faceDisc, c.faceDisc);
    EXPECT_EQ(g.border, c.border);
    EXPECT_EQ(g.lastRow, c.lastRow);
    // The first ring is always the outer one, even when only the inner bevel is set.
    if (c.rings >= 1) {
        EXPECT_EQ(g.rings[0].inset, c.inset1);
        EXPECT_EQ(g.rings[0].raised, c.raised1);
        EXPECT_FALSE(g.rings[0].inner);
        EXPECT_EQ(g.rings[0].brushHalf, c.brushHalf);
    }
    if (c.rings == 2) {
        EXPECT_EQ(g.rings[1].inset, c.inset2);
        EXPECT_EQ(g.rings[1].raised, c.raised2);
        EXPECT_TRUE(g.rings[1].inner);
        // The inner ring is an ellipse inset on every side. With inset 3, a = (60 - 6 - 1) / 2 =
        // 26.5 and cy = 3 + 40 / 2 = 23.
        EXPECT_DOUBLE_EQ(g.rings[1].a, (60 - 2 * c.inset2 - 1) / 2.0);
        EXPECT_DOUBLE_EQ(g.rings[1].cy, c.inset2 + (47 - 2 * c.inset2 - 1) / 2.0);
    }
}

// The face disc is inset by the bevel width when there is one bevel, and by twice the width when
// there are two, which gives 4 for width 2 and 6 for width 3. The outline rectangle follows the
// face disc.
INSTANTIATE_TEST_SUITE_P(
    Bevels, HemiBevelTest,
    ::testing::Values(
        // No bevel: the discs are the whole control, the face rows reach its edge.
        BevelCase{Bevels(hbNone, hbNone, 2),
                  0,
                  {0, 0, 60, 47},
                  {0, 0, 60, 47},
                  {0, 0, 60, 47},
                  0,
                  false,
                  0,
                  false,
                  0,
                  23},
        // Inner only: one ring with inset Ceil(bw / 2).
        BevelCase{Bevels(hbNone, hbRaised, 3),
                  1,
                  {3, 3, 57, 44},
                  {3, 3, 57, 44},
                  {3, 3, 57, 44},
                  2,
                  true,
                  0,
                  false,
                  3,
                  22},
        // Outer only, odd width: inset Floor(bw / 2), brush Ceil(bw / 2) + 1.
        BevelCase{Bevels(hbRaised, hbNone, 3),
                  1,
                  {3, 3, 57, 44},
                  {3, 3, 57, 44},
                  {3, 3, 57, 44},
                  1,
                  true,
                  0,
                  false,
                  3,
                  22},
        // Both: the inner ring with inset Ceil(1.5 bw) inside a smaller face disc.
        BevelCase{Bevels(hbRaised, hbLowered, 2),
                  2,
                  {2, 2, 58, 45},
                  {4, 4, 56, 43},
                  {4, 4, 56, 43},
                  1,
                  true,
                  3,
                  false,
                  2,
                  21},
        BevelCase{Bevels(hbLowered, hbRaised, 3),
                  2,
                  {3, 3, 57, 44},
                  {6, 6, 54, 41},
                  {6, 6, 54, 41},
                  1,
                  false,
                  5,
                  true,
                  3,
                  20}));

// Both sides must be at least 2. A side of 1 refuses the rebuild, so the images are left as they
// were.
TEST(HemiGeometryTest, TinyControlsAreNotRebuilt) {
    EXPECT_FALSE(CanRebuild(1, 47));
    EXPECT_FALSE(CanRebuild(60, 1));
    EXPECT_TRUE(CanRebuild(2, 2));
}

// The default width is 2. Values below 1, or equal to the current width, return false and leave
// the width unchanged.
TEST(HemiLookTest, BevelWidthBelowOneOrUnchangedIsIgnored) {
    struct Case {
        int value;
        bool taken;
        int result;
    };
    for (const Case c : {Case{0, false, 2}, Case{-1, false, 2}, Case{2, false, 2}, Case{1, true, 1},
                         Case{5, true, 5}}) {
        Look look;
        EXPECT_EQ(look.SetBevelWidth(c.value), c.taken) << c.value;
        EXPECT_EQ(look.BevelWidth, c.result) << c.value;
    }
}

// With two cells, only 2 is accepted when not loading, since 1 is already set. While loading, 3 is
// kept even though it lies beyond the cells, because the cells may be read later. 0 is refused
// even then.
TEST(HemiLookTest, GlyphIndexWithinTheCellsUnlessLoading) {
    struct Case {
        int value;
        bool loading;
        bool taken;
    };
    for (const Case c : {Case{2, false, true}, Case{3, false, false}, Case{3, true, true},
                         Case{0, true, false}, Case{-1, false, false}, Case{1, false, false}}) {
        Look look;
        look.NumGlyphs = 2;
        EXPECT_EQ(look.SetGlyphIndex(c.value, c.loading), c.taken) << c.value << c.loading;
        EXPECT_EQ(look.GlyphIndex, c.taken ? c.value : 1);
    }
}

// The cell count is width / height when the width is a whole multiple of the height, for example
// 63 x 21 gives 3. Otherwise, including a zero height, it is 1. The index always returns to 1.
TEST(HemiLookTest, AssignedGlyphGivesItsCellsAndTheFirstCell) {
    struct Case {
        int width, height, cells;
    };
    for (const Case c : {Case{42, 21, 2}, Case{64, 32, 2}, Case{21, 21, 1}, Case{50, 20, 1},
                         Case{63, 21, 3}, Case{10, 0, 1}}) {
        Look look;
        look.NumGlyphs = 5;
        look.GlyphIndex = 4;
        look.GlyphAssigned(c.width, c.height);
        EXPECT_EQ(look.NumGlyphs, c.cells) << c.width << "x" << c.height;
        EXPECT_EQ(look.GlyphIndex, 1);
    }
}

// The origin that centres the text on the 60 x 47 control. Halves are rounded to even, so an odd
// text width does not shift the caption by one pixel more in one direction.
TEST(HemiGeometryTest, CaptionIsCentredWithHalvesToEven) {
    struct Case {
        int textWidth, textHeight;
        Point origin;
    };
    for (const Case c : {Case{31, 13, {14, 16}}, Case{33, 13, {12, 16}}, Case{29, 14, {14, 16}},
                         Case{27, 16, {16, 14}}}) {
        EXPECT_EQ(CaptionOrigin(60, 47, c.textWidth, c.textHeight), c.origin)
            << c.textWidth << "x" << c.textHeight;
    }
}

} // namespace
} // namespace kv::hemi
