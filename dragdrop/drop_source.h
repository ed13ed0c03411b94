// DropSource: OLE drag and drop of a piece of text from the program. The
// drag source is a component that is its own IDropSource and IDataObject; the
// drag loop is the system's DoDragDrop.
//
// The unit initialises OLE for the user-interface thread at the first drag
// (drags start in that thread), not when the program starts: OLE took a good
// part of the start-up, and its DLLs must not load before the program has
// restricted the DLL search. OLE is uninitialised when the program ends. The
// clipboard formats "FileContents" and "FileGroupDescriptor" are registered
// when first needed.
#pragma once

#include <array>
#include <string>

#include <windows.h>

#include <ole2.h>

#include "dragdrop/drag_types.h"
#include "dragdrop/interfaced_component.h"

namespace kv {

// The numbers of the registered clipboard formats.
CLIPFORMAT FileContentsFormat();
CLIPFORMAT FileGroupDescriptorFormat();

// DoDragDrop's result and final effect, for a drag that allowed `allowed`.
DragOutcome DragOutcomeOf(HRESULT result, DWORD effect, DWORD allowed);

class TDropSource : public TInterfacedComponent, public IDropSource, public IDataObject {
public:
    static constexpr int kMaxFormats = 20;

    // Holds a reference on itself, so the references OLE takes and drops
    // during a drag never free it; its owner's end (or Free) gives it up, and
    // a drop target that kept the data object can still read the data.
    explicit TDropSource(TComponent* owner);

    TDragTypes Dragtypes() const { return FDragtypes; }
    void SetDragtypes(TDragTypes value) { FDragtypes = value; }
    TDropEvent OnDrop;
    TFeedbackEvent OnFeedback;

    // Runs the drag; returns when the user has dropped or cancelled.
    DragOutcome RunDrag();

    // Appends a row to the offered formats; ignored when all rows are used.
    virtual void OfferFormat(CLIPFORMAT format, DVTARGETDEVICE* device, DWORD aspect, LONG lindex,
                             DWORD tymed);

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

    // IUnknown, one for all three interfaces.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return TInterfacedComponent::QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return TInterfacedComponent::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TInterfacedComponent::Release(); }

    // IDropSource
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

    // IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                      DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override;

protected:
    // Fills `medium` for a requested format: S_OK, DV_E_FORMATETC for a
    // format it does not give, E_OUTOFMEMORY.
    virtual HRESULT ProvideData(const FORMATETC& format, STGMEDIUM& medium) = 0;

    std::span<const TEntry> InterfaceTable() const override;

private:
    TDragTypes FDragtypes{dtCopy};
    DWORD FLastEffect = DROPEFFECT_NONE; // last reported to GiveFeedback
    std::array<FORMATETC, kMaxFormats> FFormats{};
    int FFormatCount = 0;
};

// Drags Text: as CF_TEXT, and as one file "Text Scrap File.txt" for a
// file manager ("FileGroupDescriptor" and "FileContents").
class TDropTextSource : public TDropSource {
public:
    explicit TDropTextSource(TComponent* owner);

    // Read when the target asks for the data, during the drop: it must not
    // change while RunDrag runs.
    const std::string& Text() const { return FText; }
    void SetText(const std::string& value) { FText = value; }

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

protected:
    HRESULT ProvideData(const FORMATETC& format, STGMEDIUM& medium) override;

private:
    std::string FText;
};

// Makes TDropTextSource known to form descriptions. Runs when the program
// starts; a program that names it only in a description calls it itself.
void RegisterDropTextSource();

} // namespace kv
