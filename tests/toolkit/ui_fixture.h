// What the user-interface tests share: an application, a form made from a
// description given as text, and waiting for a condition while the messages
// run, with a deadline.
#pragma once

#include "tests/support/wait_for.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace kv::test {

// A form of class TTestForm read from `text`; `handlers` adds the handlers
// its events name before it is read.
class TTestForm : public TForm {
public:
    TTestForm(TComponent* owner, const std::string& text,
              const std::function<void(THandlerTable&)>& handlers = {})
        : TForm(owner) {
        if (handlers)
            handlers(Handlers());
        LoadFromDescription("TTestForm", ReadFormDescription(text, "test.txt"), "test.txt");
        DoCreate();
    }
    ~TTestForm() override { DoDestroy(); }

    template <class T> T& Get(const std::string& name) {
        T* component = nullptr;
        Bind(component, name);
        return *component;
    }
};


class UiTest : public ::testing::Test {
protected:
    TApplication app;
};

} // namespace kv::test
