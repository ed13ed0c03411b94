// A person at work with Kavora: the list of play data files, a session played
// into another program by pasting and by dragging, a broken file, new play
// data typed and saved in the data window, and the clipboard at exit. The
// program runs in a folder of its own with real mouse and keyboard input; what
// it does is read from outside: captions, dialog texts, the clipboard, the
// screen, the files, the addresses handed to the shell, the requests the
// banner's server got, and what arrived in a drop target.
#include <gtest/gtest.h>

#include "tests/e2e/program.h"
#include "tests/e2e/user.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kv::e2e {
namespace {

// "Titok123" as a play data file stores it.
const char kTitokLine[] = "#92#78#12#37#34#10#14#47";

std::string LotFile(const std::string& web, const std::string& email, const std::string& passwordLine,
                    const std::string& row1 = "", const std::string& row2 = "") {
    return web + "\r\n" + email + "\r\n" + passwordLine + "\r\n" + row1 + "\r\n" + row2 +
           "\r\n\r\n\r\n\r\n\r\n";
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A log written by a helper outside Wine (its Unix path in the environment).
std::string Log(const char* variable) {
    const char* path = std::getenv(variable);
    return path ? FileBytes(path) : std::string("(no ") + variable + ")";
}
bool LogHas(const char* variable, const std::string& line) {
    return Log(variable).find(line + "\n") != std::string::npos;
}

// The names the file system lists for "*.lot" in the folder that are play
// data files, in the system's order.
std::vector<std::string> ListedNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*.lot").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = data.cFileName;
        const bool lot = name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".lot") == 0;
        if (lot && !(data.dwFileAttributes &
                     (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            names.push_back(name.substr(0, name.size() - 4));
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

bool IsLinkBlue(COLORREF c) {
    return c == RGB(0, 0, 255);
}
bool IsGreen(COLORREF c) {
    return GetGValue(c) > 100 && GetRValue(c) < GetGValue(c) / 2 && GetBValue(c) < GetGValue(c) / 2;
}

class Kavora {
public:
    explicit Kavora(const std::vector<FixtureFile>& files = {}) : program_(files) {
        EXPECT_TRUE(WaitFor([&] { return (main_ = program_.FindWindowOfClass("TfJatek")) &&
                                         IsWindowVisible(main_); }))
            << "the main window never showed";
    }

    Program& program() { return program_; }
    HWND main() const { return main_; }
    std::string Caption() const { return WindowText(main_); }
    bool CaptionBecomes(const std::string& caption) const {
        return WaitFor([&] { return Caption() == caption; });
    }

    // The buttons of the top row, Tovább, and the field label, as designed.
    void Jatek() { ClickAt(DesignPoint(main_, 31, 24)); }
    void Ujra() { ClickAt(DesignPoint(main_, 95, 24)); }
    void Adatok() { ClickAt(DesignPoint(main_, 155, 24)); }
    void Sugo() { ClickAt(DesignPoint(main_, 219, 24)); }
    void Kilep() { ClickAt(DesignPoint(main_, 279, 24)); }
    void Tovabb() { ClickAt(DesignPoint(main_, 32, 74)); }
    POINT FieldLabel() const { return DesignPoint(main_, 73 + 97 + 40, 49 + 1 + 15); }
    RECT TovabbButton() const {
        const POINT a = DesignPoint(main_, 6, 56), b = DesignPoint(main_, 58, 94);
        return {a.x, a.y, b.x, b.y};
    }
    bool TovabbEnabled() const {
        return CountPixels(TovabbButton(), IsGreen) > 0;
    }
    // The clipboard after a user step: it changes when the program presents
    // the next field.
    bool ClipboardBecomes(const std::string& text) const {
        return WaitFor([&] { return ClipboardText() == text; });
    }

    // The list panel's links, in the order they stand: row by row, left
    // before right. A link is a block of rows with blue pixels, its
    // underline the last of them.
    HWND ScrollBox() const {
        const std::vector<HWND> boxes = ChildWindows(main_, "TScrollBox");
        return boxes.empty() ? nullptr : boxes.front();
    }
    std::vector<POINT> Links() const {
        HWND box = ScrollBox();
        if (!box || !IsWindowVisible(box))
            return {};
        RECT client;
        GetClientRect(box, &client);
        MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&client), 2);
        const int middle = (client.left + client.right) / 2;
        const std::vector<int> left = Underlines({client.left, client.top, middle, client.bottom});
        const std::vector<int> right = Underlines({middle, client.top, client.right, client.bottom});
        std::vector<POINT> links;
        for (size_t row = 0; row < left.size(); ++row) {
            links.push_back({client.left + 14, left[row] - 4});
            if (row < right.size())
                links.push_back({middle + 14, right[row] - 4});
        }
        return links;
    }
    bool LinksShown(size_t count) const {
        if (WaitFor([&] { return Links().size() == count; }))
            return true;
        Screenshot("failed-links");
        return false;
    }
    void ClickLink(size_t i) {
        const std::vector<POINT> links = Links();
        ASSERT_LT(i, links.size());
        ClickAt(links[i]);
    }

    // Waits for the program's dialog box with this caption.
    HWND Box(const char* caption) const {
        HWND box = nullptr;
        WaitFor([&] { return (box = program_.FindWindowOfClass("#32770")) &&
                             WindowText(box) == caption && IsWindowVisible(box); });
        return box && WindowText(box) == caption ? box : nullptr;
    }
    // Waits until the program has handled everything sent before.
    void Settle() const {
        SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, 20000, nullptr);
    }

private:
    // The screen rows that end a block of rows with blue pixels.
    static std::vector<int> Underlines(const RECT& r) {
        const std::vector<COLORREF> pixels = ScreenPixels(r);
        const int width = r.right - r.left;
        std::vector<int> rows;
        bool inBlock = false;
        for (int y = r.top; y <= r.bottom; ++y) {
            const auto row = pixels.begin() + (y - r.top) * width;
            const bool blue = y < r.bottom && std::any_of(row, row + width, IsLinkBlue);
            if (!blue && inBlock)
                rows.push_back(y - 1);
            inBlock = blue;
        }
        return rows;
    }

    Program program_;
    HWND main_ = nullptr;
};

const std::vector<FixtureFile> kFiveFiles = {
    {"Weekend.lot", LotFile("http://lotto.example/weekend", "jatekos@example.com", kTitokLine, "1 2 3 4 5",
                            "6 7 8 9 10")},
    {"Otos.lot", LotFile("lotto.example/otos", "otos@example.com", "")},
    {"Hatos.lot", LotFile("lotto.example/hatos", "hatos@example.com", "")},
    {"Skandi.lot", LotFile("lotto.example/skandi", "skandi@example.com", "")},
    {"Joker.lot", LotFile("lotto.example/joker", "joker@example.com", "")},
    {"Secret.lot", LotFile("lotto.example/secret", "secret@example.com", ""), FILE_ATTRIBUTE_HIDDEN},
    {"x.lot", "", FILE_ATTRIBUTE_NORMAL, true},
    // Found by "*.lot" through its short name, but no play data file.
    {"Kotta.lotus", LotFile("lotto.example/kotta", "kotta@example.com", "")},
};

size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

TEST(Play, TheListShowsTheFiveFilesInTwoColumnsAndEachLinkOpensItsFile) {
    Kavora kavora(kFiveFiles);
    const std::vector<std::string> names = ListedNames(kavora.program().Folder());
    ASSERT_EQ(names.size(), 5u);
    kavora.Jatek();
    // Five links: two full rows and one at the left of the third.
    ASSERT_TRUE(kavora.LinksShown(5)) << kavora.Links().size() << " links";
    Screenshot("1-list");
    const std::vector<POINT> links = kavora.Links();
    EXPECT_EQ(links[0].y, links[1].y);
    EXPECT_EQ(links[2].y, links[3].y);
    EXPECT_LT(links[0].x, links[1].x);
    EXPECT_EQ(links[0].x, links[4].x);
    EXPECT_LT(links[1].y, links[2].y);
    EXPECT_LT(links[3].y, links[4].y);
    for (size_t i = 0; i < 5; ++i) {
        if (i > 0) {
            kavora.Jatek();
            ASSERT_TRUE(kavora.LinksShown(5));
        }
        kavora.ClickLink(i);
        EXPECT_TRUE(kavora.CaptionBecomes("Kavora - " + names[i])) << kavora.Caption();
    }
}

TEST(Play, ALinkOpensThePageFetchesTheBannerAndPresentsTheFieldsOneAfterTheOther) {
    Kavora kavora(kFiveFiles);
    const size_t weekend = IndexOf(ListedNames(kavora.program().Folder()), "Weekend");
    kavora.Jatek();
    ASSERT_TRUE(kavora.LinksShown(5));
    kavora.ClickLink(weekend);
    ASSERT_TRUE(kavora.CaptionBecomes("Kavora - Weekend"));
    EXPECT_TRUE(kavora.ClipboardBecomes("jatekos@example.com")) << ClipboardText();
    EXPECT_TRUE(WaitFor([] { return LogHas("KAVORA_OPEN_LOG", "http://lotto.example/weekend"); }))
        << Log("KAVORA_OPEN_LOG");
    EXPECT_TRUE(WaitFor([] { return LogHas("KAVORA_HTTP_LOG", "> GET /expad.gif HTTP/1.0"); }))
        << Log("KAVORA_HTTP_LOG");
    // The served banner is one pixel of this colour, stretched.
    const POINT banner = DesignPoint(kavora.main(), 309 + 20, 12);
    EXPECT_TRUE(WaitFor([&] {
        return CountPixels({banner.x, banner.y, banner.x + 1, banner.y + 1},
                           [](COLORREF c) { return c == RGB(0, 128, 255); }) == 1;
    })) << "the downloaded banner is not shown";
    EXPECT_TRUE(WaitFor([&] { return kavora.TovabbEnabled(); }));
    Screenshot("2-session-email");

    kavora.Tovabb();
    EXPECT_TRUE(kavora.ClipboardBecomes("Titok123"));
    EXPECT_TRUE(ClipboardHasFormat("ExcludeClipboardContentFromMonitorProcessing"));
    EXPECT_TRUE(ClipboardHasFormat("CanIncludeInClipboardHistory"));
    EXPECT_TRUE(ClipboardHasFormat("CanUploadToCloudClipboard"));
    Screenshot("3-session-password");
    kavora.Tovabb();
    EXPECT_TRUE(kavora.ClipboardBecomes("1 2 3 4 5"));
    EXPECT_FALSE(ClipboardHasFormat("CanIncludeInClipboardHistory"));
    kavora.Tovabb();
    EXPECT_TRUE(kavora.ClipboardBecomes("6 7 8 9 10"));
    Screenshot("4-session-row2");
    // Row 3 is empty: the session ends and Tovább greys out.
    kavora.Tovabb();
    EXPECT_TRUE(WaitFor([&] { return !kavora.TovabbEnabled(); }));
    EXPECT_EQ(ClipboardText(), "6 7 8 9 10");
    Screenshot("5-session-ended");

    kavora.Ujra();
    EXPECT_TRUE(kavora.ClipboardBecomes("jatekos@example.com"));
    EXPECT_TRUE(WaitFor([&] { return kavora.TovabbEnabled(); }));
}

// The drop target program, accepting copies and logging what it got; ended
// with the test.
class DropTarget {
public:
    explicit DropTarget(const std::string& log) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string command = "\"" KAVORA_DROPTARGET_EXE "\" copy \"" + log + "\"";
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info_);
    }
    ~DropTarget() {
        if (info_.hProcess) {
            TerminateProcess(info_.hProcess, 0);
            WaitForSingleObject(info_.hProcess, 5000);
            CloseHandle(info_.hThread);
            CloseHandle(info_.hProcess);
        }
    }
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;
    DWORD ProcessId() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_ = {};
};

TEST(Play, TheFieldDraggedIntoAnotherProgramArrivesAndTheSessionMovesOn) {
    const char* log = std::getenv("KAVORA_DROP_LOG");
    ASSERT_NE(log, nullptr);
    Kavora kavora(kFiveFiles);
    DeleteFileA(log);
    DropTarget target(log);
    HWND targetWindow = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] { return (targetWindow = FindTopWindow(target.ProcessId(), "KavoraDropTarget")); }));

    const size_t weekend = IndexOf(ListedNames(kavora.program().Folder()), "Weekend");
    kavora.Jatek();
    ASSERT_TRUE(kavora.LinksShown(5));
    kavora.ClickLink(weekend);
    ASSERT_TRUE(kavora.ClipboardBecomes("jatekos@example.com"));
    // The user drags once the browser shows the page.
    ASSERT_TRUE(WaitFor([] { return LogHas("KAVORA_OPEN_LOG", "http://lotto.example/weekend"); }));
    const bool over = DragTo(kavora.FieldLabel(), CentreOf(targetWindow), [&] {
        return FileBytes(log).find("enter allowed=") != std::string::npos;
    });
    EXPECT_TRUE(over) << FileBytes(log);
    EXPECT_TRUE(WaitFor([&] {
        return FileBytes(log).find("text=6a6174656b6f73406578616d706c652e636f6d00") != std::string::npos;
    })) << FileBytes(log);
    // Accepted as a copy: the password comes next.
    EXPECT_TRUE(kavora.ClipboardBecomes("Titok123"));
    Screenshot("6-after-drop");
}

TEST(Play, ABrokenFileShowsTheMessageAndChangesNothingElse) {
    Kavora kavora(std::vector<FixtureFile>{{"Broken.lot", "a\r\nb\r\nc\r\nd\r\ne\r\n"}});
    kavora.Jatek();
    ASSERT_TRUE(kavora.LinksShown(1));
    kavora.ClickLink(0);
    HWND box = kavora.Box("Pelmora");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogTexts(box), "A j\xE1t\xE9kadatokat nem tudom bet\xF6lteni!\n");
    Screenshot("7-broken-file");
    ClickAt(CentreOf(GetDlgItem(box, IDOK)));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    kavora.Settle();
    EXPECT_EQ(kavora.Caption(), "Kavora");
    EXPECT_EQ(kavora.Links().size(), 1u) << "the list panel is no longer in front";
    EXPECT_EQ(Log("KAVORA_OPEN_LOG").find("a\n"), std::string::npos);
}

TEST(Play, NewPlayDataAreTypedSavedListedAndPlayed) {
    Kavora kavora;
    kavora.Adatok();
    HWND data = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (data = kavora.program().FindWindowOfClass("TfData")) &&
                                     IsWindowVisible(data); }));
    const std::vector<HWND> edits = ChildWindows(data, "Edit");
    ASSERT_EQ(edits.size(), 9u);
    const std::string typed[9] = {"www.lotto.example", "jatekos@example.com", "Titok123",
                                  "1 2 3 4 5", "", "", "", "", "6"};
    for (int i = 0; i < 9; ++i) {
        if (typed[i].empty())
            continue;
        ClickAt(CentreOf(edits[i]));
        TypeText(typed[i]);
        EXPECT_TRUE(WaitFor([&] { return WindowText(edits[i]) == typed[i]; }))
            << i << ": " << WindowText(edits[i]);
    }
    Screenshot("8-data-typed");
    ClickAt(DesignPoint(data, 239, 337)); // Elment
    HWND save = kavora.Box("J\xE1t\xE9kadatok ment\xE9se");
    ASSERT_NE(save, nullptr);
    MoveTo(CentreOf(save));
    TypeText("Uj");
    Screenshot("9-save-dialog");
    PressKey(VK_RETURN);
    HWND question = kavora.Box("K\xE9rd\xE9s");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(DialogTexts(question), "Megnyitja a www.lotto.example weboldalt?\n");
    EXPECT_EQ(kavora.Caption(), "Kavora - Uj");
    Screenshot("10-open-question");
    ClickAt(CentreOf(GetDlgItem(question, IDYES)));
    EXPECT_TRUE(WaitFor([] { return LogHas("KAVORA_OPEN_LOG", "http://www.lotto.example/"); }))
        << Log("KAVORA_OPEN_LOG");
    EXPECT_EQ(FileBytes(kavora.program().Folder() + "\\Uj.lot"),
              "www.lotto.example\r\njatekos@example.com\r\n" + std::string(kTitokLine) +
                  "\r\n1 2 3 4 5\r\n\r\n\r\n\r\n\r\n6\r\n");
    EXPECT_TRUE(kavora.ClipboardBecomes("jatekos@example.com"));
    EXPECT_FALSE(IsWindowVisible(data));

    // The new file is listed at once.
    kavora.Jatek();
    EXPECT_TRUE(kavora.LinksShown(1));
    Screenshot("11-new-link");
    kavora.ClickLink(0);
    kavora.Settle();
    EXPECT_EQ(kavora.Caption(), "Kavora - Uj");

    // Új clears the fields; Mégse puts them back.
    kavora.Adatok();
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(data); }));
    ClickAt(DesignPoint(data, 115, 337)); // Új
    HWND clear = kavora.Box("K\xE9rd\xE9s");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(DialogTexts(clear), "T\xF6rli az \xF6sszes be\xEDrt adatot?\n");
    ClickAt(CentreOf(GetDlgItem(clear, IDYES)));
    EXPECT_TRUE(WaitFor([&] { return WindowText(edits[0]).empty() && WindowText(edits[1]).empty(); }));
    ClickAt(DesignPoint(data, 299, 337)); // Mégse
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(data); }));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(WindowText(edits[i]), typed[i]) << i;
}

TEST(Play, KilepTakesThePasswordOffTheClipboardButNotWhatWasCopiedAfterIt) {
    for (const bool copiedAfter : {false, true}) {
        Kavora kavora(kFiveFiles);
        const size_t weekend = IndexOf(ListedNames(kavora.program().Folder()), "Weekend");
        kavora.Jatek();
        ASSERT_TRUE(kavora.LinksShown(5));
        kavora.ClickLink(weekend);
        ASSERT_TRUE(kavora.ClipboardBecomes("jatekos@example.com"));
        kavora.Tovabb();
        ASSERT_TRUE(kavora.ClipboardBecomes("Titok123"));
        if (copiedAfter)
            PutClipboardText("mine");
        kavora.Kilep();
        ASSERT_TRUE(kavora.program().WaitForExit());
        if (copiedAfter)
            EXPECT_EQ(ClipboardText(), "mine");
        else
            EXPECT_FALSE(ClipboardHasText()) << ClipboardText();
    }
}

// With no WinHelp file beside the program, help is the page Kavora.html
// beside it, opened in the browser at the topic of the window asking.
TEST(Play, HelpOpensThePageBesideTheProgramAtTheTopic) {
    Kavora kavora({{"Kavora.html", FileBytes(KAVORA_HELP_PAGE)}});
    kavora.Sugo();
    EXPECT_TRUE(WaitFor([] { return Log("KAVORA_OPEN_LOG").find("Kavora.html#start\n") != std::string::npos; }))
        << Log("KAVORA_OPEN_LOG");
    kavora.Adatok();
    HWND data = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (data = kavora.program().FindWindowOfClass("TfData")) &&
                                     IsWindowVisible(data); }));
    ClickAt(DesignPoint(data, 30, 337)); // Súgó
    EXPECT_TRUE(WaitFor([] { return Log("KAVORA_OPEN_LOG").find("Kavora.html#adatok\n") != std::string::npos; }))
        << Log("KAVORA_OPEN_LOG");
}

} // namespace
} // namespace kv::e2e
