// The text drag source in-process: its data object, format table and
// enumerator, its answers to the drag loop, and its reference counts.
#include "dragdrop/drop_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wrl/client.h>

#include "dragdrop/enum_format_etc.h"
#include "toolkit/form_description.h"
#include "toolkit/form_loader.h"

namespace kv {
namespace {

using Microsoft::WRL::ComPtr;

// "Jelszó: ő" in code page 1250.
const std::string kText = "Jelsz\xF3: \xF5";

FORMATETC Format(CLIPFORMAT format, DWORD aspect = DVASPECT_CONTENT, DWORD tymed = TYMED_HGLOBAL,
                 LONG lindex = -1) {
    return {format, nullptr, aspect, lindex, tymed};
}

// The bytes of an HGLOBAL medium, which it then releases.
std::string TakeBytes(STGMEDIUM& medium) {
    std::string bytes(GlobalSize(medium.hGlobal), '\0');
    std::memcpy(bytes.data(), GlobalLock(medium.hGlobal), bytes.size());
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return bytes;
}

ULONG RefCount(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

class DropSourceTest : public ::testing::Test {
protected:
    DropSourceTest() { source->SetText(kText); }

    std::unique_ptr<TDropTextSource> source = std::make_unique<TDropTextSource>(nullptr);
    IDataObject* data = source.get();
};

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
        const bool offered = c.bytes.has_value() ||
                             (format.cfFormat == group && format.dwAspect == DVASPECT_CONTENT &&
                              (format.tymed & TYMED_HGLOBAL));
        EXPECT_EQ(data->QueryGetData(&format), offered ? S_OK : E_FAIL);
        STGMEDIUM medium;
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

TEST_F(DropSourceTest, EmptyTextIsOneZeroByte) {
    source->SetText("");
    FORMATETC format = Format(CF_TEXT);
    STGMEDIUM medium;
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    EXPECT_EQ(TakeBytes(medium), std::string(1, '\0'));
}

// All rows of an enumerator from its current position.
std::vector<FORMATETC> Rest(IEnumFORMATETC* e) {
    std::vector<FORMATETC> rows;
    FORMATETC row;
    ULONG fetched = 0;
    while (e->Next(1, &row, &fetched) == S_OK && fetched == 1)
        rows.push_back(row);
    return rows;
}

TEST_F(DropSourceTest, FormatTableHoldsTwentyRowsInOrder) {
    for (CLIPFORMAT f = 0xC100; f < 0xC100 + 18; ++f)
        source->OfferFormat(f, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM);
    ComPtr<IEnumFORMATETC> e;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
    const std::vector<FORMATETC> rows = Rest(e.Get());
    ASSERT_EQ(rows.size(), 20u);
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
    EXPECT_EQ(e->Skip(2), S_OK);
    EXPECT_EQ(e->Skip(2), S_FALSE);
    EXPECT_EQ(e->Next(1, rows, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Skip(0), S_OK);

    // After Reset the rows come again from the first.
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Next(1, rows, nullptr), S_OK);
    EXPECT_EQ(rows[0].cfFormat, CF_TEXT);

    // A clone starts where its original stands, and moves on its own.
    ComPtr<IEnumFORMATETC> clone;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, rows, &fetched), S_OK);
    EXPECT_EQ(rows[0].cfFormat, FileGroupDescriptorFormat());
    EXPECT_EQ(Rest(clone.Get()).size(), 1u);
    EXPECT_EQ(Rest(e.Get()).size(), 2u);
}

TEST_F(DropSourceTest, OtherDataObjectMembers) {
    ComPtr<IEnumFORMATETC> e;
    IEnumFORMATETC* out = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &out), E_NOTIMPL);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(data->EnumFormatEtc(7, &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);

    FORMATETC in = Format(CF_TEXT), canonical = Format(CF_TEXT);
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
        EXPECT_EQ(RefCount(data), start + 4);

        ComPtr<IEnumFORMATETC> wrong;
        EXPECT_EQ(data->QueryInterface(IID_PPV_ARGS(&wrong)), E_NOINTERFACE);
        EXPECT_EQ(wrong.Get(), nullptr);
        EXPECT_EQ(data->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

        // Enumerators hold no reference on the source and go at their last
        // Release.
        IEnumFORMATETC* e = nullptr;
        ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
        EXPECT_EQ(RefCount(e), 1u);
        IEnumFORMATETC* clone = nullptr;
        ASSERT_EQ(e->Clone(&clone), S_OK);
        ComPtr<IUnknown> enumUnknown;
        ComPtr<IDataObject> notData;
        EXPECT_EQ(clone->QueryInterface(IID_PPV_ARGS(&enumUnknown)), S_OK);
        EXPECT_EQ(clone->QueryInterface(IID_PPV_ARGS(&notData)), E_NOINTERFACE);
        enumUnknown.Reset();
        EXPECT_EQ(clone->Release(), 0u);
        EXPECT_EQ(e->Release(), 0u);
        EXPECT_EQ(RefCount(data), start + 4);
    }
    EXPECT_EQ(RefCount(data), start);
}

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
        EXPECT_EQ(dropSource->GiveFeedback(c.lastEffect), DRAGDROP_S_USEDEFAULTCURSORS);
        EXPECT_EQ(dropSource->QueryContinueDrag(c.escape, c.keys), c.result);
        EXPECT_EQ(drops, c.onDrop ? std::vector<TDragType>{*c.onDrop} : std::vector<TDragType>{});
    }

    std::int32_t seen = 0;
    source->OnFeedback = [&](TObject*, std::int32_t effect, bool& useDefaultCursors) {
        seen = effect;
        useDefaultCursors = effect != DROPEFFECT_MOVE;
    };
    EXPECT_EQ(dropSource->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(seen, DROPEFFECT_COPY);
    EXPECT_EQ(dropSource->GiveFeedback(DROPEFFECT_MOVE), S_OK);
    EXPECT_EQ(seen, DROPEFFECT_MOVE);
}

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

class TRoot : public TComponent {
public:
    using TComponent::TComponent;
};

TEST(DropSource, ReadFromAFormDescription) {
    THandlerTable handlers;
    int dropped = 0;
    handlers.Add<TDropEvent>("SourceDrop", [&](TObject*, TDragType, bool&) { ++dropped; });
    TRoot root(nullptr);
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
    source->OnDrop(source, dtCopy, go);
    EXPECT_EQ(dropped, 1);
}

} // namespace
} // namespace kv
