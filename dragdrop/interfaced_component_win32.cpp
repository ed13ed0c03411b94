/*
 * Implements the counting and lookup that the header declares. QueryInterface searches whatever
 * table InterfaceTable returns, so a derived class changes the answers only by overriding that
 * method. Free gives up the object's own reference at most once, however often it is called.
 */
#include "dragdrop/interfaced_component.h"

namespace kv {

namespace {

const TInterfaceEntry<TInterfacedComponent> kInterfaces[] = {
    {&IID_IUnknown, [](TInterfacedComponent* self) -> IUnknown* { return self; }},
};

} // namespace

HRESULT STDMETHODCALLTYPE TInterfacedComponent::QueryInterface(REFIID iid, void** object) {
    return QueryInterfaceFromTable(this, InterfaceTable(), iid, object);
}

ULONG STDMETHODCALLTYPE TInterfacedComponent::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&FRefCount));
}

ULONG STDMETHODCALLTYPE TInterfacedComponent::Release() {
    // The result is kept in a local because after delete this the field is gone; the call that
    // destroys the object returns 0.
    const LONG count = InterlockedDecrement(&FRefCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

void TInterfacedComponent::Free() {
    RemoveFromOwner();
    if (FOwnReference) {
        FOwnReference = false;
        Release();
    }
}

std::span<const TInterfacedComponent::TEntry> TInterfacedComponent::InterfaceTable() const {
    return kInterfaces;
}

} // namespace kv
