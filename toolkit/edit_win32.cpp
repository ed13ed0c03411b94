/*
 * Wraps the system EDIT window. Each setting is kept in a field, goes into the window's styles
 * when the window is made (MakeCreateParams, WindowCreated), and is sent as a message while the
 * window exists. That is why each setter stores its value first and only messages a window that is
 * already allocated. Form loading reaches the setters through ReadProperty.
 */
#include "toolkit/edit.h"

#include "toolkit/form_loader.h"

namespace kv {

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    // The default size, used until the description or the caller sets bounds.
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

void TEdit::MakeCreateParams(CreateParams& params) {
    TWinControl::MakeCreateParams(params);
    params.systemClass = true;
    params.style |= ES_AUTOHSCROLL;
    // The style alone shows the system's own masking character; WindowCreated then sends
    // passwordChar_ itself.
    if (passwordChar_)
        params.style |= ES_PASSWORD;
    if (readOnly_)
        params.style |= ES_READONLY;
    params.exStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::WindowCreated() {
    TWinControl::WindowCreated();
    // FALSE asks for no redraw of the new window; FontChanged passes TRUE for a window already on
    // screen.
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
    if (passwordChar_)
        SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
}

void TEdit::FontChanged() {
    TWinControl::FontChanged();
    if (HandleAllocated())
        SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
}

void TEdit::SetPasswordChar(char value) {
    // Stored even without a window, so that the window made later gets it through MakeCreateParams
    // and WindowCreated.
    passwordChar_ = value;
    if (HandleAllocated()) {
        SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(value), 0);
        // Repaints the text with the new character.
        Invalidate();
    }
}

void TEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    if (HandleAllocated())
        SendMessageA(Handle(), EM_SETREADONLY, value, 0);
}

void TEdit::SelectAll() {
    // A start of 0 and an end of -1 select from the first character to the end.
    if (HandleAllocated())
        SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

void TEdit::SetSelection(int start, int length) {
    // The end is start + length: (3, 2) selects characters 3 and 4, and (3, 0) puts the caret at
    // 3.
    SendMessageA(Handle(), EM_SETSEL, start, start + length);
}

std::string TEdit::SelText() {
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const std::string text = Text();
    // Empty when nothing is selected or the start lies past the text. With "abcdef" and a
    // selection from 2 to 4, the result is "cd".
    if (start >= text.size() || end <= start)
        return {};
    return text.substr(start, end - start);
}

void TEdit::CopyToClipboard() {
    SendMessageA(Handle(), WM_COPY, 0, 0);
}

LRESULT TEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The base runs first, so the focus is in place before the selection is made.
    const LRESULT result = TWinControl::WndProc(msg, wp, lp);
    // A click places the caret itself; only the keyboard selects all.
    if (msg == WM_SETFOCUS && autoSelect_ && GetKeyState(VK_LBUTTON) >= 0)
        SelectAll();
    return result;
}

bool TEdit::ReadProperty(const FormProperty& p, TFormReader& reader) {
    const std::string& n = p.name;
    if (ReadFontProperty(p) || ReadColorProperty(p))
        return true;
    if (n == "Text") {
        SetText(p.AsString());
    } else if (n == "PasswordChar") {
        const std::string& c = p.AsString();
        // "*" gives '*', an empty value gives '\0' (plain text), and a longer value is rejected.
        if (c.size() > 1)
            throw EReadError(
                Format("Property %s (line %d): one character expected", n.c_str(), p.line));
        SetPasswordChar(c.empty() ? '\0' : c[0]);
    } else if (n == "ReadOnly") {
        SetReadOnly(p.AsBool());
    } else if (n == "AutoSelect") {
        SetAutoSelect(p.AsBool());
    } else {
        // Unknown names go to the base, whose return value tells whether the name was known.
        return TWinControl::ReadProperty(p, reader);
    }
    return true;
}

} // namespace kv
