/*
 * Implements a label that sizes itself to its text and draws it into its parent's canvas. Setters
 * of appearance-only properties just repaint. Setters that affect the measured size go through
 * AdjustBounds, which does nothing while the form is loading; Loaded() then sizes the label once
 * from its final settings. TextFlags() builds one set of DrawText flags that both measuring and
 * painting use.
 */
#include "toolkit/label.h"

#include "toolkit/form_loader.h"

namespace kv {

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 17);
}

// These setters repaint without comparing against the old value.
void TLabel::SetAlignment(TAlignment value) {
    alignment_ = value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value) {
    layout_ = value;
    Invalidate();
}

void TLabel::SetTransparent(bool value) {
    transparent_ = value;
    Invalidate();
}

// Turning AutoSize off leaves the current bounds as they are; turning it on resizes at once.
void TLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool value) {
    wordWrap_ = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetShowAccelChar(bool value) {
    showAccelChar_ = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    // Sizing is put off during loading (see AdjustBounds), so it happens here, once every property
    // has been read.
    AdjustBounds();
}

void TLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

UINT TLabel::TextFlags() const {
    // Indexed by alignment_, so the order left, right, centre must follow TAlignment.
    static constexpr UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    UINT flags = DT_EXPANDTABS | kAlignments[alignment_];
    if (wordWrap_)
        flags |= DT_WORDBREAK;
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    return flags;
}

void TLabel::AdjustBounds() {
    // Does nothing while the form is loading or when AutoSize is off.
    if (Loading() || !autoSize_)
        return;
    // An empty label keeps the height of a line.
    const std::string text = Text().empty() ? std::string(1, ' ') : Text();
    // A memory DC measures as the screen does; made once, as the screen's
    // own DC costs a round trip to the window system for each label.
    static const gdi::MemoryDC measure(nullptr);
    gdi::Select font(measure.Get(), Font().Handle());
    // A width of 0 lets DT_CALCRECT measure the text on one line. With word wrap, it breaks lines
    // at the current width and only the height grows.
    RECT r = {0, 0, wordWrap_ ? Width() : 0, 0};
    // Alignment flags are removed for measuring, so the rectangle starts at 0 and r.right is the
    // text width.
    DrawTextA(measure.Get(), text.c_str(), static_cast<int>(text.size()), &r,
              (TextFlags() & ~static_cast<UINT>(DT_RIGHT | DT_CENTER)) | DT_CALCRECT);
    int left = Left();
    // A right-justified label keeps its right edge: with Left 10, Width 65 and a text 40 wide,
    // left becomes 35, so the edge stays at 75.
    if (alignment_ == taRightJustify)
        left += Width() - r.right;
    SetBounds(left, Top(), r.right, r.bottom);
}

void TLabel::Paint() {
    TCanvas& canvas = Canvas();
    RECT r = ClientRect();
    // Filled before the empty-text check, so an empty opaque label still paints its background.
    if (!transparent_) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect(r);
    }
    const std::string text = Text();
    if (text.empty())
        return;
    HDC dc = canvas.Handle();
    gdi::Select font(dc, Font().Handle());
    SetBkMode(dc, TRANSPARENT);
    const UINT flags = TextFlags();
    // DrawText places text vertically only for single lines, so the text height is measured and
    // the rectangle moved. With a client height of 17 and text 13 high, tlBottom starts at 4 and
    // tlCenter at 2.
    if (layout_ != tlTop) {
        RECT calc = r;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &calc, flags | DT_CALCRECT);
        const int textHeight = calc.bottom - calc.top;
        r.top = layout_ == tlBottom ? r.bottom - textHeight : (r.bottom - textHeight) / 2;
        r.bottom = r.top + textHeight;
    }
    auto draw = [&](const RECT& at, TColor color) {
        RECT box = at;
        SetTextColor(dc, ColorToRGB(color));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
    };
    if (Enabled()) {
        draw(r, Font().Color());
    } else {
        // The embossed look of disabled text.
        RECT lit = r;
        OffsetRect(&lit, 1, 1);
        draw(lit, clBtnHighlight);
        draw(r, clBtnShadow);
    }
}

namespace {
const TEnumName<TAlignment> kAlignments[] = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
const TEnumName<TTextLayout> kLayouts[] = {
    {"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}};
} // namespace

// Caption, font and colour properties are handled by the shared readers first; a name no case
// below matches goes to the base class.
bool TLabel::ReadProperty(const FormProperty& p, TFormReader& reader) {
    const std::string& n = p.name;
    if (ReadCaptionProperty(p) || ReadFontProperty(p) || ReadColorProperty(p))
        return true;
    if (n == "Alignment")
        SetAlignment(EnumFromIdent(p, kAlignments));
    else if (n == "Layout")
        SetLayout(EnumFromIdent(p, kLayouts));
    else if (n == "Transparent")
        SetTransparent(p.AsBool());
    else if (n == "AutoSize")
        SetAutoSize(p.AsBool());
    else if (n == "WordWrap")
        SetWordWrap(p.AsBool());
    else if (n == "ShowAccelChar")
        SetShowAccelChar(p.AsBool());
    else
        return TGraphicControl::ReadProperty(p, reader);
    return true;
}

} // namespace kv
