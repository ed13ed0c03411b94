// The committed form descriptions: loading them computes nothing and shows
// the stored images, and the stored images are what the stored properties
// give when computed again.
#include "tools/designer/preview_form.h"

#include "toolkit/file_io.h"
#include "toolkit/form_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

const char* const kForms[] = {"TfJatek", "TfData"};

// Reads forms/<name>.txt under the source directory and passes the path along with the text.
FormObject Committed(const std::string& form) {
    const std::string file = std::string(KAVORA_SOURCE_DIR) + "/forms/" + form + ".txt";
    return ReadFormDescription(ReadWholeFile(file), file);
}

// Visits children before their parent, so buttons inside panels are found too. fn gets a mutable
// reference and may edit the tree.
void ForEachButton(FormObject& object, const std::function<void(FormObject&)>& fn) {
    for (FormObject& child : object.children)
        ForEachButton(child, fn);
    if (object.className == "THemisphereButton")
        fn(object);
}

// With Scaled off, the form keeps its stored size on any screen, so the stored images still fit
// and nothing is rebuilt.
FormObject AtDesignSize(const std::string& form) {
    FormObject tree = Committed(form);
    tree.Set("Scaled", FormIdent{"False"});
    return tree;
}

// Returns the colour as a plain number so it can be compared with GetPixel's result.
std::uint32_t ImagePixel(TBitmap& image, int x, int y) {
    return static_cast<std::uint32_t>(image.Canvas().Pixel(x, y));
}

TEST(HemiFormsTest, LoadingComputesNothingAndShowsTheStoredImages) {
    for (const char* name : kForms) {
        FormObject tree = AtDesignSize(name);
        designer::TPreviewForm form(tree);
        form.Show();
        UpdateWindow(form.Handle());
        HDC screen = GetDC(nullptr);
        int buttons = 0;
        ForEachButton(tree, [&](FormObject& stored) {
            ++buttons;
            auto& b = form.Get<THemisphereButton>(stored.name);
            // A count of 0 shows the stored images were taken as they were, not computed again.
            EXPECT_EQ(b.RebuildCount(), 0) << name << "." << stored.name;
            EXPECT_EQ(b.ImageOut().SaveToBytes(), stored.Get("ImageOut").AsBytes()) << stored.name;
            EXPECT_EQ(b.ImageIn().SaveToBytes(), stored.Get("ImageIn").AsBytes()) << stored.name;
            EXPECT_EQ(b.ImageMask().SaveToBytes(), stored.Get("ImageMask").AsBytes())
                << stored.name;
            EXPECT_EQ(b.Glyph().SaveToBytes(), stored.Get("ImageGlyph").AsBytes()) << stored.name;
            // On the screen: the up image inside the ellipse.
            for (const POINT p : {POINT{30, 23}, POINT{20, 10}, POINT{45, 35}}) {
                const POINT s = b.ClientToScreen(p);
                EXPECT_EQ(static_cast<std::uint32_t>(GetPixel(screen, s.x, s.y)),
                          ImagePixel(b.ImageOut(), p.x, p.y))
                    << stored.name << " " << p.x << "," << p.y;
            }
        });
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(buttons, std::string(name) == "TfJatek" ? 8 : 5);
    }
}

TEST(HemiFormsTest, StoredImagesAreWhatTheStoredPropertiesGive) {
    // An empty handler table. Properties starting with "On" are skipped below, so only the look
    // and the stored data are read.
    const THandlerTable handlers;
    TFormReader reader(handlers);
    for (const char* name : kForms) {
        FormObject tree = Committed(name);
        ForEachButton(tree, [&](FormObject& stored) {
            TComponent owner(nullptr);
            auto& b = *new THemisphereButton(&owner);
            b.BeginLoading();
            for (const FormProperty& p : stored.properties)
                if (p.name.rfind("On", 0) != 0)
                    b.ReadProperty(p, reader);
            b.EndLoading();
            // Loading alone must not rebuild. Only then does the explicit rebuild below compare
            // freshly computed images with the stored ones.
            ASSERT_EQ(b.RebuildCount(), 0) << stored.name;
            b.RebuildImages();
            EXPECT_EQ(b.ImageOut().SaveToBytes(), stored.Get("ImageOut").AsBytes()) << stored.name;
            EXPECT_EQ(b.ImageIn().SaveToBytes(), stored.Get("ImageIn").AsBytes()) << stored.name;
            EXPECT_EQ(b.ImageMask().SaveToBytes(), stored.Get("ImageMask").AsBytes())
                << stored.name;
        });
    }
}

TEST(HemiFormsTest, ScaledToAnotherScreenTheButtonsComputeImagesOfTheirNewSize) {
    FormObject tree = Committed("TfData");
    // Stores whichever resolution differs from the screen, so scaling always happens. For example,
    // on a 96 dpi screen the form is stored at 120, and 60 wide becomes 48.
    tree.Set("PixelsPerInch", ScreenPixelsPerInch() == 120 ? 96 : 120);
    designer::TPreviewForm form(tree);
    ForEachButton(tree, [&](FormObject& stored) {
        auto& b = form.Get<THemisphereButton>(stored.name);
        EXPECT_NE(b.Width(), 60) << stored.name;
        EXPECT_EQ(b.RebuildCount(), 1) << stored.name;
        EXPECT_EQ(b.ImageMask().Width(), b.Width()) << stored.name;
        EXPECT_EQ(b.ImageMask().Height(), b.Height()) << stored.name;
    });
}

// Breaks the first byte of one button's stored mask and records the line of that property. The
// ASSERT below makes sure the button was found.
TEST(HemiFormsTest, DamagedStoredImageFailsWithItsLine) {
    FormObject tree = AtDesignSize("TfData");
    int line = 0;
    ForEachButton(tree, [&](FormObject& stored) {
        if (stored.name != "buttMegse")
            return;
        FormBytes bytes = stored.Get("ImageMask").AsBytes();
        bytes[0] = 'X'; // no longer a BMP file
        stored.Set("ImageMask", bytes);
        line = stored.Get("ImageMask").line;
    });
    ASSERT_GT(line, 0);
    // Building the form must throw EReadError, and the message must name both the property's line
    // and the bitmap error.
    try {
        designer::TPreviewForm form(tree);
        ADD_FAILURE() << "a damaged image was loaded";
    } catch (const EReadError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("line " + std::to_string(line)));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Bitmap image is not valid"));
    }
}

} // namespace
} // namespace kv
