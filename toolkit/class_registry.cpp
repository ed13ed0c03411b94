#include "toolkit/class_registry.h"

#include <map>

namespace kv {

namespace {
// Created on first use, so classes may register from static initialisers.
std::map<std::string, TComponentFactory>& Registry() {
    static std::map<std::string, TComponentFactory> registry;
    return registry;
}
} // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
    Registry()[className] = factory;
}

TComponentFactory FindComponentClass(const std::string& className) {
    auto it = Registry().find(className);
    return it == Registry().end() ? nullptr : it->second;
}

} // namespace kv
