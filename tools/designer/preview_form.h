// A form made from a description as the designer shows it: the components
// of every registered class, each handler the description names present and
// doing nothing, and components of classes this program does not have left
// out.
#pragma once

#include "toolkit/class_registry.h"
#include "toolkit/form.h"
#include "widgets/hemibtn.h"

#include <string>

namespace kv::designer {

class TPreviewForm : public TForm {
public:
    explicit TPreviewForm(FormObject tree) : TForm(nullptr) {
        RegisterStandardClasses();
        RegisterHemisphereButton();
        Prepare(tree);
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
    void NothingMouse(TObject*, TMouseButton, TShiftState, int, int) {}
    void NothingMouseMove(TObject*, TShiftState, int, int) {}
    void NothingCloseQuery(TObject*, bool&) {}

    // A handler of the type that the event property expects.
    void AddNothing(const FormProperty& p) {
        if (p.name == "OnMouseDown" || p.name == "OnMouseUp")
            AddHandler(p.AsIdent(), &TPreviewForm::NothingMouse);
        else if (p.name == "OnMouseMove")
            AddHandler(p.AsIdent(), &TPreviewForm::NothingMouseMove);
        else if (p.name == "OnCloseQuery")
            AddHandler(p.AsIdent(), &TPreviewForm::NothingCloseQuery);
        else
            AddHandler(p.AsIdent(), &TPreviewForm::Nothing);
    }

    void Prepare(FormObject& object) {
        std::erase_if(object.children,
                      [](const FormObject& child) { return !FindComponentClass(child.className); });
        for (const FormProperty& p : object.properties) {
            if (p.name.rfind("On", 0) == 0)
                AddNothing(p);
        }
        for (FormObject& child : object.children)
            Prepare(child);
    }
};

} // namespace kv::designer
