// The web picture over the OLE picture decoder and the web image control's
// seven placements, drawn into bitmaps and read back.
#include "web/web_image.h"

#include "tests/toolkit/temp_folder.h"
#include "toolkit/bitmap.h"
#include "toolkit/bitmap_file.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using TBytes = std::vector<uint8_t>;

constexpr COLORREF kCorner = RGB(0, 255, 0); // the picture's top-left pixel
constexpr COLORREF kTop = RGB(255, 0, 0);    // the rest of its upper half
constexpr COLORREF kBottom = RGB(0, 0, 255); // its lower half
constexpr COLORREF kBackground = RGB(255, 255, 255);

// A 24-bit BMP file: the corner pixel, then the two halves.
TBytes TestPicture(int width, int height) {
    const size_t stride = bmp::Stride(width, 24);
    TBytes bits(stride * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) // bottom-up rows
        for (int x = 0; x < width; ++x) {
            const int top = height - 1 - y;
            const COLORREF c = top == 0 && x == 0 ? kCorner : top < height / 2 ? kTop : kBottom;
            uint8_t* p = &bits[stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x)];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return bmp::Compose(bmp::MakeInfo(width, height, 24, {}), bits);
}

class WebImageTest : public testing::Test {
protected:
    static void SetUpTestSuite() { OleInitialize(nullptr); }
    static void TearDownTestSuite() { OleUninitialize(); }

    static void Load(TWebPicture& picture, const TBytes& bytes) {
        TMemoryStream stream(bytes);
        picture.LoadFromStream(stream);
    }

    // The control painted on a white bitmap of its size, as its parent would.
    static std::unique_ptr<TBitmap> Painted(TWebImage& image) {
        auto target = std::make_unique<TBitmap>(image.Width(), image.Height());
        target->Canvas().Brush().SetColor(clWhite);
        target->Canvas().FillRect({0, 0, image.Width(), image.Height()});
        image.PaintOn(target->Canvas().Handle());
        GdiFlush();
        return target;
    }

    static COLORREF At(TBitmap& bitmap, int x, int y) {
        const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }

    // Where the picture's top-left pixel was drawn.
    static std::vector<POINT> Corners(TBitmap& bitmap) {
        std::vector<POINT> found;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (At(bitmap, x, y) == kCorner)
                    found.push_back({x, y});
        return found;
    }
};

TEST_F(WebImageTest, PictureSizeFromHimetricAndUprightDrawing) {
    TWebPicture picture;
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    int changes = 0;
    picture.OnChange = [&](TGraphic&) { ++changes; };
    Load(picture, TestPicture(30, 20));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 30);
    EXPECT_EQ(picture.Height(), 20);
    picture.SetPixelsPerInch(192, 48);
    EXPECT_EQ(picture.Width(), 60);
    EXPECT_EQ(picture.Height(), 10);
    picture.SetPixelsPerInch(96, 96);

    TBitmap target(30, 20);
    target.Canvas().StretchDraw({0, 0, 30, 20}, picture);
    GdiFlush();
    EXPECT_EQ(At(target, 0, 0), kCorner);
    EXPECT_EQ(At(target, 15, 2), kTop);
    EXPECT_EQ(At(target, 15, 17), kBottom);

    TMemoryStream saved;
    picture.SaveToStream(saved);
    EXPECT_TRUE(saved.Bytes() == TestPicture(30, 20));
}

TEST_F(WebImageTest, NotAPicture) {
    test::TempFolder folder;
    const std::string text = "This is not a picture.\r\n";
    test::WriteBytes(folder.File("x.bmp"), text);

    TWebPicture picture;
    int changes = 0;
    picture.OnChange = [&](TGraphic&) { ++changes; };
    picture.LoadFromFile(folder.File("x.bmp"));
    EXPECT_TRUE(picture.Empty());
    picture.LoadFromFile(folder.File("missing.bmp"));
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(changes, 0);

    try {
        Load(picture, TBytes(text.begin(), text.end()));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not load image. Invalid format");
    }
    EXPECT_FALSE(picture.Empty()); // marked before decoding
    EXPECT_EQ(picture.Width(), 0);
    TBitmap target(4, 4);
    target.Canvas().StretchDraw({0, 0, 4, 4}, picture); // nothing decoded: nothing drawn
}

TEST_F(WebImageTest, LoadFromFileAndAssign) {
    test::TempFolder folder;
    const TBytes bmp = TestPicture(30, 20);
    test::WriteBytes(folder.File("p.bmp"), std::string(bmp.begin(), bmp.end()));
    TWebPicture picture;
    picture.LoadFromFile(folder.File("p.bmp"));
    EXPECT_EQ(picture.Width(), 30);

    TWebPicture copy;
    int changes = 0;
    copy.OnChange = [&](TGraphic&) { ++changes; };
    copy.Assign(&picture);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(copy.Empty());
    EXPECT_EQ(copy.Height(), 20);
    copy.Assign(&copy);
    EXPECT_EQ(copy.Height(), 20);

    TBitmap bitmap(2, 2);
    copy.Assign(&bitmap); // another kind of graphic: only emptied
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(copy.Width(), 0);
    copy.Assign(&picture);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
    TMemoryStream saved;
    copy.SaveToStream(saved);
    EXPECT_EQ(saved.Bytes().size(), 0u);
}

TEST_F(WebImageTest, SevenPlacementsOf30x20In100x50) {
    const struct {
        TPicturePosition Position;
        std::vector<POINT> Corners;
    } cases[] = {
        {bpTopLeft, {{0, 0}}},
        {bpTopRight, {{70, 0}}},
        {bpBottomLeft, {{0, 30}}},
        {bpBottomRight, {{70, 30}}},
        {bpCenter, {{35, 15}}},
        {bpTiled,
         {{0, 0},
          {30, 0},
          {60, 0},
          {90, 0},
          {0, 20},
          {30, 20},
          {60, 20},
          {90, 20},
          {0, 40},
          {30, 40},
          {60, 40},
          {90, 40}}},
    };
    TWebImage image(nullptr);
    image.SetBounds(0, 0, 100, 50);
    Load(image.WebPicture(), TestPicture(30, 20));
    for (const auto& c : cases) {
        image.SetPicturePosition(c.Position);
        const auto painted = Painted(image);
        const std::vector<POINT> corners = Corners(*painted);
        ASSERT_EQ(corners.size(), c.Corners.size()) << c.Position;
        for (size_t i = 0; i < corners.size(); ++i) {
            EXPECT_EQ(corners[i].x, c.Corners[i].x) << c.Position;
            EXPECT_EQ(corners[i].y, c.Corners[i].y) << c.Position;
        }
        const POINT at = c.Corners[0];
        EXPECT_EQ(At(*painted, at.x + 15, at.y + 2), kTop) << c.Position;
        EXPECT_EQ(At(*painted, at.x + 15, at.y + 17), kBottom) << c.Position;
    }
    // Tiles fill the control; a single picture leaves the rest alone.
    image.SetPicturePosition(bpTiled);
    const auto tiled = Painted(image);
    EXPECT_EQ(At(*tiled, 99, 49), kTop); // the last tile's upper half, clipped
    image.SetPicturePosition(bpTopLeft);
    const auto single = Painted(image);
    EXPECT_EQ(At(*single, 31, 0), kBackground);

    image.SetPicturePosition(bpStretched);
    image.WebPicture().SetStretch(true); // stored, never looked at
    const auto stretched = Painted(image);
    EXPECT_EQ(At(*stretched, 0, 0), kCorner);
    EXPECT_EQ(At(*stretched, 99, 5), kTop);
    EXPECT_EQ(At(*stretched, 99, 45), kBottom);
    EXPECT_EQ(At(*stretched, 50, 49), kBottom);
}

TEST_F(WebImageTest, LargerPictureIsDrawnFromTheTopLeft) {
    TWebImage image(nullptr);
    image.SetBounds(0, 0, 100, 50);
    Load(image.WebPicture(), TestPicture(120, 80));
    for (TPicturePosition position : {bpCenter, bpBottomRight, bpTopRight, bpBottomLeft}) {
        image.SetPicturePosition(position);
        const auto painted = Painted(image);
        EXPECT_EQ(At(*painted, 0, 0), kCorner) << position;
        EXPECT_EQ(At(*painted, 99, 39), kTop) << position; // the picture's upper half only
        EXPECT_EQ(At(*painted, 99, 40), kBottom) << position;
    }
}

TEST_F(WebImageTest, EmptyPictureDrawsNothing) {
    TWebImage image(nullptr);
    for (int p = bpTopLeft; p <= bpStretched; ++p) {
        image.SetPicturePosition(static_cast<TPicturePosition>(p));
        const auto painted = Painted(image);
        for (int y = 0; y < 100; y += 9)
            for (int x = 0; x < 100; x += 9)
                ASSERT_EQ(At(*painted, x, y), kBackground) << p;
    }
}

TEST_F(WebImageTest, DownloadEventsReachTheControl) {
    TWebImage image(nullptr);
    TWebPicture& picture = image.WebPicture();
    std::vector<std::string> seen;
    image.OnDownLoadError = [&](TObject* sender, const std::string& err) {
        seen.push_back((sender == &image ? "image error " : "? error ") + err);
    };
    image.OnDownLoadComplete = [&](TObject* sender) {
        seen.push_back(sender == &image ? "image complete" : "?");
    };
    image.OnDownLoadCancel = [&](TObject* sender, bool& cancel) {
        seen.push_back(sender == &image ? "image cancel" : "?");
        cancel = true;
    };
    image.OnDownLoadProgress = [&](TObject* sender, uint32_t size, uint32_t total) {
        seen.push_back((sender == &image ? "image " : "? ") + std::to_string(size) + "/" +
                       std::to_string(total));
    };
    picture.OnDownLoadError(&picture, "timeout");
    picture.OnDownLoadComplete(&picture);
    bool cancel = false;
    picture.OnDownLoadCancel(&picture, cancel);
    picture.OnDownLoadProgress(&picture, 5, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"image error timeout", "image complete",
                                              "image cancel", "image 5/10"}));
    EXPECT_TRUE(cancel);
}

} // namespace
} // namespace kv
