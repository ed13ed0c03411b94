// Windowed controls: a real window that holds child controls. It aligns its
// children, paints the windowless ones in z-order on its own surface (double
// buffered), routes the mouse to them by hit-testing, with capture while a
// button is held, and gives them cursors and mouse-leave notifications.
#pragma once

#include "toolkit/canvas.h"
#include "toolkit/control.h"

#include <vector>

#include <windows.h>

namespace kv {

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    // Frees the child controls (last first), then the window.
    ~TWinControl() override;

    // The child controls, back to front.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }

    void SetParent(TWinControl* parent) override;

    // The window, created on demand (with the parent's, and the children's).
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    // Creates the window now if the control can have one (its parent has
    // one, or it has no parent).
    void HandleNeeded() { Handle(); }

    RECT ClientRect() const override;
    // The part of the client area that aligned children share.
    virtual RECT AlignRect() const { return ClientRect(); }
    // Lays out the aligned children again.
    void Realign();
    // While held, the children's layout, scroll bars and painting wait, to
    // be done once by the last EnableAlign: for many children coming, going
    // or moving at once.
    void DisableAlign() { ++alignLocks_; }
    void EnableAlign();

    // Keyboard focus and the tab order among the parent's children.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value) { tabStop_ = value; }
    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();
    // The next (or previous) focusable control after `current` among this
    // control's descendants in tab order, wrapping around; null if none.
    TWinControl* FindNextControl(TWinControl* current, bool forward) const;

    void Invalidate() override;
    void SetText(const std::string& value) override;
    std::string Text() const override;

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

    // The control of a window of this toolkit, or null.
    static TWinControl* FromHandle(HWND wnd);

protected:
    // How the window is made. The defaults make a child window of the
    // toolkit's class named ClassName().
    struct CreateParams {
        std::string windowClass;
        DWORD style = 0;
        DWORD exStyle = 0;
        HWND parent = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
        // A system class (EDIT) is subclassed instead of registered.
        bool systemClass = false;
        // A registered class with the program's icons (a top-level window's).
        bool programIcon = false;
    };
    virtual void MakeCreateParams(CreateParams& params);
    virtual const char* ClassName() const = 0;
    // After the window exists: apply what was stored before.
    virtual void WindowCreated();

    // The window's messages; the default routes the mouse, paints, aligns
    // and passes the rest to DefaultHandler.
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);

    // Paints the control's own surface (background already filled with
    // Color) on `canvas`, in client coordinates; the windowless children are
    // painted over it.
    virtual void PaintWindow(TCanvas&) {}

    void FontChanged() override;
    void ColorChanged() override;
    void TextChanged() override {}
    void EnabledChanged() override;
    void VisibleChanged() override;
    void BoundsChanged(const RECT& old) override;
    void Loaded() override;
    void ChangeScale(int m, int d) override;
    void UpdateHintTool() override;
    // A child control moved, resized, came, went, showed or hid.
    virtual void ControlsChanged() {}

private:
    friend class TControl;
    friend class TForm;

    // The window property that holds the control of a toolkit window.
    static constexpr char kControlProperty[] = "KavoraControl";

    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    void CreateHandle();
    void DestroyHandle();
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void BringControlToFront(TControl* control);
    void AlignControls();
    void WmPaint();
    // A frame, caption or scroll bar: anything outside the client area.
    bool HasNonClientArea() const;
    void PaintControls(HDC dc, const RECT& area);
    // The windowless child at a client point that takes the mouse (topmost,
    // visible, enabled), or null.
    TControl* ControlAtPos(int x, int y) const;
    void RouteMouse(UINT msg, WPARAM wp, LPARAM lp);
    void SetHover(TControl* control);
    bool SetCursorFor(LPARAM lp);
    void ForgetControl(TControl* control);
    // ControlsChanged, or later when the alignment is held.
    void ChildrenChanged();
    void CollectTabOrder(std::vector<TWinControl*>& list) const;

    HWND handle_ = nullptr;
    WNDPROC systemProc_ = nullptr; // the subclassed class's own procedure
    std::vector<TControl*> controls_;
    TControl* captureControl_ = nullptr; // the windowless child holding the mouse
    TControl* hover_ = nullptr;          // the control under the pointer
    bool trackingLeave_ = false;
    bool aligning_ = false;
    int alignLocks_ = 0;
    bool childrenChanged_ = false; // while held: a child changed
    bool destroying_ = false;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    TCanvas paintCanvas_;
};

} // namespace kv
