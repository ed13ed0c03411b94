/*
 * Guards every change to a frame's bitmap: each mutator calls CheckWritable first, which throws
 * once SetReadOnly has named an owner.
 */
#include "imaging/rn_gif_bitmap.h"

#include "toolkit/errors.h"

namespace kv {

void TGIFBitmap::CheckWritable() const {
    if (ReadOnly())
        throw EInvalidGraphicOperation(Format("Cannot modify %s bitmap", FOwnerClass.c_str()));
}

void TGIFBitmap::SetSize(int width, int height) {
    CheckWritable();
    // Resizing resets every pixel to index 0.
    FPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    FWidth = width;
    FHeight = height;
}

void TGIFBitmap::SetPalette(std::vector<TPaletteEntry> palette) {
    CheckWritable();
    FPalette = std::move(palette);
}

uint8_t* TGIFBitmap::MutablePixels() {
    CheckWritable();
    return FPixels.data();
}

} // namespace kv
