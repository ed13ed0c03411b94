// What the HTTP download tests need besides the component: the request log of
// the test server, the bodies it serves and the number of threads of this
// process.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kv::test {

struct TRecordedRequest {
    std::string Line; // "GET /full/10?t=tag HTTP/1.0"
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;

    // The value of the header of this name (any case), or "" without it.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// The requests the server received whose target carries "t=<tag>", in order.
std::vector<TRecordedRequest> RecordedRequests(const std::string& tag);
// Whether the server saw the connection of a slow or cut body with this tag end.
bool ServerSawClose(const std::string& tag);

// The body the server sends for a length: byte i is i % 251.
std::string ServedBody(int size);

int ThreadCountOfThisProcess();

} // namespace kv::test
