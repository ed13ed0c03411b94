// Loading form descriptions into components: classes by name, properties by
// name, events bound to the root's handlers, the loading state, and errors
// that name the file and the line.
#include "toolkit/class_registry.h"
#include "toolkit/component.h"
#include "toolkit/control_types.h"
#include "toolkit/form_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Global because Loaded is a virtual member with no access to the fixture. SetUp clears it for
// each test.
std::vector<std::string> g_loadedOrder;

// A component with one property of each kind a control has, that records
// what the loader did to it.
class TBox : public TComponent {
public:
    using TComponent::TComponent;
    int Left = 0;
    std::string Caption;
    TAlign Align = alNone;
    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TComponent* Parent = nullptr;
    // Set on every ReadProperty call, so it holds the loading state seen for the last property
    // read.
    bool LoadingWhileRead = false;

    bool ReadProperty(const FormProperty& p, TFormReader& reader) override {
        // Only two names are mapped, so alMiddle in the bad cases is an unknown value.
        static const TEnumName<TAlign> aligns[] = {{"alNone", alNone}, {"alClient", alClient}};
        LoadingWhileRead = Loading();
        if (p.name == "Left")
            Left = p.AsInt();
        else if (p.name == "Caption")
            Caption = p.AsString();
        else if (p.name == "Align")
            Align = EnumFromIdent(p, aligns);
        else if (p.name == "OnClick")
            OnClick = reader.Handler<TNotifyEvent>(p);
        else if (p.name == "OnMouseDown")
            OnMouseDown = reader.Handler<TMouseEvent>(p);
        else
            return TComponent::ReadProperty(p, reader);
        return true;
    }
    // The loader passes the component of the enclosing object, so the nesting is kept here while
    // every component's Owner is the root.
    void SetParentComponent(TComponent* parent) override { Parent = parent; }

protected:
    // Records the call order, which shows the children in file order with the root last.
    void Loaded() override { g_loadedOrder.push_back(Name()); }
};

// A separate class that is never registered. The root's class is given to LoadComponents by name
// and must match the description's root (see RootOfAnotherClassIsRefused).
class TRootBox : public TBox {
public:
    using TBox::TBox;
};

class FormLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterComponentClass<TBox>("TBox");
        g_loadedOrder.clear();
        handlers.Add<TNotifyEvent>("BoxClick", [this](TObject* sender) { clicked = sender; });
        handlers.Add<TMouseEvent>("BoxMouseDown",
                                  [](TObject*, TMouseButton, TShiftState, int, int) {});
    }

    void Load(const char* text) {
        // The same file name goes to the reader, for syntax errors, and to the loader, for content
        // errors.
        LoadComponents(root, "TRootBox", ReadFormDescription(text, "test.txt"), "test.txt",
                       handlers);
    }

    TRootBox root{nullptr};
    THandlerTable handlers;
    TObject* clicked = nullptr;
};

TEST_F(FormLoaderTest, CreatesNamedOwnedComponentsWithTheirPropertiesAndEvents) {
    Load("object fRoot: TRootBox\n"
         "  Caption = 'Kil'#233'p'\n"
         "  object Outer: TBox\n"
         "    Left = 12\n"
         "    Align = alClient\n"
         "    object Inner: TBox\n"
         "      OnClick = BoxClick\n"
         "    end\n"
         "  end\n"
         "  object Second: TBox\n"
         "  end\n"
         "end\n");

    EXPECT_EQ(root.Name(), "fRoot");
    EXPECT_EQ(root.Caption, "Kil\xE9p");
    // All three components, nested Inner included, are owned directly by the root.
    ASSERT_EQ(root.ComponentCount(), 3);
    // "outer" finds Outer, so lookup ignores case. The duplicate-name case uses "b" after "B" for
    // the same reason.
    auto* outer = dynamic_cast<TBox*>(root.FindComponent("outer"));
    auto* inner = dynamic_cast<TBox*>(root.FindComponent("Inner"));
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(outer->Owner(), &root);
    EXPECT_EQ(inner->Owner(), &root);
    EXPECT_EQ(outer->Parent, &root);
    EXPECT_EQ(inner->Parent, outer);
    EXPECT_EQ(outer->Left, 12);
    EXPECT_EQ(outer->Align, alClient);

    ASSERT_TRUE(inner->OnClick);
    inner->OnClick(inner);
    EXPECT_EQ(clicked, inner);

    // Everything was read in the loading state; Loaded ran afterwards, the
    // root's last.
    EXPECT_TRUE(root.LoadingWhileRead);
    EXPECT_TRUE(outer->LoadingWhileRead);
    EXPECT_FALSE(root.Loading());
    EXPECT_FALSE(inner->Loading());
    EXPECT_THAT(g_loadedOrder, ElementsAre("Outer", "Inner", "Second", "fRoot"));
}

struct BadCase {
    const char* what;
    const char* body; // the lines inside the root object, from line 2
    int line;
    const char* message;
};

// The loader's own errors have the form "file, line n: ...". Errors raised by typed accessors
// instead get the prefix "file: " in front of the EReadError text, which carries the line itself.
// An unknown property is reported at its own line, not at its object's.
const BadCase kBadCases[] = {
    {"unknown class", "  object AdvImage1: TAdvImage\n  end\n", 2,
     "test.txt, line 2: unknown class TAdvImage of AdvImage1"},
    {"unknown property", "  object B: TBox\n    Left = 1\n    Colour = 5\n  end\n", 4,
     "test.txt, line 4: unknown property Colour of B: TBox"},
    {"integer expected", "  object B: TBox\n    Left = 'x'\n  end\n", 3,
     "test.txt: Property Left (line 3): an integer expected, found a string"},
    {"unknown enumeration value", "  Align = alMiddle\n", 2,
     "test.txt: Property Align (line 2): unknown value alMiddle"},
    {"no such handler", "  OnClick = NoSuchClick\n", 2,
     "test.txt: Property OnClick (line 2): NoSuchClick: no handler of that name"},
    {"handler of another event type", "  OnMouseDown = BoxClick\n", 2,
     "test.txt: Property OnMouseDown (line 2): BoxClick: the handler does not fit the event"},
    {"duplicate name", "  object B: TBox\n  end\n  object b: TBox\n  end\n", 4,
     "test.txt, line 4: a second component named b"},
};

TEST_F(FormLoaderTest, MalformedContentFailsWithFileLineAndWhat) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        // A new root for each case, so each case starts with no components and no name from an
        // earlier case.
        TRootBox fresh(nullptr);
        const std::string text = std::string("object fRoot: TRootBox\n") + c.body + "end\n";
        try {
            LoadComponents(fresh, "TRootBox", ReadFormDescription(text, "test.txt"), "test.txt",
                           handlers);
            ADD_FAILURE() << "loaded";
        } catch (const EFormLoadError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(FormLoaderTest, RootOfAnotherClassIsRefused) {
    try {
        Load("object fData: TfData\nend\n");
        ADD_FAILURE() << "loaded";
    } catch (const EFormLoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr("line 1: class TRootBox expected, found TfData"));
    }
}

} // namespace
} // namespace kv
