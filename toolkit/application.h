// The application object: title (caption of plain message dialogs and of the
// taskbar button), help file and help by topic, the standard exception
// display, message dialogs modal to the whole application, the forms it owns
// (the first created is the main form) and the message loop, which ends when
// the main form closes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "toolkit/component.h"
#include "toolkit/errors.h"

namespace kv {

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    // Frees the forms (last created first), then its own window.
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string& file) { helpFile_ = file; }

    // The hidden window that owns the forms and stands for the program on
    // the taskbar, captioned with the title.
    HWND Handle() const { return handle_; }

    // Creates a form owned by the application; the first becomes the main form.
    template <class T, class... A> T* CreateForm(A&&... args) {
        T* form = new T(this, std::forward<A>(args)...);
        if (!mainForm_)
            mainForm_ = form;
        return form;
    }
    TForm* MainForm() const { return mainForm_; }

    // A message box modal to the whole application: every other window of
    // the program is disabled while it is up. Returns MessageBoxA's result.
    int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);
    // Plain message dialog captioned with the title: the text and one OK
    // button, no icon.
    void ShowMessage(const std::string& text);
    // The standard exception display: a message box with the message.
    void ShowException(const Exception& e);

    // Opens the help file at a topic ID through WinHelp (the JumpID macro);
    // when the help file is missing but an HTML page of the same name (with
    // ".html") stands beside it, opens that page in the browser at the
    // topic's anchor. False when there is no help file or it was refused.
    bool HelpJump(const std::string& topicId);

    // Shows the main form and runs the message loop until the program ends;
    // returns the exit code.
    int Run();
    // Ends the message loop (of Run and of any modal form) after the current message.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Takes and dispatches one message, waiting for one if there is none.
    // False once the program is ending.
    bool HandleMessage();

private:
    void ProcessMessage(MSG& msg);

    HWND handle_ = nullptr;
    std::string title_;
    std::string helpFile_;
    bool helpUsed_ = false;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    int exitCode_ = 0;
};

// The one application of the process, or null before it is created.
TApplication* ApplicationInstance();
// The one application of the process (it must exist).
TApplication& Application();

// The folder of the running program file, with its trailing backslash: the
// .lot files, the banner cache and the help file live there.
std::string ProgramFolder();

// To be called in a catch block of a handler the window system called: an
// EAbort is dropped, any other exception is shown by the standard exception
// display. Nothing passes on into the window system.
void HandleException();

// Disables every visible, enabled top-level window of this thread (but one)
// for its lifetime, and enables them again.
class TDisabledTaskWindows {
public:
    explicit TDisabledTaskWindows(HWND except = nullptr);
    ~TDisabledTaskWindows();
    TDisabledTaskWindows(const TDisabledTaskWindows&) = delete;
    TDisabledTaskWindows& operator=(const TDisabledTaskWindows&) = delete;

private:
    HWND except_;
    std::vector<HWND> disabled_;
};

} // namespace kv
