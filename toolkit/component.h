// Components: objects with an owner that frees them, a name, and a "loading"
// state while their form description is read (setters then only store; the
// component finishes its set-up in Loaded).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kv {

struct FormProperty;
class TFormReader;

// The root of every object an event can name as its sender.
class TObject {
public:
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Frees the component; an owner frees what it owns this way. A component
    // that others may still hold references to (a COM object) lets go of its
    // owner and of its own reference instead, and lives on until the last.
    virtual void Free() { delete this; }

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    // The owned component of this name (case-insensitive, as form names are), or null.
    TComponent* FindComponent(const std::string& name) const;

    // Expires when the component is destroyed. Code that raises an event,
    // whose handler may free the component (or its owner), takes it before
    // and touches nothing of the component once it has expired.
    std::weak_ptr<const void> Life() const { return life_; }

    // True while the owner's form description is being read into this component.
    bool Loading() const { return loading_; }
    void BeginLoading() { loading_ = true; }
    // Ends the loading state and lets the component act on what was read.
    void EndLoading();

    // Form description reading (see form_loader.h). ReadProperty sets one
    // property the class publishes and returns false for a name it does not
    // know; a class handles its own names and passes the rest to its base.
    // SetParentComponent puts a component read inside another one there (a
    // control into its parent); components that have no parent ignore it.
    virtual bool ReadProperty(const FormProperty& property, TFormReader& reader);
    virtual void SetParentComponent(TComponent* parent);

protected:
    virtual void Loaded() {}
    // Leaves the owner's components: the owner will not free it.
    void RemoveFromOwner();

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
    bool loading_ = false;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

} // namespace kv
