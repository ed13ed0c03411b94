// Drawing tools of a canvas: font, pen and brush. Each keeps its settings and
// makes its GDI object on demand; a change frees the object (after the canvas
// that uses it has let go of it) and raises OnChange.
#pragma once

#include "toolkit/gdi_handles.h"
#include "toolkit/graphics_types.h"

#include <functional>
#include <memory>
#include <string>

#include <windows.h>

namespace kv {

class TCanvas;

// The RGB value of a colour: system colours become the system's current value.
COLORREF ColorToRGB(TColor color);

// The screen's logical pixels per inch (vertical).
int ScreenPixelsPerInch();

class TGraphicsObject {
public:
    TGraphicsObject() = default;
    virtual ~TGraphicsObject() = default;
    TGraphicsObject(const TGraphicsObject&) = delete;
    TGraphicsObject& operator=(const TGraphicsObject&) = delete;

    // Raised after every change of a setting.
    std::function<void()> OnChange;

protected:
    // Lets the canvas that uses this object deselect it, frees the GDI
    // object, then raises OnChange.
    void Changed();
    virtual void FreeHandle() = 0;

private:
    friend class TCanvas;
    TCanvas* canvas_ = nullptr; // the canvas this object belongs to, if any
};

class TFont : public TGraphicsObject {
public:
    TFont();

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    // Negative: the character height in pixels without internal leading;
    // positive: the cell height.
    int Height() const { return height_; }
    void SetHeight(int height);
    // Points at PixelsPerInch; Size and Height convert into each other.
    int Size() const;
    void SetSize(int points);
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // A LOGFONT character set (DEFAULT_CHARSET picks the system's).
    int Charset() const { return charset_; }
    void SetCharset(int charset);

    // Takes every setting of the other font, with one change notification.
    void Assign(const TFont& source);
    bool SameAs(const TFont& other) const;

    HFONT Handle();

protected:
    void FreeHandle() override { handle_.reset(); }

private:
    std::string name_ = "MS Sans Serif";
    int height_;
    int pixelsPerInch_;
    TFontStyles style_;
    TColor color_ = clWindowText;
    int charset_ = DEFAULT_CHARSET;
    // Shared by every font of the same settings (SharedFont).
    std::shared_ptr<gdi::Font> handle_;
};

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int Width() const { return width_; }
    void SetWidth(int width);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style);
    void Assign(const TPen& source);

    HPEN Handle();

protected:
    void FreeHandle() override { handle_.Reset(); }

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    gdi::Pen handle_;
};

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // bsClear: nothing is filled, and text has no background.
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style);
    void Assign(const TBrush& source);

    HBRUSH Handle();

protected:
    void FreeHandle() override { handle_.Reset(); }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    gdi::Brush handle_;
};

} // namespace kv
