// The classes that form descriptions may name: each registers a factory that
// creates an instance with its owner. A description naming a class that is
// not registered fails to load.
#pragma once

#include <string>

namespace kv {

class TComponent;

using TComponentFactory = TComponent* (*)(TComponent* owner);

// Registers (or replaces) the factory of a class name.
void RegisterComponentClass(const std::string& className, TComponentFactory factory);

template <class T> void RegisterComponentClass(const std::string& className) {
    RegisterComponentClass(className,
                           [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// The factory of a registered class, or null.
TComponentFactory FindComponentClass(const std::string& className);

} // namespace kv
