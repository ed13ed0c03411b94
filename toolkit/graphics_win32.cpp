/*
 * Turns the platform-free font, pen and brush settings into GDI handles. Each object creates its
 * handle lazily in Handle() and keeps it until a setter changes a value. The setter then calls
 * Changed(), which takes the object off its canvas, frees the handle and notifies the owner, so
 * the next Handle() builds a new one. Fonts with byte-identical LOGFONTA settings share one handle
 * through a weak-pointer cache.
 */
#include "toolkit/graphics.h"

#include "toolkit/canvas.h"
#include "toolkit/errors.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace kv {

namespace {

// Raised whenever a GDI create call returns a null handle.
[[noreturn]] void OutOfResources() {
    throw Exception("Out of system resources");
}

// One font handle for every TFont of the same settings, freed with the last
// of them: a window's labels all use one, and making a font is what costs.
// Fonts live in the user-interface thread only.
std::shared_ptr<gdi::Font> SharedFont(const LOGFONTA& lf) {
    using Key = std::string;
    static std::map<Key, std::weak_ptr<gdi::Font>> fonts;
    // The key is the raw bytes of the whole LOGFONTA. TFont::Handle zeroes the struct before
    // filling it, so equal settings give equal bytes, unused face-name bytes included.
    const Key key(reinterpret_cast<const char*>(&lf), sizeof lf);
    if (auto it = fonts.find(key); it != fonts.end()) {
        // An entry whose last font is gone fails to lock and falls through, so a new handle is
        // made and stored under the same key.
        if (auto font = it->second.lock())
            return font;
    }
    auto font = std::make_shared<gdi::Font>(CreateFontIndirectA(&lf));
    if (!*font)
        OutOfResources();
    // Settings of fonts that are gone are dropped now and then.
    if (fonts.size() > 64)
        std::erase_if(fonts, [](const auto& entry) { return entry.second.expired(); });
    fonts[key] = font;
    return font;
}

} // namespace

// A system colour keeps its COLOR_ index in the low byte, so clBtnFace (0x8000000F) becomes
// GetSysColor(15). Every other value, clNone and clDefault included, is passed through unchanged
// as 0x00BBGGRR.
COLORREF ColorToRGB(TColor color) {
    if (IsSystemColor(color))
        return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color);
}

int ScreenPixelsPerInch() {
    // Read once per process. If no screen DC can be had, it falls back to 96.
    static const int ppi = [] {
        gdi::WindowDC screen(nullptr);
        return screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    }();
    return ppi;
}

void TGraphicsObject::Changed() {
    // The object is deselected from its canvas first, so its handle is not freed while it is still
    // selected into that canvas's DC.
    if (canvas_)
        canvas_->Deselect(this);
    FreeHandle();
    if (OnChange)
        OnChange();
}

// A new font is 8 points high on the screen, as the system's dialogs are.
TFont::TFont()
    : height_(-MulDiv(8, ScreenPixelsPerInch(), 72)), pixelsPerInch_(ScreenPixelsPerInch()) {}

// This setter and the ones below call Changed() only when the value differs, so setting the same
// value keeps the handle.
void TFont::SetName(const std::string& name) {
    if (name != name_) {
        name_ = name;
        Changed();
    }
}

void TFont::SetHeight(int height) {
    if (height != height_) {
        height_ = height;
        Changed();
    }
}

// The height is negative, in pixels. At 96 pixels per inch, a height of -11 gives -MulDiv(-11, 72,
// 96) = 8 points, since MulDiv rounds.
int TFont::Size() const {
    return -MulDiv(height_, 72, pixelsPerInch_);
}

// This goes through SetHeight, so the same point size re-set keeps the handle; 8 points at 96 ppi
// gives -MulDiv(8, 96, 72) = -11.
void TFont::SetSize(int points) {
    SetHeight(-MulDiv(points, pixelsPerInch_, 72));
}

void TFont::SetStyle(TFontStyles style) {
    if (style != style_) {
        style_ = style;
        Changed();
    }
}

void TFont::SetColor(TColor color) {
    if (color != color_) {
        color_ = color;
        Changed();
    }
}

void TFont::SetCharset(int charset) {
    if (charset != charset_) {
        charset_ = charset;
        Changed();
    }
}

// All fields are copied, including pixelsPerInch_, and Changed() runs unconditionally even when
// the values already match.
void TFont::Assign(const TFont& source) {
    if (&source == this)
        return;
    name_ = source.name_;
    height_ = source.height_;
    pixelsPerInch_ = source.pixelsPerInch_;
    style_ = source.style_;
    color_ = source.color_;
    charset_ = source.charset_;
    Changed();
}

// Compares the height in pixels and ignores pixelsPerInch_, so fonts built at different densities
// but of equal pixel height count as the same.
bool TFont::SameAs(const TFont& other) const {
    return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
           color_ == other.color_ && charset_ == other.charset_;
}

HFONT TFont::Handle() {
    if (!handle_) {
        LOGFONTA lf = {};
        lf.lfHeight = height_;
        lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = style_.Contains(fsItalic);
        lf.lfUnderline = style_.Contains(fsUnderline);
        lf.lfStrikeOut = style_.Contains(fsStrikeOut);
        lf.lfCharSet = static_cast<BYTE>(charset_);
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        lf.lfPitchAndFamily = DEFAULT_PITCH;
        // The copy is capped at LF_FACESIZE - 1 characters, and the struct was zeroed above, so
        // the face name is always terminated; a longer name is cut.
        std::strncpy(lf.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
        handle_ = SharedFont(lf);
    }
    return handle_->Get();
}

void TPen::SetColor(TColor color) {
    if (color != color_) {
        color_ = color;
        Changed();
    }
}

void TPen::SetWidth(int width) {
    if (width != width_) {
        width_ = width;
        Changed();
    }
}

void TPen::SetStyle(TPenStyle style) {
    if (style != style_) {
        style_ = style;
        Changed();
    }
}

void TPen::Assign(const TPen& source) {
    if (&source == this)
        return;
    color_ = source.color_;
    width_ = source.width_;
    style_ = source.style_;
    Changed();
}

HPEN TPen::Handle() {
    if (!handle_) {
        // Indexed by TPenStyle, so this order must follow the enum from psSolid to psInsideFrame;
        // psClear maps to PS_NULL.
        static constexpr int styles[] = {PS_SOLID,      PS_DASH, PS_DOT,        PS_DASHDOT,
                                         PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        handle_.Reset(CreatePen(styles[style_], width_, ColorToRGB(color_)));
        if (!handle_)
            OutOfResources();
    }
    return handle_.Get();
}

void TBrush::SetColor(TColor color) {
    if (color != color_) {
        color_ = color;
        Changed();
    }
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style != style_) {
        style_ = style;
        Changed();
    }
}

void TBrush::Assign(const TBrush& source) {
    if (&source == this)
        return;
    color_ = source.color_;
    style_ = source.style_;
    Changed();
}

HBRUSH TBrush::Handle() {
    if (!handle_) {
        LOGBRUSH lb = {};
        // Only two styles exist: bsClear maps to a hollow brush, and every other style to a solid
        // one.
        lb.lbStyle = style_ == bsClear ? BS_HOLLOW : BS_SOLID;
        lb.lbColor = ColorToRGB(color_);
        handle_.Reset(CreateBrushIndirect(&lb));
        if (!handle_)
            OutOfResources();
    }
    return handle_.Get();
}

} // namespace kv
