// A form made from a description tree for tests: every handler that the
// description names is there and does nothing.
#pragma once

#include "toolkit/form.h"
#include "widgets/hemibtn.h"

#include <string>

namespace kv::test {

class TTestForm : public TForm {
public:
    explicit TTestForm(const FormObject& tree) : TForm(nullptr) {
        RegisterHemisphereButton();
        AddHandlersOf(tree);
        LoadFromDescription(tree.className, tree, tree.className + ".txt");
    }

    template <class T> T& Get(const std::string& name) {
        T* component = dynamic_cast<T*>(FindComponent(name));
        if (!component)
            throw Exception("no component " + name);
        return *component;
    }

private:
    void Nothing(TObject*) {}

    void AddHandlersOf(const FormObject& object) {
        for (const FormProperty& p : object.properties) {
            if (p.name.rfind("On", 0) == 0)
                AddHandler(p.AsIdent(), &TTestForm::Nothing);
        }
        for (const FormObject& child : object.children)
            AddHandlersOf(child);
    }
};

} // namespace kv::test
