/*
 * Reads a request log from the Unix path named by KAVORA_HTTP_LOG and groups it into requests for
 * one test's tag: a "> " line opens a request, and the "H: " and "B: " lines after it add headers
 * and a hex-coded body. "E: " lines record events such as a tag's connection closing. The file
 * also builds fixed response bodies and counts this process's threads.
 */
#include "tests/web/http_test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <windows.h>

#include <tlhelp32.h>

namespace kv::test {

namespace {

// The sizes are compared first, then the invariant-locale comparison ignoring case, so
// "Content-Type" matches "content-type".
bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

// The log's Unix path seen from Wine's Z: drive.
std::vector<std::string> LogLines() {
    const char* unixPath = std::getenv("KAVORA_HTTP_LOG");
    // With no variable there is no log, and every query finds nothing.
    if (!unixPath)
        return {};
    std::string path = std::string("Z:") + unixPath;
    // For example, "/tmp/x.log" becomes "Z:\tmp\x.log".
    for (char& c : path)
        if (c == '/')
            c = '\\';
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Two hex digits make one byte, and an odd trailing digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

bool CarriesTag(const std::string& line, const std::string& tag) {
    // The trailing space stops tag "a" from matching "t=ab".
    return line.find("t=" + tag + " ") != std::string::npos;
}

} // namespace

std::string TRecordedRequest::Header(const std::string& name) const {
    // The first header with a matching name wins; a missing header gives "", which HasHeader tells
    // apart from an empty value.
    for (const auto& [key, value] : Headers)
        if (SameNoCase(key, name))
            return value;
    return "";
}

bool TRecordedRequest::HasHeader(const std::string& name) const {
    for (const auto& header : Headers)
        if (SameNoCase(header.first, name))
            return true;
    return false;
}

std::vector<TRecordedRequest> RecordedRequests(const std::string& tag) {
    std::vector<TRecordedRequest> requests;
    bool mine = false;
    for (const std::string& line : LogLines()) {
        // Every request line resets `mine`, so header and body lines under another tag's request
        // are skipped; `mine` turns true only after a push, so back() always exists.
        if (line.rfind("> ", 0) == 0) {
            mine = CarriesTag(line, tag);
            if (mine)
                requests.push_back({line.substr(2), {}, {}});
        } else if (mine && line.rfind("H: ", 0) == 0) {
            const std::size_t colon = line.find(": ", 3);
            requests.back().Headers.emplace_back(line.substr(3, colon - 3), line.substr(colon + 2));
        } else if (mine && line.rfind("B: ", 0) == 0) {
            // A later B: line replaces the body.
            requests.back().Body = FromHex(line.substr(3));
        }
    }
    return requests;
}

bool ServerSawClose(const std::string& tag) {
    for (const std::string& line : LogLines())
        if (line.rfind("E: ", 0) == 0 && line.find("t=" + tag + " closed") != std::string::npos)
            return true;
    return false;
}

std::string ServedBody(int size) {
    std::string body;
    // Byte i is i mod 251, so the bytes repeat every 251, and byte 300 is 49.
    for (int i = 0; i < size; ++i)
        body.push_back(static_cast<char>(i % 251));
    return body;
}

int ThreadCountOfThisProcess() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    // -1 marks a failed snapshot and cannot be a real count.
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    // The snapshot lists every thread in the system, so only those owned by this process are
    // counted.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    CloseHandle(snapshot);
    return count;
}

} // namespace kv::test
