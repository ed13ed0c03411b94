/*
 * Implements a paint box whose drawing comes entirely from OnPaint; Paint only sets the canvas's
 * brush colour to the box's before calling it.
 */
#include "toolkit/paint_box.h"

#include "toolkit/form_loader.h"

namespace kv {

// The default size is 105 by 105.
TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
    Canvas().Brush().SetColor(Color());
    // Without a handler, nothing is drawn.
    if (OnPaint)
        OnPaint(this);
}

bool TPaintBox::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (ReadFontProperty(p) || ReadColorProperty(p))
        return true;
    if (p.name == "OnPaint")
        OnPaint = reader.Handler<TNotifyEvent>(p);
    else
        return TGraphicControl::ReadProperty(p, reader);
    return true;
}

} // namespace kv
