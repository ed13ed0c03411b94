/*
 * Implements a windowed container that moves its children to scroll them, instead of scrolling a
 * separate canvas. position_ holds how far each axis is scrolled, and the children's coordinates
 * already include that offset. UpdateScrollBars recomputes both bars from the children when the
 * window is created, resized or its children change. Scroll turns bar messages into a new position
 * and calls ScrollBy. The updating_ flag stops these calls from re-entering UpdateScrollBars while
 * children are moved.
 */
#include "toolkit/scroll_box.h"

#include "toolkit/form_loader.h"

#include <algorithm>

namespace kv {

namespace {
// Pixels moved by one click on a scroll bar arrow.
constexpr int kLineStep = 8;
}

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
    // Default size of a newly made scroll box, before any loaded bounds replace it.
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::MakeCreateParams(CreateParams& params) {
    TWinControl::MakeCreateParams(params);
    // The border style is read only here, so changing it takes effect only when the window is next
    // created.
    if (borderStyle_ == bsSingle)
        params.exStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::WindowCreated() {
    TWinControl::WindowCreated();
    // Scroll bars need a window handle, and UpdateScrollBars returns early without one, so they
    // are first computed here.
    UpdateScrollBars();
}

void TScrollBox::ControlsChanged() {
    UpdateScrollBars();
}

void TScrollBox::ScrollBy(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    // While set, UpdateScrollBars returns at once, so moving each child does not recompute the
    // bars halfway through.
    updating_ = true;
    try {
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
        }
    } catch (...) {
        // Resetting before rethrowing keeps a failing SetBounds from leaving the box permanently
        // unable to update its bars.
        updating_ = false;
        throw;
    }
    updating_ = false;
    Invalidate();
}

// Each bar's range reaches from the scrolled-away part to the farthest edge
// of a visible child; a bar whose range fits in the client area goes, and its
// contents come back to the start.
void TScrollBox::UpdateScrollBars() {
    // Skips re-entrant calls, a box without a window, and a box still being loaded, where children
    // arrive one by one.
    if (updating_ || !HandleAllocated() || Loading())
        return;
    updating_ = true;
    try {
        // The second pass uses the client area as changed by bars shown or hidden in the first.
        for (int pass = 0; pass < 2; ++pass) { // a bar that comes or goes changes the other's room
            for (int bar : {SB_HORZ, SB_VERT}) {
                const int axis = bar == SB_HORZ ? 0 : 1;
                int extent = 0;
                for (int i = 0; i < ControlCount(); ++i) {
                    TControl* c = Controls(i);
                    if (c->Visible())
                        extent = std::max(extent, axis == 0 ? c->Left() + c->Width()
                                                            : c->Top() + c->Height());
                }
                // Children are shifted back by the scroll position, so adding it gives the extent
                // in unscrolled coordinates. For example, a farthest edge at 170 with position 30
                // gives 200.
                extent += position_[axis];
                const RECT client = ClientRect();
                const int page = axis == 0 ? client.right : client.bottom;
                int position = position_[axis];
                // For example, extent 300, page 200 and position 150 clamp to 100. The delta is
                // then 50, and the children move 50 toward the end.
                if (extent <= page)
                    position = 0;
                else
                    position = std::min(position, extent - page);
                if (position != position_[axis]) {
                    const int delta = position_[axis] - position;
                    position_[axis] = position;
                    // ScrollBy sets and clears updating_ itself, so the flag is restored
                    // afterwards for the rest of the passes.
                    updating_ = false;
                    ScrollBy(axis == 0 ? delta : 0, axis == 1 ? delta : 0);
                    updating_ = true;
                }
                SCROLLINFO info = {};
                info.cbSize = sizeof info;
                info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                info.nMin = 0;
                // A range of 0..extent-1 with a page of `page` lets the position reach extent -
                // page. A zero range and page when the contents fit removes the bar's thumb.
                info.nMax = extent > page ? extent - 1 : 0;
                info.nPage = extent > page ? static_cast<UINT>(page) : 0;
                info.nPos = position;
                SetScrollInfo(Handle(), bar, &info, TRUE);
                ShowScrollBar(Handle(), bar, extent > page);
            }
        }
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TScrollBox::Scroll(int bar, int code) {
    const int axis = bar == SB_HORZ ? 0 : 1;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // Reads the page, range and drag position that UpdateScrollBars stored.
    GetScrollInfo(Handle(), bar, &info);
    const int page = static_cast<int>(info.nPage);
    int position = position_[axis];
    switch (code) {
    case SB_LINEUP:
        position -= kLineStep;
        break;
    case SB_LINEDOWN:
        position += kLineStep;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // nTrackPos gives the full 32-bit thumb position, where the message's high word would cut
        // it to 16 bits.
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    // The highest position is nMax + 1 - page. For example, nMax 299 and page 200 give 100. A
    // negative bound from a page larger than the range becomes 0.
    position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
    const int delta = position_[axis] - position;
    if (delta == 0)
        return;
    position_[axis] = position;
    // A positive delta moves the children right or down, back toward the start.
    ScrollBy(axis == 0 ? delta : 0, axis == 1 ? delta : 0);
    SetScrollPos(Handle(), bar, position, TRUE);
}

LRESULT TScrollBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_VSCROLL:
        // The low word holds the request code. The thumb position is read again through
        // GetScrollInfo.
        Scroll(SB_VERT, LOWORD(wp));
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wp));
        return 0;
    case WM_SIZE: {
        // The base class handles the resize first, so the client rectangle used by
        // UpdateScrollBars is the new one.
        const LRESULT result = TWinControl::WndProc(msg, wp, lp);
        UpdateScrollBars();
        return result;
    }
    default:
        return TWinControl::WndProc(msg, wp, lp);
    }
}

bool TScrollBox::ReadProperty(const FormProperty& p, TFormReader& reader) {
    static const TEnumName<TBorderStyle> kBorderStyles[] = {{"bsNone", bsNone},
                                                            {"bsSingle", bsSingle}};
    // Font and colour properties are tried first. Only a name none of them claims falls through to
    // the border style or the base class.
    if (ReadFontProperty(p) || ReadColorProperty(p))
        return true;
    if (p.name == "BorderStyle")
        SetBorderStyle(EnumFromIdent(p, kBorderStyles));
    else
        return TWinControl::ReadProperty(p, reader);
    return true;
}

} // namespace kv
