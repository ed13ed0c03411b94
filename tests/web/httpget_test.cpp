// THTTPGet against the test HTTP server on 127.0.0.1:80 (started around this
// program by with_http_server.sh).
#include "web/httpget.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include <windows.h>

#include "tests/support/wait_for.h"
#include "tests/toolkit/temp_folder.h"
#include "tests/web/http_test_support.h"

namespace kv {
namespace {

using test::ReadBytes;
using test::RecordedRequests;
using test::ServedBody;

const char kPrevious[] = "the banner of last time";

struct TEvents {
    int done = 0;
    int errors = 0;
    std::string fileName;
    std::int32_t fileSize = -1;
    int Ended() const { return done + errors; }
};

class HTTPGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("KAVORA_HTTP_LOG"), nullptr) << "run through with_http_server.sh";
        test::WriteBytes(target, kPrevious);
    }
    void TearDown() override {
        // No temporary file may stay beside the target.
        EXPECT_EQ(folder.Names(), std::set<std::string>{"expad.gif"});
    }

    static std::string Tag() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "." + info->name();
    }
    // A URL of the test server that carries this test's tag.
    static std::string Url(const std::string& path, const std::string& tag = Tag()) {
        return "http://127.0.0.1" + path + "?t=" + tag;
    }

    std::unique_ptr<THTTPGet> MakeGet(const std::string& url) {
        auto get = std::make_unique<THTTPGet>(nullptr);
        get->SetURL(url);
        get->SetFileName(target);
        get->OnDoneFile = [this](TObject*, const std::string& fileName, std::int32_t size) {
            ++events.done;
            events.fileName = fileName;
            events.fileSize = size;
        };
        get->OnError = [this](TObject*) { ++events.errors; };
        return get;
    }

    void RunToEnd(THTTPGet& get) {
        get.GetFile();
        ASSERT_TRUE(test::WaitFor([&] { return !get.Busy(); }));
    }

    test::TempFolder folder;
    const std::string target = folder.File("expad.gif");
    TEvents events;
};

TEST_F(HTTPGetTest, OutcomeOfEachResponse) {
    struct Case {
        const char* name;
        std::string url;
        bool binaryData;
        int fileSize; // -1: OnError, the previous file stays
    } const cases[] = {
        {"full", Url("/full/1000", "full"), false, 1000},
        {"cut", Url("/cut/1000/600", "cut"), false, -1},
        {"nolength-binary", Url("/nolength/700", "nolength-binary"), true, -1},
        {"nolength-text", Url("/nolength/700", "nolength-text"), false, 700},
        {"nolength-empty", Url("/nolength/0", "nolength-empty"), false, 0},
        {"not-found", Url("/status/404/300", "not-found"), false, -1},
        {"server-error", Url("/status/500/300", "server-error"), false, -1},
        {"bad-length", Url("/badlength/100", "bad-length"), false, -1},
        {"capital-scheme", "HTTP://127.0.0.1/full/1500?t=capital-scheme", false, 1500},
        {"no-scheme", "127.0.0.1/full/1025?t=no-scheme", false, 1025},
        {"no-server", "http://127.0.0.2/full/10?t=no-server", false, -1},
        {"no-path", "http://127.0.0.1", false, -1},
        {"other-scheme", "ftp://127.0.0.1/full/10?t=other-scheme", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(target, kPrevious);
        events = {};
        auto get = MakeGet(c.url);
        get->SetBinaryData(c.binaryData);
        RunToEnd(*get);
        EXPECT_EQ(events.Ended(), 1);
        if (c.fileSize >= 0) {
            EXPECT_EQ(events.done, 1);
            EXPECT_EQ(events.fileName, target);
            EXPECT_EQ(events.fileSize, c.fileSize);
            EXPECT_EQ(ReadBytes(target), ServedBody(c.fileSize));
        } else {
            EXPECT_EQ(events.errors, 1);
            EXPECT_EQ(ReadBytes(target), kPrevious);
        }
        EXPECT_EQ(folder.Names(), std::set<std::string>{"expad.gif"});
    }
    // The schemeless URL and the one with capitals reached the server as the
    // same request as a plain one; the failed splits reached nobody.
    EXPECT_EQ(RecordedRequests("capital-scheme").at(0).Line,
              "GET /full/1500?t=capital-scheme HTTP/1.0");
    EXPECT_EQ(RecordedRequests("no-scheme").at(0).Line, "GET /full/1025?t=no-scheme HTTP/1.0");
    EXPECT_TRUE(RecordedRequests("other-scheme").empty());
}

TEST_F(HTTPGetTest, UnwritableTargetFailsAndLeavesNothing) {
    auto get = MakeGet(Url("/full/100"));
    get->SetFileName(folder.File("missing\\expad.gif"));
    RunToEnd(*get);
    EXPECT_EQ(events.errors, 1);
    EXPECT_EQ(ReadBytes(target), kPrevious);
}

TEST_F(HTTPGetTest, DefaultRequest) {
    auto get = MakeGet(Url("/full/10"));
    RunToEnd(*get);
    const auto requests = RecordedRequests(Tag());
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.Line, "GET /full/10?t=" + Tag() + " HTTP/1.0");
    EXPECT_EQ(r.Header("User-Agent"), "Tessaron HTTPGet");
    EXPECT_EQ(r.Header("Accept"), "*/*");
    EXPECT_EQ(r.Header("Host"), "127.0.0.1");
    EXPECT_FALSE(r.HasHeader("Referer"));
    EXPECT_FALSE(r.HasHeader("Authorization"));
    EXPECT_FALSE(r.HasHeader("Content-Type"));
    EXPECT_EQ(r.Body, "");
}

TEST_F(HTTPGetTest, ConfiguredPostRequest) {
    auto get = MakeGet(Url("/full/10"));
    get->SetAgent("");
    get->SetAcceptTypes("image/gif");
    get->SetReferer("http://kavora.example/jatek");
    get->SetPostQuery("email=a%40b.hu&tipp=1+2+3");
    RunToEnd(*get);
    EXPECT_EQ(events.done, 1);
    const auto requests = RecordedRequests(Tag());
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.Line, "POST /full/10?t=" + Tag() + " HTTP/1.0");
    EXPECT_FALSE(r.HasHeader("User-Agent"));
    EXPECT_EQ(r.Header("Accept"), "image/gif");
    EXPECT_EQ(r.Header("Referer"), "http://kavora.example/jatek");
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.Header("Content-Length"), "25");
    EXPECT_EQ(r.Body, "email=a%40b.hu&tipp=1+2+3");
}

TEST_F(HTTPGetTest, WithoutUseCacheEveryGetFileReachesTheServer) {
    // The response may be cached for an hour; still each transfer fetches it.
    // (With UseCache the platform decides; Wine's WinInet asks the server too.)
    for (int i = 0; i < 2; ++i) {
        auto get = MakeGet(Url("/cacheable/10"));
        RunToEnd(*get);
    }
    EXPECT_EQ(events.done, 2);
    EXPECT_EQ(RecordedRequests(Tag()).size(), 2u);
}

TEST_F(HTTPGetTest, CredentialsAnswerTheChallenge) {
    auto get = MakeGet(Url("/auth/10"));
    get->SetUserName("jatekos");
    get->SetPassword("titok");
    RunToEnd(*get);
    EXPECT_EQ(events.done, 1);
    const auto requests = RecordedRequests(Tag());
    ASSERT_FALSE(requests.empty());
    // Basic base64("jatekos:titok").
    EXPECT_EQ(requests.back().Header("Authorization"), "Basic amF0ZWtvczp0aXRvaw==");
}

TEST_F(HTTPGetTest, ProgressReportsTheWorkerAndGrowingSizes) {
    struct Case {
        const char* path;
        int total; // TotalSize expected
        int bodySize;
    } const cases[] = {{"/full/3000", 3000, 3000}, {"/nolength/2000", 0, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto get = MakeGet(Url(c.path, Tag() + std::to_string(c.bodySize)));
        std::vector<std::int32_t> readed;
        std::set<TObject*> senders;
        get->OnProgress = [&](TObject* sender, std::int32_t total, std::int32_t sofar) {
            senders.insert(sender);
            EXPECT_EQ(total, c.total);
            auto* worker = dynamic_cast<THTTPGetThread*>(sender);
            ASSERT_NE(worker, nullptr);
            EXPECT_EQ(worker->FileName(), target);
            readed.push_back(sofar);
        };
        RunToEnd(*get);
        ASSERT_FALSE(readed.empty());
        EXPECT_EQ(senders.size(), 1u); // one worker throughout
        std::int32_t previous = 0;
        for (const std::int32_t r : readed) {
            EXPECT_GT(r, previous);
            EXPECT_LE(r - previous, 1025); // one chunk at most
            previous = r;
        }
        EXPECT_EQ(previous, c.bodySize);
    }
}

TEST_F(HTTPGetTest, SecondGetFileWhileBusyIsDropped) {
    auto get = MakeGet(Url("/full/5000"));
    get->OnProgress = [&](TObject*, std::int32_t, std::int32_t) { get->GetFile(); };
    get->OnDoneFile = [&](TObject*, const std::string&, std::int32_t) {
        ++events.done;
        get->GetFile(); // still busy while its events run
    };
    get->GetFile();
    get->GetFile();
    ASSERT_TRUE(test::WaitFor([&] { return !get->Busy(); }));
    EXPECT_EQ(events.done, 1);
    EXPECT_EQ(RecordedRequests(Tag()).size(), 1u);
}

TEST_F(HTTPGetTest, WaitThreadReturnsAfterTheEvent) {
    auto get = MakeGet(Url("/full/4000"));
    get->SetWaitThread(true);
    int progress = 0;
    get->OnProgress = [&](TObject*, std::int32_t, std::int32_t) { ++progress; };
    get->GetFile();
    EXPECT_FALSE(get->Busy());
    EXPECT_EQ(events.done, 1);
    EXPECT_GE(progress, 4);
    EXPECT_EQ(ReadBytes(target), ServedBody(4000));
}

// A worker that runs on after its component has gone must end by itself,
// close its connection, and leave no thread behind.
void ExpectWorkerGone(const std::string& tag, int threadsBefore) {
    EXPECT_TRUE(test::WaitFor([&] { return test::ServerSawClose(tag); }))
        << "connection not closed";
    EXPECT_TRUE(test::WaitFor([&] { return test::ThreadCountOfThisProcess() <= threadsBefore; }))
        << test::ThreadCountOfThisProcess() << " threads, " << threadsBefore << " before";
}

TEST_F(HTTPGetTest, AbortStopsASlowTransfer) {
    const int threadsBefore = test::ThreadCountOfThisProcess();
    auto get = MakeGet(Url("/slow/1000000"));
    int progress = 0;
    get->OnProgress = [&](TObject*, std::int32_t, std::int32_t) { ++progress; };
    get->GetFile();
    ASSERT_TRUE(test::WaitFor([&] { return progress > 0; }));
    get->Abort();
    ASSERT_TRUE(test::WaitFor([&] { return !get->Busy(); }));
    EXPECT_EQ(events.errors, 1);
    EXPECT_EQ(events.done, 0);
    EXPECT_EQ(ReadBytes(target), kPrevious);
    ExpectWorkerGone(Tag(), threadsBefore);
}

// The outcome says what happened to the file: an Abort after the body
// replaced it ends in OnDoneFile.
TEST_F(HTTPGetTest, AbortAfterTheFileWasReplacedEndsDone) {
    auto get = MakeGet(Url("/full/3000"));
    get->GetFile();
    // Not pumping: the worker's end notification, sent once the file is in
    // place, waits for us.
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20000, QS_SENDMESSAGE), WAIT_OBJECT_0)
        << "the worker did not end";
    ASSERT_EQ(ReadBytes(target), ServedBody(3000));
    get->Abort();
    ASSERT_TRUE(test::WaitFor([&] { return !get->Busy(); }));
    EXPECT_EQ(events.done, 1);
    EXPECT_EQ(events.errors, 0);
    EXPECT_EQ(events.fileSize, 3000);
}

// The moments a component can go while its worker runs: inside its progress
// event, while the worker waits for a synchronised call, while it reads.
TEST_F(HTTPGetTest, DestroyedDuringATransfer) {
    enum Moment { InProgressEvent, WorkerWaitingForSync, WorkerReading };
    for (const Moment moment : {InProgressEvent, WorkerWaitingForSync, WorkerReading}) {
        SCOPED_TRACE(moment);
        const std::string tag = Tag() + std::to_string(moment);
        const int threadsBefore = test::ThreadCountOfThisProcess();
        auto get = MakeGet(Url("/slow/1000000", tag));
        int progress = 0;
        if (moment == InProgressEvent)
            get->OnProgress = [&](TObject*, std::int32_t, std::int32_t) {
                ++progress;
                get.reset();
            };
        else if (moment == WorkerWaitingForSync)
            get->OnProgress = [&](TObject*, std::int32_t, std::int32_t) { ++progress; };
        get->GetFile();
        EXPECT_GT(test::ThreadCountOfThisProcess(), threadsBefore); // the count sees the worker
        if (moment == InProgressEvent) {
            ASSERT_TRUE(test::WaitFor([&] { return get == nullptr; }));
        } else if (moment == WorkerWaitingForSync) {
            // Not pumping: the worker's first progress call waits for us.
            // Waiting for a sent message does not take it.
            ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20000, QS_SENDMESSAGE),
                      WAIT_OBJECT_0)
                << "no synchronised call came";
            ASSERT_EQ(progress, 0);
            get.reset();
        } else {
            ASSERT_TRUE(test::WaitFor([&] { return !RecordedRequests(tag).empty(); }));
            get.reset();
        }
        ExpectWorkerGone(tag, threadsBefore);
        EXPECT_LE(progress, 1);
        EXPECT_EQ(events.Ended(), 0);
        EXPECT_EQ(ReadBytes(target), kPrevious);
        EXPECT_EQ(folder.Names(), std::set<std::string>{"expad.gif"});
    }
}

// The folder of this test program, where download_at_end.exe is built too.
std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// A program closed while its download reads a slow body, or waits for an
// answer that does not come, ends cleanly: a worker that can stop ends and
// removes its temporary file before the program's own end runs, instead of
// being cut off or waking up in the middle of it; one that cannot stop holds
// the end up for a few seconds at most.
TEST_F(HTTPGetTest, ProgramClosedDuringATransferEndsCleanly) {
    for (const auto& [path, runs] : {std::pair{"/slow/1000000", 4}, std::pair{"/silent", 1}}) {
        for (int run = 0; run < runs; ++run) {
            const std::string tag = Tag() + std::to_string(run) + path;
            SCOPED_TRACE(tag);
            const std::string eventName = "kavora-end-" + std::to_string(GetCurrentProcessId());
            HANDLE end = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
            std::string command = std::string("\"") + ProgramFolder() + DOWNLOAD_AT_END_EXE +
                                  "\" \"" + Url(path, tag) + "\" \"" + target + "\" " + eventName;
            STARTUPINFOA startup = {};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION child = {};
            ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                       nullptr, &startup, &child));
            EXPECT_TRUE(test::WaitFor([&] { return !RecordedRequests(tag).empty(); }));
            SetEvent(end);
            EXPECT_EQ(WaitForSingleObject(child.hProcess, 15000), WAIT_OBJECT_0);
            DWORD exitCode = 1;
            GetExitCodeProcess(child.hProcess, &exitCode);
            EXPECT_EQ(exitCode, 0u);
            EXPECT_TRUE(test::WaitFor([&] { return test::ServerSawClose(tag); }));
            EXPECT_EQ(ReadBytes(target), kPrevious);
            TerminateProcess(child.hProcess, 1);
            CloseHandle(child.hThread);
            CloseHandle(child.hProcess);
            CloseHandle(end);
        }
    }
}

} // namespace
} // namespace kv
