/*
 * Keeps each component in its owner's components_ list: the constructor appends it, and the
 * destructor frees what it owns, then unlinks from its own owner. FindComponent returns the first
 * owned component whose name matches ignoring ASCII case. EndLoading calls Loaded only once per
 * BeginLoading.
 */
#include "toolkit/component.h"

#include <algorithm>
#include <cctype>

namespace kv {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    // Owned components go last-created first, each unlinking itself.
    while (!components_.empty())
        components_.back()->Free();
    RemoveFromOwner();
}

void TComponent::RemoveFromOwner() {
    if (!owner_)
        return;
    auto& siblings = owner_->components_;
    // Erase-remove drops the entry; clearing owner_ makes a later call, as from the destructor
    // after an earlier one, do nothing.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    owner_ = nullptr;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    auto same = [&](const TComponent* c) {
        return std::equal(c->name_.begin(), c->name_.end(), name.begin(), name.end(),
                          [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    };
    auto it = std::find_if(components_.begin(), components_.end(), same);
    return it == components_.end() ? nullptr : *it;
}

bool TComponent::ReadProperty(const FormProperty&, TFormReader&) {
    return false;
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::EndLoading() {
    if (!loading_)
        return;
    loading_ = false;
    Loaded();
}

} // namespace kv
