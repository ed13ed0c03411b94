// The toolkit's exception classes. Every failure of the program is one of
// these, raised with a fixed English message; the handler that started a user
// operation catches it and shows its own Hungarian sentence.
#pragma once

#include <cstdarg>
#include <exception>
#include <string>

namespace kv {

// printf-style formatting into a std::string (the messages' "%d", "%s", "%x").
std::string Format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// The silent exception: handlers that guard a timer tick or a frame read drop it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// A text that is not a valid number ("'%s' is not a valid integer value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
    static EConvertError InvalidInteger(const std::string& text);
};

// An index outside a list ("List index out of bounds (%d)").
class EListError : public Exception {
public:
    using Exception::Exception;
    static EListError IndexOutOfBounds(int index);
};

// Fewer bytes than asked for ("Stream read error").
class EReadError : public Exception {
public:
    EReadError() : Exception("Stream read error") {}
    using Exception::Exception;
};

class EWriteError : public Exception {
public:
    EWriteError() : Exception("Stream write error") {}
    using Exception::Exception;
};

// A file that cannot be opened ("Cannot open file \"%s\"") or created.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
    static EFOpenError CannotOpen(const std::string& path);
};

class EFCreateError : public Exception {
public:
    using Exception::Exception;
    static EFCreateError CannotCreate(const std::string& path);
};

// Picture data the graphic class cannot read.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// An operation a graphic does not allow in its state ("Cannot modify %s bitmap").
class EInvalidGraphicOperation : public Exception {
public:
    using Exception::Exception;
};

// The application's standard exception display: a message box with the
// exception's message on Win32, standard error elsewhere. Guarded handlers
// (timer ticks, applying a GIF frame's extensions) report through it.
using ExceptionDisplay = void (*)(const Exception&);
void SetExceptionDisplay(ExceptionDisplay display);
void ShowException(const Exception& e);

// Runs `fn` the way a guarded handler must: an EAbort is dropped, any other
// toolkit exception is shown and swallowed, anything else passes on.
template <class Fn> void Guarded(Fn&& fn) {
    try {
        fn();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowException(e);
    }
}

} // namespace kv
