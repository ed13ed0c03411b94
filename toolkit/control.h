// Controls: components with bounds in their parent, visibility, enabled
// state, hint, cursor, alignment, font and colour, that take the mouse.
// Windowed controls (win_control.h) are real windows; windowless ones
// (graphic_control.h) are painted by their parent window and get the mouse
// through it.
#pragma once

#include "toolkit/component.h"
#include "toolkit/control_types.h"
#include "toolkit/graphics.h"

#include <string>

#include <windows.h>

namespace kv {

class TWinControl;
class TForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    // Leaves the parent (which realigns and repaints the place).
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    // Moves the control into another parent (null: out of any). It lands in
    // front of the parent's other controls of its kind.
    virtual void SetParent(TWinControl* parent);

    // Bounds in the parent's client coordinates (a form: on the screen,
    // outer size).
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    virtual void SetBounds(int left, int top, int width, int height);
    // The area inside the control, from (0, 0).
    virtual RECT ClientRect() const { return {0, 0, width_, height_}; }
    int ClientWidth() const { return ClientRect().right; }
    int ClientHeight() const { return ClientRect().bottom; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);
    // Visible, and every parent up to the form visible too.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value);
    // ShowHint follows the parent's while ParentShowHint is on; setting it
    // turns ParentShowHint off.
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool value);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);

    // The font follows the parent's while ParentFont is on; changing it
    // turns ParentFont off.
    TFont& Font() { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    // The colour follows the parent's while ParentColor is on; setting it
    // turns ParentColor off.
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

    // The caption of a label, panel or form; the text of an edit.
    virtual std::string Text() const { return text_; }
    virtual void SetText(const std::string& value);
    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& value) { SetText(value); }

    // Puts the control in front of its siblings of its kind (windowless
    // controls always lie below windowed ones).
    void BringToFront();
    // Marks the control's area for painting / paints it now.
    virtual void Invalidate();
    void Repaint();

    // The form the control is on (itself for a form), or null.
    TForm* ParentForm() const;
    // Screen coordinates of a point in the control.
    POINT ClientToScreen(POINT p) const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;
    void SetParentComponent(TComponent* parent) override;

    // Mouse input in client coordinates. A press on a windowless control
    // captures the mouse for it: it gets every move and the release, also
    // outside its bounds, until the buttons are up. Each raises its event.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // A left press and release on the control; the second press of a double click.
    virtual void Click();
    virtual void DblClick();
    // The pointer came over the control / left it (or its window).
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}

    // Input as the window system delivers it: keeps the click state and calls
    // the virtuals above in the toolkit's order (the double click before the
    // press, the click before the release).
    void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y);

    // Multiplies the bounds (and an own font) by m / d, as a form designed at
    // d pixels per inch shown at m does.
    virtual void ChangeScale(int m, int d);

protected:
    // Reactions to changes; the defaults repaint.
    virtual void FontChanged();
    virtual void ColorChanged() { Invalidate(); }
    virtual void TextChanged() { Invalidate(); }
    virtual void EnabledChanged() { Invalidate(); }
    virtual void VisibleChanged();
    // The bounds fields have changed: a windowed control moves its window.
    virtual void BoundsChanged(const RECT& old);
    // The parent's font or colour changed; ParentFont / ParentColor apply it.
    void ParentFontChanged();
    void ParentColorChanged();
    void Loaded() override;
    // Brings the control's hint tool in its form up to date (a windowed
    // control: its children's too).
    virtual void UpdateHintTool();

    // Properties that only some classes publish; their ReadProperty asks.
    bool ReadCaptionProperty(const FormProperty& property);
    bool ReadFontProperty(const FormProperty& property);  // Font.*, ParentFont
    bool ReadColorProperty(const FormProperty& property); // Color, ParentColor

    void SetBoundsFields(int left, int top, int width, int height) {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
    }
    // Keeps the text without the change reaction (a window that holds it).
    void StoreText(const std::string& value) { text_ = value; }

private:
    friend class TWinControl;

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TCursor cursor_ = crDefault;
    TAlign align_ = alNone;
    TFont font_;
    bool parentFont_ = true;
    bool applyingParentFont_ = false;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    std::string text_;
    bool clicked_ = false; // a left press that may become a click
};

} // namespace kv
