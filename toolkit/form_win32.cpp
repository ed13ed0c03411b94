/*
 * Implements the toolkit's top-level window on Win32. It loads itself from a form description
 * stored as an RCDATA resource, scales to the screen's pixels per inch, and builds its window
 * styles from the border and form style. It also runs its own modal message loop and keeps a
 * tooltip window, made on demand, with one tool per control that shows a hint. A client size read
 * during loading is held back until Loaded, when the frame size is known. Handlers are called
 * through copies, and the token from Life() is checked after each call because a handler may free
 * the form.
 */
#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/program_icon.h"

#include <commctrl.h>
#include <windowsx.h>

namespace kv {

// pixelsPerInch_ starts at the screen's value, so a description without PixelsPerInch never
// triggers scaling in ScaleToScreen; forms start hidden.
TForm::TForm(TComponent* owner) : TWinControl(owner), pixelsPerInch_(ScreenPixelsPerInch()) {
    SetVisible(false);
}

TForm::~TForm() = default;

// The text comes from the RCDATA resource named after the class; the ".txt" name (for example
// "TMainForm.txt" for "TMainForm") is only passed along with it, and no file is read from disk.
void TForm::LoadFromResource(const std::string& className) {
    const std::string fileName = className + ".txt";
    LoadFromDescription(className, ReadFormDescription(FormResourceText(className), fileName),
                        fileName);
}

void TForm::LoadFromDescription(const std::string& className, const FormObject& tree,
                                const std::string& fileName) {
    // Standard classes are registered before LoadComponents has to create components from the
    // names in the tree.
    RegisterStandardClasses();
    className_ = className;
    // The form is scaled through the callback handed to LoadComponents, not by this method itself.
    LoadComponents(*this, className, tree, fileName, handlers_, [this] { ScaleToScreen(); });
}

void TForm::ScaleToScreen() {
    const int screen = ScreenPixelsPerInch();
    // Example: a description with PixelsPerInch 96 on a 120 dpi screen calls ChangeScale(120, 96),
    // which is 125%; storing the screen value afterwards makes a second call do nothing, and
    // Scaled false skips scaling entirely.
    if (scaled_ && pixelsPerInch_ != screen) {
        ChangeScale(screen, pixelsPerInch_);
        pixelsPerInch_ = screen;
    }
}

// Children, the font and any pending client size are scaled, but not the form's own bounds; MulDiv
// rounds, so a clientWidth_ of 401 at 120/96 becomes 501.
void TForm::ChangeScale(int m, int d) {
    // The form keeps its place; its client area and font scale with the rest.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ChangeScale(m, d);
    Font().SetSize(MulDiv(Font().Size(), m, d));
    // Only a positive value counts as a pending client size; zero means none was read during
    // loading.
    if (clientWidth_ > 0)
        clientWidth_ = MulDiv(clientWidth_, m, d);
    if (clientHeight_ > 0)
        clientHeight_ = MulDiv(clientHeight_, m, d);
}

// Example: a pending clientWidth_ of 500 with a frame cx of 16 sets Width to 516.
void TForm::Loaded() {
    // The client size applies once the frame is known (border style read).
    const SIZE frame = FrameSize();
    if (clientWidth_ > 0)
        SetWidth(clientWidth_ + frame.cx);
    if (clientHeight_ > 0)
        SetHeight(clientHeight_ + frame.cy);
    TWinControl::Loaded();
}

// With a window, the frame is measured as window rect minus client rect (GetClientRect's left and
// top are always 0); without one, it is derived from the styles the window would be created with.
SIZE TForm::FrameSize() {
    RECT r = {0, 0, 0, 0};
    if (HandleAllocated()) {
        RECT client;
        GetWindowRect(Handle(), &r);
        GetClientRect(Handle(), &client);
        return {(r.right - r.left) - client.right, (r.bottom - r.top) - client.bottom};
    }
    CreateParams params;
    MakeCreateParams(params);
    // Expanding an empty rect leaves only the frame widths, with negative left and top; FALSE
    // means no menu bar is counted.
    AdjustWindowRectEx(&r, params.style, FALSE, params.exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

// While loading, the value is kept for Loaded, because the border style that decides the frame may
// not have been read yet; otherwise the width is applied at once.
void TForm::SetClientWidth(int value) {
    if (Loading())
        clientWidth_ = value;
    else
        SetWidth(value + FrameSize().cx);
}

// Same rule as SetClientWidth, for the height.
void TForm::SetClientHeight(int value) {
    if (Loading())
        clientHeight_ = value;
    else
        SetHeight(value + FrameSize().cy);
}

// With a window, only the topmost state changes (no move, size or activation); without one,
// MakeCreateParams applies formStyle_ when the window is made.
void TForm::SetFormStyle(TFormStyle value) {
    formStyle_ = value;
    if (HandleAllocated()) {
        SetWindowPos(Handle(), value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void TForm::MakeCreateParams(CreateParams& params) {
    // The window class carries the form's class name.
    params.windowClass = className_;
    params.style = WS_CLIPCHILDREN;
    // Every listed border style is a popup window; a value outside the four adds only
    // WS_CLIPCHILDREN.
    switch (borderStyle_) {
    case bsNone:
        params.style |= WS_POPUP;
        break;
    case bsSingle:
        params.style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        break;
    case bsSizeable:
        params.style |=
            WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        break;
    case bsDialog:
        params.style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
        params.exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (formStyle_ == fsStayOnTop)
        params.exStyle |= WS_EX_TOPMOST;
    if (!Enabled())
        params.style |= WS_DISABLED;
    // Owned by the application's window: the forms have no taskbar buttons
    // of their own.
    if (TApplication* app = ApplicationInstance())
        params.parent = app->Handle();
    // The window is created at the form's current bounds, so PlaceOnScreen or an OnShow handler
    // that ran first decides where it appears.
    params.x = Left();
    params.y = Top();
    params.width = Width();
    params.height = Height();
    params.programIcon = true;
}

void TForm::WindowCreated() {
    // Windows with WS_EX_DLGMODALFRAME show no caption icon by default, so dialog-style forms need
    // the explicit call.
    if (borderStyle_ == bsDialog)
        ShowProgramIcon(Handle());
    TWinControl::WindowCreated();
}

// wnd, wp and lp are those of the mouse move that called this; nothing happens once a tooltip
// exists or while the form has no window.
void TForm::HintWindowNeeded(HWND wnd, WPARAM wp, LPARAM lp) {
    // Made when the pointer first comes over the form, not with the form:
    // the common controls and one more top-level window are a good part of
    // the start-up, and a start that never points at the form needs neither.
    if (tooltip_ || !HandleAllocated())
        return;
    // The function-local static runs InitCommonControlsEx only once per process; its result is not
    // checked.
    static const bool commonControls = [] {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)commonControls;
    // The tooltip is owned by the form's window, so it is destroyed with it; WM_NCDESTROY then
    // clears tooltip_.
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    UpdateHintTool(); // the tools of every control on the form
    // The move that made it is the tooltip's first: a pointer that stops
    // there gets its hint.
    const DWORD pos = GetMessagePos();
    // MSG.pt is in screen coordinates, hence GetMessagePos rather than the client position in lp.
    MSG move = {wnd,
                WM_MOUSEMOVE,
                wp,
                lp,
                static_cast<DWORD>(GetMessageTime()),
                {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)}};
    SendMessageA(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

// The old tool is always dropped first, so a control never has two tools; invisible controls,
// ShowHint off or an empty hint end with none.
void TForm::SyncHintTool(TControl& control) {
    if (!tooltip_)
        return;
    DropHintTool(control);
    if (!control.Visible() || !control.ShowHint() || control.Hint().empty())
        return;
    TTTOOLINFOA tool = {};
    // The size that comctl32 version 5 knows too.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // With TTF_SUBCLASS the tooltip watches the tool window's mouse messages itself, so no
    // TTM_RELAYEVENT is needed after the first one.
    tool.uFlags = TTF_SUBCLASS;
    tool.lpszText = const_cast<char*>(control.Hint().c_str());
    if (auto* windowed = dynamic_cast<TWinControl*>(&control)) {
        if (!windowed->HandleAllocated())
            return;
        // A windowed control is registered by its own HWND with TTF_IDISHWND, so its whole window
        // is the tool area.
        tool.uFlags |= TTF_IDISHWND;
        tool.hwnd = Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(windowed->Handle());
    } else {
        // A windowless control becomes a rectangle in its parent's client area, identified by its
        // address; a later move needs another SyncHintTool to update the rect.
        TWinControl* parent = control.Parent();
        if (!parent || !parent->HandleAllocated())
            return;
        tool.hwnd = parent->Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(&control);
        tool.rect = control.BoundsRect();
    }
    // hintTools_ records only tools that were added, with the hwnd and uId that TTM_DELTOOLA later
    // needs.
    if (SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)))
        hintTools_[&control] = {tool.hwnd, tool.uId};
}

// The stored hwnd and uId are used because the control's parent or window may have changed since
// the tool was added.
void TForm::DropHintTool(TControl& control) {
    auto it = hintTools_.find(&control);
    if (it == hintTools_.end())
        return;
    // With no tooltip left, only the stale entry is removed.
    if (tooltip_) {
        TTTOOLINFOA tool = {};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = it->second.first;
        tool.uId = it->second.second;
        SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    hintTools_.erase(it);
}

// Clears the form's pointers to a control that is leaving, so neither hintTools_ nor
// activeControl_ dangles.
void TForm::ControlRemoved(TControl& control) {
    DropHintTool(control);
    if (activeControl_ == &control)
        activeControl_ = nullptr;
}

// Events are raised through copies of their handlers, which may free the form.
void TForm::DoCreate() {
    if (const TNotifyEvent handler = OnCreate)
        handler(this);
}

void TForm::DoDestroy() {
    if (const TNotifyEvent handler = OnDestroy)
        handler(this);
}

void TForm::DoShow() {
    if (const TNotifyEvent handler = OnShow)
        handler(this);
}

void TForm::Show() {
    SetVisible(true);
    // SetForegroundWindow is only attempted once a window exists.
    if (HandleAllocated())
        SetForegroundWindow(Handle());
}

void TForm::Hide() {
    SetVisible(false);
}

void TForm::PlaceOnScreen() {
    // Centres on the primary screen. Example: a screen 1920 wide and a form 600 wide gives left
    // 660; poDesigned keeps the bounds.
    if (position_ == poScreenCenter) {
        SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2,
                  (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(), Height());
    }
}

void TForm::VisibleChanged() {
    // Nothing is shown or hidden during loading.
    if (Loading())
        return;
    if (!Visible()) {
        // Hiding keeps the window, so its state survives until the form is shown again.
        if (HandleAllocated())
            ShowWindow(Handle(), SW_HIDE);
        return;
    }
    // OnShow comes first: a window not made yet is then made where and as
    // large as the handler left the form, instead of being moved and laid
    // out again.
    const auto alive = Life();
    // An exception from OnShow goes to HandleException, and the form is still shown.
    try {
        DoShow();
    } catch (...) {
        HandleException();
    }
    // If the handler freed the form, no member may be touched.
    if (alive.expired())
        return;
    PlaceOnScreen();
    ShowWindow(Handle(), SW_SHOW);
    // When no control has been active, focus goes to the first control found by FindNextControl,
    // if any.
    if (!activeControl_) {
        if (TWinControl* first = FindNextControl(nullptr, true))
            first->SetFocus();
    }
}

bool TForm::CloseQuery() {
    // The form may close unless OnCloseQuery sets canClose to false.
    bool canClose = true;
    if (const TCloseQueryEvent handler = OnCloseQuery)
        handler(this, canClose);
    return canClose;
}

void TForm::Close() {
    // A modal form only sets the result here; the modal loop then runs CloseModal, which asks the
    // handlers.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    const auto alive = Life();
    if (!CloseQuery() || alive.expired())
        return;
    // Any action other than caNone ends in hiding the form, or in Terminate for the main form.
    TCloseAction action = caHide;
    if (const TCloseEvent handler = OnClose)
        handler(this, action);
    if (action == caNone || alive.expired())
        return;
    if (TApplication* app = ApplicationInstance(); app && app->MainForm() == this)
        app->Terminate();
    else
        Hide();
}

// Called from the modal loop once modalResult_ is set; a veto (CloseQuery false or caNone) resets
// it to mrNone so the loop goes on.
void TForm::CloseModal() {
    const auto alive = Life();
    TCloseAction action = caNone;
    if (CloseQuery() && !alive.expired()) {
        action = caHide;
        if (const TCloseEvent handler = OnClose)
            handler(this, action);
    }
    if (action == caNone && !alive.expired())
        modalResult_ = mrNone;
}

TModalResult TForm::ShowModal() {
    // Throws for a form that is already visible or already modal.
    if (Visible() || modal_)
        throw Exception("Cannot make a visible window modal");
    TApplication& app = Application();
    // The mouse capture is released so that no other window keeps the mouse while the form is
    // modal.
    ReleaseCapture();
    HWND activeBefore = GetActiveWindow();
    modal_ = true;
    modalResult_ = mrNone;
    TModalResult result = mrCancel;
    // Any handler that runs in the loop may free the form (and its window):
    // nothing of it is touched afterwards, and the result is mrCancel.
    const auto alive = Life();
    {
        // The window must exist before TDisabledTaskWindows gets its handle; that object's scope
        // ends before Hide, as the note below requires.
        HandleNeeded();
        TDisabledTaskWindows disabled(Handle());
        try {
            Show();
            // Each HandleMessage handles one message; false ends the loop with mrCancel without
            // calling CloseModal, so that end cannot be vetoed.
            while (!alive.expired() && modalResult_ == mrNone) {
                const bool running = app.HandleMessage();
                if (alive.expired())
                    break;
                if (!running)
                    modalResult_ = mrCancel;
                else if (modalResult_ != mrNone)
                    CloseModal();
            }
        } catch (...) {
            // On an exception, modal_ is reset on a live form and the exception goes on; the scope
            // still runs the destructor of disabled.
            if (!alive.expired())
                modal_ = false;
            throw;
        }
        if (!alive.expired())
            result = modalResult_;
    }
    // A freed form only gives activation back to the window that was active before.
    if (alive.expired()) {
        if (activeBefore && IsWindow(activeBefore))
            SetActiveWindow(activeBefore);
        return mrCancel;
    }
    // The other windows are enabled again before this one goes, so that
    // the activation returns to the one that was active.
    modal_ = false;
    Hide();
    if (activeBefore && IsWindow(activeBefore))
        SetActiveWindow(activeBefore);
    return result;
}

// WM_CLOSE is handled by Close and not passed on, so the system close never destroys the window by
// itself.
LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_ACTIVATE:
        // The focus goes back to the control that had it.
        if (LOWORD(wp) != WA_INACTIVE && activeControl_ && activeControl_->HandleAllocated() &&
            activeControl_->CanFocus()) {
            ::SetFocus(activeControl_->Handle());
            // Returning 0 keeps the default handling from moving the focus elsewhere.
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // The owned tooltip dies with the form's window; clearing both lets a new window get a new
        // tooltip and makes SyncHintTool do nothing until then.
        tooltip_ = nullptr;
        hintTools_.clear();
        break;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wp, lp);
}

namespace {

// Identifiers as form descriptions write them, mapped to the enum values for EnumFromIdent.
const TEnumName<TFormBorderStyle> kBorderStyles[] = {
    {"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog}};
const TEnumName<TFormStyle> kFormStyles[] = {{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}};
const TEnumName<TPosition> kPositions[] = {{"poDesigned", poDesigned},
                                           {"poScreenCenter", poScreenCenter}};

} // namespace

bool TForm::ReadProperty(const FormProperty& p, TFormReader& reader) {
    const std::string& n = p.name;
    // Caption, font and colour properties are tried first by the shared readers.
    if (ReadCaptionProperty(p) || ReadFontProperty(p) || ReadColorProperty(p))
        return true;
    // ClientWidth and ClientHeight go through the setters, which keep the value until Loaded
    // during loading; PixelsPerInch is only recorded for ScaleToScreen, and unknown names go to
    // TWinControl.
    if (n == "ClientWidth")
        SetClientWidth(p.AsInt());
    else if (n == "ClientHeight")
        SetClientHeight(p.AsInt());
    else if (n == "BorderStyle")
        SetBorderStyle(EnumFromIdent(p, kBorderStyles));
    else if (n == "FormStyle")
        SetFormStyle(EnumFromIdent(p, kFormStyles));
    else if (n == "Position")
        SetPosition(EnumFromIdent(p, kPositions));
    else if (n == "PixelsPerInch")
        pixelsPerInch_ = p.AsInt();
    else if (n == "Scaled")
        scaled_ = p.AsBool();
    else if (n == "OnCreate")
        OnCreate = reader.Handler<TNotifyEvent>(p);
    else if (n == "OnShow")
        OnShow = reader.Handler<TNotifyEvent>(p);
    else if (n == "OnDestroy")
        OnDestroy = reader.Handler<TNotifyEvent>(p);
    else if (n == "OnCloseQuery")
        OnCloseQuery = reader.Handler<TCloseQueryEvent>(p);
    else if (n == "OnClose")
        OnClose = reader.Handler<TCloseEvent>(p);
    else
        return TWinControl::ReadProperty(p, reader);
    return true;
}

std::string FormResourceText(const std::string& name) {
    HMODULE module = GetModuleHandleA(nullptr);
    // The resource is looked up by the form's name in the program's own module.
    HRSRC resource = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10)); // RT_RCDATA
    HGLOBAL data = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        throw EReadError("Form description " + name + " not found in the program");
    // SizeofResource gives the length, so the text needs no terminator; resource memory belongs to
    // the loaded module and is not freed.
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, resource));
}

} // namespace kv
