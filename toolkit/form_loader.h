// Loading a form description into components: every object of the tree is
// created by its class name from the class registry, owned by the root (the
// form) and named as the description names it, put into the object that
// encloses it, and given its properties by name; event properties name
// handlers of the root. All of it happens in the loading state; Loaded runs
// for every component once the whole tree is read.
//
//   THandlerTable handlers;
//   handlers.Add<TNotifyEvent>("tbuttKilepClick", [this](TObject* s) { tbuttKilepClick(s); });
//   LoadComponents(*this, "TfJatek", tree, "TfJatek.txt", handlers);
#pragma once

#include "toolkit/errors.h"
#include "toolkit/form_description.h"

#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace kv {

class TComponent;

// A description that cannot be loaded: an unknown class or property, a value
// of the wrong kind, a handler that does not exist or does not fit. The
// message names the file and the line.
class EFormLoadError : public EReadError {
public:
    // "<file>, line <line>: <what>"
    EFormLoadError(const std::string& file, int line, const std::string& what);
    // "<file>: <message>", for a message that already names the line.
    EFormLoadError(const std::string& file, int line, const Exception& cause);
    int Line() const { return line_; }

private:
    int line_;
};

// The event handlers a root offers to its description, by name. A handler is
// stored with its event type and only binds to an event of that type.
class THandlerTable {
public:
    template <class Event> void Add(const std::string& name, Event handler) {
        handlers_[name] = std::any(std::move(handler));
    }
    const std::any* Find(const std::string& name) const;

private:
    std::map<std::string, std::any> handlers_;
};

// What a component's ReadProperty gets besides the property: the handlers.
class TFormReader {
public:
    explicit TFormReader(const THandlerTable& handlers) : handlers_(handlers) {}

    // The handler that an event property names; raises EReadError when there
    // is none of that name or it is of another event type.
    template <class Event> Event Handler(const FormProperty& property) const {
        const std::string& name = property.AsIdent();
        const std::any* handler = handlers_.Find(name);
        if (!handler)
            BadHandler(property, "no handler of that name");
        if (const Event* event = std::any_cast<Event>(handler))
            return *event;
        BadHandler(property, "the handler does not fit the event");
    }

private:
    [[noreturn]] static void BadHandler(const FormProperty& property, const char* why);
    const THandlerTable& handlers_;
};

// An enumeration value written by name.
template <class E> struct TEnumName {
    const char* name;
    E value;
};

[[noreturn]] void UnknownEnumValue(const FormProperty& property);

template <class E, std::size_t N>
E EnumFromIdent(const FormProperty& property, const TEnumName<E> (&names)[N]) {
    const std::string& ident = property.AsIdent();
    for (const TEnumName<E>& n : names) {
        if (ident == n.name)
            return n.value;
    }
    UnknownEnumValue(property);
}

// Reads `tree` into `root`, whose class must be the tree's root class. The
// root and every component created are in the loading state meanwhile; then
// each created component's EndLoading runs in creation order, the root's
// last. `beforeLoaded`, when given, runs between the reading and the Loaded
// calls (a form scales itself there). On failure nothing leaves the loading
// state: the components created so far stay owned by the root, which the
// caller discards.
void LoadComponents(TComponent& root, const std::string& rootClass, const FormObject& tree,
                    const std::string& fileName, const THandlerTable& handlers,
                    const std::function<void()>& beforeLoaded = {});

} // namespace kv
