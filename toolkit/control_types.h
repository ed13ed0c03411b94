// The value types of controls and forms that need no platform: alignment,
// mouse buttons and shift states, cursors, bevels, form styles, modal
// results, and the event types that handlers fill.
#pragma once

#include <functional>
#include <initializer_list>

namespace kv {

class TObject;

// How a control sits in its parent: docked to an edge, filling what the
// docked siblings leave, or where its bounds put it.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Horizontal placement of a text in its box.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Vertical placement of a label's text.
enum TTextLayout { tlTop, tlCenter, tlBottom };

// The bevels of a panel.
enum TBevelCut { bvNone, bvLowered, bvRaised };

// The bevel control: a box, a frame or one line, sunk or raised.
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A form's frame; bsNone and bsSingle are also the border of other controls.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
using TBorderStyle = TFormBorderStyle;

enum TFormStyle { fsNormal, fsStayOnTop };

// Where a form appears when it is first shown.
enum TPosition { poDesigned, poScreenCenter };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftKey { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// The shift keys and mouse buttons held during a mouse event; ssDouble marks
// the second press of a double click.
class TShiftState {
public:
    TShiftState() = default;
    TShiftState(std::initializer_list<TShiftKey> keys) {
        for (TShiftKey k : keys)
            Include(k);
    }
    bool Contains(TShiftKey k) const { return (bits_ >> k & 1u) != 0; }
    void Include(TShiftKey k) { bits_ |= 1u << k; }
    bool operator==(const TShiftState&) const = default;

private:
    unsigned bits_ = 0;
};

// Mouse cursors by number; crDefault takes the parent's or the window's own.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crHandPoint = -21;

// What ShowModal returns; a modal form ends when its ModalResult becomes
// anything but mrNone.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

// What closing a form does; OnClose may change it.
enum TCloseAction { caNone, caHide };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

} // namespace kv
