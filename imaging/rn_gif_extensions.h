// The extension blocks of a GIF frame. They live only while their frame is
// read; once its image is decoded they are applied to it in the order read.
#pragma once

#include "imaging/rn_gif_data.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

class TGIFExtension {
public:
    virtual ~TGIFExtension() = default;
    // `table` is the image's colour table (its own or the global one), or none.
    virtual void Apply(TGIFFrame& frame, const TColorTable* table) const;
};

class TCommentExtension : public TGIFExtension {
public:
    explicit TCommentExtension(TGIFData& data);
    const std::vector<std::string>& Lines() const { return FLines; }

private:
    std::vector<std::string> FLines;
};

// Only the delay has an effect; disposal, user input and transparency are kept.
class TGraphicControlExtension : public TGIFExtension {
public:
    explicit TGraphicControlExtension(TGIFData& data);
    uint8_t Flags() const { return FFlags; }
    int Delay() const { return FDelay; } // hundredths of a second
    uint8_t TransparentIndex() const { return FTransparentIndex; }
    void Apply(TGIFFrame& frame, const TColorTable* table) const override;

private:
    uint8_t FFlags = 0;
    uint16_t FDelay = 0;
    uint8_t FTransparentIndex = 0;
};

// What the plain-text extension asks to draw, with its colours resolved.
struct TPlainText {
    std::string Text;  // the first data sub-block
    int Left, Top;     // where the text starts; also the clip rectangle's corner
    int Width, Height; // the clip rectangle's size
    int CellHeight;    // the font height in pixels
    bool HasColors;    // false: the canvas keeps its font colour and background
    TColor Foreground;
    TColor Background; // drawn opaque behind the text
};

// Draws text onto a frame's picture; the Win32 layer installs one over GDI.
// Without one, plain-text extensions draw nothing.
class TGIFTextRenderer {
public:
    virtual ~TGIFTextRenderer() = default;
    virtual void DrawText(TGIFBitmap& bitmap, const TPlainText& text) = 0;
};
void SetGIFTextRenderer(TGIFTextRenderer* renderer);

class TPlainTextExtension : public TGIFExtension {
public:
    explicit TPlainTextExtension(TGIFData& data);
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int CellWidth() const { return FCellWidth; }
    int CellHeight() const { return FCellHeight; }
    int Foreground() const { return FForeground; }
    int Background() const { return FBackground; }
    const std::vector<std::string>& Lines() const { return FLines; }
    void Apply(TGIFFrame& frame, const TColorTable* table) const override;

private:
    uint16_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    uint8_t FCellWidth = 0, FCellHeight = 0, FForeground = 0, FBackground = 0;
    std::vector<std::string> FLines;
};

// A loop count in it has no effect: animation always loops.
class TApplicationExtension : public TGIFExtension {
public:
    explicit TApplicationExtension(TGIFData& data);
    const std::array<uint8_t, 8>& Identifier() const { return FIdentifier; }
    const std::array<uint8_t, 3>& AuthCode() const { return FAuthCode; }
    const std::vector<uint8_t>& Data() const { return FData; }

private:
    std::array<uint8_t, 8> FIdentifier{};
    std::array<uint8_t, 3> FAuthCode{};
    std::vector<uint8_t> FData;
};

} // namespace kv
