#include "playdata/play_data_file.h"

#include "playdata/encode.h"
#include "tests/toolkit/temp_folder.h"
#include "toolkit/errors.h"
#include "toolkit/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace kv {
namespace {

using Texts = std::array<std::string, kPlayFieldCount>;

// Fields that start with texts of their own, so a test sees which ones a
// failed read changed.
class PlayDataFile : public testing::Test {
protected:
    PlayDataFile() {
        ApplyPlayDataCodecSettings(codec);
        SetAll(Old());
    }

    static Texts Old() {
        return {"old web", "old email", "old password", "old 1", "old 2",
                "old 3",   "old 4",     "old 5",        "old 6"};
    }
    void SetAll(const Texts& texts) {
        for (int i = 0; i < kPlayFieldCount; ++i)
            fields.SetFieldText(static_cast<TPlayField>(i), texts[i]);
    }
    Texts All() const {
        Texts texts;
        for (int i = 0; i < kPlayFieldCount; ++i)
            texts[i] = fields.FieldText(static_cast<TPlayField>(i));
        return texts;
    }
    // Loads a file of these bytes into the fields.
    void Load(const std::string& bytes) {
        test::WriteBytes(folder.File("in.lot"), bytes);
        LoadPlayData(folder.File("in.lot"), fields, codec, list);
    }
    void ExpectLoadFails(const std::string& bytes, const std::string& message) {
        try {
            Load(bytes);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }

    test::TempFolder folder;
    Tencode codec;
    TStringList list;
    TPlayDataRecord fields;
};

// "Titok123" XORed with the key, moved by 10, reversed, in decimal form.
const char* const kTitokLine = "#92#78#12#37#34#10#14#47";

TEST_F(PlayDataFile, SavesNineCrLfLinesAndReadsThemBack) {
    const Texts texts = {"http://lotto.example/",
                         "\xe1rv\xedz@example.hu",
                         "Titok123",
                         "1 2 3 4 5",
                         "",
                         "  x  ",
                         "",
                         "",
                         "6"};
    SetAll(texts);
    SavePlayData(folder.File("a.lot"), fields, codec, list);
    EXPECT_EQ(test::ReadBytes(folder.File("a.lot")),
              "http://lotto.example/\r\n\xe1rv\xedz@example.hu\r\n" + std::string(kTitokLine) +
                  "\r\n1 2 3 4 5\r\n\r\n  x  \r\n\r\n\r\n6\r\n");
    SetAll(Old());
    LoadPlayData(folder.File("a.lot"), fields, codec, list);
    EXPECT_EQ(All(), texts);
}

TEST_F(PlayDataFile, EmptyProfileIsEighteenBytes) {
    SetAll(Texts{});
    SavePlayData(folder.File("empty.lot"), fields, codec, list);
    EXPECT_EQ(test::ReadBytes(folder.File("empty.lot")), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    SetAll(Old());
    LoadPlayData(folder.File("empty.lot"), fields, codec, list);
    EXPECT_EQ(All(), Texts{});
}

// Passwords come back unchanged up to 64 characters; a longer one is stored
// as its first 63.
TEST_F(PlayDataFile, PasswordsComeBackThroughTheFile) {
    struct Case {
        std::string password;
        std::string readBack;
    } const cases[] = {
        {"a", "a"},
        {"qmtwp3va", "qmtwp3va"}, // XORs to zero bytes
        {"jelsz\xf3 \x7f", "jelsz\xf3 \x7f"},
        {std::string(64, 'p'), std::string(64, 'p')},
        {std::string(70, 'p'), std::string(63, 'p')},
    };
    for (const Case& c : cases) {
        fields.SetFieldText(pfJelszo, c.password);
        SavePlayData(folder.File("p.lot"), fields, codec, list);
        const std::string line = list[pfJelszo];
        EXPECT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), '#')),
                  c.readBack.size())
            << c.password;
        EXPECT_EQ(line.find_first_not_of("#0123456789"), std::string::npos) << line;
        fields.SetFieldText(pfJelszo, "other");
        LoadPlayData(folder.File("p.lot"), fields, codec, list);
        EXPECT_EQ(fields.FieldText(pfJelszo), c.readBack);
    }
}

TEST_F(PlayDataFile, LineEndsReadTheSame) {
    const Texts expected = {"w", "e", "Titok123", "1", "2", "3", "4", "5", "6"};
    for (const char* end : {"\r\n", "\n", "\r"}) {
        std::string bytes;
        for (const std::string line : {"w", "e", kTitokLine, "1", "2", "3", "4", "5", "6"})
            bytes += line + end;
        SetAll(Old());
        Load(bytes);
        EXPECT_EQ(All(), expected) << testing::PrintToString(end);
    }
    // The last line needs no end, and the lines after the ninth are ignored.
    Load("w\ne\n\n1\n2\n3\n4\n5\n6");
    EXPECT_EQ(All(), (Texts{"w", "e", "", "1", "2", "3", "4", "5", "6"}));
    Load("w\ne\n\n1\n2\n3\n4\n5\n6\nten\n");
    EXPECT_EQ(All(), (Texts{"w", "e", "", "1", "2", "3", "4", "5", "6"}));
}

TEST_F(PlayDataFile, EmptyFileFailsBeforeAnyFieldChanges) {
    ExpectLoadFails("", "List index out of bounds (0)");
    EXPECT_EQ(All(), Old());
}

TEST_F(PlayDataFile, ShortFileSetsFieldsUpToTheMissingLine) {
    ExpectLoadFails("w\r\ne\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", "List index out of bounds (8)");
    EXPECT_EQ(All(), (Texts{"w", "e", "", "1", "2", "3", "4", "5", "old 6"}));
}

TEST_F(PlayDataFile, NumberTooLargeFailsAfterWebAndEmail) {
    ExpectLoadFails("w\r\ne\r\n#65#2147483648\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n",
                    "'2147483648' is not a valid integer value");
    Texts expected = Old();
    expected[pfWeb] = "w";
    expected[pfEmail] = "e";
    EXPECT_EQ(All(), expected);
}

// A password line edited by hand without its leading "#" runs through the
// steps as plain text and comes out in decimal form.
TEST_F(PlayDataFile, HandEditedPasswordLineIsReadAsPlainText) {
    Load("w\r\ne\r\nabc\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    EXPECT_EQ(fields.FieldText(pfJelszo), "#40#53#35");
    Load("w\r\ne\r\n" + std::string(70, 'a') + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    const std::string password = fields.FieldText(pfJelszo);
    EXPECT_EQ(std::count(password.begin(), password.end(), '#'), 63);
}

// Before saving, the data window asks how a password fares in the file. A
// password whose line would hold a line end or a zero byte is never written:
// the file would gain a line and lose tip row 6.
TEST_F(PlayDataFile, PasswordStorageIsKnownBeforeSaving) {
    struct Case {
        std::string password;
        TPasswordStorage storage;
    } const cases[] = {
        {"", psExact},
        {"Titok123", psExact},
        {std::string(64, 'p'), psExact},
        {std::string(65, 'p'), psChanged},
        {"#abc", psChanged},       // taken for decimal form: an empty line
        {"\x8e", psChanged},      // XORs with 'q' to 255, which the move keeps
        {"#113", psBreaksFile},    // its raw byte becomes a line feed
        {"#2147483648", psBreaksFile},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CheckPasswordStorage(cases[i].password, codec), cases[i].storage) << "case " << i;

    list.Add("kept");
    fields.SetFieldText(pfJelszo, "#113");
    EXPECT_THROW(writeadatlista(fields, codec, list), EConvertError);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], "kept");
}

TEST_F(PlayDataFile, MissingFileFailsWithoutChangingFields) {
    EXPECT_THROW(LoadPlayData(folder.File("missing.lot"), fields, codec, list), EFOpenError);
    EXPECT_EQ(All(), Old());
}

} // namespace
} // namespace kv
