// The value types of the text drag source: drag types and their set, the
// outcome of a drag, and its two optional events.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace kv {

class TObject;

// The drop effects a drag allows: copy, move and link (DROPEFFECT_COPY 1,
// DROPEFFECT_MOVE 2, DROPEFFECT_LINK 4).
enum TDragType { dtCopy, dtMove, dtLink };

class TDragTypes {
public:
    constexpr TDragTypes() = default;
    constexpr TDragTypes(std::initializer_list<TDragType> types) {
        for (const TDragType t : types)
            Include(t);
    }
    constexpr bool Contains(TDragType t) const { return (FBits >> t & 1u) != 0; }
    constexpr void Include(TDragType t) { FBits |= 1u << t; }
    constexpr bool operator==(const TDragTypes&) const = default;

private:
    unsigned FBits = 0;
};

// How a drag ended (RunDrag).
enum DragOutcome { doCopied, doMoved, doLinked, doCancelled, doOutOfMemory, doFailed };

// Called when the button is released over a target that accepts the drop with
// an allowed drag type; ContinueDrop false cancels the drop.
using TDropEvent = std::function<void(TObject* Sender, TDragType DragType, bool& ContinueDrop)>;
// Called with each drop effect the target reports; UseDefaultCursors false
// means the handler has set its own cursor.
using TFeedbackEvent =
    std::function<void(TObject* Sender, std::int32_t Effect, bool& UseDefaultCursors)>;

} // namespace kv
