#include "toolkit/win_control.h"

#include "toolkit/application.h"
#include "toolkit/cursors.h"
#include "toolkit/form.h"
#include "toolkit/form_loader.h"
#include "toolkit/graphic_control.h"

#include <algorithm>

#include <windowsx.h>

namespace kv {

namespace {

const char kControlProperty[] = "KavoraControl";

void RegisterWindowClass(const std::string& name, WNDPROC proc) {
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
    if (!RegisterClassExA(&wc))
        throw Exception("Cannot register window class " + name);
}

TShiftState ShiftFromKeys(WPARAM keys) {
    TShiftState shift;
    if (keys & MK_SHIFT)
        shift.Include(ssShift);
    if (keys & MK_CONTROL)
        shift.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    if (keys & MK_LBUTTON)
        shift.Include(ssLeft);
    if (keys & MK_RBUTTON)
        shift.Include(ssRight);
    if (keys & MK_MBUTTON)
        shift.Include(ssMiddle);
    return shift;
}

bool IsWindowless(const TControl* control) {
    return dynamic_cast<const TWinControl*>(control) == nullptr;
}

// BeginPaint and EndPaint, on every path.
class PaintScope {
public:
    explicit PaintScope(HWND wnd) : wnd_(wnd) { dc_ = BeginPaint(wnd, &ps_); }
    ~PaintScope() { EndPaint(wnd_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC DC() const { return dc_; }
    const RECT& Area() const { return ps_.rcPaint; }

private:
    HWND wnd_;
    HDC dc_;
    PAINTSTRUCT ps_;
};

// Lets go of a canvas's device context when painting ends, also on failure.
class CanvasScope {
public:
    CanvasScope(TCanvas& canvas, HDC dc) : canvas_(canvas) { canvas_.SetHandle(dc); }
    ~CanvasScope() { canvas_.SetHandle(nullptr); }
    CanvasScope(const CanvasScope&) = delete;
    CanvasScope& operator=(const CanvasScope&) = delete;

private:
    TCanvas& canvas_;
};

int g_dispatchDepth = 0;

} // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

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

void TWinControl::CreateHandle() {
    CreateParams params;
    MakeCreateParams(params);
    if (params.style & WS_CHILD) {
        if (!Parent())
            throw Exception("Control '" + Name() + "' has no parent window");
        params.parent = Parent()->Handle();
    }
    if (!params.systemClass)
        RegisterWindowClass(params.windowClass, WindowProc);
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

RECT TWinControl::ClientRect() const {
    RECT r = {0, 0, 0, 0};
    if (handle_) {
        GetClientRect(handle_, &r);
        return r;
    }
    // Before the window exists: the bounds less the frame it will have.
    CreateParams params;
    const_cast<TWinControl*>(this)->MakeCreateParams(params);
    AdjustWindowRectEx(&r, params.style, FALSE, params.exStyle);
    const int frameWidth = r.right - r.left;
    const int frameHeight = r.bottom - r.top;
    return {0, 0, std::max(0, Width() - frameWidth), std::max(0, Height() - frameHeight)};
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (control->Align() != alNone)
        Realign();
    control->Invalidate();
    ControlsChanged();
}

void TWinControl::RemoveControl(TControl* control) {
    control->Invalidate();
    ForgetControl(control);
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (destroying_)
        return;
    if (control->Align() != alNone)
        Realign();
    ControlsChanged();
}

void TWinControl::ForgetControl(TControl* control) {
    if (captureControl_ == control) {
        captureControl_ = nullptr;
        if (handle_ && GetCapture() == handle_)
            ReleaseCapture();
    }
    if (hover_ == control)
        hover_ = nullptr;
}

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

void TWinControl::Realign() {
    if (Loading() || aligning_ || destroying_)
        return;
    AlignControls();
}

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

std::string TWinControl::Text() const {
    if (!handle_)
        return TControl::Text();
    const int length = GetWindowTextLengthA(handle_);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(handle_, text.data(), length + 1)));
    return text;
}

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

void TWinControl::VisibleChanged() {
    if (handle_)
        ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
    TControl::VisibleChanged();
}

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
        Parent()->ControlsChanged();
    }
}

void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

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

bool TWinControl::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (p.name == "TabOrder")
        SetTabOrder(p.AsInt());
    else if (p.name == "TabStop")
        SetTabStop(p.AsBool());
    else
        return TControl::ReadProperty(p, reader);
    return true;
}

LRESULT CALLBACK TWinControl::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    TWinControl* control = nullptr;
    if (msg == WM_NCCREATE) {
        control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        if (control) {
            control->handle_ = wnd;
            SetPropA(wnd, kControlProperty, control);
        }
    } else {
        control = FromHandle(wnd);
    }
    if (!control)
        return DefWindowProcA(wnd, msg, wp, lp);
    ++g_dispatchDepth;
    LRESULT result = 0;
    try {
        result = control->WndProc(msg, wp, lp);
    } catch (...) {
        HandleException();
    }
    if (--g_dispatchDepth == 0)
        TControlCanvas::FreeDeviceContexts();
    return result;
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
    if (systemProc_)
        return CallWindowProcA(systemProc_, handle_, msg, wp, lp);
    return DefWindowProcA(handle_, msg, wp, lp);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCDESTROY: {
        HWND wnd = handle_;
        const LRESULT result = DefaultHandler(msg, wp, lp);
        RemovePropA(wnd, kControlProperty);
        handle_ = nullptr;
        systemProc_ = nullptr;
        captureControl_ = nullptr;
        hover_ = nullptr;
        trackingLeave_ = false;
        return result;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
        if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
            RECT r;
            GetWindowRect(handle_, &r);
            if (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD)
                MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
            if (r.left != Left() || r.top != Top() || r.right - r.left != Width() ||
                r.bottom - r.top != Height()) {
                const RECT old = BoundsRect();
                SetBoundsFields(r.left, r.top, r.right - r.left, r.bottom - r.top);
                BoundsChanged(old);
            }
        }
        break;
    }
    case WM_SETFOCUS:
        if (TForm* form = ParentForm(); form && form != this)
            form->activeControl_ = this;
        break;
    default:
        break;
    }
    // A system control (an edit) paints and takes the mouse itself.
    if (systemProc_)
        return DefaultHandler(msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills the whole area
    case WM_PAINT:
        WmPaint();
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        RouteMouse(msg, wp, lp);
        return 0;
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        if (!captureControl_)
            SetHover(nullptr);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != handle_)
            captureControl_ = nullptr;
        break;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wp) == handle_ && LOWORD(lp) == HTCLIENT && SetCursorFor(lp))
            return TRUE;
        break;
    default:
        break;
    }
    return DefaultHandler(msg, wp, lp);
}

void TWinControl::WmPaint() {
    PaintScope paint(handle_);
    const RECT& area = paint.Area();
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return;
    // Painted off screen and copied in one go, so that nothing flickers.
    gdi::MemoryDC memory(paint.DC());
    gdi::Bitmap bitmap(CreateCompatibleBitmap(paint.DC(), w, h));
    if (!memory || !bitmap)
        return;
    gdi::Select selectBitmap(memory.Get(), bitmap.Get());
    SetWindowOrgEx(memory.Get(), area.left, area.top, nullptr);
    {
        CanvasScope scope(paintCanvas_, memory.Get());
        paintCanvas_.Brush().SetStyle(bsSolid);
        paintCanvas_.Brush().SetColor(Color());
        paintCanvas_.FillRect(area);
        if (!paintCanvas_.Font().SameAs(Font()))
            paintCanvas_.Font().Assign(Font());
        PaintWindow(paintCanvas_);
    }
    PaintControls(memory.Get(), area);
    BitBlt(paint.DC(), area.left, area.top, w, h, memory.Get(), area.left, area.top, SRCCOPY);
}

void TWinControl::PaintControls(HDC dc, const RECT& area) {
    for (TControl* c : controls_) {
        auto* graphic = dynamic_cast<TGraphicControl*>(c);
        if (!graphic || !graphic->Visible())
            continue;
        const RECT bounds = graphic->BoundsRect();
        RECT common;
        if (!IntersectRect(&common, &bounds, &area))
            continue;
        gdi::SavedState state(dc);
        SetWindowOrgEx(dc, area.left - bounds.left, area.top - bounds.top, nullptr);
        IntersectClipRect(dc, 0, 0, graphic->Width(), graphic->Height());
        graphic->PaintOn(dc);
    }
}

TControl* TWinControl::ControlAtPos(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (IsWindowless(c) && c->Visible() && c->Enabled() && x >= c->Left() && y >= c->Top() &&
            x < c->Left() + c->Width() && y < c->Top() + c->Height())
            return c;
    }
    return nullptr;
}

void TWinControl::RouteMouse(UINT msg, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp);
    const int y = GET_Y_LPARAM(lp);
    TShiftState shift = ShiftFromKeys(wp);
    TMouseButton button = mbLeft;
    bool down = false;
    bool up = false;
    switch (msg) {
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        shift.Include(ssDouble);
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        down = true;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        up = true;
        break;
    default:
        break;
    }
    if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK || msg == WM_RBUTTONUP)
        button = mbRight;
    else if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK || msg == WM_MBUTTONUP)
        button = mbMiddle;

    TControl* under = ControlAtPos(x, y);
    const RECT client = ClientRect();
    const bool inside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
    SetHover(under ? under : (inside ? this : nullptr));
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, handle_, 0};
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    }

    TControl* target = captureControl_ ? captureControl_ : (under ? under : this);
    if (down) {
        // The control under a press holds the mouse until every button is up.
        if (!captureControl_ && target != this)
            captureControl_ = target;
        SetCapture(handle_);
    } else if (up && (wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
        captureControl_ = nullptr;
        if (GetCapture() == handle_)
            ReleaseCapture();
    }
    const int cx = target == this ? x : x - target->Left();
    const int cy = target == this ? y : y - target->Top();
    if (down)
        target->HandleMouseDown(button, shift, cx, cy);
    else if (up)
        target->HandleMouseUp(button, shift, cx, cy);
    else
        target->MouseMove(shift, cx, cy);
}

void TWinControl::SetHover(TControl* control) {
    if (control == hover_)
        return;
    TControl* old = hover_;
    hover_ = control;
    if (old)
        old->MouseLeave();
    if (control && hover_ == control)
        control->MouseEnter();
}

bool TWinControl::SetCursorFor(LPARAM) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(handle_, &p);
    TControl* c = captureControl_ ? captureControl_ : ControlAtPos(p.x, p.y);
    TCursor cursor = c && c->Cursor() != crDefault ? c->Cursor() : Cursor();
    HCURSOR handle = CursorHandle(cursor);
    if (!handle)
        return false;
    ::SetCursor(handle);
    return true;
}

} // namespace kv
