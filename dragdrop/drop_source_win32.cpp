/*
 * Runs a text drag through OLE: TDropSource answers the system's IDropSource and IDataObject
 * calls, and TDropTextSource supplies the bytes. RunDrag turns the drag types into allowed
 * effects, initialises OLE once, and passes this one object to DoDragDrop as both data object and
 * drop source, then maps the result to a DragOutcome. During the loop GiveFeedback records the
 * effect the target shows, and QueryContinueDrag uses that effect on release to choose the drag
 * type given to OnDrop. The format table filled by OfferFormat is read by QueryGetData and
 * EnumFormatEtc; GetData defers to ProvideData. Exceptions from handlers are caught so none
 * crosses the drag loop.
 */
#include "dragdrop/drop_source.h"

#include <cstring>
#include <new>
#include <optional>

#include <shlobj.h>

#include "dragdrop/enum_format_etc.h"
#include "toolkit/class_registry.h"
#include "toolkit/form_description.h"
#include "toolkit/form_loader.h"
#include "toolkit/win_handle.h"

namespace kv {

namespace {

// OLE for the user-interface thread from the first drag to the end of the run.
class TOleScope {
public:
    // The result of OleInitialize is kept because only a successful call, S_FALSE included, must
    // be matched by OleUninitialize.
    TOleScope() : FResult(OleInitialize(nullptr)) {}
    ~TOleScope() {
        if (SUCCEEDED(FResult))
            OleUninitialize();
    }
    TOleScope(const TOleScope&) = delete;
    TOleScope& operator=(const TOleScope&) = delete;

private:
    HRESULT FResult;
};

void EnsureOle() {
    // A function-local static is constructed on the first call only and destroyed when the program
    // ends, which gives OLE its lifetime from the first drag to exit.
    static const TOleScope ole;
}

// The clipboard formats of a file drop; their numbers stay valid for the run.
struct TDropFormats {
    // The formats are registered on the first call to Formats(); registering the same name again
    // returns the same number.
    CLIPFORMAT FileContents = static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileContents"));
    CLIPFORMAT FileGroupDescriptor =
        static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileGroupDescriptor"));
};

const TDropFormats& Formats() {
    static const TDropFormats formats;
    return formats;
}

// Runs RegisterDropTextSource during static initialisation; the comma expression yields true only
// to give the call a variable to initialise.
[[maybe_unused]] const bool kRegistered = (RegisterDropTextSource(), true);

// Maps each interface ID to a cast of the component; the casts go through TDropSource so that the
// pointer to the right base, and so the right vtable, is returned.
const TInterfaceEntry<TInterfacedComponent> kInterfaces[] = {
    {&IID_IUnknown, [](TInterfacedComponent* self) -> IUnknown* { return self; }},
    {&IID_IDropSource,
     [](TInterfacedComponent* self) -> IUnknown* {
         return static_cast<IDropSource*>(static_cast<TDropSource*>(self));
     }},
    {&IID_IDataObject,
     [](TInterfacedComponent* self) -> IUnknown* {
         return static_cast<IDataObject*>(static_cast<TDropSource*>(self));
     }},
};

const TEnumName<TDragType> kDragTypeNames[] = {
    {"dtCopy", dtCopy}, {"dtMove", dtMove}, {"dtLink", dtLink}};

// Exact, case-sensitive match against the three names; any other name goes to UnknownEnumValue.
TDragType DragTypeOfName(const FormProperty& p, const std::string& name) {
    for (const auto& n : kDragTypeNames)
        if (name == n.name)
            return n.value;
    UnknownEnumValue(p);
}

// For example {dtCopy, dtMove} gives DROPEFFECT_COPY | DROPEFFECT_MOVE = 3; an empty set gives
// DROPEFFECT_NONE.
DWORD AllowedEffects(TDragTypes types) {
    DWORD effects = DROPEFFECT_NONE;
    if (types.Contains(dtCopy))
        effects |= DROPEFFECT_COPY;
    if (types.Contains(dtMove))
        effects |= DROPEFFECT_MOVE;
    if (types.Contains(dtLink))
        effects |= DROPEFFECT_LINK;
    return effects;
}

// Hands `size` bytes to a storage medium in new global memory.
HRESULT ToGlobalMedium(const void* bytes, std::size_t size, STGMEDIUM& medium) {
    // The memory is freed by TGlobalMemory's destructor on every path unless it is released to the
    // medium below.
    TGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size));
    HRESULT hr = memory ? S_OK : E_OUTOFMEMORY;
    if (SUCCEEDED(hr)) {
        // The lock ends with this inner scope, so the memory is unlocked before it is handed over.
        TGlobalLock lock(memory.Get());
        hr = lock ? S_OK : E_OUTOFMEMORY;
        if (SUCCEEDED(hr))
            std::memcpy(lock.Data(), bytes, size);
    }
    if (SUCCEEDED(hr)) {
        // The medium is set only on success; its pUnkForRelease stays null from ProvideData's
        // reset, so the receiver owns the memory and frees it.
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = memory.Release();
    }
    return hr;
}

// One file, named and nothing more: no size, attributes or times.
FILEGROUPDESCRIPTORA TextScrapDescriptor() {
    FILEGROUPDESCRIPTORA group;
    // Zeroing leaves every other field of the group zero and pads the name with zero bytes.
    std::memset(&group, 0, sizeof group);
    group.cItems = 1;
    group.fgd[0].dwFlags = FD_LINKUI;
    static const char kName[] = "Text Scrap File.txt";
    // sizeof kName counts the terminating zero, 20 bytes in all.
    std::memcpy(group.fgd[0].cFileName, kName, sizeof kName);
    return group;
}

} // namespace

void RegisterDropTextSource() {
    RegisterComponentClass<TDropTextSource>("TDropTextSource");
}

CLIPFORMAT FileContentsFormat() {
    return Formats().FileContents;
}
CLIPFORMAT FileGroupDescriptorFormat() {
    return Formats().FileGroupDescriptor;
}

// For DRAGDROP_S_DROP the effect is checked against the allowed set: effect MOVE with only COPY
// allowed is a cancel, and COPY | MOVE is reported as copied because copy is tested first. Any
// other result, S_OK included, is doFailed.
DragOutcome DragOutcomeOf(HRESULT result, DWORD effect, DWORD allowed) {
    switch (result) {
    case E_OUTOFMEMORY:
        return doOutOfMemory;
    case DRAGDROP_S_CANCEL:
        return doCancelled;
    case DRAGDROP_S_DROP:
        if ((effect & allowed) == 0)
            return doCancelled;
        if (effect & DROPEFFECT_COPY)
            return doCopied;
        if (effect & DROPEFFECT_MOVE)
            return doMoved;
        return doLinked;
    default:
        return doFailed;
    }
}

TDropSource::TDropSource(TComponent* owner) : TInterfacedComponent(owner) {}

std::span<const TInterfacedComponent::TEntry> TDropSource::InterfaceTable() const {
    return kInterfaces;
}

// Dragtypes replaces the whole set; an empty set means the drag allows no effect.
bool TDropSource::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (p.name == "Dragtypes") {
        TDragTypes types;
        for (const std::string& name : p.AsSet())
            types.Include(DragTypeOfName(p, name));
        FDragtypes = types;
    } else if (p.name == "OnDrop") {
        OnDrop = reader.Handler<TDropEvent>(p);
    } else if (p.name == "OnFeedback") {
        OnFeedback = reader.Handler<TFeedbackEvent>(p);
    } else {
        return TInterfacedComponent::ReadProperty(p, reader);
    }
    return true;
}

DragOutcome TDropSource::RunDrag() {
    const DWORD allowed = AllowedEffects(FDragtypes);
    DWORD effect = DROPEFFECT_NONE;
    // OLE is initialised here, immediately before DoDragDrop, and not when the program starts.
    EnsureOle();
    const HRESULT hr = DoDragDrop(static_cast<IDataObject*>(this), static_cast<IDropSource*>(this),
                                  allowed, &effect);
    return DragOutcomeOf(hr, effect, allowed);
}

void TDropSource::OfferFormat(CLIPFORMAT format, DVTARGETDEVICE* device, DWORD aspect, LONG lindex,
                              DWORD tymed) {
    if (FFormatCount == kMaxFormats)
        return;
    // The row keeps the device pointer as given; the device itself is not copied.
    FFormats[static_cast<std::size_t>(FFormatCount++)] = {format, device, aspect, lindex, tymed};
}

// Escape cancels, and either mouse button still held keeps the drag going.
HRESULT STDMETHODCALLTYPE TDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if (keyState & (MK_LBUTTON | MK_RBUTTON))
        return S_OK;
    // Released: the drop goes ahead with the effect the target last showed.
    std::optional<TDragType> type;
    // When several effect bits are set, copy wins over move and move over link.
    if (FLastEffect & DROPEFFECT_COPY)
        type = dtCopy;
    else if (FLastEffect & DROPEFFECT_MOVE)
        type = dtMove;
    else if (FLastEffect & DROPEFFECT_LINK)
        type = dtLink;
    // With no effect shown the drop is cancelled. With a type the drag types do not include,
    // OnDrop is not called and the drop goes ahead.
    bool continueDrop = type.has_value();
    if (type && FDragtypes.Contains(*type)) {
        // Nothing may be thrown through the system's drag loop, not even by
        // the copy of the handler: a failing handler cancels the drop.
        try {
            // Calling a copy of the handler lets the handler reassign OnDrop during its own call.
            if (const TDropEvent handler = OnDrop)
                handler(this, *type, continueDrop);
        } catch (...) {
            continueDrop = false;
        }
    }
    return continueDrop ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}

HRESULT STDMETHODCALLTYPE TDropSource::GiveFeedback(DWORD effect) {
    // The effect is recorded before the handler runs, so QueryContinueDrag sees it even when the
    // handler throws.
    FLastEffect = effect;
    bool useDefaultCursors = true;
    try {
        if (const TFeedbackEvent handler = OnFeedback)
            handler(this, static_cast<std::int32_t>(effect), useDefaultCursors);
    } catch (...) {
        useDefaultCursors = true;
    }
    // The default cursors are used unless the handler returned normally with useDefaultCursors set
    // to false.
    return useDefaultCursors ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK;
}

HRESULT STDMETHODCALLTYPE TDropSource::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium)
        return E_INVALIDARG;
    return ProvideData(*format, *medium);
}

HRESULT STDMETHODCALLTYPE TDropSource::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TDropSource::QueryGetData(FORMATETC* format) {
    if (!format)
        return E_INVALIDARG;
    // Target device and lindex are not compared.
    for (int i = 0; i < FFormatCount; ++i) {
        const FORMATETC& row = FFormats[static_cast<std::size_t>(i)];
        // A row matches on equal format and aspect and at least one shared medium bit: a request
        // for TYMED_HGLOBAL | TYMED_ISTREAM matches a TYMED_HGLOBAL row.
        if (row.cfFormat == format->cfFormat && row.dwAspect == format->dwAspect &&
            (row.tymed & format->tymed) != 0)
            return S_OK;
    }
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE TDropSource::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    // No format has a device-specific variant.
    if (out)
        out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT STDMETHODCALLTYPE TDropSource::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TDropSource::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    switch (direction) {
    case DATADIR_GET:
        *out = new (std::nothrow)
            TEnumFormatEtc(static_cast<IDataObject*>(this), FFormats.data(), FFormatCount, 0);
        // A failed nothrow allocation leaves *out null, which gives E_OUTOFMEMORY.
        return *out ? S_OK : E_OUTOFMEMORY;
    case DATADIR_SET:
        return E_NOTIMPL;
    default:
        return E_INVALIDARG;
    }
}

HRESULT STDMETHODCALLTYPE TDropSource::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    // Advise connections are not offered, so the two calls below fail in the same way.
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE TDropSource::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE TDropSource::EnumDAdvise(IEnumSTATDATA** out) {
    if (out)
        *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

TDropTextSource::TDropTextSource(TComponent* owner) : TDropSource(owner) {
    // The three rows in this order: the text, then the group descriptor, then the contents of file
    // 0 of that group (lindex 0).
    OfferFormat(CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL);
    OfferFormat(FileGroupDescriptorFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL);
    OfferFormat(FileContentsFormat(), nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL);
}

bool TDropTextSource::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (p.name != "Text")
        return TDropSource::ReadProperty(p, reader);
    // A Text property replaces the whole text.
    FText = p.AsString();
    return true;
}

HRESULT TDropTextSource::ProvideData(const FORMATETC& format, STGMEDIUM& medium) {
    // Zeroing the medium first leaves pUnkForRelease null and the medium empty on any failure.
    medium = {};
    // Only the content aspect in global memory is given; any other request gets DV_E_FORMATETC.
    const bool contentInGlobal =
        format.dwAspect == DVASPECT_CONTENT && (format.tymed & TYMED_HGLOBAL) != 0;
    HRESULT hr = contentInGlobal ? S_OK : DV_E_FORMATETC;
    if (SUCCEEDED(hr)) {
        if (format.cfFormat == CF_TEXT || format.cfFormat == FileContentsFormat()) {
            // The text and its terminating zero byte.
            hr = ToGlobalMedium(FText.c_str(), FText.size() + 1, medium);
        } else if (format.cfFormat == FileGroupDescriptorFormat()) {
            // The descriptor is built anew for each request.
            const FILEGROUPDESCRIPTORA descriptor = TextScrapDescriptor();
            hr = ToGlobalMedium(&descriptor, sizeof descriptor, medium);
        } else {
            hr = DV_E_FORMATETC;
        }
    }
    return hr;
}

} // namespace kv
