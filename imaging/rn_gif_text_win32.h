// The plain-text extension of GIF frames drawn with GDI: the text goes onto
// an 8-bit DIB section that holds the frame's indices with the frame's colour
// table, so GDI writes the index of each colour it draws, and the indices
// come back into the frame.
#pragma once

#include "imaging/rn_gif_extensions.h"

namespace kv {

class TGDITextRenderer : public TGIFTextRenderer {
public:
    void DrawText(TGIFBitmap& bitmap, const TPlainText& text) override;
};

} // namespace kv
