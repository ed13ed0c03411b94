// What GDI adds to the platform-free shading: the discs and the mask, the
// composition of rings, face, caption and outline, painting through the
// mask, the stored data, and when images are (not) rebuilt.
#include "widgets/hemibtn.h"

#include "toolkit/form_loader.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

std::uint32_t At(TBitmap& b, int x, int y) {
    return static_cast<std::uint32_t>(b.Canvas().Pixel(x, y));
}

// A button of the program's kind, 60 x 47 (the first size builds the images).
struct Button {
    TComponent owner{nullptr};
    THemisphereButton& b = *new THemisphereButton(&owner);
    explicit Button(int width = 60, int height = 47) { b.SetBounds(0, 0, width, height); }
};

// A glyph of two square cells, red and blue, on a background of the
// transparent colour (the bottom-left pixel) around a 5 x 5 square.
void TwoCells(TBitmap& glyph, int side) {
    glyph.SetSize(2 * side, side);
    glyph.Canvas().Brush().SetColor(clFuchsia);
    glyph.Canvas().FillRect({0, 0, 2 * side, side});
    const int c = side / 2;
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect({c - 2, c - 2, c + 3, c + 3});
    glyph.Canvas().Brush().SetColor(clBlue);
    glyph.Canvas().FillRect({side + c - 2, c - 2, side + c + 3, c + 3});
}

TEST(HemiImagesTest, RingFaceAndMaskOfTheStandardButton) {
    Button button;
    THemisphereButton& b = button.b;
    ASSERT_EQ(b.RebuildCount(), 1);
    struct Case {
        int x, y;
        std::uint32_t out, in, mask;
    };
    for (const Case c : {Case{30, 23, 0xCACACA, 0x363636, 0}, // face centre: 202 up, 54 pressed
                         Case{29, 0, 0x808080, 0x808080, 0},  // lowered ring straight above: 128
                         Case{0, 23, 0x808080, 0x808080, 0},  // and straight left
                         Case{0, 0, 0, 0, 0xFFFFFF},          // corner: outside the ellipse
                         Case{59, 46, 0, 0, 0xFFFFFF}}) {
        EXPECT_EQ(At(b.ImageOut(), c.x, c.y), c.out) << c.x << "," << c.y;
        EXPECT_EQ(At(b.ImageIn(), c.x, c.y), c.in) << c.x << "," << c.y;
        EXPECT_EQ(At(b.ImageMask(), c.x, c.y), c.mask) << c.x << "," << c.y;
    }
    // Every image has the button's size.
    for (TBitmap* image : {&b.ImageOut(), &b.ImageIn(), &b.ImageMask()}) {
        EXPECT_EQ(image->Width(), 60);
        EXPECT_EQ(image->Height(), 47);
    }

    // The outline is drawn inside the ring, on both images.
    b.SetBorderColor(clRed);
    b.SetBorderStyle(bsSingle);
    EXPECT_EQ(At(b.ImageOut(), 30, 2), 0x0000FFu);
    EXPECT_EQ(At(b.ImageIn(), 30, 2), 0x0000FFu);
    EXPECT_EQ(At(b.ImageOut(), 30, 23), 0xCACACAu);
}

TEST(HemiImagesTest, TransparentFaceLeavesOnlyRingsGlyphAndCaptionOpaque) {
    struct Case {
        const char* name;
        bool caption, glyph;
    };
    for (const Case c :
         {Case{"bare", false, false}, Case{"caption", true, false}, Case{"glyph", false, true}}) {
        Button button;
        THemisphereButton& b = button.b;
        TFont font;
        font.SetName("Arial");
        font.SetHeight(-30);
        font.SetStyle({fsBold});
        font.SetColor(clRed);
        b.SetFont(font);
        if (c.caption)
            b.SetCaption("W");
        TBitmap glyph;
        if (c.glyph) {
            TwoCells(glyph, 21);
            b.SetGlyph(&glyph);
        }
        b.SetGlyphShaded(false);
        b.SetFaceTransparent(true);

        int opaqueFace = 0, redOpaque = 0;
        for (int y = 0; y < 47; ++y) {
            for (int x = 0; x < 60; ++x) {
                const double u = (x + 0.5 - 30) / 24, v = (y + 0.5 - 23.5) / 18;
                if (u * u + v * v >= 1 || At(b.ImageMask(), x, y) != 0) // well inside the face
                    continue;
                ++opaqueFace;
                redOpaque += At(b.ImageOut(), x, y) == 0x0000FF;
            }
        }
        EXPECT_EQ(At(b.ImageMask(), 29, 0), 0u) << c.name; // the ring stays opaque
        EXPECT_EQ(At(b.ImageMask(), 0, 0), 0xFFFFFFu) << c.name;
        if (!c.caption && !c.glyph) {
            EXPECT_EQ(opaqueFace, 0) << c.name;
        } else {
            // Exactly the caption's or the glyph's pixels, all of them red.
            EXPECT_GT(opaqueFace, 20) << c.name;
            EXPECT_EQ(redOpaque, opaqueFace) << c.name;
        }
        // Rebuilding again makes the same holes: they never accumulate.
        const std::vector<std::uint8_t> mask = b.ImageMask().SaveToBytes();
        b.RebuildImages();
        EXPECT_EQ(b.ImageMask().SaveToBytes(), mask) << c.name;
    }
}

TEST(HemiImagesTest, GlyphCellsFollowThePicture) {
    Button button;
    THemisphereButton& b = button.b;
    b.SetGlyphShaded(false);
    TBitmap glyph;
    TwoCells(glyph, 21);
    b.SetGlyph(&glyph);
    EXPECT_EQ(b.NumGlyphs(), 2);
    EXPECT_EQ(b.GlyphIndex(), 1);
    EXPECT_TRUE(b.GlyphValid());
    EXPECT_EQ(At(b.ImageOut(), 30, 23), 0x0000FFu); // cell 1: red, unshaded
    // Around the square the glyph's background is transparent: the grey face shows.
    const std::uint32_t around = At(b.ImageOut(), 30, 17);
    EXPECT_EQ(around & 0xFF, around >> 16) << std::hex << around;
    b.SetGlyphIndex(2);
    EXPECT_EQ(At(b.ImageOut(), 30, 23), 0xFF0000u); // cell 2: blue
    b.SetGlyphIndex(3);                             // beyond NumGlyphs: ignored
    EXPECT_EQ(b.GlyphIndex(), 2);

    glyph.SetSize(50, 20); // not a whole number of square cells
    b.SetGlyph(&glyph);
    EXPECT_EQ(b.NumGlyphs(), 1);
    b.SetGlyph(nullptr);
    EXPECT_FALSE(b.GlyphValid());
    EXPECT_EQ(At(b.ImageOut(), 30, 23), 0xCACACAu);
}

TEST(HemiImagesTest, OnlyRealChangesRebuild) {
    Button button;
    THemisphereButton& b = button.b;
    const int start = b.RebuildCount();
    b.SetFaceColor(clGray);    // unchanged
    b.SetBevelWidth(0);        // below 1
    b.SetBounds(5, 7, 60, 47); // moved, same size
    b.SetGlyphIndex(2);        // beyond NumGlyphs (1)
    b.SetEnabled(false);       // a disabled button looks the same
    EXPECT_EQ(b.RebuildCount(), start);
    b.SetFaceColor(clRed);
    b.SetBounds(5, 7, 61, 47);
    EXPECT_EQ(b.RebuildCount(), start + 2);

    // Too small: the images stay as they were.
    const std::vector<std::uint8_t> before = b.ImageOut().SaveToBytes();
    b.SetBounds(0, 0, 1, 47);
    EXPECT_EQ(b.ImageOut().SaveToBytes(), before);
    EXPECT_EQ(b.RebuildCount(), start + 2);
}

TEST(HemiImagesTest, PaintLaysTheStateImageOverTheBackgroundThroughTheMask) {
    Button button;
    THemisphereButton& b = button.b;
    for (bool down : {false, true}) {
        b.SetDown(down); // no parent: nothing drawn now
        TBitmap surface(60, 47);
        surface.Canvas().Brush().SetColor(0x00FF00);
        surface.Canvas().FillRect({0, 0, 60, 47});
        b.PaintOn(surface.Canvas().Handle());
        TBitmap& state = down ? b.ImageIn() : b.ImageOut();
        int differing = 0;
        for (int y = 0; y < 47; ++y) {
            for (int x = 0; x < 60; ++x) {
                const bool inside = At(b.ImageMask(), x, y) == 0;
                differing += At(surface, x, y) != (inside ? At(state, x, y) : 0x00FF00u);
            }
        }
        EXPECT_EQ(differing, 0) << down;
    }
}

TEST(HemiImagesTest, StoredDataReadBackWithoutRebuilding) {
    Button source;
    TBitmap glyph;
    TwoCells(glyph, 21);
    source.b.SetGlyph(&glyph);
    source.b.SetGlyphIndex(2);
    source.b.SetFaceColor(0x336699);
    source.b.SetCaption("Ok");
    FormObject stored{.name = "b", .className = "THemisphereButton"};
    stored.Set("Width", 60);
    stored.Set("Height", 47);
    source.b.WriteProperties(stored);
    // The stored data come last, in their order.
    const size_t n = stored.properties.size();
    ASSERT_GE(n, 5u);
    EXPECT_EQ(stored.properties[n - 5].name, "GlyphValid");
    EXPECT_EQ(stored.properties[n - 1].name, "ImageGlyph");

    // Read as a form would: every setter in the loading state.
    TComponent owner(nullptr);
    auto& copy = *new THemisphereButton(&owner);
    const THandlerTable handlers;
    TFormReader reader(handlers);
    copy.BeginLoading();
    for (const FormProperty& p : stored.properties)
        ASSERT_TRUE(copy.ReadProperty(p, reader)) << p.name;
    copy.EndLoading();
    EXPECT_EQ(copy.RebuildCount(), 0);
    EXPECT_EQ(copy.GlyphIndex(), 2);
    EXPECT_EQ(copy.Caption(), "Ok");
    EXPECT_EQ(copy.ImageOut().SaveToBytes(), stored.Get("ImageOut").AsBytes());
    EXPECT_EQ(copy.ImageMask().SaveToBytes(), source.b.ImageMask().SaveToBytes());
    EXPECT_EQ(copy.Glyph().SaveToBytes(), glyph.SaveToBytes());

    // Written again: the same entries; without a glyph, no ImageGlyph.
    FormObject again = stored;
    copy.WriteProperties(again);
    EXPECT_EQ(again, stored);
    copy.SetGlyph(nullptr);
    copy.WriteProperties(again);
    EXPECT_EQ(again.Find("ImageGlyph"), nullptr);
    EXPECT_FALSE(again.Get("GlyphValid").AsBool());
}

TEST(HemiImagesTest, LoadingStoresWithoutRebuildingUnlessTheSizeNoLongerFits) {
    TComponent owner(nullptr);
    auto& b = *new THemisphereButton(&owner);
    b.BeginLoading();
    b.SetBounds(0, 0, 60, 47);
    b.SetFaceColor(clRed);
    b.SetGlyphIndex(2); // kept while loading, whatever NumGlyphs is
    b.RebuildImages();
    EXPECT_EQ(b.RebuildCount(), 0);
    EXPECT_EQ(b.GlyphIndex(), 2);
    b.EndLoading(); // no stored images fit a 60 x 47 button: they are made now
    EXPECT_EQ(b.RebuildCount(), 1);
    EXPECT_EQ(b.ImageMask().Width(), 60);

    // Scaled while loading (a form shown at another resolution): rebuilt once.
    FormObject stored{.name = "b", .className = "THemisphereButton"};
    b.WriteProperties(stored);
    auto& scaled = *new THemisphereButton(&owner);
    const THandlerTable handlers;
    TFormReader reader(handlers);
    scaled.BeginLoading();
    for (const FormProperty& p : stored.properties)
        scaled.ReadProperty(p, reader);
    scaled.SetBounds(0, 0, 60, 47);
    scaled.ChangeScale(96, 120);
    scaled.EndLoading();
    EXPECT_EQ(scaled.RebuildCount(), 1);
    EXPECT_EQ(scaled.ImageMask().Width(), 48);
    EXPECT_EQ(scaled.ImageMask().Height(), 38);
}

} // namespace
} // namespace kv
