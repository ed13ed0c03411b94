/*
 * Implements a panel that paints an outer bevel, a border in its own colour, an inner bevel and
 * then its caption, working inwards in that order. AlignRect computes the same insets, so child
 * controls start where the painted frame ends. Any setter that changes the frame calls
 * FrameChanged, which realigns the children before repainting.
 */
#include "toolkit/panel.h"

#include "toolkit/form_loader.h"

namespace kv {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelInner(TBevelCut value) {
    bevelInner_ = value;
    FrameChanged();
}

void TPanel::SetBevelOuter(TBevelCut value) {
    bevelOuter_ = value;
    FrameChanged();
}

void TPanel::SetBevelWidth(int value) {
    bevelWidth_ = value;
    FrameChanged();
}

void TPanel::SetBorderWidth(int value) {
    borderWidth_ = value;
    FrameChanged();
}

void TPanel::SetAlignment(TAlignment value) {
    alignment_ = value;
    Invalidate();
}

// Realign comes first, so children move into the new AlignRect before the repaint.
void TPanel::FrameChanged() {
    Realign();
    Invalidate();
}

RECT TPanel::AlignRect() const {
    RECT r = ClientRect();
    // With a border of 2 and both bevels of width 1, the inset is 4 on every side.
    int inset = borderWidth_;
    if (bevelOuter_ != bvNone)
        inset += bevelWidth_;
    if (bevelInner_ != bvNone)
        inset += bevelWidth_;
    InflateRect(&r, -inset, -inset);
    return r;
}

void Frame3D(TCanvas& canvas, RECT& r, TColor topLeft, TColor bottomRight, int width) {
    // The right and bottom edges are made inclusive so those lines fall on the last pixel inside
    // r; they are restored after the loop.
    --r.right;
    --r.bottom;
    for (; width > 0; --width) {
        canvas.Pen().SetColor(topLeft);
        canvas.MoveTo(r.left, r.bottom);
        canvas.LineTo(r.left, r.top);
        canvas.LineTo(r.right, r.top);
        canvas.Pen().SetColor(bottomRight);
        canvas.MoveTo(r.right, r.top);
        canvas.LineTo(r.right, r.bottom);
        // LineTo leaves out its end point, so the line runs to r.left - 1 to include the
        // bottom-left pixel.
        canvas.LineTo(r.left - 1, r.bottom);
        // Each pass shrinks r by one. With width 2, r {0,0,10,10} ends as {2,2,8,8}; with width 0
        // or less, r comes back unchanged.
        InflateRect(&r, -1, -1);
    }
    ++r.right;
    ++r.bottom;
}

void TPanel::PaintWindow(TCanvas& canvas) {
    auto bevel = [&](RECT& r, TBevelCut cut) {
        const bool raised = cut == bvRaised;
        // A raised bevel is light at the top and left and dark at the bottom and right; a lowered
        // one swaps the two.
        Frame3D(canvas, r, raised ? clBtnHighlight : clBtnShadow,
                raised ? clBtnShadow : clBtnHighlight, bevelWidth_);
    };
    RECT r = ClientRect();
    if (bevelOuter_ != bvNone)
        bevel(r, bevelOuter_);
    // The border is drawn in the panel's own colour on all four sides; width 0 draws nothing.
    Frame3D(canvas, r, Color(), Color(), borderWidth_);
    if (bevelInner_ != bvNone)
        bevel(r, bevelInner_);
    const std::string caption = Text();
    if (caption.empty())
        return;
    HDC dc = canvas.Handle();
    gdi::Select font(dc, Font().Handle());
    SetTextColor(dc, ColorToRGB(Font().Color()));
    SetBkMode(dc, TRANSPARENT);
    static constexpr UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // The caption is drawn on a single line, centred vertically within the space left inside the
    // frame.
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
              DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | kAlignments[alignment_]);
}

namespace {
const TEnumName<TBevelCut> kBevelCuts[] = {
    {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}};
const TEnumName<TAlignment> kAlignments[] = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
} // namespace

// Caption, font and colour properties are handled by the shared readers first; a name no case
// below matches goes to the base class.
bool TPanel::ReadProperty(const FormProperty& p, TFormReader& reader) {
    const std::string& n = p.name;
    if (ReadCaptionProperty(p) || ReadFontProperty(p) || ReadColorProperty(p))
        return true;
    if (n == "BevelInner")
        SetBevelInner(EnumFromIdent(p, kBevelCuts));
    else if (n == "BevelOuter")
        SetBevelOuter(EnumFromIdent(p, kBevelCuts));
    else if (n == "BevelWidth")
        SetBevelWidth(p.AsInt());
    else if (n == "BorderWidth")
        SetBorderWidth(p.AsInt());
    else if (n == "Alignment")
        SetAlignment(EnumFromIdent(p, kAlignments));
    else
        return TWinControl::ReadProperty(p, reader);
    return true;
}

} // namespace kv
