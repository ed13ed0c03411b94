// giflib2ppm FILE OUTDIR: what gif2ppm does, with giflib's decoder, for
// comparing the two: OUTDIR/frame-N.ppm for every image and one line
// "frame N WxH delay D" each. Exits 1 when giflib cannot read the file.
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// Returns 2 for a wrong argument count, without a message. Returns 1 when giflib cannot open or
// read the whole file, after printing giflib's error text.
int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(argv[1], &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        // When the open fails, `gif` is null and the reason is in `error`; otherwise it is in
        // gif->Error.
        std::printf("giflib: %s\n", GifErrorString(gif ? gif->Error : error));
        if (gif)
            DGifCloseFile(gif, &error);
        return 1;
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const int width = image.ImageDesc.Width, height = image.ImageDesc.Height;
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb{};
        int delay = 0;
        // The delay, in hundredths of a second, is divided by 10 and capped at 30: 250 prints 25
        // and 500 prints 30. A frame without a graphic control block prints 0.
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK)
            delay = std::min(gcb.DelayTime / 10, 30);
        std::printf("frame %d %dx%d delay %d\n", i, width, height, delay);
        // An empty frame still gets its line but no file.
        if (width == 0 || height == 0)
            continue;
        std::ofstream out(std::string(argv[2]) + "/frame-" + std::to_string(i) + ".ppm",
                          std::ios::binary);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        for (int p = 0; p < width * height; ++p) {
            const int index = image.RasterBits[p];
            GifColorType c{0, 0, 0};
            // An index beyond the colour map, or a missing map, comes out black.
            if (map && index < map->ColorCount)
                c = map->Colors[index];
            out.put(static_cast<char>(c.Red))
                .put(static_cast<char>(c.Green))
                .put(static_cast<char>(c.Blue));
        }
    }
    DGifCloseFile(gif, &error);
    return 0;
}
