// The panel: a windowed container with an outer and an inner bevel, a border
// between them, and a caption.
#pragma once

#include "toolkit/win_control.h"

namespace kv {

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);

    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    // Of the caption, which is vertically centred.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);

    // Inside the bevels and the border.
    RECT AlignRect() const override;

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    const char* ClassName() const override { return "TPanel"; }
    void PaintWindow(TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }

private:
    void FrameChanged();

    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TAlignment alignment_ = taCenter;
};

// Draws `width` nested rectangle outlines inside `r`, top and left in `topLeft`,
// bottom and right in `bottomRight`, and shrinks `r` by them.
void Frame3D(TCanvas& canvas, RECT& r, TColor topLeft, TColor bottomRight, int width);

} // namespace kv
