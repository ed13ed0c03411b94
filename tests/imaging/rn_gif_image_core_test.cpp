#include "imaging/rn_gif_image_core.h"
#include "tests/imaging/fake_timer_host.h"
#include "tests/imaging/gif_writer.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::FakeTimerHost;
using test::GifBuilder;
using test::ImageSpec;
using test::TestPalette;

ImageSpec Picture(int width, int height, uint8_t colour) {
    ImageSpec image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width * height), colour);
    return image;
}

// Frames of 4 × 3 pixels, frame i of colour i, with the given graphic control delays (-1: none).
std::vector<uint8_t> Animation(const std::vector<int>& delays) {
    GifBuilder gif;
    gif.Header(4, 3, TestPalette(4));
    for (size_t i = 0; i < delays.size(); ++i) {
        if (delays[i] >= 0)
            gif.GraphicControl(delays[i]);
        gif.Image(Picture(4, 3, static_cast<uint8_t>(i)));
    }
    gif.Trailer();
    return gif.Bytes();
}

struct Image {
    Image() : core([this] { ++changes; }) {}
    void Load(const std::vector<uint8_t>& bytes) {
        size_t at = 0;
        core.LoadData(bytes.size(), [&](uint8_t* buffer, size_t n) {
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, buffer);
            at += n;
        });
    }
    int Colour() const { return core.Bitmap() ? core.Bitmap()->Pixel(0, 0) : -1; }

    int changes = 0;
    TGIFImageCore core;
};

class GIFImage : public ::testing::Test {
protected:
    void SetUp() override { SetTimerHost(&host); }
    void TearDown() override {
        EXPECT_EQ(GIFImagePool(), nullptr) << "every picture of the test is gone";
        SetTimerHost(nullptr);
    }
    FakeTimerHost host;
};

TEST_F(GIFImage, ANewImageIsEmptyAndHarmless) {
    Image image;
    EXPECT_TRUE(image.core.Empty());
    EXPECT_EQ(image.core.Width(), 0);
    EXPECT_EQ(image.core.Height(), 0);
    EXPECT_EQ(image.core.FrameCount(), 0);
    EXPECT_EQ(image.core.Frame(), 0);
    EXPECT_EQ(image.core.Bitmap(), nullptr);
    image.core.NextFrame();
    EXPECT_EQ(image.core.Bitmap(), nullptr);
    EXPECT_EQ(image.changes, 0);
    try {
        image.core.SaveToStream([](const uint8_t*, size_t) {});
        FAIL();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "No GIF data");
    }
    std::vector<uint8_t> out;
    image.core.WriteData([&](const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); });
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(GIFImage, LoadingAndSteppingFrames) {
    Image image;
    image.Load(Animation({-1, -1}));
    EXPECT_FALSE(image.core.Empty());
    EXPECT_EQ(image.core.Width(), 4);
    EXPECT_EQ(image.core.FrameCount(), 2);
    EXPECT_EQ(image.core.Frame(), 0);
    EXPECT_EQ(image.Colour(), 0);
    EXPECT_EQ(image.changes, 1);
    image.core.NextFrame();
    EXPECT_EQ(image.Colour(), 1);
    image.core.NextFrame();
    EXPECT_EQ(image.Colour(), 0);
    EXPECT_EQ(image.changes, 3);

    struct Case {
        int asked, current;
        bool notified;
    };
    for (Case c : {Case{5, 1, true}, Case{1, 1, false}, Case{-3, 0, true}, Case{0, 0, false}}) {
        const int before = image.changes;
        image.core.SetFrame(c.asked);
        EXPECT_EQ(image.core.Frame(), c.current) << c.asked;
        EXPECT_EQ(image.changes - before, c.notified ? 1 : 0) << c.asked;
    }
}

TEST_F(GIFImage, DataWithoutFramesLeaveNoCurrentFrame) {
    Image image;
    image.Load({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, '?'});
    EXPECT_EQ(image.core.FrameCount(), 0);
    EXPECT_EQ(image.core.Frame(), -1);
    EXPECT_EQ(image.core.Bitmap(), nullptr);
    EXPECT_EQ(image.changes, 0);
}

TEST_F(GIFImage, StoredBytesGoOutUnchanged) {
    const auto bytes = Animation({10, 20});
    Image image;
    image.Load(bytes);
    image.core.NextFrame();
    std::vector<uint8_t> saved, written;
    image.core.SaveToStream(
        [&](const uint8_t* p, size_t n) { saved.insert(saved.end(), p, p + n); });
    EXPECT_EQ(saved, bytes);
    image.core.WriteData(
        [&](const uint8_t* p, size_t n) { written.insert(written.end(), p, p + n); });
    ASSERT_EQ(written.size(), bytes.size() + 4);
    const size_t size = bytes.size();
    EXPECT_EQ(
        std::vector<uint8_t>(written.begin(), written.begin() + 4),
        (std::vector<uint8_t>{static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), 0, 0}));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), written.begin() + 4));

    // Read back: the property stream holds exactly the size and the bytes.
    written.push_back(0xAA);
    Image copy;
    size_t at = 0;
    copy.core.ReadData([&](uint8_t* buffer, size_t n) {
        if (written.size() - at < n)
            throw EReadError();
        std::copy_n(written.begin() + static_cast<std::ptrdiff_t>(at), n, buffer);
        at += n;
    });
    EXPECT_EQ(at, bytes.size() + 4);
    EXPECT_EQ(copy.core.FrameCount(), 2);
    EXPECT_EQ(copy.Colour(), 0);

    // A size beyond the data fails at reading and leaves the picture empty.
    const std::vector<uint8_t> lying = {0xFF, 0xFF, 0xFF, 0x7F, 'G', 'I', 'F'};
    at = 0;
    EXPECT_THROW(copy.core.ReadData([&](uint8_t* buffer, size_t n) {
        if (lying.size() - at < n)
            throw EReadError();
        std::copy_n(lying.begin() + static_cast<std::ptrdiff_t>(at), n, buffer);
        at += n;
    }),
                 EReadError);
    EXPECT_TRUE(copy.core.Empty());
    EXPECT_EQ(copy.core.Bitmap(), nullptr);
}

TEST_F(GIFImage, RequestedSizeIsLoweredToTheScreen) {
    Image image;
    image.Load(Animation({-1}));
    const int before = image.changes;
    image.core.SetWidth(100);
    EXPECT_EQ(image.core.RequestedWidth(), 4);
    image.core.SetWidth(100);
    image.core.SetHeight(2);
    EXPECT_EQ(image.core.RequestedHeight(), 2);
    EXPECT_EQ(image.core.Width(), 4) << "the picture keeps its size";
    EXPECT_EQ(image.changes - before, 2);
}

TEST_F(GIFImage, AssignSharesDataAndFrame) {
    auto a = std::make_unique<Image>();
    a->Load(Animation({-1, -1, -1}));
    a->core.SetFrame(2);
    Image b;
    b.core.Assign(&a->core);
    EXPECT_EQ(&b.core.Data(), &a->core.Data());
    EXPECT_EQ(b.core.Frame(), 2);
    EXPECT_EQ(b.changes, 1);
    b.core.Assign(&b.core);
    EXPECT_EQ(b.core.FrameCount(), 3) << "assigning to itself changes nothing";
    a.reset();
    EXPECT_EQ(b.Colour(), 2) << "the data outlive the picture they came from";
    b.core.NextFrame();
    EXPECT_EQ(b.Colour(), 0);
    b.core.Assign(nullptr);
    EXPECT_TRUE(b.core.Empty());
    EXPECT_EQ(b.core.Frame(), -1);
}

TEST_F(GIFImage, ThePoolLivesFromTheFirstPictureToTheLast) {
    EXPECT_EQ(GIFImagePool(), nullptr);
    {
        Image a;
        TRnTimerPool* pool = GIFImagePool();
        ASSERT_NE(pool, nullptr);
        EXPECT_FALSE(pool->DefEnabled());
        {
            Image b;
            EXPECT_EQ(GIFImagePool(), pool);
            EXPECT_EQ(pool->TriggerCount(), 2);
            EXPECT_EQ(pool->TriggerByHandle(b.core.TriggerHandle()).Interval(), 55);
            EXPECT_FALSE(pool->TriggerByHandle(b.core.TriggerHandle()).Enabled());
        }
        EXPECT_EQ(GIFImagePool(), pool);
        EXPECT_EQ(pool->TriggerCount(), 1);
    }
    EXPECT_EQ(GIFImagePool(), nullptr);
    Image again;
    EXPECT_NE(GIFImagePool(), nullptr);
}

TEST_F(GIFImage, AnimationFollowsEachFramesDelay) {
    Image image;
    image.Load(Animation({100, 0, -1}));
    TRnTimerPool& pool = *GIFImagePool();
    const int handle = image.core.TriggerHandle();
    // One second in the graphic control extension stays 100 ms (its tenth × 10).
    EXPECT_EQ(pool.TriggerByHandle(handle).Interval(), 100);
    host.Advance(5000);
    EXPECT_EQ(image.core.Frame(), 0) << "no animation until it is switched on";

    image.core.SetAnimate(true);
    struct Step {
        uint32_t after;
        int frame, interval;
    };
    // A delay of 0, or none, stays 55 ms.
    for (Step s : {Step{100, 1, 55}, Step{55, 2, 55}, Step{55, 0, 100}}) {
        host.Advance(s.after);
        EXPECT_EQ(image.core.Frame(), s.frame);
        EXPECT_EQ(pool.TriggerByHandle(handle).Interval(), s.interval);
    }
    image.core.SetDelay(50);
    EXPECT_EQ(pool.TriggerByHandle(handle).Interval(), 100) << "the shown frame keeps its time";
    host.Advance(100);
    EXPECT_EQ(image.core.Frame(), 1);
    EXPECT_EQ(pool.TriggerByHandle(handle).Interval(), 500);
    image.core.SetAnimate(false);
    host.Advance(5000);
    EXPECT_EQ(image.core.Frame(), 1);
    EXPECT_EQ(pool.TimerInterval(), 0);
}

TEST_F(GIFImage, TwoPicturesAnimateAtTheirOwnPace) {
    Image fast, slow;
    fast.Load(Animation({-1, -1}));   // 55 ms
    slow.Load(Animation({200, 200})); // 200 ms
    fast.core.SetAnimate(true);
    slow.core.SetAnimate(true);
    EXPECT_EQ(GIFImagePool()->TimerInterval(), 55);
    const int fastBefore = fast.changes, slowBefore = slow.changes;
    host.Advance(55 * 20);
    // The 200 ms picture changes on every fourth tick of 55 ms (at 220 ms).
    EXPECT_EQ(fast.changes - fastBefore, 20);
    EXPECT_EQ(slow.changes - slowBefore, 5);
}

} // namespace
} // namespace kv
