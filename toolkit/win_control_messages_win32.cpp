// The window procedure of the toolkit's windows: painting (double buffered,
// the windowless children in z-order), mouse routing with capture, hover and
// cursors.
#include "toolkit/win_control.h"

#include "toolkit/application.h"
#include "toolkit/cursors.h"
#include "toolkit/form.h"
#include "toolkit/gdi_handles.h"
#include "toolkit/graphic_control.h"

#include <algorithm>

#include <windowsx.h>

namespace kv {

namespace {

// Builds the shift state from the mouse message's key flags. Alt is not among those flags, so it
// is read from the keyboard state, where a negative value means the key is down.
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

// A child counts as windowless when it is not a TWinControl. Only such children are hit-tested and
// routed to from here, since windowed children get their own messages.
bool IsWindowless(const TControl* control) {
    return dynamic_cast<const TWinControl*>(control) == nullptr;
}

// BeginPaint and EndPaint, on every path.
class PaintScope {
public:
    // rcPaint in the PAINTSTRUCT is the update area. EndPaint runs in the destructor, so an
    // exception from PaintWindow still ends the paint and validates the area.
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
    // The canvas draws on the given DC only for this scope. Setting the handle back to null keeps
    // paintCanvas_ from holding a DC that BackBuffer goes on to reuse or free.
    CanvasScope(TCanvas& canvas, HDC dc) : canvas_(canvas) { canvas_.SetHandle(dc); }
    ~CanvasScope() { canvas_.SetHandle(nullptr); }
    CanvasScope(const CanvasScope&) = delete;
    CanvasScope& operator=(const CanvasScope&) = delete;

private:
    TCanvas& canvas_;
};

// The off-screen surface a window paints on before one copy to the screen.
// One surface, grown as needed, serves the thread's paints: a memory DC and a
// bitmap made for each paint cost Wine half a millisecond a window. Its state
// is saved before a paint and restored after it, so that nothing a paint
// selected stays selected. A paint inside another paint gets its own.
class BackBuffer {
public:
    // Takes the shared surface unless an outer paint holds it, and grows it to the larger size in
    // each direction. For example, a shared 300x100 surface and a 200x250 paint give a 300x250
    // surface. If the surface cannot be made, saved_ stays zero, so DC() is null and the
    // destructor does nothing.
    BackBuffer(HDC screen, int width, int height) {
        Surface& shared = Shared();
        if (shared.inUse) {
            own_ = Surface::Make(screen, width, height);
            surface_ = &own_;
        } else {
            if (shared.width < width || shared.height < height) {
                const int grownWidth = std::max(width, shared.width);
                const int grownHeight = std::max(height, shared.height);
                shared.Free();
                shared = Surface::Make(screen, grownWidth, grownHeight);
            }
            surface_ = &shared;
        }
        if (!surface_->dc || !surface_->bitmap)
            return;
        // Marked in use only once it exists, so a failed surface never blocks later paints.
        surface_->inUse = true;
        // SaveDC returns nonzero on success, and saved_ doubles as the sign that painting can go
        // ahead.
        saved_ = SaveDC(surface_->dc.Get());
    }
    ~BackBuffer() {
        if (!saved_)
            return;
        // Undoes whatever the paint left set on the DC, such as the window origin WmPaint sets and
        // any selections, before the next paint reuses the surface.
        RestoreDC(surface_->dc.Get(), saved_);
        surface_->inUse = false;
    }
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // Null when it could not be made.
    HDC DC() const { return saved_ ? surface_->dc.Get() : nullptr; }

private:
    struct Surface {
        // A surface that fails keeps width and height zero, so the next BackBuffer finds it too
        // small and makes it again.
        static Surface Make(HDC screen, int width, int height) {
            Surface s;
            s.dc = gdi::MemoryDC(screen);
            s.bitmap.Reset(CreateCompatibleBitmap(screen, width, height));
            if (!s.dc || !s.bitmap)
                return s; // of no size: the next paint tries again
            s.selection = gdi::Select(s.dc.Get(), s.bitmap.Get());
            s.width = width;
            s.height = height;
            return s;
        }
        // The bitmap leaves the DC before either goes.
        void Free() {
            selection.Restore();
            bitmap.Reset();
            dc = gdi::MemoryDC();
            width = height = 0;
        }
        // Declared so that the selection goes first, then the bitmap, then
        // the DC.
        gdi::MemoryDC dc;
        gdi::Bitmap bitmap;
        gdi::Select selection;
        int width = 0;
        int height = 0;
        bool inUse = false;
    };

    // Made on first use and kept for the program's life; inUse tells whether a paint is using it.
    static Surface& Shared() {
        static Surface surface;
        return surface;
    }

    // Used only by a paint nested inside another, and freed with this BackBuffer.
    Surface own_;
    Surface* surface_ = nullptr;
    int saved_ = 0;
};

// Counts nested WindowProc calls. Control canvases' device contexts are freed only when the
// outermost call returns, so a message handled inside another handler does not free a DC the outer
// one still uses.
int g_dispatchDepth = 0;

} // namespace

// The control arrives on WM_NCCREATE as the last argument of CreateWindowExA and is kept as a
// window property, where FromHandle finds it for later messages. Messages with no control go to
// DefWindowProcA. Exceptions are caught here so they do not unwind through the system's message
// dispatch.
LRESULT CALLBACK TWinControl::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    TWinControl* control = nullptr;
    if (msg == WM_NCCREATE) {
        control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        if (control) {
            // handle_ is set before CreateWindowExA returns, so the creation messages that follow
            // can already use it.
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

// A subclassed system window goes back to its class's own procedure; every other window goes to
// the default one.
LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
    if (systemProc_)
        return CallWindowProcA(systemProc_, handle_, msg, wp, lp);
    return DefWindowProcA(handle_, msg, wp, lp);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // The default handling runs first. Then the property and the window state are cleared, so
    // later messages for this HWND reach DefWindowProcA and the control can have a new window
    // made.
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
        // Acts only when the position or size changed. For a child window the screen rectangle is
        // mapped into the parent's client coordinates. The comparison skips changes the control
        // made itself, whose fields already match.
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
    // Records this control as its form's active one; a form taking focus does not record itself.
    case WM_SETFOCUS:
        if (TForm* form = ParentForm(); form && form != this)
            form->activeControl_ = this;
        break;
    // Comes before the system-control check, so edits also get hints.
    case WM_MOUSEMOVE:
        if (TForm* form = ParentForm())
            form->HintWindowNeeded(handle_, wp, lp);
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
    case WM_NCPAINT:
        // A window whose client area is all of it has no frame or scroll bar
        // to paint, and the default handling costs Wine a device context
        // for each window each time it is shown.
        if (!HasNonClientArea())
            return 0;
        break;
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
    // The pointer left the window. The hover stays while a child holds the capture, because that
    // child keeps getting the mouse.
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        if (!captureControl_)
            SetHover(nullptr);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the windowless child loses it. If this window is the
        // new holder, nothing changes.
        if (reinterpret_cast<HWND>(lp) != handle_)
            captureControl_ = nullptr;
        break;
    case WM_SETCURSOR:
        // Acts only on the client area of this very window. wp names the window under the cursor,
        // which may be a child window.
        if (reinterpret_cast<HWND>(wp) == handle_ && LOWORD(lp) == HTCLIENT && SetCursorFor(lp))
            return TRUE;
        break;
    default:
        break;
    }
    return DefaultHandler(msg, wp, lp);
}

// For example, a 200x100 window with a 2-pixel border has a 196x96 client area, so it has a
// non-client area.
bool TWinControl::HasNonClientArea() const {
    RECT window;
    RECT client;
    GetWindowRect(handle_, &window);
    GetClientRect(handle_, &client);
    return window.right - window.left != client.right ||
           window.bottom - window.top != client.bottom;
}

// The buffer covers only the update area, and its window origin is moved to the area's corner.
// With an area of (50,20)-(150,60), the buffer is 100x40, client point (50,20) lands on buffer
// pixel (0,0), and BitBlt copies it back to (50,20).
void TWinControl::WmPaint() {
    PaintScope paint(handle_);
    const RECT& area = paint.Area();
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    // PaintScope still ends the paint on this early return.
    if (w <= 0 || h <= 0)
        return;
    // Painted off screen and copied in one go, so that nothing flickers.
    BackBuffer buffer(paint.DC(), w, h);
    HDC memory = buffer.DC();
    if (!memory)
        return;
    SetWindowOrgEx(memory, area.left, area.top, nullptr);
    {
        CanvasScope scope(paintCanvas_, memory);
        paintCanvas_.Brush().SetStyle(bsSolid);
        paintCanvas_.Brush().SetColor(Color());
        paintCanvas_.FillRect(area);
        // The font is copied only when it differs from the control's.
        if (!paintCanvas_.Font().SameAs(Font()))
            paintCanvas_.Font().Assign(Font());
        PaintWindow(paintCanvas_);
    }
    PaintControls(memory, area);
    BitBlt(paint.DC(), area.left, area.top, w, h, memory, area.left, area.top, SRCCOPY);
}

// Paints only visible TGraphicControl children, in list order, so later ones cover earlier ones.
// The origin is set so each child's 0,0 falls on its left and top. With area.left 50 and child
// left 80, the origin is -30 and the child's x 0 lands at buffer x 30, which is client x 80. The
// saved state is restored between children.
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

// Walks back to front so the topmost child wins. Right and bottom edges are exclusive: a child at
// Left 10 with Width 20 takes x 10 to 29.
TControl* TWinControl::ControlAtPos(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (IsWindowless(c) && c->Visible() && c->Enabled() && x >= c->Left() && y >= c->Top() &&
            x < c->Left() + c->Width() && y < c->Top() + c->Height())
            return c;
    }
    return nullptr;
}

// Works out press, release or move and the button, updates the hover and leave tracking, decides
// the capture, then sends the event to the target in the target's own coordinates.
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
    // On a move the button stays mbLeft but is not passed on.
    if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK || msg == WM_RBUTTONUP)
        button = mbRight;
    else if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK || msg == WM_MBUTTONUP)
        button = mbMiddle;

    TControl* under = ControlAtPos(x, y);
    const RECT client = ClientRect();
    const bool inside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
    // The hover is the child under the pointer, else this control inside its client area, else
    // null, for example when the pointer is outside while captured.
    SetHover(under ? under : (inside ? this : nullptr));
    // Re-armed after each WM_MOUSELEAVE, since the system ends tracking when it posts that
    // message.
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, handle_, 0};
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    }

    // A child holding the capture gets every message, even outside its bounds.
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
    // Client point (45,30) with the target at (40,20) becomes (5,10); while captured it can be
    // negative or beyond the target's size.
    const int cx = target == this ? x : x - target->Left();
    const int cy = target == this ? y : y - target->Top();
    if (down)
        target->HandleMouseDown(button, shift, cx, cy);
    else if (up)
        target->HandleMouseUp(button, shift, cx, cy);
    else
        target->MouseMove(shift, cx, cy);
}

// The old control's MouseLeave runs first. MouseEnter is skipped if that handler changed hover_ in
// the meantime.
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

// The position comes from the cursor, not lParam. The capture holder or the child under the
// pointer gives the cursor, and this control's is used when that is crDefault or there is none.
// Returning false when there is no cursor handle leaves the default handling to set the class
// cursor.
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
