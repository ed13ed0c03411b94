#include "tools/glyphs/icon_file.h"

#include <stdexcept>

namespace kv::glyphs {

namespace {

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The image as stored: a BITMAPINFOHEADER of twice the height (colour and
// mask), the colour rows from the bottom, then the mask rows, each padded to
// four bytes.
std::string ImageData(const IconImage& image) {
    const int n = image.size;
    if (n < 1 || n > 256 || image.pixels.size() != static_cast<size_t>(n) * static_cast<size_t>(n))
        throw std::invalid_argument("icon image of a wrong size");
    const int maskStride = (n + 31) / 32 * 4;
    std::string out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(n));
    Put32(out, static_cast<std::uint32_t>(2 * n));
    Put16(out, 1);  // planes
    Put16(out, 32); // bits per pixel
    Put32(out, 0);  // BI_RGB
    Put32(out, static_cast<std::uint32_t>(n * n * 4 + n * maskStride));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // resolution and palette: unused
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x)
            Put32(out, image.pixels[static_cast<size_t>(y * n + x)]);
    for (int y = n - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(maskStride), '\0');
        for (int x = 0; x < n; ++x)
            if ((image.pixels[static_cast<size_t>(y * n + x)] >> 24) == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

} // namespace

std::string IconFile(const std::vector<IconImage>& images) {
    std::string directory, data;
    Put16(directory, 0); // reserved
    Put16(directory, 1); // an icon
    Put16(directory, static_cast<unsigned>(images.size()));
    const size_t firstImage = 6 + 16 * images.size();
    for (const IconImage& image : images) {
        const std::string bytes = ImageData(image);
        directory += static_cast<char>(image.size == 256 ? 0 : image.size); // width
        directory += static_cast<char>(image.size == 256 ? 0 : image.size); // height
        directory += '\0'; // no palette
        directory += '\0';
        Put16(directory, 1);  // planes
        Put16(directory, 32); // bits per pixel
        Put32(directory, static_cast<std::uint32_t>(bytes.size()));
        Put32(directory, static_cast<std::uint32_t>(firstImage + data.size()));
        data += bytes;
    }
    return directory + data;
}

} // namespace kv::glyphs
