// A component that is also a COM object: a reference count changed with
// interlocked operations, and QueryInterface answered from a table of the
// interfaces the class declares.
#pragma once

#include <span>

#include <windows.h>

#include <ole2.h>

#include "toolkit/component.h"

namespace kv {

// One interface a class declares: its IID, and the object seen as it.
template <class T> struct TInterfaceEntry {
    const IID* Iid;
    IUnknown* (*Get)(T* self);
};

// QueryInterface over a table: S_OK with a new reference for a declared
// interface, E_NOINTERFACE (and null) for any other.
template <class T>
HRESULT QueryInterfaceFromTable(T* self, std::span<const TInterfaceEntry<T>> table, REFIID iid,
                                void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const TInterfaceEntry<T>& entry : table) {
        if (IsEqualIID(*entry.Iid, iid)) {
            IUnknown* unknown = entry.Get(self);
            unknown->AddRef();
            *object = unknown;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

// It starts with one reference, its own, which Free (also its owner's) gives
// up: the object lives until the last reference is released, also past its
// owner's end, and is not deleted directly while others may hold it.
class TInterfacedComponent : public TComponent, public IUnknown {
public:
    explicit TInterfacedComponent(TComponent* owner) : TComponent(owner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    // Destroys the object when the count reaches zero.
    ULONG STDMETHODCALLTYPE Release() override;

    void Free() override;

protected:
    using TEntry = TInterfaceEntry<TInterfacedComponent>;
    // The interfaces of the class; a derived class that declares more lists
    // them all, IUnknown first.
    virtual std::span<const TEntry> InterfaceTable() const;

private:
    LONG FRefCount = 1;
    bool FOwnReference = true;
};

} // namespace kv
