// Plain text on the system clipboard, and secrets that other programs should
// not keep: clipboard history, the cloud clipboard and clipboard monitors are
// told to leave them alone, and the program can take its secret back.
#pragma once

#include <string_view>

#include <windows.h>

namespace kv {

// Replaces the clipboard's contents with `text` as CF_TEXT (cut at its first
// zero byte, as CF_TEXT is). A secret goes on in the same opening as the
// formats that keep it out of history, cloud and monitors. Returns the
// clipboard's sequence number after the change, 0 when the clipboard could
// not be opened or written.
DWORD PutClipboardText(HWND owner, std::string_view text, bool secret);

// Empties the clipboard if nothing has changed it since the change that
// returned `sequence`; anything copied since is left alone.
void ClearClipboardIfUnchanged(HWND owner, DWORD sequence);

} // namespace kv
