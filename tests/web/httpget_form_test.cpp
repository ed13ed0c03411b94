// THTTPGet as its form description sets it up.
#include "web/httpget.h"

#include <gtest/gtest.h>

#include "toolkit/form_description.h"
#include "toolkit/form_loader.h"

namespace kv {
namespace {

class TRoot : public TComponent {
public:
    using TComponent::TComponent;
};

TEST(HTTPGetForm, ReadFromAFormDescription) {
    THandlerTable handlers;
    int done = 0, errors = 0, progress = 0;
    handlers.Add<TOnDoneFileEvent>("getweb1DoneFile",
                                   [&](TObject*, const std::string&, std::int32_t) { ++done; });
    handlers.Add<TNotifyEvent>("getweb1Error", [&](TObject*) { ++errors; });
    handlers.Add<TOnProgressEvent>("getweb1Progress",
                                   [&](TObject*, std::int32_t, std::int32_t) { ++progress; });
    TRoot root(nullptr);
    LoadComponents(root, "TfTest",
                   ReadFormDescription("object fTest: TfTest\n"
                                       "  object getweb1: THTTPGet\n"
                                       "    AcceptTypes = 'image/gif'\n"
                                       "    Agent = 'Tessaron HTTPGet'\n"
                                       "    BinaryData = True\n"
                                       "    URL = 'http://127.0.0.1/expad.gif'\n"
                                       "    UseCache = True\n"
                                       "    FileName = 'expad.gif'\n"
                                       "    UserName = 'u'\n"
                                       "    Password = 'p'\n"
                                       "    PostQuery = 'a=1'\n"
                                       "    Referer = 'http://r/'\n"
                                       "    WaitThread = True\n"
                                       "    OnProgress = getweb1Progress\n"
                                       "    OnDoneFile = getweb1DoneFile\n"
                                       "    OnError = getweb1Error\n"
                                       "  end\n"
                                       "end\n",
                                       "test.txt"),
                   "test.txt", handlers);
    auto* get = dynamic_cast<THTTPGet*>(root.FindComponent("getweb1"));
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->AcceptTypes(), "image/gif");
    EXPECT_EQ(get->Agent(), "Tessaron HTTPGet");
    EXPECT_TRUE(get->BinaryData());
    EXPECT_EQ(get->URL(), "http://127.0.0.1/expad.gif");
    EXPECT_TRUE(get->UseCache());
    EXPECT_EQ(get->FileName(), "expad.gif");
    EXPECT_EQ(get->UserName(), "u");
    EXPECT_EQ(get->Password(), "p");
    EXPECT_EQ(get->PostQuery(), "a=1");
    EXPECT_EQ(get->Referer(), "http://r/");
    EXPECT_TRUE(get->WaitThread());
    get->OnDoneFile(get, "", 0);
    get->OnError(get);
    get->OnProgress(get, 0, 0);
    EXPECT_EQ(done + errors + progress, 3);
}

TEST(HTTPGetForm, Defaults) {
    THTTPGet get(nullptr);
    EXPECT_EQ(get.AcceptTypes(), "*/*");
    EXPECT_EQ(get.Agent(), "Tessaron HTTPGet");
    EXPECT_FALSE(get.BinaryData());
    EXPECT_FALSE(get.UseCache());
    EXPECT_FALSE(get.WaitThread());
    EXPECT_EQ(get.URL(), "");
    EXPECT_FALSE(get.Busy());
}

} // namespace
} // namespace kv
