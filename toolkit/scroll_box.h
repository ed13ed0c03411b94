// The scroll box: a windowed container whose scroll bars appear when its
// children reach beyond its client area, and move them.
#pragma once

#include "toolkit/win_control.h"

namespace kv {

class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* owner);

    // bsSingle: a sunk edge; bsNone: none.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value) { borderStyle_ = value; }
    // How far the contents are scrolled.
    int HorzPosition() const { return position_[0]; }
    int VertPosition() const { return position_[1]; }
    // Moves the children by (dx, dy).
    void ScrollBy(int dx, int dy);

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    const char* ClassName() const override { return "TScrollBox"; }
    void MakeCreateParams(CreateParams& params) override;
    void WindowCreated() override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void ControlsChanged() override;

private:
    void UpdateScrollBars();
    void Scroll(int bar, int code);

    TBorderStyle borderStyle_ = bsSingle;
    int position_[2] = {0, 0}; // horizontal, vertical
    bool updating_ = false;
};

} // namespace kv
