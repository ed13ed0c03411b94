// A list of byte-string lines that loads from and saves to a text file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

class TStringList {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    void Add(const std::string& line) { lines_.push_back(line); }
    void Clear() { lines_.clear(); }

    // Raises EListError for an index outside 0..Count()-1.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }

    // Splits the bytes into lines at CR LF, a lone CR and a lone LF. A zero
    // byte ends the text; a last line without a line end is still a line; an
    // empty text gives no lines.
    void SetText(std::string_view text);
    // Every line followed by CR LF.
    std::string Text() const;

    void LoadFromFile(const std::string& path);
    // Replaces the file whole; a failed save leaves the old file as it was.
    void SaveToFile(const std::string& path) const;

private:
    std::vector<std::string> lines_;
};

} // namespace kv
