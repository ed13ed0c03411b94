// The single-line edit (the system's EDIT window): text, a password
// character, read-only state, and select-all when the keyboard brings the
// focus in.
#pragma once

#include "toolkit/win_control.h"

namespace kv {

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);

    // The text (Text and SetText) is the window's.
    // Shown in place of every character; '\0' shows the text itself.
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // Selects the whole text when the focus arrives other than by a click.
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    void SelectAll();
    // Selects `length` characters from `start`, as far as the text goes; a
    // length of 0 only puts the caret at `start`.
    void SetSelection(int start, int length);
    std::string SelText();
    // The edit's own Copy: the selection onto the clipboard as plain text.
    void CopyToClipboard();

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    const char* ClassName() const override { return "EDIT"; }
    void MakeCreateParams(CreateParams& params) override;
    void WindowCreated() override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void FontChanged() override;

private:
    char passwordChar_ = '\0';
    bool readOnly_ = false;
    bool autoSelect_ = true;
};

} // namespace kv
