// What a user does and sees from outside the program: the mouse and the
// keyboard, window captions and texts, the clipboard, the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

namespace kv::e2e {

// A point of a window's client area as designed at 120 pixels per inch, on
// the screen.
POINT DesignPoint(HWND window, int x, int y);
// The centre of a window on the screen.
POINT CentreOf(HWND window);

void MoveTo(POINT screen);
void ClickAt(POINT screen);
// A left press at `from`, moves in small steps to `to`, then the release;
// `overTarget` is asked after each step past the middle and the release
// waits until it holds (20 s at most).
bool DragTo(POINT from, POINT to, const std::function<bool()>& overTarget);
// Types CP1250 text as keystrokes of its characters.
void TypeText(const std::string& text);
void PressKey(WORD virtualKey);

std::string WindowText(HWND window);
// The first visible top-level window of the process with this class (and
// caption, when given), or null.
HWND FindTopWindow(DWORD processId, const char* className, const char* caption = nullptr);
// The texts of a dialog box's static controls, one per line.
std::string DialogTexts(HWND box);
// The child windows of a class, top to bottom.
std::vector<HWND> ChildWindows(HWND parent, const char* className);

std::string ClipboardText();
bool ClipboardHasText();
bool ClipboardHasFormat(const char* name);
void PutClipboardText(const std::string& text);

// The colours of a screen rectangle, row by row from the top.
std::vector<COLORREF> ScreenPixels(const RECT& screen);
// How many pixels of the screen rectangle satisfy `match`.
int CountPixels(const RECT& screen, const std::function<bool(COLORREF)>& match);
// Saves the screen as NAME.bmp in build/screenshots (made PNG by the runner).
void Screenshot(const std::string& name);

} // namespace kv::e2e
