// The application object: title (caption of plain message dialogs and of the
// taskbar button), help file, the standard exception display and the message
// loop.
#pragma once

#include <string>

#include <windows.h>

#include "toolkit/errors.h"

namespace kv {

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string& file) { helpFile_ = file; }

    // Plain message dialog captioned with the title: the text and one OK
    // button, no icon, modal to the whole application.
    void ShowMessage(const std::string& text) const;
    // The standard exception display: a message box with the message.
    void ShowException(const Exception& e) const;

    // Runs the message loop until WM_QUIT; returns its exit code.
    int Run();

private:
    std::string title_;
    std::string helpFile_;
};

// The one application of the process (created by WinMain).
TApplication& Application();

} // namespace kv
