/*
 * Stateless helpers that take no handles. The worker applies them in order: it splits the URL,
 * checks the status, parses the length and decides with ReadsBody whether to read. After reading,
 * JudgeBody gives the verdict on the body.
 */
#include "web/http_transfer.h"

#include <limits>

#include "toolkit/errors.h"

namespace kv {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

THTTPAddress SplitURL(const std::string& url) {
    const std::string rest = StartsWithNoCase(url, "http://") ? url.substr(7) : url;
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return {"", rest};
    return {rest.substr(0, slash), rest.substr(slash)};
}

bool IsSuccessStatus(unsigned status) {
    return status >= 200 && status <= 299;
}

// Example: "1234" builds 1, 12, 123, 1234. The check after each digit stops at the first value
// beyond INT32_MAX, so the 64-bit sum never overflows; "2147483648" raises. Signs, spaces and
// other non-digits raise too.
std::int32_t ParseContentLength(const std::string& text) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            throw EConvertError::InvalidInteger(text);
        value = value * 10 + (c - '0');
        if (value > kMax)
            throw EConvertError::InvalidInteger(text);
    }
    // The loop does nothing for empty text, so an empty value is caught only here.
    if (text.empty())
        throw EConvertError::InvalidInteger(text);
    return static_cast<std::int32_t>(value);
}

bool ReadsBody(const std::optional<std::int32_t>& announced, bool binaryData) {
    return announced.has_value() || !binaryData;
}

TBodyOutcome JudgeBody(const std::optional<std::int32_t>& announced, std::int32_t readed,
                       bool readToEnd) {
    // Example: with 500 announced, 500 read succeeds with size 500, while 400 read fails. Reading
    // to the end is ignored in this case.
    if (announced)
        return {readed == *announced, *announced};
    return {readToEnd, readed};
}

} // namespace kv
