/*
 * Hands out rows of a drag source's format table through IEnumFORMATETC. Each enumerator reads the
 * table in place from a position and keeps a reference on the table's owner for its whole life.
 * Next copies rows out, giving the caller its own copy of any target device; Skip, Reset and Clone
 * move or duplicate the position. Reference counting is interlocked, and the last Release deletes
 * the enumerator.
 */
#include "dragdrop/enum_format_etc.h"

#include <cstring>
#include <new>

#include "dragdrop/interfaced_component.h"

namespace kv {

namespace {

// Both interface IDs answer with the same pointer, since the enumerator has only one interface.
const TInterfaceEntry<TEnumFormatEtc> kInterfaces[] = {
    {&IID_IUnknown, [](TEnumFormatEtc* self) -> IUnknown* { return self; }},
    {&IID_IEnumFORMATETC, [](TEnumFormatEtc* self) -> IUnknown* { return self; }},
};

// A row for the caller, who owns (and frees) its copy of a target device.
FORMATETC CopyOfRow(const FORMATETC& row) {
    // A shallow copy first, then the target device is duplicated in CoTaskMem memory of tdSize
    // bytes; if that allocation fails the row has a null device.
    FORMATETC copy = row;
    if (row.ptd) {
        copy.ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(row.ptd->tdSize));
        if (copy.ptd)
            std::memcpy(copy.ptd, row.ptd, row.ptd->tdSize);
    }
    return copy;
}

} // namespace

TEnumFormatEtc::TEnumFormatEtc(IUnknown* table, const FORMATETC* formats, int count,
                               int position)
    : FTable(table), FFormats(formats), FCount(count), FPosition(position) {
    // The reference taken here and given up in the destructor keeps the table alive while any
    // enumerator uses it.
    FTable->AddRef();
}

TEnumFormatEtc::~TEnumFormatEtc() {
    FTable->Release();
}

HRESULT STDMETHODCALLTYPE TEnumFormatEtc::QueryInterface(REFIID iid, void** object) {
    return QueryInterfaceFromTable<TEnumFormatEtc>(this, kInterfaces, iid, object);
}

ULONG STDMETHODCALLTYPE TEnumFormatEtc::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&FRefCount));
}

ULONG STDMETHODCALLTYPE TEnumFormatEtc::Release() {
    const LONG count = InterlockedDecrement(&FRefCount);
    // The destructor is private, so only the last Release deletes the enumerator.
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE TEnumFormatEtc::Next(ULONG count, FORMATETC* rows, ULONG* fetched) {
    if (!rows && count > 0)
        return E_POINTER;
    ULONG copied = 0;
    while (copied < count && FPosition < FCount)
        rows[copied++] = CopyOfRow(FFormats[FPosition++]);
    if (fetched)
        *fetched = copied;
    // Fewer rows than asked gives S_FALSE: with 3 rows at position 2, asking for 2 copies 1; a
    // request for 0 rows gives S_OK, even with a null buffer.
    return copied == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TEnumFormatEtc::Skip(ULONG count) {
    // Skipping past the end stops at the end: 3 rows at position 1, skip 5 leaves position 3 and
    // returns S_FALSE.
    if (count > static_cast<ULONG>(FCount - FPosition)) {
        FPosition = FCount;
        return S_FALSE;
    }
    FPosition += static_cast<int>(count);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TEnumFormatEtc::Reset() {
    FPosition = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TEnumFormatEtc::Clone(IEnumFORMATETC** clone) {
    if (!clone)
        return E_POINTER;
    *clone = nullptr;
    // The clone shares the table and starts at the same position; its constructor takes its own
    // reference on the table.
    auto* copy = new (std::nothrow) TEnumFormatEtc(FTable, FFormats, FCount, FPosition);
    if (!copy)
        return E_OUTOFMEMORY;
    *clone = copy;
    return S_OK;
}

} // namespace kv
