#include "tests/imaging/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace kv {

std::vector<uint8_t> EncodeJPEG(int width, int height, TJPEGTestColors colors, bool progressive) {
    const int components = colors == TJPEGTestColors::Grey   ? 1
                           : colors == TJPEGTestColors::Cmyk ? 4
                                                             : 3;
    std::vector<JSAMPLE> pixels(static_cast<size_t>(width * height * components));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                int v = c == 0 ? x * 255 / width : c == 1 ? y * 255 / height : (x ^ y) * 9;
                if ((x / 8 + y / 8) % 3 == 0)
                    v = 255 - v;
                pixels[static_cast<size_t>((y * width + x) * components + c)] =
                    static_cast<JSAMPLE>(v & 255);
            }

    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = colors == TJPEGTestColors::Grey   ? JCS_GRAYSCALE
                          : colors == TJPEGTestColors::Cmyk ? JCS_CMYK
                                                            : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &pixels[static_cast<size_t>(info.next_scanline) * width * components];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

int CountScans(const std::vector<uint8_t>& jpeg) {
    int scans = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        scans += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
    return scans;
}

} // namespace kv
