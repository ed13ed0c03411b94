/*
 * Most setters here store a value, return early if it is unchanged, and call a change reaction
 * that repaints through the parent window's handle. Layout changes reach the parent through
 * Realign and ChildrenChanged, and while the parent holds alignLocks_ painting is only recorded in
 * childrenChanged_. Font and colour follow the parent until set directly. HandleMouseDown and
 * HandleMouseUp turn left presses into clicks and double clicks, and stop once a handler frees the
 * control.
 */
#include "toolkit/control.h"

#include "toolkit/cursors.h"
#include "toolkit/form.h"
#include "toolkit/form_loader.h"
#include "toolkit/graphics_properties.h"
#include "toolkit/win_control.h"

namespace kv {

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Every font change goes through FontChanged, which decides whether ParentFont is turned off.
    font_.OnChange = [this] { FontChanged(); };
}

// The form is told before the control leaves its parent, because ParentForm walks the parent chain
// and would no longer reach the form afterwards.
TControl::~TControl() {
    if (TForm* form = ParentForm(); form && form != this)
        form->ControlRemoved(*this);
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_)
        return;
    if (parent_) {
        if (TForm* form = ParentForm())
            form->ControlRemoved(*this);
        parent_->RemoveControl(this);
    }
    // Once inserted, the control takes the new parent's font and colour if it follows them, and
    // the new form's hint tool learns of it.
    parent_ = parent;
    if (parent_) {
        parent_->InsertControl(this);
        ParentFontChanged();
        ParentColorChanged();
        UpdateHintTool();
    }
}

void TControl::SetParentComponent(TComponent* parent) {
    // A parent that is not windowed throws EReadError, so a description nesting a control in a
    // plain component fails to load.
    auto* container = dynamic_cast<TWinControl*>(parent);
    if (!container)
        throw EReadError(parent->Name() + " cannot hold controls");
    SetParent(container);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    const RECT old = BoundsRect();
    SetBoundsFields(left, top, width, height);
    BoundsChanged(old);
}

void TControl::BoundsChanged(const RECT& old) {
    if (!parent_)
        return;
    // While the parent's alignment is locked, painting is deferred; otherwise the old rectangle
    // and the new bounds are both invalidated, so the vacated area repaints too.
    if (parent_->alignLocks_)
        parent_->childrenChanged_ = true;
    else if (parent_->HandleAllocated()) {
        InvalidateRect(parent_->Handle(), &old, FALSE);
        Invalidate();
    }
    UpdateHintTool();
    if (align_ != alNone)
        parent_->Realign();
    parent_->ChildrenChanged();
}

bool TControl::Showing() const {
    if (!visible_)
        return false;
    return parent_ ? parent_->Showing() : true;
}

void TControl::SetVisible(bool value) {
    if (value == visible_)
        return;
    visible_ = value;
    VisibleChanged();
}

void TControl::VisibleChanged() {
    if (!parent_)
        return;
    // The whole parent is invalidated because Invalidate skips a control that is now hidden.
    if (parent_->HandleAllocated())
        InvalidateRect(parent_->Handle(), nullptr, FALSE);
    UpdateHintTool();
    if (align_ != alNone)
        parent_->Realign();
    parent_->ChildrenChanged();
}

void TControl::SetEnabled(bool value) {
    if (value == enabled_)
        return;
    enabled_ = value;
    EnabledChanged();
}

void TControl::SetHint(const std::string& value) {
    if (value == hint_)
        return;
    hint_ = value;
    UpdateHintTool();
}

bool TControl::ShowHint() const {
    if (parentShowHint_ && parent_)
        return parent_->ShowHint();
    return showHint_;
}

void TControl::SetShowHint(bool value) {
    // There is no early return: setting ShowHint turns ParentShowHint off even when the value is
    // the inherited one.
    showHint_ = value;
    parentShowHint_ = false;
    UpdateHintTool();
}

void TControl::SetParentShowHint(bool value) {
    if (value == parentShowHint_)
        return;
    parentShowHint_ = value;
    UpdateHintTool();
}

void TControl::UpdateHintTool() {
    if (Loading())
        return;
    if (TForm* form = ParentForm(); form && form != this)
        form->SyncHintTool(*this);
}

void TControl::SetCursor(TCursor value) {
    if (value == cursor_)
        return;
    cursor_ = value;
    // Under the pointer the new cursor shows at once, not at the next move;
    // crDefault shows the parent's, or the arrow.
    if (parent_ && parent_->HandleAllocated() && parent_->hover_ == this) {
        const HCURSOR handle = CursorHandle(value != crDefault ? value : parent_->Cursor());
        ::SetCursor(handle ? handle : LoadCursor(nullptr, IDC_ARROW));
    }
}

void TControl::SetAlign(TAlign value) {
    if (value == align_)
        return;
    align_ = value;
    if (parent_)
        parent_->Realign();
}

void TControl::FontChanged() {
    // Outside changes turn ParentFont off; ParentFontChanged sets applyingParentFont_ around
    // Assign so its own change does not.
    if (!applyingParentFont_)
        parentFont_ = false;
    Invalidate();
}

void TControl::SetParentFont(bool value) {
    parentFont_ = value;
    ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_ || font_.SameAs(parent_->font_))
        return;
    applyingParentFont_ = true;
    // The flag is reset on the throwing path too, or every later font change would be treated as
    // inherited.
    try {
        font_.Assign(parent_->font_);
    } catch (...) {
        applyingParentFont_ = false;
        throw;
    }
    applyingParentFont_ = false;
}

void TControl::SetColor(TColor value) {
    // ParentColor goes off before the equality check, so setting the inherited colour still
    // detaches it.
    parentColor_ = false;
    if (value == color_)
        return;
    color_ = value;
    ColorChanged();
}

void TControl::SetParentColor(bool value) {
    parentColor_ = value;
    ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || !parent_ || color_ == parent_->color_)
        return;
    color_ = parent_->color_;
    ColorChanged();
}

void TControl::SetText(const std::string& value) {
    if (value == text_)
        return;
    text_ = value;
    TextChanged();
}

void TControl::BringToFront() {
    if (parent_)
        parent_->BringControlToFront(this);
}

void TControl::Invalidate() {
    if (parent_ && parent_->alignLocks_) {
        parent_->childrenChanged_ = true;
        return;
    }
    if (parent_ && parent_->HandleAllocated() && visible_) {
        const RECT r = BoundsRect();
        InvalidateRect(parent_->Handle(), &r, FALSE);
    }
}

void TControl::Repaint() {
    Invalidate();
    // A windowed control with a handle paints its own window now; otherwise the parent's window is
    // updated, which paints a windowless control.
    if (auto* self = dynamic_cast<TWinControl*>(this); self && self->HandleAllocated())
        UpdateWindow(self->Handle());
    else if (parent_ && parent_->HandleAllocated())
        UpdateWindow(parent_->Handle());
}

TForm* TControl::ParentForm() const {
    const TControl* top = this;
    while (top->parent_)
        top = top->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

POINT TControl::ClientToScreen(POINT p) const {
    // Without a handle the point is offset by the control's position and passed up: (3, 4) in a
    // windowless control at (10, 20) becomes (13, 24) in the parent. With no parent the point
    // comes back unchanged.
    if (auto* self = dynamic_cast<const TWinControl*>(this); self && self->HandleAllocated()) {
        ::ClientToScreen(self->handle_, &p);
        return p;
    }
    if (!parent_)
        return p;
    return parent_->ClientToScreen(POINT{p.x + left_, p.y + top_});
}

// Each event is raised through a copy of its handler: a handler that frees
// the control frees the event's own function too.
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (const TMouseEvent handler = OnMouseDown)
        handler(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (const TMouseMoveEvent handler = OnMouseMove)
        handler(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (const TMouseEvent handler = OnMouseUp)
        handler(this, button, shift, x, y);
}

void TControl::Click() {
    if (const TNotifyEvent handler = OnClick)
        handler(this);
}

void TControl::DblClick() {
    if (const TNotifyEvent handler = OnDblClick)
        handler(this);
}

void TControl::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (shift.Contains(ssDouble)) {
            // Life is taken before DblClick so that, if the handler frees the control, MouseDown
            // is not called on it.
            const auto alive = Life();
            DblClick();
            if (alive.expired())
                return;
        } else {
            // Only a plain left press arms a click, so the release of a double click's second
            // press raises no Click.
            clicked_ = true;
        }
    }
    MouseDown(button, shift, x, y);
}

void TControl::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && clicked_) {
        clicked_ = false;
        const RECT client = ClientRect();
        // Click needs the release inside the client rectangle, right and bottom exclusive: with
        // ClientWidth 50, x runs 0 to 49.
        if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) {
            const auto alive = Life();
            Click();
            if (alive.expired())
                return;
        }
    }
    MouseUp(button, shift, x, y);
}

void TControl::ChangeScale(int m, int d) {
    // Edges are scaled rather than sizes, so neighbours sharing an edge stay joined: left 10,
    // width 15 at 3/2 gives left 15, right MulDiv(25, 3, 2) = 38, width 23.
    const int left = MulDiv(left_, m, d);
    const int top = MulDiv(top_, m, d);
    const int width = MulDiv(left_ + width_, m, d) - left;
    const int height = MulDiv(top_ + height_, m, d) - top;
    SetBounds(left, top, width, height);
    if (!parentFont_)
        font_.SetSize(MulDiv(font_.Size(), m, d));
}

void TControl::Loaded() {
    // Loading skipped the inherited font and colour and the hint tool, so they are applied here.
    TComponent::Loaded();
    ParentFontChanged();
    ParentColorChanged();
    UpdateHintTool();
}

namespace {

const TEnumName<TAlign> kAligns[] = {{"alNone", alNone},     {"alTop", alTop},
                                     {"alBottom", alBottom}, {"alLeft", alLeft},
                                     {"alRight", alRight},   {"alClient", alClient}};

const TEnumName<TCursor> kCursors[] = {{"crDefault", crDefault},
                                       {"crArrow", crArrow},
                                       {"crIBeam", crIBeam},
                                       {"crDrag", crDrag},
                                       {"crHandPoint", crHandPoint}};

} // namespace

// Published names match exactly and go through their setters; event names bind handlers from the
// reader, and other names go to TComponent, which returns false.
bool TControl::ReadProperty(const FormProperty& p, TFormReader& reader) {
    const std::string& n = p.name;
    if (n == "Left")
        SetLeft(p.AsInt());
    else if (n == "Top")
        SetTop(p.AsInt());
    else if (n == "Width")
        SetWidth(p.AsInt());
    else if (n == "Height")
        SetHeight(p.AsInt());
    else if (n == "Hint")
        SetHint(p.AsString());
    else if (n == "ShowHint")
        SetShowHint(p.AsBool());
    else if (n == "ParentShowHint")
        SetParentShowHint(p.AsBool());
    else if (n == "Visible")
        SetVisible(p.AsBool());
    else if (n == "Enabled")
        SetEnabled(p.AsBool());
    else if (n == "Cursor")
        SetCursor(EnumFromIdent(p, kCursors));
    else if (n == "Align")
        SetAlign(EnumFromIdent(p, kAligns));
    else if (n == "OnClick")
        OnClick = reader.Handler<TNotifyEvent>(p);
    else if (n == "OnDblClick")
        OnDblClick = reader.Handler<TNotifyEvent>(p);
    else if (n == "OnMouseDown")
        OnMouseDown = reader.Handler<TMouseEvent>(p);
    else if (n == "OnMouseMove")
        OnMouseMove = reader.Handler<TMouseMoveEvent>(p);
    else if (n == "OnMouseUp")
        OnMouseUp = reader.Handler<TMouseEvent>(p);
    else
        return TComponent::ReadProperty(p, reader);
    return true;
}

// Subclasses that publish caption, font or colour call these helpers, each returning false for a
// name it does not own.
bool TControl::ReadCaptionProperty(const FormProperty& p) {
    if (p.name != "Caption")
        return false;
    SetText(p.AsString());
    return true;
}

bool TControl::ReadFontProperty(const FormProperty& p) {
    if (p.name == "ParentFont")
        SetParentFont(p.AsBool());
    else
        return kv::ReadFontProperty(p, font_);
    return true;
}

bool TControl::ReadColorProperty(const FormProperty& p) {
    if (p.name == "Color")
        SetColor(ReadColorValue(p));
    else if (p.name == "ParentColor")
        SetParentColor(p.AsBool());
    else
        return false;
    return true;
}

} // namespace kv
