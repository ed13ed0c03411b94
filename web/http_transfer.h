// The platform-free rules of one HTTP download: how its URL splits into host
// and path, and which responses and bodies count as a successful transfer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

struct THTTPAddress {
    std::string Host;
    std::string Path;
};

// "http://" (any letter case) is dropped; the host is the text before the
// first "/", the path the rest with its "/". Without any "/" the host is empty
// and the path is the whole text. No other scheme is known and the port is
// always 80, so "ftp://x/y" gives the host "ftp:" and "h:8080/y" the host
// "h:8080", neither of which any server answers.
THTTPAddress SplitURL(const std::string& url);

// Only a 2xx response carries the resource; an error page is not it.
bool IsSuccessStatus(unsigned status);

// The Content-Length value: decimal digits within 32 bits, else EConvertError
// (the transfer then fails).
std::int32_t ParseContentLength(const std::string& text);

// Whether the body is read at all: without an announced size, BinaryData
// abandons the transfer before anything is written.
bool ReadsBody(const std::optional<std::int32_t>& announced, bool binaryData);

struct TBodyOutcome {
    bool Success;
    std::int32_t FileSize; // reported to OnDoneFile
};

// The verdict on a body that was read until the reading stopped: with an
// announced size it must have arrived exactly; without one it must have been
// read to its normal end (not broken off by a failed read), and its size is
// what was read.
TBodyOutcome JudgeBody(const std::optional<std::int32_t>& announced, std::int32_t readed,
                       bool readToEnd);

} // namespace kv
