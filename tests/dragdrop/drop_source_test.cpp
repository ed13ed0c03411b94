// The text drag source in-process: its data object, format table and
// enumerator, its answers to the drag loop, and its reference counts.
#include "dragdrop/drop_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <wrl/client.h>

#include "dragdrop/enum_format_etc.h"
#include "tests/support/kept_when_freed.h"
#include "tests/support/wait_for.h"
#include "toolkit/form_description.h"
#include "toolkit/form_loader.h"
#include "toolkit/timer.h"

namespace kv {
namespace {

using Microsoft::WRL::ComPtr;

// "Jelszó: ő" in code page 1250.
const std::string kText = "Jelsz\xF3: \xF5";

// Builds a FORMATETC with no target device; by default it uses the content aspect, an HGLOBAL
// medium and lindex -1.
FORMATETC Format(CLIPFORMAT format, DWORD aspect = DVASPECT_CONTENT, DWORD tymed = TYMED_HGLOBAL,
                 LONG lindex = -1) {
    return {format, nullptr, aspect, lindex, tymed};
}

// The bytes of an HGLOBAL medium, which it then releases.
std::string TakeBytes(STGMEDIUM& medium) {
    // The whole block is copied, so the text's closing zero byte is part of the bytes being
    // compared.
    std::string bytes(GlobalSize(medium.hGlobal), '\0');
    std::memcpy(bytes.data(), GlobalLock(medium.hGlobal), bytes.size());
    GlobalUnlock(medium.hGlobal);
    // Because pUnkForRelease is null, releasing the medium frees the HGLOBAL itself.
    ReleaseStgMedium(&medium);
    return bytes;
}

// AddRef followed by Release leaves the count unchanged and returns it; this depends on the source
// returning exact counts.
ULONG RefCount(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// Components are freed with Free, which a COM object answers by giving up its
// own reference.
struct TFree {
    void operator()(TComponent* component) const { component->Free(); }
};

class DropSourceTest : public ::testing::Test {
protected:
    // Every test starts with the two-line code page 1250 text.
    DropSourceTest() { source->SetText(kText); }

    std::unique_ptr<TDropTextSource, TFree> source{new TDropTextSource(nullptr)};
    // The same object seen through its IDataObject interface; this pointer adds no reference.
    IDataObject* data = source.get();
};

// A format is offered only with the content aspect and a tymed that includes HGLOBAL. Asking for
// HGLOBAL together with ISTREAM still returns HGLOBAL, and file contents are returned for any
// lindex.
TEST_F(DropSourceTest, GetDataAndQueryGetDataPerFormatAspectAndMedium) {
    const CLIPFORMAT text = CF_TEXT, contents = FileContentsFormat(),
                     group = FileGroupDescriptorFormat();
    ASSERT_NE(contents, 0);
    ASSERT_NE(group, 0);
    const std::string textBytes = kText + '\0';
    struct Case {
        FORMATETC format;
        std::optional<std::string> bytes; // null: not offered
    } const cases[] = {
        {Format(text), textBytes},
        {Format(contents, DVASPECT_CONTENT, TYMED_HGLOBAL, 0), textBytes},
        {Format(contents, DVASPECT_CONTENT, TYMED_HGLOBAL, 5), textBytes}, // lindex not compared
        {Format(text, DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_ISTREAM), textBytes},
        {Format(group), std::nullopt}, // checked byte by byte below
        {Format(CF_UNICODETEXT), std::nullopt},
        {Format(CF_HDROP), std::nullopt},
        {Format(text, DVASPECT_ICON), std::nullopt},
        {Format(text, DVASPECT_THUMBNAIL), std::nullopt},
        {Format(group, DVASPECT_DOCPRINT), std::nullopt},
        {Format(text, DVASPECT_CONTENT, TYMED_ISTREAM), std::nullopt},
        {Format(contents, DVASPECT_CONTENT, TYMED_FILE, 0), std::nullopt},
        {Format(group, DVASPECT_CONTENT, TYMED_NULL), std::nullopt},
    };
    for (const Case& c : cases) {
        FORMATETC format = c.format;
        SCOPED_TRACE(testing::Message() << "format " << format.cfFormat << " aspect "
                                        << format.dwAspect << " tymed " << format.tymed);
        // The group descriptor is also offered, but its bytes are checked separately, so it has no
        // expected bytes here.
        const bool offered = c.bytes.has_value() ||
                             (format.cfFormat == group && format.dwAspect == DVASPECT_CONTENT &&
                              (format.tymed & TYMED_HGLOBAL));
        EXPECT_EQ(data->QueryGetData(&format), offered ? S_OK : E_FAIL);
        STGMEDIUM medium;
        // Filling the medium with 0xCC shows whether a refusal really clears it, rather than
        // leaving the old bytes in place.
        std::memset(&medium, 0xCC, sizeof medium);
        const HRESULT hr = data->GetData(&format, &medium);
        if (!offered) {
            EXPECT_EQ(hr, DV_E_FORMATETC);
            EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_NULL)); // cleared
            EXPECT_EQ(medium.hGlobal, nullptr);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
        EXPECT_EQ(medium.pUnkForRelease, nullptr);
        const std::string bytes = TakeBytes(medium);
        if (c.bytes) {
            EXPECT_EQ(bytes, *c.bytes);
        }
    }
}

// The expected size is 336 bytes: a 4-byte count plus one 332-byte FILEDESCRIPTORA. FD_LINKUI is
// 0x8000, so in the little-endian flags at bytes 4 to 7, only byte 5 is set, to 0x80.
TEST_F(DropSourceTest, FileGroupDescriptorBytes) {
    FORMATETC format = Format(FileGroupDescriptorFormat());
    STGMEDIUM medium;
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    const std::string bytes = TakeBytes(medium);
    // Item count 1; the one descriptor: flags FD_LINKUI, the name at offset
    // 76 in 260 bytes; nothing else set.
    std::string expected(336, '\0');
    expected[0] = 1;
    expected[5] = '\x80';
    const std::string name = "Text Scrap File.txt";
    expected.replace(76, name.size(), name);
    EXPECT_EQ(bytes, expected);
}

// Empty text still yields a medium: one zero byte.
TEST_F(DropSourceTest, EmptyTextIsOneZeroByte) {
    source->SetText("");
    FORMATETC format = Format(CF_TEXT);
    STGMEDIUM medium;
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    EXPECT_EQ(TakeBytes(medium), std::string(1, '\0'));
}

// All rows of an enumerator from its current position.
std::vector<FORMATETC> Rest(IEnumFORMATETC* e) {
    // Reads one row at a time until Next stops returning S_OK or fetches nothing.
    std::vector<FORMATETC> rows;
    FORMATETC row;
    ULONG fetched = 0;
    while (e->Next(1, &row, &fetched) == S_OK && fetched == 1)
        rows.push_back(row);
    return rows;
}

// Three built-in rows plus 18 offered formats make 21 offers. The table keeps 20, so the last
// offer, 0xC100 + 17, is dropped.
TEST_F(DropSourceTest, FormatTableHoldsTwentyRowsInOrder) {
    for (CLIPFORMAT f = 0xC100; f < 0xC100 + 18; ++f)
        source->OfferFormat(f, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM);
    ComPtr<IEnumFORMATETC> e;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
    const std::vector<FORMATETC> rows = Rest(e.Get());
    ASSERT_EQ(rows.size(), 20u);
    // The built-in rows always come first, in this order: text, group descriptor, and file
    // contents with lindex 0.
    const FORMATETC first[] = {Format(CF_TEXT), Format(FileGroupDescriptorFormat()),
                               Format(FileContentsFormat(), DVASPECT_CONTENT, TYMED_HGLOBAL, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].cfFormat, first[i].cfFormat) << i;
        EXPECT_EQ(rows[i].ptd, nullptr) << i;
        EXPECT_EQ(rows[i].dwAspect, static_cast<DWORD>(DVASPECT_CONTENT)) << i;
        EXPECT_EQ(rows[i].lindex, first[i].lindex) << i;
        EXPECT_EQ(rows[i].tymed, static_cast<DWORD>(TYMED_HGLOBAL)) << i;
    }
    EXPECT_EQ(rows[19].cfFormat, 0xC100 + 16); // the 21st offer (0xC111) was ignored
    FORMATETC ignored = Format(0xC111, DVASPECT_CONTENT, TYMED_ISTREAM);
    EXPECT_EQ(data->QueryGetData(&ignored), E_FAIL);
    FORMATETC offered = Format(0xC110, DVASPECT_CONTENT, TYMED_ISTREAM);
    // 0xC110 is the 20th row, so it is still offered.
    EXPECT_EQ(data->QueryGetData(&offered), S_OK);
}

TEST_F(DropSourceTest, EnumeratorWalkSkipResetAndClone) {
    ComPtr<IEnumFORMATETC> e;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
    FORMATETC rows[5];
    ULONG fetched = 99;

    // More than there are: the three rows and S_FALSE.
    EXPECT_EQ(e->Next(5, rows, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(rows[2].cfFormat, FileContentsFormat());

    // Skip past the end, then nothing comes.
    e->Reset();
    // Skipping 2 from the start leaves one row. Skipping 2 more overshoots and returns S_FALSE,
    // leaving the enumerator at the end.
    EXPECT_EQ(e->Skip(2), S_OK);
    EXPECT_EQ(e->Skip(2), S_FALSE);
    EXPECT_EQ(e->Next(1, rows, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // Skipping zero rows succeeds even at the end.
    EXPECT_EQ(e->Skip(0), S_OK);

    // After Reset the rows come again from the first.
    EXPECT_EQ(e->Reset(), S_OK);
    // For a single row the fetched count may be null.
    EXPECT_EQ(e->Next(1, rows, nullptr), S_OK);
    EXPECT_EQ(rows[0].cfFormat, CF_TEXT);

    // A clone starts where its original stands, and moves on its own.
    ComPtr<IEnumFORMATETC> clone;
    // The clone is made after the text row was read, so it starts at the group descriptor;
    // afterwards it has 1 row left while the original still has 2.
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, rows, &fetched), S_OK);
    EXPECT_EQ(rows[0].cfFormat, FileGroupDescriptorFormat());
    EXPECT_EQ(Rest(clone.Get()).size(), 1u);
    EXPECT_EQ(Rest(e.Get()).size(), 2u);
}

TEST_F(DropSourceTest, OtherDataObjectMembers) {
    ComPtr<IEnumFORMATETC> e;
    IEnumFORMATETC* out = reinterpret_cast<IEnumFORMATETC*>(1);
    // The sentinel value 1 shows that the output pointer is cleared; 7 is not a DATADIR value.
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &out), E_NOTIMPL);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(data->EnumFormatEtc(7, &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);

    FORMATETC in = Format(CF_TEXT), canonical = Format(CF_TEXT);
    // The source reports its format as already canonical.
    EXPECT_EQ(data->GetCanonicalFormatEtc(&in, &canonical), DATA_S_SAMEFORMATETC);
    STGMEDIUM medium = {};
    EXPECT_EQ(data->GetDataHere(&in, &medium), E_NOTIMPL);
    EXPECT_EQ(data->SetData(&in, &medium, FALSE), E_NOTIMPL);

    DWORD connection = 0;
    EXPECT_EQ(data->DAdvise(&in, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
    IEnumSTATDATA* advises = reinterpret_cast<IEnumSTATDATA*>(1);
    EXPECT_EQ(data->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(advises, nullptr);
}

TEST_F(DropSourceTest, InterfacesAndReferenceCounts) {
    // A freshly made source holds only its own reference.
    const ULONG start = RefCount(data);
    EXPECT_EQ(start, 1u); // its reference on itself
    {
        ComPtr<IUnknown> unknown, unknownAgain;
        ComPtr<IDropSource> dropSource;
        ComPtr<IDataObject> dataObject;
        ASSERT_EQ(data->QueryInterface(IID_PPV_ARGS(&dropSource)), S_OK);
        ASSERT_EQ(dropSource->QueryInterface(IID_PPV_ARGS(&dataObject)), S_OK);
        ASSERT_EQ(dataObject->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
        ASSERT_EQ(dropSource->QueryInterface(IID_PPV_ARGS(&unknownAgain)), S_OK);
        EXPECT_EQ(unknown.Get(), unknownAgain.Get()); // one identity
        EXPECT_EQ(dataObject.Get(), data);
        // Each of the four interface pointers adds one reference to the same object.
        EXPECT_EQ(RefCount(data), start + 4);

        ComPtr<IEnumFORMATETC> wrong;
        // A refused interface sets the output pointer to null; a null output pointer returns
        // E_POINTER.
        EXPECT_EQ(data->QueryInterface(IID_PPV_ARGS(&wrong)), E_NOINTERFACE);
        EXPECT_EQ(wrong.Get(), nullptr);
        EXPECT_EQ(data->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

        // Each enumerator holds a reference on the source whose table it
        // walks, and goes at its last Release.
        IEnumFORMATETC* e = nullptr;
        ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
        // A new enumerator starts with one reference.
        EXPECT_EQ(RefCount(e), 1u);
        IEnumFORMATETC* clone = nullptr;
        ASSERT_EQ(e->Clone(&clone), S_OK);
        // The two enumerators each hold one reference on the source: 4 from the interface pointers
        // plus 2.
        EXPECT_EQ(RefCount(data), start + 6);
        ComPtr<IUnknown> enumUnknown;
        ComPtr<IDataObject> notData;
        EXPECT_EQ(clone->QueryInterface(IID_PPV_ARGS(&enumUnknown)), S_OK);
        EXPECT_EQ(clone->QueryInterface(IID_PPV_ARGS(&notData)), E_NOINTERFACE);
        // Dropping the extra reference lets the clone's own Release return 0.
        enumUnknown.Reset();
        EXPECT_EQ(clone->Release(), 0u);
        EXPECT_EQ(e->Release(), 0u);
        // Releasing both enumerators gives back the two references they held on the source.
        EXPECT_EQ(RefCount(data), start + 4);
    }
    // The four interface pointers are released at the end of their scope.
    EXPECT_EQ(RefCount(data), start);
}

// GiveFeedback records the last effect, which QueryContinueDrag then uses, so the two calls must
// come in this order. Escape cancels the drag, and any held button continues it. With no button
// held, a type from Dragtypes present in the effect drops the text, choosing copy before move and
// move before link. No type or a refusing OnDrop cancels the drag.
TEST_F(DropSourceTest, QueryContinueDragAndGiveFeedback) {
    std::vector<TDragType> drops;
    bool refuse = false;
    source->OnDrop = [&](TObject* sender, TDragType type, bool& continueDrop) {
        EXPECT_EQ(sender, source.get());
        drops.push_back(type);
        if (refuse)
            continueDrop = false;
    };
    IDropSource* dropSource = source.get();
    struct Case {
        TDragTypes dragtypes;
        DWORD lastEffect;
        BOOL escape;
        DWORD keys;
        bool refuse;
        HRESULT result;
        std::optional<TDragType> onDrop;
    } const cases[] = {
        {{dtCopy}, DROPEFFECT_COPY, TRUE, MK_LBUTTON, false, DRAGDROP_S_CANCEL, {}},
        {{dtCopy}, DROPEFFECT_COPY, FALSE, MK_LBUTTON, false, S_OK, {}},
        {{dtCopy}, DROPEFFECT_NONE, FALSE, MK_RBUTTON | MK_SHIFT, false, S_OK, {}},
        {{dtCopy}, DROPEFFECT_COPY, FALSE, 0, false, DRAGDROP_S_DROP, dtCopy},
        {{dtCopy},
         DROPEFFECT_COPY | DROPEFFECT_MOVE,
         FALSE,
         MK_SHIFT,
         false,
         DRAGDROP_S_DROP,
         dtCopy},
        {{dtCopy}, DROPEFFECT_COPY, FALSE, 0, true, DRAGDROP_S_CANCEL, dtCopy},
        {{dtCopy}, DROPEFFECT_NONE, FALSE, 0, false, DRAGDROP_S_CANCEL, {}},
        // A type outside Dragtypes drops without asking OnDrop.
        {{dtCopy}, DROPEFFECT_MOVE, FALSE, 0, true, DRAGDROP_S_DROP, {}},
        {{dtMove, dtLink},
         DROPEFFECT_MOVE | DROPEFFECT_LINK,
         FALSE,
         0,
         false,
         DRAGDROP_S_DROP,
         dtMove},
        {{dtLink}, DROPEFFECT_LINK, FALSE, 0, true, DRAGDROP_S_CANCEL, dtLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.lastEffect << " keys " << c.keys);
        drops.clear();
        refuse = c.refuse;
        source->SetDragtypes(c.dragtypes);
        // Without an OnFeedback handler, the default cursors are always used.
        EXPECT_EQ(dropSource->GiveFeedback(c.lastEffect), DRAGDROP_S_USEDEFAULTCURSORS);
        EXPECT_EQ(dropSource->QueryContinueDrag(c.escape, c.keys), c.result);
        EXPECT_EQ(drops, c.onDrop ? std::vector<TDragType>{*c.onDrop} : std::vector<TDragType>{});
    }

    std::int32_t seen = 0;
    source->OnFeedback = [&](TObject*, std::int32_t effect, bool& useDefaultCursors) {
        seen = effect;
        // When the handler turns off default cursors for a move, GiveFeedback returns S_OK
        // instead.
        useDefaultCursors = effect != DROPEFFECT_MOVE;
    };
    EXPECT_EQ(dropSource->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(seen, DROPEFFECT_COPY);
    EXPECT_EQ(dropSource->GiveFeedback(DROPEFFECT_MOVE), S_OK);
    EXPECT_EQ(seen, DROPEFFECT_MOVE);
}

// A handler whose copies fail once armed, as any copy can when memory runs out.
struct TCopyFails {
    bool* armed;
    explicit TCopyFails(bool* armedFlag) : armed(armedFlag) {}
    TCopyFails(const TCopyFails& other) : armed(other.armed) {
        if (*armed)
            throw std::bad_alloc();
    }
    TCopyFails& operator=(const TCopyFails&) = delete;
    // The call operator accepts any arguments, so the same type fits both the drop and the
    // feedback event.
    template <class... Args> void operator()(Args&&...) const {}
};

TEST_F(DropSourceTest, HandlerThatCannotBeCopiedThrowsNothingIntoTheDragLoop) {
    bool armed = false;
    source->OnDrop = TCopyFails(&armed);
    source->OnFeedback = TCopyFails(&armed);
    source->SetDragtypes({dtCopy});
    // The flag is set only after both handlers are assigned, so the assignments themselves still
    // copy without throwing.
    armed = true;
    IDropSource* dropSource = source.get();
    HRESULT feedback = E_FAIL;
    HRESULT drop = E_FAIL;
    EXPECT_NO_THROW(feedback = dropSource->GiveFeedback(DROPEFFECT_COPY));
    EXPECT_EQ(feedback, DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_NO_THROW(drop = dropSource->QueryContinueDrag(FALSE, 0));
    // A drop whose handler cannot run cancels instead of dropping.
    EXPECT_EQ(drop, DRAGDROP_S_CANCEL);
    // Clearing the flag lets the handlers be copied or destroyed during teardown without throwing.
    armed = false;
}

// A drop whose effect lies within the allowed effects becomes copied, moved or linked, in that
// order of preference. An effect outside the allowed ones, or no effect, becomes cancelled, as
// does a cancel. Out of memory has its own outcome, and any other result, S_OK included, counts as
// failed.
TEST(DropSource, OutcomeOfTheDragLoop) {
    const DWORD copy = DROPEFFECT_COPY, move = DROPEFFECT_MOVE, link = DROPEFFECT_LINK;
    struct Case {
        HRESULT result;
        DWORD effect;
        DWORD allowed;
        DragOutcome outcome;
    } const cases[] = {
        {DRAGDROP_S_DROP, copy, copy, doCopied},
        {DRAGDROP_S_DROP, copy | move, copy | move, doCopied},
        {DRAGDROP_S_DROP, move, copy, doCancelled}, // a move where only copy was allowed
        {DRAGDROP_S_DROP, DROPEFFECT_NONE, copy, doCancelled},
        {DRAGDROP_S_DROP, move | link, move | link, doMoved},
        {DRAGDROP_S_DROP, link, copy | link, doLinked},
        {DRAGDROP_S_CANCEL, copy, copy, doCancelled},
        {E_OUTOFMEMORY, DROPEFFECT_NONE, copy, doOutOfMemory},
        {E_UNEXPECTED, copy, copy, doFailed},
        {S_OK, copy, copy, doFailed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragOutcomeOf(c.result, c.effect, c.allowed), c.outcome)
            << std::hex << c.result << " " << c.effect << " " << c.allowed;
}

// A drop target in this process that keeps the data object it was given, as
// file managers that read the contents later do.
class TKeepingTarget final : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDropTarget)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    // Lives as long as the test that made it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        // Setting over tells the timer below that the drag has reached the target.
        over = true;
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        over = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        // Keeping the data object in a ComPtr adds a reference that outlives the drag.
        kept = data;
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

    bool over = false;
    ComPtr<IDataObject> kept;
};

void SendMouse(DWORD flags, int x = 0, int y = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    // Absolute coordinates run from 0 to 65535 across the screen. On a screen 1920 pixels wide, x
    // = 200 gives MulDiv 6827, and adding 1 makes 6828. Button-only calls pass the default 0 and
    // carry no move flag.
    input.mi.dx = MulDiv(x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    input.mi.dy = MulDiv(y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    SendInput(1, &input, sizeof input);
}

std::string Read(IDataObject* data, FORMATETC format) {
    STGMEDIUM medium = {};
    EXPECT_EQ(data->GetData(&format, &medium), S_OK);
    // When GetData fails, the result is an empty string, next to the failed expectation.
    return medium.hGlobal ? TakeBytes(medium) : std::string();
}

// A component that can own others, needed because TComponent is used here only as a base.
class TRoot : public TComponent {
public:
    using TComponent::TComponent;
};

// A real drag into a target that keeps the data object: it reads the data
// after the drag and after the component's owner freed it; the object goes
// with the target's last reference.
TEST(DropSource, DataObjectOutlivesItsComponentWhileATargetHoldsIt) {
    using TKeptSource = test::TKeptWhenFreed<TDropTextSource>;
    TKeepingTarget target;
    // SS_NOTIFY: a static window is otherwise transparent to the pointer.
    HWND window =
        CreateWindowExA(WS_EX_TOPMOST, "STATIC", "drop here", WS_POPUP | WS_VISIBLE | SS_NOTIFY,
                        100, 100, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(RegisterDragDrop(window, &target), S_OK);
    auto* owner = new TRoot(nullptr);
    // The owner owns the source, so deleting the owner frees the component.
    auto* source = new TKeptSource(owner);
    source->SetText(kText);

    // (200, 200) is the centre of the 200 × 200 window placed at (100, 100).
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 200, 200);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    // The drag loop reads the thread's key state: the press must have arrived.
    EXPECT_TRUE(test::WaitFor([] { return GetKeyState(VK_LBUTTON) < 0; }));
    // In the drag loop: moves over the target until it takes the drag, then the release.
    int step = 0;
    bool released = false;
    // The timer fires every 20 ms while RunDrag blocks in the drag loop. It alternates x between
    // 201 and 200, so each input is a real move, until DragEnter sets over; then it releases the
    // button once.
    TIntervalTimer driver(20, [&] {
        if (released)
            return;
        if (!target.over) {
            SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 200 + (++step % 2), 200);
            return;
        }
        SendMouse(MOUSEEVENTF_LEFTUP);
        released = true;
    });
    // The target always answers with the copy effect, so the drag ends as copied.
    EXPECT_EQ(source->RunDrag(), doCopied);
    RevokeDragDrop(window);
    DestroyWindow(window);
    ASSERT_NE(target.kept.Get(), nullptr);

    const std::string textBytes = kText + '\0';
    ComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(target.kept->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    EXPECT_EQ(Read(target.kept.Get(), Format(CF_TEXT)), textBytes);
    // Freeing the owner frees the component, but the data object stays alive while the target and
    // the enumerator still hold references.
    delete owner;
    EXPECT_FALSE(TKeptSource::FreedAndUntouched(source));
    EXPECT_EQ(Read(target.kept.Get(), Format(CF_TEXT)), textBytes);
    EXPECT_EQ(
        Read(target.kept.Get(), Format(FileContentsFormat(), DVASPECT_CONTENT, TYMED_HGLOBAL, 0)),
        textBytes);
    // After the target lets go, the enumerator holds the last reference.
    target.kept.Reset();
    // The enumerator still walks the table it was given, then lets go of the last reference.
    EXPECT_EQ(Rest(formats.Get()).size(), 3u);
    EXPECT_FALSE(TKeptSource::FreedAndUntouched(source));
    formats.Reset();
    // Only the enumerator's release actually frees the object.
    EXPECT_TRUE(TKeptSource::FreedAndUntouched(source));
}

TEST(DropSource, ReadFromAFormDescription) {
    THandlerTable handlers;
    int dropped = 0;
    handlers.Add<TDropEvent>("SourceDrop", [&](TObject*, TDragType, bool&) { ++dropped; });
    TRoot root(nullptr);
    // The handler table binds OnDrop by the name SourceDrop; #233 in the text becomes the single
    // byte 0xE9.
    LoadComponents(root, "TfTest",
                   ReadFormDescription("object fTest: TfTest\n"
                                       "  object DropTextSource1: TDropTextSource\n"
                                       "    Dragtypes = [dtCopy, dtLink]\n"
                                       "    Text = 'Kil'#233'p'\n"
                                       "    OnDrop = SourceDrop\n"
                                       "  end\n"
                                       "end\n",
                                       "test.txt"),
                   "test.txt", handlers);
    auto* source = dynamic_cast<TDropTextSource*>(root.FindComponent("DropTextSource1"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Dragtypes(), (TDragTypes{dtCopy, dtLink}));
    EXPECT_EQ(source->Text(), "Kil\xE9p");
    bool go = true;
    // Calling OnDrop directly shows that the loaded handler is the one from the table.
    source->OnDrop(source, dtCopy, go);
    EXPECT_EQ(dropped, 1);
}

} // namespace
} // namespace kv
