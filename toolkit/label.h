// The label: a windowless text with horizontal alignment, vertical layout,
// an optional background and automatic sizing to its text.
#pragma once

#include "toolkit/graphic_control.h"

namespace kv {

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    // Without a background of its own the parent shows through.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    // Keeps the size of the text (one line of a space while it is empty);
    // a right-justified label keeps its right edge.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // '&' marks an underlined accelerator character rather than standing for itself.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    void Paint() override;
    void Loaded() override;
    void TextChanged() override;
    void FontChanged() override;

private:
    UINT TextFlags() const;
    void AdjustBounds();

    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool transparent_ = false;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
};

} // namespace kv
