/*
 * Reads each extension block from the GIF stream at its current position and later applies it to
 * the frame it precedes. A graphic control block sets the frame's delay. A plain-text block
 * resolves its colours from the image's table and hands its first line to the installed text
 * renderer. Comment and application blocks keep what they read, and their Apply, inherited from
 * the base, does nothing.
 */
#include "imaging/rn_gif_extensions.h"

#include <algorithm>

namespace kv {

namespace {
// Set from outside and never deleted here; while it is null, plain-text blocks draw nothing.
TGIFTextRenderer* g_textRenderer = nullptr;
}

void SetGIFTextRenderer(TGIFTextRenderer* renderer) {
    g_textRenderer = renderer;
}

void TGIFExtension::Apply(TGIFFrame&, const TColorTable*) const {}

TCommentExtension::TCommentExtension(TGIFData& data) {
    data.ReadStrings(FLines);
}

TGraphicControlExtension::TGraphicControlExtension(TGIFData& data) {
    // Zeroed so that a header block shorter than 4 bytes leaves the fields it did not reach at 0.
    uint8_t header[4] = {};
    data.ReadHeaderBlock(header, 4);
    FFlags = header[0];
    // The delay comes low byte first: bytes 0x2C 0x01 give 300.
    FDelay = static_cast<uint16_t>(header[1] | header[2] << 8);
    FTransparentIndex = header[3];
    data.SkipBlocks();
}

void TGraphicControlExtension::Apply(TGIFFrame& frame, const TColorTable*) const {
    // Divided by 10 and capped at 30: a stored 250 becomes 25, and anything from 300 up becomes
    // 30.
    frame.SetDelay(std::min(FDelay / 10, 30));
}

TPlainTextExtension::TPlainTextExtension(TGIFData& data) {
    uint8_t h[12] = {};
    data.ReadHeaderBlock(h, 12);
    FLeft = static_cast<uint16_t>(h[0] | h[1] << 8);
    FTop = static_cast<uint16_t>(h[2] | h[3] << 8);
    FWidth = static_cast<uint16_t>(h[4] | h[5] << 8);
    FHeight = static_cast<uint16_t>(h[6] | h[7] << 8);
    FCellWidth = h[8];
    FCellHeight = h[9];
    FForeground = h[10];
    FBackground = h[11];
    data.ReadStrings(FLines);
}

void TPlainTextExtension::Apply(TGIFFrame& frame, const TColorTable* table) const {
    // The colours are looked up first: an invalid index raises and nothing is drawn.
    TPlainText text{{}, FLeft, FTop, FWidth, FHeight, FCellHeight, table != nullptr, 0, 0};
    if (table) {
        text.Foreground = table->Colors(FForeground);
        text.Background = table->Colors(FBackground);
    }
    if (FLines.empty() || !g_textRenderer)
        return;
    // Only the first sub-block is drawn; any later lines are kept but ignored.
    text.Text = FLines.front();
    g_textRenderer->DrawText(frame.Bitmap(), text);
}

TApplicationExtension::TApplicationExtension(TGIFData& data) {
    uint8_t header[11] = {};
    data.ReadHeaderBlock(header, 11);
    std::copy(header, header + 8, FIdentifier.begin());
    std::copy(header + 8, header + 11, FAuthCode.begin());
    data.ReadDataBlocks(FData);
}

} // namespace kv
