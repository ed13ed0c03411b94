/*
 * Gives a windowless control's canvas a device context. While the parent paints, PaintOn lends the
 * parent's DC for one Paint call. At other times CreateHandle takes the parent window's DC, moves
 * its origin to the control's corner and clips it to the control. Each such canvas is listed in
 * g_canvasesWithDC so FreeDeviceContexts can release them all at once.
 */
#include "toolkit/graphic_control.h"

#include "toolkit/win_control.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {
// Canvases holding a device context made on demand.
std::vector<TControlCanvas*> g_canvasesWithDC;
} // namespace

TControlCanvas::~TControlCanvas() {
    FreeDeviceContext();
}

void TControlCanvas::CreateHandle() {
    TWinControl* parent = control_.Parent();
    if (!parent || !parent->HandleAllocated())
        return;
    window_ = parent->Handle();
    ownDC_ = GetDC(window_);
    if (!ownDC_)
        return;
    // Example: a control at (10, 20) gets origin (-10, -20), so canvas point (0, 0) lands on
    // parent point (10, 20).
    SetWindowOrgEx(ownDC_, -control_.Left(), -control_.Top(), nullptr);
    IntersectClipRect(ownDC_, 0, 0, control_.Width(), control_.Height());
    g_canvasesWithDC.push_back(this);
    SetHandle(ownDC_);
}

void TControlCanvas::FreeDeviceContext() {
    if (!ownDC_)
        return;
    SetHandle(nullptr);
    ReleaseDC(window_, ownDC_);
    ownDC_ = nullptr;
    window_ = nullptr;
    g_canvasesWithDC.erase(std::remove(g_canvasesWithDC.begin(), g_canvasesWithDC.end(), this),
                           g_canvasesWithDC.end());
}

void TControlCanvas::FreeDeviceContexts() {
    // The loop ends because each FreeDeviceContext removes its canvas from the list.
    while (!g_canvasesWithDC.empty())
        g_canvasesWithDC.back()->FreeDeviceContext();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), canvas_(*this) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::PaintOn(HDC dc) {
    // An on-demand DC is released first so it does not leak when the handle is replaced; Scope
    // detaches the lent DC on every exit, exceptions included.
    canvas_.FreeDeviceContext();
    struct Scope {
        TCanvas& canvas;
        ~Scope() { canvas.SetHandle(nullptr); }
    } scope{canvas_};
    canvas_.SetHandle(dc);
    if (!canvas_.Font().SameAs(Font()))
        canvas_.Font().Assign(Font());
    Paint();
}

} // namespace kv
