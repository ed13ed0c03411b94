/*
 * Creates and destroys the window of a windowed control, keeps its child list, lays out the
 * aligned children, and carries text, focus, enabled, visible and bounds changes between the
 * control and its window. Windows are made on demand: Handle asks the parent first, whose
 * WindowCreated makes the children's windows in list order, and a system class is subclassed after
 * creation instead of registered. Children come and go through InsertControl and RemoveControl,
 * which realign and call ControlsChanged, or defer both while DisableAlign is held until the last
 * EnableAlign. Tab order is a depth-first walk of the windowed descendants, each level sorted by
 * TabOrder.
 */
#include "toolkit/win_control.h"

#include "toolkit/application.h"
#include "toolkit/cursors.h"
#include "toolkit/form.h"
#include "toolkit/form_loader.h"
#include "toolkit/program_icon.h"

#include <algorithm>

namespace kv {

namespace {

// A class already registered under the name is kept as it is. CS_DBLCLKS is needed for the
// double-click messages RouteMouse handles.
void RegisterWindowClass(const std::string& name, WNDPROC proc, bool programIcon) {
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (GetClassInfoExA(instance, name.c_str(), &existing))
        return;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name.c_str();
    if (programIcon) {
        // A window made with its class's icon costs Wine a third less than
        // one given its icon afterwards.
        wc.hIcon = ProgramIcon(false);
        wc.hIconSm = ProgramIcon(true);
    }
    if (!RegisterClassExA(&wc))
        throw Exception("Cannot register window class " + name);
}

} // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// destroying_ makes RemoveControl and Realign skip layout and notifications while the children go.
// The property is removed and the system procedure put back before DestroyWindow, so the destroy
// messages no longer reach this object.
TWinControl::~TWinControl() {
    destroying_ = true;
    while (!controls_.empty())
        delete controls_.back();
    if (handle_) {
        HWND wnd = handle_;
        // From here on the window's messages go to the default procedure.
        RemovePropA(wnd, kControlProperty);
        if (systemProc_)
            SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
        handle_ = nullptr;
        DestroyWindow(wnd);
    }
}

TWinControl* TWinControl::FromHandle(HWND wnd) {
    return wnd ? static_cast<TWinControl*>(GetPropA(wnd, kControlProperty)) : nullptr;
}

// An existing window moves to the new parent's window, or is destroyed when that parent has none.
// Without a window, one is made when the parent has one, except while loading.
void TWinControl::SetParent(TWinControl* parent) {
    TControl::SetParent(parent);
    if (handle_) {
        if (parent && parent->handle_)
            ::SetParent(handle_, parent->handle_);
        else
            DestroyHandle();
    } else if (parent && parent->handle_ && !Loading()) {
        CreateHandle();
    }
}

HWND TWinControl::Handle() {
    if (!handle_) {
        if (Parent())
            Parent()->Handle(); // makes this window too
        if (!handle_)
            CreateHandle();
    }
    return handle_;
}

void TWinControl::MakeCreateParams(CreateParams& params) {
    params.windowClass = ClassName();
    params.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (Visible())
        params.style |= WS_VISIBLE;
    if (!Enabled())
        params.style |= WS_DISABLED;
    params.x = Left();
    params.y = Top();
    params.width = Width();
    params.height = Height();
}

// A child style needs the parent's window, made here if missing. A registered class gets handle_
// through WindowProc on WM_NCCREATE. A system class gets handle_ and the subclassing only after
// CreateWindowExA returns, so its creation messages go to its own procedure alone. Both failures
// throw.
void TWinControl::CreateHandle() {
    CreateParams params;
    MakeCreateParams(params);
    if (params.style & WS_CHILD) {
        if (!Parent())
            throw Exception("Control '" + Name() + "' has no parent window");
        params.parent = Parent()->Handle();
    }
    if (!params.systemClass)
        RegisterWindowClass(params.windowClass, WindowProc, params.programIcon);
    HWND wnd = CreateWindowExA(params.exStyle, params.windowClass.c_str(), text_.c_str(),
                               params.style, params.x, params.y, params.width, params.height,
                               params.parent, nullptr, GetModuleHandleA(nullptr), this);
    if (!wnd)
        throw Exception("Error creating window " + Name());
    if (params.systemClass) {
        handle_ = wnd;
        SetPropA(wnd, kControlProperty, this);
        systemProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
    }
    WindowCreated();
}

void TWinControl::WindowCreated() {
    // Children in list order, each put in front: the last is the topmost.
    for (TControl* c : controls_) {
        if (auto* child = dynamic_cast<TWinControl*>(c)) {
            if (!child->handle_)
                child->CreateHandle();
            SetWindowPos(child->handle_, HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

void TWinControl::DestroyHandle() {
    if (handle_)
        DestroyWindow(handle_); // WM_NCDESTROY forgets it, and the children's
}

// Before the window exists, the frame is measured by adjusting an empty rectangle with the style.
// For a frame adding 4 in each direction, a 100x50 control gives 96x46, never below zero. The
// default child style has no frame, so it gives the full bounds.
RECT TWinControl::ClientRect() const {
    RECT r = {0, 0, 0, 0};
    if (handle_) {
        GetClientRect(handle_, &r);
        return r;
    }
    // Before the window exists: the bounds less the frame it will have.
    CreateParams params;
    // const_cast is needed because MakeCreateParams is not const.
    const_cast<TWinControl*>(this)->MakeCreateParams(params);
    AdjustWindowRectEx(&r, params.style, FALSE, params.exStyle);
    const int frameWidth = r.right - r.left;
    const int frameHeight = r.bottom - r.top;
    return {0, 0, std::max(0, Width() - frameWidth), std::max(0, Height() - frameHeight)};
}

// Appended at the end, which is the top of the z-order; layout is redone only for an aligned
// child.
void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (control->Align() != alNone)
        Realign();
    control->Invalidate();
    ChildrenChanged();
}

// ForgetControl runs before the erase so no capture or hover pointer outlives the child. While
// destroying, the layout and the notification are skipped.
void TWinControl::RemoveControl(TControl* control) {
    control->Invalidate();
    ForgetControl(control);
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (destroying_)
        return;
    if (control->Align() != alNone)
        Realign();
    ChildrenChanged();
}

// Drops the capture and hover pointers to a leaving control, releasing the window's capture if
// that child held it; no MouseLeave is sent.
void TWinControl::ForgetControl(TControl* control) {
    if (captureControl_ == control) {
        captureControl_ = nullptr;
        if (handle_ && GetCapture() == handle_)
            ReleaseCapture();
    }
    if (hover_ == control)
        hover_ = nullptr;
}

// Moves the control to the end of the list, which is topmost. A windowed child is reordered by the
// system; a windowless one is repainted.
void TWinControl::BringControlToFront(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    controls_.push_back(control);
    if (auto* win = dynamic_cast<TWinControl*>(control); win && win->handle_)
        SetWindowPos(win->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    else
        control->Invalidate();
}

// Skipped while loading, since Loaded realigns. Also skipped inside AlignControls, where SetBounds
// can lead back here, and while destroying. While held, it is only recorded for EnableAlign.
void TWinControl::Realign() {
    if (Loading() || aligning_ || destroying_)
        return;
    if (alignLocks_) {
        childrenChanged_ = true;
        return;
    }
    AlignControls();
}

// Only the call that brings the count to zero with a change pending does the layout, the
// notification and one full repaint.
void TWinControl::EnableAlign() {
    if (--alignLocks_ > 0 || !childrenChanged_)
        return;
    childrenChanged_ = false;
    Realign();
    ControlsChanged();
    if (HandleAllocated())
        InvalidateRect(handle_, nullptr, FALSE);
}

void TWinControl::ChildrenChanged() {
    if (alignLocks_)
        childrenChanged_ = true;
    else
        ControlsChanged();
}

// Edges go in order: top, bottom, left, right, then client, each taking a strip from r. With a
// 200x100 AlignRect, a 20-high top child and a 50-wide left child, the top child gets
// (0,0,200,20), the left child gets (0,20,50,100) and a client child gets (50,20,200,100). Every
// client child gets the same remainder, and aligning_ is reset on an exception too.
void TWinControl::AlignControls() {
    aligning_ = true;
    try {
        RECT r = AlignRect();
        for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
            std::vector<TControl*> list;
            for (TControl* c : controls_) {
                if (c->Align() == kind && c->Visible())
                    list.push_back(c);
            }
            // Docked controls keep their order along their edge.
            std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
                // Bottom and right sort by far edge descending, so the child nearest that edge is
                // placed first.
                switch (kind) {
                case alTop:
                    return a->Top() < b->Top();
                case alBottom:
                    return a->Top() + a->Height() > b->Top() + b->Height();
                case alLeft:
                    return a->Left() < b->Left();
                case alRight:
                    return a->Left() + a->Width() > b->Left() + b->Width();
                default:
                    return false;
                }
            });
            for (TControl* c : list) {
                // Clamped so strips that overrun the space give zero, not negative, sizes.
                const int w = std::max(0, static_cast<int>(r.right - r.left));
                const int h = std::max(0, static_cast<int>(r.bottom - r.top));
                switch (kind) {
                case alTop:
                    c->SetBounds(r.left, r.top, w, c->Height());
                    r.top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(r.left, r.bottom - c->Height(), w, c->Height());
                    r.bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(r.left, r.top, c->Width(), h);
                    r.left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(r.right - c->Width(), r.top, c->Width(), h);
                    r.right -= c->Width();
                    break;
                default:
                    c->SetBounds(r.left, r.top, w, h);
                    break;
                }
            }
        }
    } catch (...) {
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

void TWinControl::Invalidate() {
    if (handle_)
        InvalidateRect(handle_, nullptr, FALSE);
}

// Reads the window's text, which a system control can change by user input. One extra char is
// allowed for the terminator, then the string is cut to the count copied.
std::string TWinControl::Text() const {
    if (!handle_)
        return TControl::Text();
    const int length = GetWindowTextLengthA(handle_);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(handle_, text.data(), length + 1)));
    return text;
}

// An unchanged value gives no TextChanged.
void TWinControl::SetText(const std::string& value) {
    if (value == Text())
        return;
    StoreText(value);
    if (handle_)
        SetWindowTextA(handle_, value.c_str());
    TextChanged();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* c : controls_)
        c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
    Invalidate();
    for (TControl* c : controls_)
        c->ParentColorChanged();
}

void TWinControl::EnabledChanged() {
    if (handle_)
        EnableWindow(handle_, Enabled());
    Invalidate();
}

// SW_SHOWNA shows the window without activating it.
void TWinControl::VisibleChanged() {
    if (handle_)
        ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
    TControl::VisibleChanged();
}

// The window follows the new bounds; coming from WM_WINDOWPOSCHANGED, this repeats the same
// rectangle. Own children realign only on a size change, and the parent realigns when this control
// is aligned.
void TWinControl::BoundsChanged(const RECT& old) {
    if (handle_) {
        SetWindowPos(handle_, nullptr, Left(), Top(), Width(), Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (Width() != old.right - old.left || Height() != old.bottom - old.top)
        Realign();
    if (Parent()) {
        if (Align() != alNone)
            Parent()->Realign();
        Parent()->ChildrenChanged();
    }
}

void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

// Children are scaled before this control's own bounds.
void TWinControl::ChangeScale(int m, int d) {
    for (TControl* c : controls_)
        c->ChangeScale(m, d);
    TControl::ChangeScale(m, d);
}

void TWinControl::UpdateHintTool() {
    TControl::UpdateHintTool();
    for (TControl* c : controls_)
        c->UpdateHintTool();
}

void TWinControl::SetTabOrder(int value) {
    tabOrder_ = value;
}

bool TWinControl::Focused() const {
    return handle_ && GetFocus() == handle_;
}

// This control and every ancestor must be visible and enabled; no window is required.
bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled())
            return false;
    }
    return true;
}

void TWinControl::SetFocus() {
    ::SetFocus(Handle());
}

// Depth first: each child is followed by its own descendants. Stable sorting keeps list order
// among equal TabOrder values, such as the default -1.
void TWinControl::CollectTabOrder(std::vector<TWinControl*>& list) const {
    std::vector<TWinControl*> children;
    for (TControl* c : controls_) {
        if (auto* win = dynamic_cast<TWinControl*>(c))
            children.push_back(win);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](TWinControl* a, TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
    for (TWinControl* child : children) {
        list.push_back(child);
        child->CollectTabOrder(list);
    }
}

// With 4 entries and current at index 3 going forward, i = (3+1)%4 = 0; going back from 0,
// ((0-1)%4+4)%4 = 3. A current not in the list starts at -1 or count, so the first or last entry
// comes first. current is never returned, so null comes back when it is the only candidate.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward) const {
    std::vector<TWinControl*> list;
    CollectTabOrder(list);
    const int count = static_cast<int>(list.size());
    if (count == 0)
        return nullptr;
    const auto it = std::find(list.begin(), list.end(), current);
    int start = it == list.end() ? (forward ? -1 : count) : static_cast<int>(it - list.begin());
    for (int step = 1; step <= count; ++step) {
        const int i = ((start + (forward ? step : -step)) % count + count) % count;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c != current && c->tabStop_ && c->CanFocus())
            return c;
    }
    return nullptr;
}

// True for the names handled here; others go to TControl.
bool TWinControl::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (p.name == "TabOrder")
        SetTabOrder(p.AsInt());
    else if (p.name == "TabStop")
        SetTabStop(p.AsBool());
    else
        return TControl::ReadProperty(p, reader);
    return true;
}
} // namespace kv
