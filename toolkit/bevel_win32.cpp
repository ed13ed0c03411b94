/*
 * Paints a windowless bevel as one-pixel lines in the button shadow and highlight colours,
 * choosing the pattern by shape. A raised style swaps the two colours, so raised is lowered with
 * light and dark exchanged. Both setters store the value and invalidate the control, so a change
 * shows at the next paint. ReadProperty reads Shape and Style from a form by identifier and passes
 * any other property to TGraphicControl.
 */
#include "toolkit/bevel.h"

#include "toolkit/form_loader.h"

namespace kv {

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
    shape_ = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    style_ = value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas& canvas = Canvas();
    // A sunk bevel is dark where the light does not reach: top and left.
    TColor dark = clBtnShadow;
    TColor light = clBtnHighlight;
    if (style_ == bsRaised)
        std::swap(dark, light);
    // Each line sets the pen colour first, because the pen is shared across calls.
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        canvas.Pen().SetColor(color);
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    };
    // Draws the left and top sides in the first colour and the right and bottom in the second,
    // with the right and bottom at the given coordinates.
    auto box = [&](TColor topLeft, TColor bottomRight, int left, int top, int right, int bottom) {
        line(topLeft, left, bottom, left, top);
        line(topLeft, left, top, right, top);
        line(bottomRight, right, top, right, bottom);
        line(bottomRight, right, bottom, left, bottom);
    };
    const int w = Width();
    const int h = Height();
    canvas.Pen().SetWidth(1);
    switch (shape_) {
    case bsBox:
        // Right and bottom at w - 1 and h - 1 keep the box inside the control.
        box(dark, light, 0, 0, w - 1, h - 1);
        break;
    case bsFrame:
        // Two boxes offset by one pixel: a light one shifted in and a dark one at the origin.
        // Together they make a groove in both the lowered and raised styles.
        box(light, light, 1, 1, w - 1, h - 1);
        box(dark, dark, 0, 0, w - 2, h - 2);
        break;
    case bsTopLine:
        line(dark, 0, 0, w, 0);
        line(light, 0, 1, w, 1);
        break;
    case bsBottomLine:
        // The bottom line takes the last two rows, dark above light, matching the top line's
        // order.
        line(dark, 0, h - 2, w, h - 2);
        line(light, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(dark, 0, 0, 0, h);
        line(light, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(dark, w - 2, 0, w - 2, h);
        line(light, w - 1, 0, w - 1, h);
        break;
    case bsSpacer:
        break;
    }
}

namespace {
const TEnumName<TBevelShape> kShapes[] = {
    {"bsBox", bsBox},           {"bsFrame", bsFrame},
    {"bsTopLine", bsTopLine},   {"bsBottomLine", bsBottomLine},
    {"bsLeftLine", bsLeftLine}, {"bsRightLine", bsRightLine},
    {"bsSpacer", bsSpacer}};
const TEnumName<TBevelStyle> kStyles[] = {{"bsLowered", bsLowered}, {"bsRaised", bsRaised}};
} // namespace

bool TBevel::ReadProperty(const FormProperty& p, TFormReader& reader) {
    // Returns true when Shape or Style was read here. Otherwise the base class's answer is
    // returned.
    if (p.name == "Shape")
        SetShape(EnumFromIdent(p, kShapes));
    else if (p.name == "Style")
        SetStyle(EnumFromIdent(p, kStyles));
    else
        return TGraphicControl::ReadProperty(p, reader);
    return true;
}

} // namespace kv
