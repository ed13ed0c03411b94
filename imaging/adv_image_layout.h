// Where the image viewer puts its picture, the fill around it and its
// caption: the layout arithmetic of unit AdvImage, free of any platform.
#pragma once

#include <functional>
#include <string>

namespace kv {

struct TLayoutRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TLayoutRect&) const = default;
};

// The picture of `pictureWidth` x `pictureHeight` scaled down, keeping its
// aspect ratio, to fit an area of `areaWidth` x `areaHeight`; never enlarged.
// The result starts at (0, 0). An area without width or height gives (0, 0, 0, 0).
TLayoutRect FitRect(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// `inner`'s size centred in `outer` (halves truncated toward zero).
TLayoutRect CenterRect(const TLayoutRect& outer, const TLayoutRect& inner);

struct TAdvImageLayout {
    bool StretchRatio = false;
    bool CenterView = false;
    bool ShowFrame3D = false;
    int BevelWidth = 1;
};

// The rectangle the viewer of `width` x `height` draws its picture into;
// `captionHeight` is the caption's text height, 0 without a caption.
TLayoutRect PictureRect(const TAdvImageLayout& layout, int width, int height, int captionHeight,
                        int pictureWidth, int pictureHeight);

// The four rectangles around the picture's rectangle `drawn` that the viewer
// fills, in fill order: above, right, below, left. `edge` is the frame's width
// (0 without a frame).
struct TSurround {
    TLayoutRect Rects[4];
};
TSurround SurroundRects(const TLayoutRect& drawn, int width, int height, int edge);

// The caption as drawn in `limit` pixels: whole if its width is within the
// limit, else the shortest prefix (of at most its first 255 characters) whose
// width reaches the limit.
std::string CutCaption(const std::string& caption, int limit,
                       const std::function<int(const std::string&)>& textWidth);

} // namespace kv
