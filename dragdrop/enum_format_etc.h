// An enumerator over a drag source's format table (IEnumFORMATETC). It refers
// to the table, not a copy, and holds a reference on the object that has the
// table, which therefore outlives every enumerator.
#pragma once

#include <windows.h>

#include <ole2.h>

namespace kv {

class TEnumFormatEtc final : public IEnumFORMATETC {
public:
    // Starts with one reference, the caller's; `table` holds the formats.
    TEnumFormatEtc(IUnknown* table, const FORMATETC* formats, int count, int position);
    TEnumFormatEtc(const TEnumFormatEtc&) = delete;
    TEnumFormatEtc& operator=(const TEnumFormatEtc&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* rows, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** clone) override;

private:
    ~TEnumFormatEtc();

    LONG FRefCount = 1;
    IUnknown* FTable;
    const FORMATETC* FFormats;
    int FCount;
    int FPosition;
};

} // namespace kv
