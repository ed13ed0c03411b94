// The image viewer's layout: fitting, centring, the frame, the caption's
// room, the fill around the picture and the cut caption.
#include "imaging/adv_image_layout.h"

#include <gtest/gtest.h>

namespace kv {

void PrintTo(const TLayoutRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

struct TFitCase {
    int AreaWidth, AreaHeight, PictureWidth, PictureHeight;
    TLayoutRect Expected;
};

TEST(AdvImageLayout, FitRect) {
    const TFitCase cases[] = {
        {171, 47, 400, 100, {0, 0, 171, 42}}, // both too big, width decides
        {171, 47, 400, 300, {0, 0, 62, 47}},  // both too big, then too tall: 47 / 128 x 171
        {171, 47, 100, 200, {0, 0, 23, 47}},  // only too tall
        {171, 47, 400, 20, {0, 0, 171, 8}},   // only too wide
        {171, 47, 50, 20, {0, 0, 50, 20}},    // fits: never enlarged
        {171, 47, 171, 47, {0, 0, 171, 47}},  // exactly
        {167, 43, 400, 100, {0, 0, 167, 41}}, // the area inside a frame of 2
        {171, 0, 400, 100, {}},               // no area height
        {0, 47, 400, 100, {}},
        {171, -5, 100, 200, {}}, // a caption taller than the control
        {-3, 47, 400, 100, {}},
    };
    for (const TFitCase& c : cases)
        EXPECT_EQ(FitRect(c.AreaWidth, c.AreaHeight, c.PictureWidth, c.PictureHeight), c.Expected)
            << c.AreaWidth << "x" << c.AreaHeight << " <- " << c.PictureWidth << "x"
            << c.PictureHeight;
}

TEST(AdvImageLayout, CenterRect) {
    const struct {
        TLayoutRect Outer, Inner, Expected;
    } cases[] = {
        {{0, 0, 171, 47}, {0, 0, 50, 20}, {60, 13, 110, 33}}, // 85 - 25, 23 - 10
        {{0, 0, 171, 47}, {0, 0, 51, 21}, {60, 13, 111, 34}}, // odd sizes: 85 - 25, 23 - 10
        {{2, 2, 169, 45},
         {2, 2, 52, 22},
         {60, 13, 110, 33}}, // shifted outer, inner's place ignored
        {{0, 0, 171, 47}, {0, 0, 400, 100}, {-115, -27, 285, 73}}, // larger than the outer
        {{0, 0, -5, 47}, {0, 0, 10, 10}, {-7, 18, 3, 28}},         // halves truncate toward zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(CenterRect(c.Outer, c.Inner), c.Expected);
}

struct TPictureCase {
    const char* Name;
    TAdvImageLayout Layout;
    int CaptionHeight, PictureWidth, PictureHeight;
    TLayoutRect Expected;
};

TEST(AdvImageLayout, PictureRectIn171x47) {
    const TPictureCase cases[] = {
        {"unscaled", {false, false, false, 1}, 0, 400, 100, {0, 0, 400, 100}},
        {"stretched", {true, false, false, 1}, 0, 400, 100, {0, 0, 171, 42}},
        {"stretched, caption", {true, false, false, 1}, 13, 400, 100, {0, 0, 138, 34}},
        {"framed", {true, false, true, 2}, 0, 400, 100, {2, 2, 169, 43}},
        {"framed small", {false, false, true, 2}, 0, 30, 10, {2, 2, 32, 12}},
        {"centred small", {false, true, false, 1}, 0, 30, 10, {70, 18, 100, 28}},
        {"centred stretched", {true, true, false, 1}, 0, 100, 200, {74, 0, 97, 47}},
        {"centred framed", {true, true, true, 2}, 0, 400, 100, {2, 3, 169, 44}},
        {"caption taller than the control", {true, false, false, 1}, 60, 400, 100, {}},
    };
    for (const TPictureCase& c : cases)
        EXPECT_EQ(PictureRect(c.Layout, 171, 47, c.CaptionHeight, c.PictureWidth, c.PictureHeight),
                  c.Expected)
            << c.Name;
}

TEST(AdvImageLayout, SurroundRects) {
    const TSurround s = SurroundRects({60, 13, 110, 33}, 171, 47, 0);
    EXPECT_EQ(s.Rects[0], (TLayoutRect{0, 0, 110, 13}));   // above
    EXPECT_EQ(s.Rects[1], (TLayoutRect{110, 0, 171, 33})); // right
    EXPECT_EQ(s.Rects[2], (TLayoutRect{60, 33, 171, 47})); // below
    EXPECT_EQ(s.Rects[3], (TLayoutRect{0, 13, 60, 47}));   // left

    const TSurround framed = SurroundRects({2, 2, 169, 43}, 171, 47, 2);
    EXPECT_EQ(framed.Rects[0], (TLayoutRect{2, 2, 169, 2}));
    EXPECT_EQ(framed.Rects[2], (TLayoutRect{2, 43, 169, 45}));

    // A picture filling the area leaves all four empty.
    for (const TLayoutRect& r : SurroundRects({0, 0, 171, 47}, 171, 47, 0).Rects)
        EXPECT_TRUE(r.Width() <= 0 || r.Height() <= 0);
}

TEST(AdvImageLayout, CutCaption) {
    // Every character 7 pixels wide.
    const auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
    EXPECT_EQ(CutCaption("Banner", 42, width), "Banner");  // exactly fits
    EXPECT_EQ(CutCaption("Banners", 42, width), "Banner"); // 42 reached: stop
    EXPECT_EQ(CutCaption("Banners", 40, width), "Banner"); // the one crossing 40 stays
    EXPECT_EQ(CutCaption("Banners", 0, width), "");
    EXPECT_EQ(CutCaption("", 0, width), "");
    EXPECT_EQ(CutCaption(std::string(300, 'x'), 2000, width), std::string(255, 'x'));
}

} // namespace
} // namespace kv
