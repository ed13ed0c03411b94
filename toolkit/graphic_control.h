// Windowless controls: painted by their parent window in z-order, inside
// their bounds, and given the mouse by it.
#pragma once

#include "toolkit/canvas.h"
#include "toolkit/control.h"

namespace kv {

// The canvas of a windowless control: while the parent paints, the parent's
// paint surface; at other times a device context of the parent's window,
// made on demand and let go once the message being handled is done. Both
// have the control's top-left corner at (0, 0) and are clipped to it.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl& control) : control_(control) {}
    ~TControlCanvas() override;

    // Lets go of every device context made on demand.
    static void FreeDeviceContexts();

protected:
    void CreateHandle() override;

private:
    friend class TGraphicControl;
    void FreeDeviceContext();

    TControl& control_;
    HWND window_ = nullptr; // whose device context it holds
    HDC ownDC_ = nullptr;
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    TCanvas& Canvas() { return canvas_; }

    // Paints on `dc` (client coordinates of the parent at (left, top),
    // clipped to the control). Called by the parent in z-order.
    void PaintOn(HDC dc);

protected:
    // Draws the control on Canvas(), with its font already set.
    virtual void Paint() {}

private:
    TControlCanvas canvas_;
};

} // namespace kv
