/*
 * Builds the exception messages and holds the process-wide display hook that ShowException calls,
 * replaceable through SetExceptionDisplay.
 */
#include "toolkit/errors.h"

#include <cstdio>
#include <vector>

namespace kv {

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    // The first pass only measures: a null buffer makes vsnprintf return the length without the
    // terminator. It consumes args, so `again` serves the second pass.
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    // A length of 0, or a negative one on a formatting error, gives an empty string.
    if (n > 0) {
        // One extra byte for the terminator vsnprintf writes; assign takes only the n characters.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, again);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

EConvertError EConvertError::InvalidInteger(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid integer value");
}

EListError EListError::IndexOutOfBounds(int index) {
    return EListError(Format("List index out of bounds (%d)", index));
}

EFOpenError EFOpenError::CannotOpen(const std::string& path) {
    return EFOpenError("Cannot open file \"" + path + "\"");
}

EFCreateError EFCreateError::CannotCreate(const std::string& path) {
    return EFCreateError("Cannot create file \"" + path + "\"");
}

namespace {
void DefaultDisplay(const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
}
ExceptionDisplay g_display = DefaultDisplay;
} // namespace

void SetExceptionDisplay(ExceptionDisplay display) {
    // Null restores the default, so g_display is never null and ShowException can always call it.
    g_display = display ? display : DefaultDisplay;
}

void ShowException(const Exception& e) {
    g_display(e);
}

} // namespace kv
