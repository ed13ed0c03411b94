// The message of the toolkit exception a call raises, for tests that compare
// the design's fixed texts.
#pragma once

#include <functional>
#include <string>

namespace kv::test {

// The message of the `E` that `call` raises, or "(nothing raised)".
template <class E> std::string RaisedMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const E& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

} // namespace kv::test
