/*
 * Splits text into lines and joins them back with CR LF. Loading and saving go through the
 * whole-file helpers.
 */
#include "toolkit/string_list.h"

#include "toolkit/errors.h"
#include "toolkit/file_io.h"

namespace kv {

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count())
        throw EListError::IndexOutOfBounds(index);
    return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetText(std::string_view text) {
    lines_.clear();
    // Everything from the first zero byte onward is dropped.
    text = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines_.emplace_back(text.substr(start, end - start));
        // CR followed by LF is one line end. For example, "a\r\nb\n\nc" gives "a", "b", "" and
        // "c". A text ending in a line end adds no empty last line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

std::string TStringList::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        // The last line also gets CR LF, so SetText(Text()) gives back the same lines unless a
        // line itself holds CR, LF or a zero byte.
        text += "\r\n";
    }
    return text;
}

void TStringList::LoadFromFile(const std::string& path) {
    SetText(ReadWholeFile(path));
}

void TStringList::SaveToFile(const std::string& path) const {
    ReplaceFileAtomically(path, Text());
}

} // namespace kv
