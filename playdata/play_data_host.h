// What the data window needs of the window that shows it. The main window
// implements it; start-up connects the two.
#pragma once

#include <string>

namespace kv {

class TPlayDataHost {
public:
    // The program's yes/no question; true for Yes.
    virtual bool AskMessage(const std::string& text) = 0;
    // The play data were saved as the file `bareName` (without folder and
    // extension): it becomes the current play data file, and the list of
    // files is rebuilt.
    virtual void PlayDataSaved(const std::string& bareName) = 0;

protected:
    ~TPlayDataHost() = default;
};

} // namespace kv
