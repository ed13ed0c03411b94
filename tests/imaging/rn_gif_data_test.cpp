#include "imaging/rn_gif_data.h"
#include "imaging/rn_gif_extensions.h"
#include "tests/imaging/gif_writer.h"
#include "tests/support/raised_message.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::GifBuilder;
using test::ImageSpec;
using test::RaisedMessage;
using test::TestPalette;

std::vector<std::string> g_shown;
void RecordShown(const Exception& e) {
    g_shown.push_back(e.Message());
}

std::unique_ptr<TGIFData> Load(const std::vector<uint8_t>& bytes) {
    auto data = std::make_unique<TGIFData>();
    data->LoadStream(bytes);
    return data;
}

ImageSpec Picture(int width, int height, int colours = 4, int seed = 1) {
    ImageSpec image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.push_back(static_cast<uint8_t>((i * 7 + seed) % colours));
    return image;
}

class GIFData : public ::testing::Test {
protected:
    void SetUp() override {
        g_shown.clear();
        SetExceptionDisplay(RecordShown);
    }
    void TearDown() override { SetExceptionDisplay(nullptr); }
};

TEST_F(GIFData, ReadsScreenFramesAndPixels) {
    const ImageSpec a = Picture(5, 3);
    ImageSpec b = Picture(2, 4, 4, 3);
    b.interlaced = true;
    auto data = Load(GifBuilder().Header(9, 8, TestPalette(4)).Image(a).Image(b).Trailer().Bytes());
    ASSERT_EQ(data->FrameCount(), 2);
    EXPECT_EQ(data->Width(), 9);
    EXPECT_EQ(data->Height(), 8);
    for (int i = 0; i < 2; ++i) {
        const ImageSpec& image = i == 0 ? a : b;
        const TGIFBitmap& bitmap = data->FrameBitmap(i);
        EXPECT_EQ(bitmap.Width(), image.width);
        EXPECT_EQ(bitmap.Height(), image.height);
        EXPECT_EQ(std::vector<uint8_t>(bitmap.Pixels(), bitmap.Pixels() + image.pixels.size()),
                  image.pixels);
        EXPECT_EQ(bitmap.Palette(), TestPalette(4));
        EXPECT_EQ(data->FrameDelay(i), 0);
    }
}

TEST_F(GIFData, ColourTables) {
    ImageSpec local = Picture(2, 2);
    local.localTable = TestPalette(8);
    struct Case {
        const char* name;
        std::vector<TPaletteEntry> global;
        ImageSpec image;
        std::vector<TPaletteEntry> palette;
    };
    const Case cases[] = {
        {"global table of 256 entries", TestPalette(256), Picture(2, 2), TestPalette(256)},
        {"a local table wins", TestPalette(4), local, TestPalette(8)},
        {"neither: no palette", {}, Picture(2, 2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Load(GifBuilder().Header(2, 2, c.global).Image(c.image).Trailer().Bytes());
        ASSERT_EQ(data->FrameCount(), 1);
        EXPECT_EQ(data->FrameBitmap(0).Palette(), c.palette);
        EXPECT_EQ(data->GlobalColorTable() ? data->GlobalColorTable()->Count() : 0,
                  static_cast<int>(c.global.size()));
    }
    TGIFStream stream({1, 2, 3, 4, 5, 6});
    const TColorTable table(6, stream);
    EXPECT_EQ(table.Colors(1), 0x060504);
    for (int index : {-1, 2})
        EXPECT_EQ(RaisedMessage<EListError>([&] { table.Colors(index); }),
                  Format("Index %d out of range [0..1]", index));
}

TEST_F(GIFData, DelaysFromTheGraphicControlExtension) {
    struct Case {
        int delay, frameDelay;
    };
    for (Case c :
         {Case{5, 0}, Case{25, 2}, Case{100, 10}, Case{300, 30}, Case{500, 30}, Case{65535, 30}}) {
        auto data = Load(GifBuilder()
                             .Header(2, 2, TestPalette(4))
                             .GraphicControl(c.delay)
                             .Image(Picture(2, 2))
                             .Image(Picture(2, 2))
                             .Trailer()
                             .Bytes());
        ASSERT_EQ(data->FrameCount(), 2);
        EXPECT_EQ(data->FrameDelay(0), c.frameDelay) << c.delay;
        EXPECT_EQ(data->FrameDelay(1), 0) << "a frame without one keeps 0";
    }
}

TEST_F(GIFData, ExtensionsAreKeptOrSkipped) {
    auto data = Load(
        GifBuilder()
            .Header(2, 2, TestPalette(4))
            .Extension(0xFE, {{'a'}, {'b', 'c'}, {'d'}})
            .Extension(0x42, {{1, 2, 3}, {0x2C, 0x3B}})
            .Extension(0xFF, {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}})
            // an over-long header: the delay is taken, the rest skipped
            .Extension(0xF9, {{0, 50, 0, 0, 9, 9}})
            .Image(Picture(2, 2))
            .Extension(0xFE, {{'x'}})
            .Trailer()
            .Bytes());
    ASSERT_EQ(data->FrameCount(), 2) << "extensions before the trailer make an empty frame";
    EXPECT_EQ(data->FrameDelay(0), 5);
    EXPECT_TRUE(data->FrameBitmap(1).Empty());
    EXPECT_EQ(data->FrameDelay(1), 0);

    // The extension classes read their own blocks.
    auto blocks = Load(
        GifBuilder()
            .Extension(0xFE, {{'a'}, {'b', 'c'}, {'d'}})
            .Extension(0xFF,
                       {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}, {7}})
            .Extension(0xF9, {{5, 0x10, 0x27, 3}, {1, 2}})
            .Extension(0x01, {{1, 0, 2, 0, 30, 0, 10, 0, 6, 8, 1, 2}, {'h', 'i'}})
            .Bytes());
    TGIFStream& s = blocks->Stream();
    s.SetPosition(2);
    const TCommentExtension comment(*blocks);
    EXPECT_EQ(comment.Lines(), (std::vector<std::string>{"a", "bc", "d"}));
    s.SetPosition(s.Position() + 2);
    const TApplicationExtension app(*blocks);
    EXPECT_EQ(std::string(app.Identifier().begin(), app.Identifier().end()), "NETSCAPE");
    EXPECT_EQ(std::string(app.AuthCode().begin(), app.AuthCode().end()), "2.0");
    EXPECT_EQ(app.Data(), (std::vector<uint8_t>{1, 0, 0, 7}));
    s.SetPosition(s.Position() + 2);
    const TGraphicControlExtension control(*blocks);
    EXPECT_EQ(control.Flags(), 5);
    EXPECT_EQ(control.Delay(), 10000);
    EXPECT_EQ(control.TransparentIndex(), 3);
    s.SetPosition(s.Position() + 2);
    const TPlainTextExtension text(*blocks);
    EXPECT_EQ(text.Left(), 1);
    EXPECT_EQ(text.Top(), 2);
    EXPECT_EQ(text.Width(), 30);
    EXPECT_EQ(text.Height(), 10);
    EXPECT_EQ(text.CellWidth(), 6);
    EXPECT_EQ(text.CellHeight(), 8);
    EXPECT_EQ(text.Foreground(), 1);
    EXPECT_EQ(text.Background(), 2);
    EXPECT_EQ(text.Lines(), (std::vector<std::string>{"hi"}));
    EXPECT_TRUE(s.AtEnd());
}

struct RecordingRenderer : TGIFTextRenderer {
    void DrawText(TGIFBitmap& bitmap, const TPlainText& text) override {
        drawn.push_back(text);
        bitmap.MutablePixels()[0] = 3; // the picture can still change here
    }
    std::vector<TPlainText> drawn;
};

TEST_F(GIFData, PlainTextIsDrawnThroughTheRenderer) {
    RecordingRenderer renderer;
    SetGIFTextRenderer(&renderer);
    const std::vector<uint8_t> header = {4, 0, 5, 0, 30, 0, 10, 0, 6, 8, 1, 2};
    std::vector<uint8_t> badColour = header;
    badColour[10] = 9;
    auto data = Load(GifBuilder()
                         .Header(2, 2, TestPalette(4))
                         .Extension(0x01, {header, {'f', 'i', 'r', 's', 't'}, {'s', 'e', 'c'}})
                         .Image(Picture(2, 2))
                         .Extension(0x01, {badColour, {'n', 'o'}})
                         .Image(Picture(2, 2))
                         .Extension(0x01, {header})
                         .Image(Picture(2, 2))
                         .Trailer()
                         .Bytes());
    EXPECT_EQ(data->FrameCount(), 3);
    SetGIFTextRenderer(nullptr);
    ASSERT_EQ(renderer.drawn.size(), 1u) << "a bad colour and no strings draw nothing";
    const TPlainText& t = renderer.drawn[0];
    EXPECT_EQ(t.Text, "first");
    EXPECT_EQ(t.Left, 4);
    EXPECT_EQ(t.Top, 5);
    EXPECT_EQ(t.Width, 30);
    EXPECT_EQ(t.Height, 10);
    EXPECT_EQ(t.CellHeight, 8);
    EXPECT_TRUE(t.HasColors);
    EXPECT_EQ(t.Foreground, data->GlobalColorTable()->Colors(1));
    EXPECT_EQ(t.Background, data->GlobalColorTable()->Colors(2));
    EXPECT_EQ(data->FrameBitmap(0).Pixel(0, 0), 3);
    EXPECT_EQ(g_shown, (std::vector<std::string>{"Index 9 out of range [0..3]"}));
}

TEST_F(GIFData, FramesAreReadOnly) {
    auto data = Load(GifBuilder().Header(2, 2).Image(Picture(2, 2)).Trailer().Bytes());
    ASSERT_EQ(data->FrameCount(), 1);
    auto& bitmap = const_cast<TGIFBitmap&>(data->FrameBitmap(0));
    const std::function<void()> changes[] = {
        [&] { bitmap.SetSize(1, 1); },
        [&] { bitmap.SetPalette({}); },
        [&] { bitmap.MutablePixels(); },
    };
    for (const auto& change : changes)
        EXPECT_EQ(RaisedMessage<EInvalidGraphicOperation>(change),
                  "Cannot modify TGIFFrame bitmap");
}

TEST_F(GIFData, FrameNumbersAreChecked) {
    auto data =
        Load(GifBuilder().Header(2, 2).Image(Picture(2, 2)).Image(Picture(2, 2)).Trailer().Bytes());
    for (int index : {2, 3})
        EXPECT_EQ(RaisedMessage<EInvalidGraphicOperation>([&] { data->CheckFrame(index); }),
                  Format("Invalid frame number %d (0..1)", index));
    EXPECT_NO_THROW(data->CheckFrame(-1));
    EXPECT_EQ(RaisedMessage<EListError>([&] { data->FrameDelay(-1); }),
              "List index out of bounds (-1)");
    EXPECT_EQ(RaisedMessage<EInvalidGraphicOperation>([&] { data->FrameBitmap(2); }),
              "Invalid frame number 2 (0..1)");

    auto empty = std::make_unique<TGIFData>();
    EXPECT_EQ(empty->FrameCount(), 0);
    EXPECT_EQ(RaisedMessage<EInvalidGraphicOperation>([&] { empty->CheckFrame(0); }),
              "Invalid frame number 0 (0..-1)");
}

TEST_F(GIFData, DelaysCanBeSet) {
    auto data =
        Load(GifBuilder().Header(2, 2).Image(Picture(2, 2)).Image(Picture(2, 2)).Trailer().Bytes());
    data->SetFrameDelay(1, 77);
    EXPECT_EQ(data->FrameDelay(1), 77);
    data->SetAllDelays(10);
    EXPECT_EQ(data->FrameDelay(0), 10);
    EXPECT_EQ(data->FrameDelay(1), 10);
}

TEST_F(GIFData, AFailureKeepsTheFramesReadBefore) {
    ImageSpec broken = Picture(3, 3);
    broken.codeSize = 8;
    broken.lzw = test::PackCodes({{256, 9}, {257, 9}});
    ImageSpec badCodeSize = Picture(3, 3);
    badCodeSize.codeSize = 12;
    ImageSpec huge;
    huge.width = 2049;
    huge.height = 2048;
    huge.codeSize = 2;
    huge.lzw = {0x05};
    struct Case {
        const char* name;
        std::vector<uint8_t> third; // what stands where the third image would
        std::string message;
    };
    const Case cases[] = {
        {"corrupt codes", GifBuilder().Image(broken).Bytes(), "Invalid stream format"},
        {"a code size out of range", GifBuilder().Image(badCodeSize).Bytes(),
         "Invalid LZW Code Size: 12"},
        {"a bad separator", {0x4A, 0, 0}, "Invalid GIF format seperator: $4A"},
        {"a frame too large to hold", GifBuilder().Image(huge).Bytes(),
         "GIF frame too large: 2049 x 2048 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = GifBuilder()
                               .Header(3, 3, TestPalette(4))
                               .Image(Picture(3, 3))
                               .GraphicControl(50)
                               .Image(Picture(3, 3))
                               .Raw(c.third)
                               .Image(Picture(3, 3))
                               .Trailer()
                               .Bytes();
        auto data = Load(bytes);
        EXPECT_EQ(RaisedMessage<Exception>([&] { data->ReadFrames(); }), c.message);
        for (int call = 0; call < 3; ++call)
            EXPECT_EQ(data->FrameCount(), 2);
        EXPECT_EQ(data->FrameDelay(1), 5);
        EXPECT_NO_THROW(data->ReadFrames()) << "not read again";
    }
}

// A small file may ask for many large frames: all frames together are capped too.
TEST_F(GIFData, AllFramesTogetherAreCapped) {
    ImageSpec huge;
    huge.width = 2048;
    huge.height = 2048; // the largest frame allowed
    huge.codeSize = 2;
    huge.lzw = {0x05}; // the end code: the frame stays index 0
    GifBuilder gif;
    gif.Header(1, 1);
    for (int i = 0; i < 5; ++i)
        gif.Image(huge);
    auto data = Load(gif.Trailer().Bytes());
    EXPECT_EQ(RaisedMessage<EInvalidGraphic>([&] { data->ReadFrames(); }),
              "GIF frames too large: 20971520 pixels in all");
    EXPECT_EQ(data->FrameCount(), 4);
}

TEST_F(GIFData, WhatIsNotAGIFReadsNoFrame) {
    auto data = Load({'P', 'K', 3, 4, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0x50, 0x4B});
    EXPECT_EQ(RaisedMessage<EInvalidGraphicOperation>([&] { data->ReadFrames(); }),
              "Invalid GIF format seperator: $50");
    EXPECT_EQ(data->FrameCount(), 0);
    EXPECT_EQ(Load({'G', 'I', 'F'})->FrameCount(), 0);
}

// Cutting the data anywhere keeps exactly the frames whose image ended before the cut.
TEST_F(GIFData, DataEndingEarlyAnywhere) {
    GifBuilder gif;
    gif.Header(6, 5, TestPalette(16)).Extension(0xFE, {{'c'}});
    std::vector<size_t> imageEnds;
    for (int i = 0; i < 3; ++i) {
        gif.GraphicControl(20 * i).Image(Picture(6, 5, 16, i));
        imageEnds.push_back(gif.Bytes().size());
    }
    gif.Trailer();
    const auto& whole = gif.Bytes();
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        auto data = Load(
            std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        int complete = 0;
        for (size_t end : imageEnds)
            complete += end <= cut ? 1 : 0;
        EXPECT_EQ(data->FrameCount(), complete) << cut;
    }
}

} // namespace
} // namespace kv
