// The system cursor of a cursor number. crDrag is drawn here (an arrow with a
// sheet of paper), the others are the system's own.
#pragma once

#include "toolkit/control_types.h"

#include <windows.h>

namespace kv {

// Null for crDefault.
HCURSOR CursorHandle(TCursor cursor);

} // namespace kv
