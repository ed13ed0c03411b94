/*
 * Tests a list of text lines: text splits into lines on any mix of CR, LF and CR LF, joining puts
 * CR LF after every line, a bad index raises a list error naming it, and files are saved and
 * loaded as raw bytes.
 */
#include "toolkit/string_list.h"

#include "tests/toolkit/temp_folder.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

Lines LinesOf(const TStringList& list) {
    Lines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

// Each case starts from a list holding "old", so a match shows that SetText replaces the lines
// instead of adding to them.
TEST(StringList, SplitsTextIntoLines) {
    struct Case {
        std::string text;
        Lines lines;
    } const cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"last line without end", {"last line without end"}},
        {"\r\n", {""}},
        {"a\0b\r\nc"s, {"a"}},
        {"\0a\r\n"s, {}},
        {"a\r\n\0\r\n"s, {"a"}},
        {" \t\x80\xff \r\n", {" \t\x80\xff "}},
    };
    // CR LF is one break but LF CR is two, so "a\n\rb" has an empty middle line; a NUL ends the
    // text, and bytes above 0x7F are kept.
    for (const Case& c : cases) {
        TStringList list;
        list.Add("old");
        list.SetText(c.text);
        EXPECT_EQ(LinesOf(list), c.lines) << testing::PrintToString(c.text);
    }
}

// An empty list gives empty text, and the last line gets CR LF too, so three lines give three line
// ends.
TEST(StringList, TextEndsEveryLineWithCrLf) {
    TStringList list;
    EXPECT_EQ(list.Text(), "");
    list.Add("a");
    list.Add("");
    list.Add("b");
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, BadIndexRaisesListError) {
    TStringList list;
    list.Add("a");
    list.Add("b");
    // -1 and the count itself are the first bad indexes on either side.
    for (const int index : {-1, 2, 3}) {
        try {
            (void)list[index];
            FAIL() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), Format("List index out of bounds (%d)", index));
        }
    }
}

// Saving writes the line bytes unchanged with CR LF endings, and loading also accepts LF alone.
TEST(StringList, SavesAndLoadsFiles) {
    test::TempFolder folder;
    const std::string path = folder.File("list.txt");
    TStringList list;
    list.Add("\x01\xf5");
    list.Add("");
    list.SaveToFile(path);
    EXPECT_EQ(test::ReadBytes(path), "\x01\xf5\r\n\r\n");

    test::WriteBytes(path, "x\ny");
    list.LoadFromFile(path);
    EXPECT_EQ(LinesOf(list), (Lines{"x", "y"}));
}

// A failed open keeps the lines the list already had.
TEST(StringList, LoadingMissingFileRaisesOpenErrorAndKeepsLines) {
    test::TempFolder folder;
    const std::string path = folder.File("missing.lot");
    TStringList list;
    list.Add("kept");
    try {
        list.LoadFromFile(path);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + path + "\"");
    }
    EXPECT_EQ(LinesOf(list), Lines{"kept"});
}

} // namespace
} // namespace kv
