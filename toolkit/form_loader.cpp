/*
 * Builds live components from a parsed FormObject tree. Load checks the root class and puts the
 * root in the loading state. ReadBody hands each property to the target's ReadProperty together
 * with a TFormReader over the handlers, then ReadChild creates each child from the class registry,
 * with the root as owner, and recurses. Every created component is recorded in created_ in
 * document order, so its EndLoading runs after beforeLoaded and before the root's. Failures
 * surface as EFormLoadError carrying the file and the line of the object or property concerned.
 */
#include "toolkit/form_loader.h"

#include "toolkit/class_registry.h"
#include "toolkit/component.h"

#include <vector>

namespace kv {

EFormLoadError::EFormLoadError(const std::string& file, int line, const std::string& what)
    : EReadError(Format("%s, line %d: %s", file.c_str(), line, what.c_str())), line_(line) {}

// The line is kept for Line() but left out of the message, which already names it.
EFormLoadError::EFormLoadError(const std::string& file, int line, const Exception& cause)
    : EReadError(file + ": " + cause.Message()), line_(line) {}

const std::any* THandlerTable::Find(const std::string& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

void TFormReader::BadHandler(const FormProperty& property, const char* why) {
    throw EReadError(Format("Property %s (line %d): %s: %s", property.name.c_str(), property.line,
                            property.AsIdent().c_str(), why));
}

void UnknownEnumValue(const FormProperty& property) {
    throw EReadError(Format("Property %s (line %d): unknown value %s", property.name.c_str(),
                            property.line, property.AsIdent().c_str()));
}

namespace {

class Loader {
public:
    Loader(TComponent& root, const std::string& file, const THandlerTable& handlers)
        : root_(root), file_(file), reader_(handlers) {}

    void Load(const std::string& rootClass, const FormObject& tree,
              const std::function<void()>& beforeLoaded) {
        if (tree.className != rootClass)
            throw EFormLoadError(file_, tree.line,
                                 "class " + rootClass + " expected, found " + tree.className);
        root_.BeginLoading();
        root_.SetName(tree.name);
        ReadBody(root_, tree);
        if (beforeLoaded)
            beforeLoaded();
        for (TComponent* c : created_)
            c->EndLoading();
        root_.EndLoading();
    }

private:
    TComponent& root_;
    const std::string& file_;
    TFormReader reader_;
    std::vector<TComponent*> created_;

    void ReadBody(TComponent& target, const FormObject& object) {
        for (const FormProperty& p : object.properties) {
            bool known = false;
            try {
                known = target.ReadProperty(p, reader_);
            } catch (const EFormLoadError&) {
                // Passed on unchanged, so it is not wrapped a second time.
                throw;
            } catch (const Exception& e) {
                throw EFormLoadError(file_, p.line, e);
            }
            // ReadProperty returns false for a name it does not know; this is an error, so a
            // misspelt property never loads silently.
            if (!known)
                throw EFormLoadError(file_, p.line,
                                     "unknown property " + p.name + " of " + object.name + ": " +
                                         object.className);
        }
        // Children are read only after all of the object's properties are set.
        for (const FormObject& child : object.children)
            ReadChild(target, child);
    }

    void ReadChild(TComponent& parent, const FormObject& object) {
        TComponentFactory factory = FindComponentClass(object.className);
        if (!factory)
            throw EFormLoadError(file_, object.line,
                                 "unknown class " + object.className + " of " + object.name);
        // Names must be unique across the whole form, not only among siblings, since the root owns
        // every component.
        if (root_.FindComponent(object.name))
            throw EFormLoadError(file_, object.line, "a second component named " + object.name);
        TComponent* component = factory(&root_);
        // Recorded before SetParentComponent, so created_ follows creation order, each parent
        // before its children.
        created_.push_back(component);
        component->BeginLoading();
        component->SetName(object.name);
        try {
            component->SetParentComponent(&parent);
        } catch (const Exception& e) {
            throw EFormLoadError(file_, object.line, object.name + ": " + e.Message());
        }
        ReadBody(*component, object);
    }
};

} // namespace

void LoadComponents(TComponent& root, const std::string& rootClass, const FormObject& tree,
                    const std::string& fileName, const THandlerTable& handlers,
                    const std::function<void()>& beforeLoaded) {
    Loader(root, fileName, handlers).Load(rootClass, tree, beforeLoaded);
}

} // namespace kv
