// THemisphereButton: construction, the look setters and the mouse behaviour.
#include "widgets/hemibtn.h"

#include "toolkit/class_registry.h"
#include "toolkit/win_control.h"

namespace kv {

THemisphereButton::THemisphereButton(TComponent* owner) : TGraphicControl(owner) {
    // Through the base class: a size of its own is not a change of size, so
    // the images stay empty until the first real one.
    TGraphicControl::SetBounds(Left(), Top(), 25, 25);
}

THemisphereButton::~THemisphereButton() = default;

// RebuildImages runs before Invalidate, so the repaint it requests draws from images that already
// match the new look.
void THemisphereButton::LookChanged() {
    RebuildImages();
    Invalidate();
}

void THemisphereButton::SetBevelWidth(int value) {
    // look_.SetBevelWidth returns true only when it accepted a change; an unchanged or refused
    // value rebuilds nothing.
    if (look_.SetBevelWidth(value))
        LookChanged();
}

void THemisphereButton::SetBevelOuter(THemisphereBevel value) {
    if (value == look_.BevelOuter)
        return;
    look_.BevelOuter = value;
    LookChanged();
}

void THemisphereButton::SetBevelInner(THemisphereBevel value) {
    if (value == look_.BevelInner)
        return;
    look_.BevelInner = value;
    LookChanged();
}

void THemisphereButton::SetBorderStyle(TBorderStyle value) {
    if (value == borderStyle_)
        return;
    borderStyle_ = value;
    LookChanged();
}

void THemisphereButton::SetBorderColor(TColor value) {
    if (value == borderColor_)
        return;
    borderColor_ = value;
    LookChanged();
}

void THemisphereButton::SetFaceColor(TColor value) {
    // The comparison goes through the FaceColor() getter, while the colour is stored as a raw
    // 32-bit value; ShadeFace masks it with 0xFFFFFF, so the shading ignores its top byte.
    if (value == FaceColor())
        return;
    look_.FaceColor = static_cast<std::uint32_t>(value);
    LookChanged();
}

void THemisphereButton::SetFaceShaded(bool value) {
    if (value == look_.FaceShaded)
        return;
    look_.FaceShaded = value;
    LookChanged();
}

void THemisphereButton::SetFaceTransparent(bool value) {
    if (value == look_.FaceTransparent)
        return;
    look_.FaceTransparent = value;
    LookChanged();
}

void THemisphereButton::SetAttenControl(double value) {
    if (value == look_.AttenControl)
        return;
    look_.AttenControl = value;
    LookChanged();
}

void THemisphereButton::SetGlyph(const TBitmap* value) {
    // Passing the button's own glyph_ back in is a no-op. A null value only marks the glyph
    // invalid and keeps the old bitmap; a bitmap is copied, and look_ is told its new size.
    if (value == &glyph_)
        return;
    if (!value) {
        glyphValid_ = false;
    } else {
        glyphValid_ = true;
        glyph_.Assign(value);
        look_.GlyphAssigned(glyph_.Width(), glyph_.Height());
    }
    LookChanged();
}

void THemisphereButton::SetNumGlyphs(int value) {
    if (value == look_.NumGlyphs)
        return;
    look_.NumGlyphs = value;
    LookChanged();
}

void THemisphereButton::SetGlyphIndex(int value) {
    // Loading() is passed along so look_ can treat an index streamed in during loading
    // differently; a true result means the index changed.
    if (look_.SetGlyphIndex(value, Loading()))
        LookChanged();
}

void THemisphereButton::SetGlyphShaded(bool value) {
    if (value == look_.GlyphShaded)
        return;
    look_.GlyphShaded = value;
    LookChanged();
}

void THemisphereButton::SetGlyphMapped(bool value) {
    if (value == look_.GlyphMapped)
        return;
    look_.GlyphMapped = value;
    LookChanged();
}

void THemisphereButton::SetGlyphTransparent(bool value) {
    if (value == look_.GlyphTransparent)
        return;
    look_.GlyphTransparent = value;
    LookChanged();
}

void THemisphereButton::SetCaption(const std::string& value) {
    if (value == caption_)
        return;
    caption_ = value;
    LookChanged();
}

void THemisphereButton::SetFont(const TFont& value) {
    font_.Assign(value);
    LookChanged();
}

void THemisphereButton::SetBounds(int left, int top, int width, int height) {
    TGraphicControl::SetBounds(left, top, width, height);
    // The images are rebuilt only when the size really changes. While loading, the rebuild is
    // skipped, but lastWidth_ and lastHeight_ are still updated, so Loaded cannot rely on them.
    if (Width() != lastWidth_ || Height() != lastHeight_) {
        if (!Loading()) {
            RebuildImages();
            Invalidate();
        }
        lastWidth_ = Width();
        lastHeight_ = Height();
    }
}

void THemisphereButton::ChangeScale(int m, int d) {
    // The caption's font is the button's own: it scales with the bounds.
    font_.SetHeight(MulDiv(font_.Height(), m, d));
    TGraphicControl::ChangeScale(m, d);
}

void THemisphereButton::Loaded() {
    TGraphicControl::Loaded();
    // The mask's size is compared rather than lastWidth_, because bounds set during loading
    // updated lastWidth_ without building any image.
    if (imageMask_.Width() != Width() || imageMask_.Height() != Height()) {
        RebuildImages();
        Invalidate();
    }
}

void THemisphereButton::SetDown(bool value) {
    if (value == down_)
        return;
    down_ = value;
    // Drawn at once, on the parent's surface, when there is one to draw on.
    if (Parent() && Parent()->HandleAllocated() && Showing())
        Paint();
}

// Without an owner, fn sees only this button. With an owner, fn sees every THemisphereButton the
// owner holds with the same groupIndex_, this one included.
template <class Fn> void THemisphereButton::ForEachInGroup(Fn fn) {
    TComponent* owner = Owner();
    if (!owner) {
        fn(*this);
        return;
    }
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* button = dynamic_cast<THemisphereButton*>(owner->Components(i));
        if (button && button->groupIndex_ == groupIndex_)
            fn(*button);
    }
}

void THemisphereButton::SetAllowAllUp(bool value) {
    if (value == allowAllUp_)
        return;
    // Within a group, every member takes the value so that all of them agree. While loading, or in
    // group 0, each button keeps only its own value.
    if (Loading() || groupIndex_ == 0)
        allowAllUp_ = value;
    else
        ForEachInGroup([value](THemisphereButton& b) { b.allowAllUp_ = value; });
}

bool THemisphereButton::HitTest(int x, int y) const {
    // e is the width of the bevels actually drawn. For example, a 25 x 25 button with BevelWidth 2
    // and both bevels has a face radius of 12.5 - 4 = 8.5, so the point (20, 12) gives 0.78 +
    // 0.0035 <= 1 and is a hit.
    const double e = (look_.BevelOuter != hbNone ? look_.BevelWidth : 0) +
                     (look_.BevelInner != hbNone ? look_.BevelWidth : 0);
    const double hw = Width() / 2.0, hh = Height() / 2.0;
    const double dx = (x - hw) / (hw - e), dy = (y - hh) / (hh - e);
    return dx * dx + dy * dy <= 1;
}

void THemisphereButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Enabled() || !HitTest(x, y))
        return;
    // The base handler may run user events that destroy the control, so the token is checked
    // before any member is touched.
    const auto alive = Life();
    TGraphicControl::MouseDown(button, shift, x, y);
    if (alive.expired() || button != mbLeft)
        return;
    pressing_ = true;
    // Only a left press starts tracking; downAtPress_ remembers the state that MouseUp toggles
    // from.
    downAtPress_ = down_;
    SetDown(true);
    if (shift.Contains(ssDouble))
        TGraphicControl::DblClick();
}

void THemisphereButton::MouseMove(TShiftState shift, int x, int y) {
    // Only a press that started from the up state shows whether the pointer is still over the
    // face; a button that was already down stays drawn down.
    if (pressing_ && !downAtPress_)
        SetDown(HitTest(x, y));
    TGraphicControl::MouseMove(shift, x, y);
}

void THemisphereButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (pressing_) {
        pressing_ = false;
        if (HitTest(x, y)) {
            const auto alive = Life();
            TGraphicControl::Click(); // still drawn pressed meanwhile
            if (alive.expired())
                return;
            // Group 0 acts as a push button. In a group, a button that was down stays down when
            // allowAllUp_ is false; otherwise the other buttons pop up and this one toggles, so a
            // press on an up button leaves it as the only one down.
            if (groupIndex_ == 0) {
                SetDown(false);
            } else if (allowAllUp_ || !downAtPress_) {
                ForEachInGroup([this](THemisphereButton& b) {
                    if (&b != this)
                        b.SetDown(false);
                });
                SetDown(!downAtPress_);
            }
        }
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void RegisterHemisphereButton() {
    RegisterComponentClass<THemisphereButton>("THemisphereButton");
}

namespace {
// The comma expression runs the registration during static initialisation, before any form can ask
// for the class by name.
const bool registered = (RegisterHemisphereButton(), true);
} // namespace

} // namespace kv
