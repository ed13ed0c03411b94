/*
 * Builds the benchmark's GIF files in memory by generating pixel grids and encoding each with the
 * test GIF builder, paired with a name and its total pixel count. Two kinds of picture are made:
 * grainy smooth shading that leaves LZW little to repeat, and two-colour flat shapes with long
 * uniform runs. The set also holds an interlaced copy of the largest photo and an eight-frame
 * animation. Fixed seeds make every run produce the same bytes.
 */
#include "bench/gif/bench_images.h"

#include "tests/imaging/gif_writer.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kv::bench {

namespace {

using test::GifBuilder;
using test::ImageSpec;
using test::TestPalette;

// Smooth shading with grain, quantised to 256 levels: like a photograph
// reduced to 256 colours, little repetition for LZW.
ImageSpec PhotoLike(int width, int height, unsigned seed) {
    // A fixed seed per image makes the grain, and so the encoded file, the same on every run.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grain(-5, 5);
    ImageSpec image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The phase shifts both sine terms, so images with different seeds differ in their shading and
    // not only in their grain.
    const double phase = seed * 0.7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // v stays within 128 ± (60 + 40 + 5), that is 23 to 233; the cast truncates toward
            // zero and the clamp only guards the narrowing to a byte.
            const double v = 128 + 60 * std::sin(x / 37.0 + phase) * std::cos(y / 23.0) +
                             40 * std::sin((x + y) / 71.0 - phase) + grain(rng);
            // Row-major index computed in size_t, so width times height cannot overflow int.
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                         static_cast<size_t>(x)] =
                static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
        }
    }
    return image;
}

// Two colours in large uniform areas: discs and bars.
ImageSpec Flat(int width, int height) {
    ImageSpec image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The disc is centred at (width/3, height/2) with radius height/3: for 1024 x 768 that
            // is centre (341, 384) and radius 256.
            const int dx = x - width / 3, dy = y - height / 2;
            const bool disc = dx * dx + dy * dy < (height / 3) * (height / 3);
            // Bars cover columns whose 128-pixel band number is 2 modulo 3 (x 256–383, 640–767,
            // …), below the top quarter; an image 200 wide has only bands 0 and 1, so
            // flat2_200x150 is the disc alone.
            const bool bar = (x / 128) % 3 == 2 && y > height / 4;
            // The exclusive-or inverts the colour where a bar crosses the disc.
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                         static_cast<size_t>(x)] = disc != bar ? 1 : 0;
        }
    }
    return image;
}

BenchImage Single(std::string name, const ImageSpec& image, int colours) {
    GifBuilder gif;
    gif.Header(image.width, image.height, TestPalette(colours)).Image(image).Trailer();
    // The width is widened to int64_t before the multiply, so the pixel count cannot overflow.
    return {std::move(name), gif.Bytes(), static_cast<int64_t>(image.width) * image.height};
}

} // namespace

std::vector<BenchImage> MakeBenchImages() {
    std::vector<BenchImage> images;
    images.push_back(Single("photo_160x120", PhotoLike(160, 120, 1), 256));
    images.push_back(Single("photo_640x480", PhotoLike(640, 480, 2), 256));
    images.push_back(Single("photo_1920x1080", PhotoLike(1920, 1080, 3), 256));
    // Same size and seed as the image above, so the pixels are identical and only the interlacing
    // differs between the two.
    ImageSpec interlaced = PhotoLike(1920, 1080, 3);
    interlaced.interlaced = true;
    images.push_back(Single("photo_1920x1080_interlaced", interlaced, 256));
    images.push_back(Single("flat2_1024x768", Flat(1024, 768), 2));
    images.push_back(Single("flat2_200x150", Flat(200, 150), 2));

    GifBuilder animation;
    animation.Header(640, 360, TestPalette(256));
    for (unsigned i = 0; i < 8; ++i)
        animation.GraphicControl(10).Image(PhotoLike(640, 360, 10 + i));
    animation.Trailer();
    // The count covers all frames: 8 × 640 × 360 = 1,843,200 pixels.
    images.push_back({"animation_8x640x360", animation.Bytes(), 8 * 640 * 360});
    return images;
}

} // namespace kv::bench
