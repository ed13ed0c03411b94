// The data window run by its handlers, with its dialogs answered as a user
// would: the snapshot and its restoring, saving and loading, the password
// that a file cannot hold, and what the main window hears of a save.
#include "tests/app/connected_windows.h"
#include "app/form_classes.h"
#include "app/jatek.h"
#include "playdata/lotto_form.h"
#include "tests/support/dialog_answerer.h"
#include "tests/toolkit/temp_folder.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kv {
namespace {

using test::ChooseFile;
using test::DialogAnswerer;
using test::Press;
using Texts = std::array<std::string, kPlayFieldCount>;

// DialogAnswerer recognises the save and load dialogs by these titles.
const char kSaveTitle[] = "J\xE1t\xE9kadatok ment\xE9se";
const char kLoadTitle[] = "J\xE1t\xE9kadatok bet\xF6lt\xE9se";

// Each test gets freshly connected windows and its own temporary folder for the files.
class DataWindow : public test::ConnectedWindows {
protected:
    void SetAll(const Texts& texts) {
        for (int i = 0; i < kPlayFieldCount; ++i)
            data->SetFieldText(static_cast<TPlayField>(i), texts[i]);
    }
    Texts All() const {
        Texts texts;
        for (int i = 0; i < kPlayFieldCount; ++i)
            texts[i] = data->FieldText(static_cast<TPlayField>(i));
        return texts;
    }
    // Closing by Mégse or the close box: the form asks before it hides.
    void CloseWithoutSaving() {
        data->tbuttMegseClick(nullptr);
        // Starts true and must stay true, because FormCloseQuery never refuses.
        bool canClose = true;
        data->FormCloseQuery(data, canClose);
        EXPECT_TRUE(canClose);
    }
    std::string MainCaption() {
        char caption[128] = {};
        GetWindowTextA(jatek->Handle(), caption, sizeof caption);
        return caption;
    }

    // The fields before showing. The password here saves without the question, as the save test
    // below shows.
    static Texts Shown() {
        return {"www.lotto.example", "e@x.hu", "Titok123", "1", "2", "3", "4", "5", "6"};
    }

    test::TempFolder folder;
};

// Empty fields give empty lines, including the password, because an empty text scrambles to empty:
// 9 lines of CR LF make 18 bytes.
TEST_F(DataWindow, SavingNineEmptyFieldsWritesEighteenBytesAndEndsWithOk) {
    SetAll(Texts{});
    data->FormShow(data);
    {
        DialogAnswerer save(kSaveTitle, ChooseFile(folder.File("ures.lot")));
        data->buttElfogadClick(nullptr);
        EXPECT_TRUE(save.Answered());
    }
    EXPECT_EQ(test::ReadBytes(folder.File("ures.lot")), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(data->ModalResult(), mrOk);
    // BareFileName("ures.lot") gives "ures" for the caption.
    EXPECT_EQ(MainCaption(), "Kavora - ures");
    bool canClose = true;
    // After a save mentve is true, so this close query keeps the fields empty.
    data->FormCloseQuery(data, canClose);
    EXPECT_EQ(All(), Texts{});
}

// Only the last extension is dropped, so a.b.lot gives a.b. A name typed without an extension is
// saved as .lot, as the checked file shows.
TEST_F(DataWindow, SavedNameGivesTheMainCaptionAndClearsItsField) {
    struct Case {
        const char* typed;
        const char* file;
        const char* caption;
    } const cases[] = {
        {"a.b.lot", "a.b.lot", "Kavora - a.b"},
        {"x.html", "x.html", "Kavora - x"},
        {"Weekend", "Weekend.lot", "Kavora - Weekend"},
    };
    SetAll(Shown());
    for (const Case& c : cases) {
        // Reset on each round, so every save is seen to clear it.
        jatek->editmezo->SetText("old");
        data->FormShow(data);
        DialogAnswerer save(kSaveTitle, ChooseFile(folder.File(c.typed)));
        data->buttElfogadClick(nullptr);
        EXPECT_EQ(MainCaption(), c.caption);
        EXPECT_EQ(jatek->editmezo->Text(), "");
        // The eight-character password becomes eight "#" numbers on line three; the other lines
        // are written as they stand.
        EXPECT_EQ(test::ReadBytes(folder.File(c.file)),
                  "www.lotto.example\r\ne@x.hu\r\n#92#78#12#37#34#10#14#47\r\n1\r\n2\r\n3\r\n4\r\n"
                  "5\r\n6\r\n")
            << c.typed;
    }
}

// A cancelled dialog leaves the modal result at mrNone and the caption plain, so a close restores
// even the changed tip.
TEST_F(DataWindow, CancelledSaveDialogLeavesTheWindowOpenAndUnsaved) {
    SetAll(Shown());
    data->FormShow(data);
    data->SetFieldText(pfTipp1, "changed");
    {
        DialogAnswerer save(kSaveTitle, Press(IDCANCEL));
        data->buttElfogadClick(nullptr);
        EXPECT_TRUE(save.Answered());
    }
    EXPECT_EQ(data->ModalResult(), mrNone);
    EXPECT_EQ(MainCaption(), "Kavora");
    CloseWithoutSaving();
    EXPECT_EQ(All(), Shown());
}

TEST_F(DataWindow, LoadThenCancelAndNewThenCloseRestoreTheSnapshot) {
    // The third line is empty, so the loaded password is empty too.
    test::WriteBytes(folder.File("other.lot"), "w2\r\ne2\r\n\r\nt1\r\n\r\n\r\n\r\n\r\n\r\n");
    SetAll(Shown());
    data->FormShow(data);
    {
        DialogAnswerer load(kLoadTitle, ChooseFile(folder.File("other.lot")));
        data->buttLoadClick(nullptr);
    }
    EXPECT_EQ(All(), (Texts{"w2", "e2", "", "t1", "", "", "", "", ""}));
    CloseWithoutSaving();
    EXPECT_EQ(All(), Shown());

    data->FormShow(data);
    {
        DialogAnswerer question("K\xE9rd\xE9s", Press(IDYES));
        // Yes clears all nine fields; the question comes through the host.
        data->buttTorolClick(nullptr);
        EXPECT_EQ(question.Texts(), "T\xF6rli az \xF6sszes be\xEDrt adatot?\n");
    }
    EXPECT_EQ(All(), Texts{});
    CloseWithoutSaving();
    EXPECT_EQ(All(), Shown());
}

// Password "c" reads fine, but tipp3 needs a sixth line, so the list raises and the message
// appears.
TEST_F(DataWindow, BrokenFileShowsTheLoadMessage) {
    test::WriteBytes(folder.File("five.lot"), "a\r\nb\r\nc\r\nd\r\ne\r\n");
    data->FormShow(data);
    DialogAnswerer load(kLoadTitle, ChooseFile(folder.File("five.lot")));
    // Message boxes carry the application title set in SetUp.
    DialogAnswerer message("Pelmora", Press(IDOK));
    data->buttLoadClick(nullptr);
    EXPECT_EQ(message.Texts(), "Az adatokat nem tudom bet\xF6lteni!\n");
}

// A password read from a hand-edited file may be one that no file line can
// hold: the snapshot keeps it as it is, and closing brings it back.
TEST_F(DataWindow, SnapshotKeepsAPasswordNoFileLineCanHold) {
    SetAll(Shown());
    // A leading "#" makes this decimal input, and its stored line would break the file, so
    // FormShow keeps it aside.
    data->jelszo->SetText("#113");
    data->FormShow(data);
    // Both the password and a tip are changed, so the restoring of each is seen.
    data->jelszo->SetText("other");
    data->SetFieldText(pfTipp6, "other");
    CloseWithoutSaving();
    Texts expected = Shown();
    expected[pfJelszo] = "#113";
    EXPECT_EQ(All(), expected);
}

// A password the file cannot hold is refused; one that would come back
// otherwise is saved only when the user says so.
TEST_F(DataWindow, PasswordsTheFileCannotHoldAreNotSavedWithoutAWord) {
    // Over 64 characters without a leading "#", so the codec cuts it to 63 and the password comes
    // back changed.
    const std::string seventy(70, 'p');
    SetAll(Shown());
    data->jelszo->SetText("#113"); // its stored line would hold a line feed
    data->FormShow(data);
    {
        // Both answerers are armed, but the refusal stops the save before the dialog opens.
        DialogAnswerer refusal("Pelmora", Press(IDOK));
        DialogAnswerer save(kSaveTitle, Press(IDCANCEL));
        data->buttElfogadClick(nullptr);
        EXPECT_EQ(refusal.Texts(), "Ezt a jelsz\xF3t nem lehet elmenteni a j\xE1t\xE9kadatok "
                                   "f\xE1jlj\xE1" "ba. K\xE9rem, adjon meg m\xE1sik jelsz\xF3t!\n");
        EXPECT_FALSE(save.Answered());
    }
    EXPECT_EQ(data->ModalResult(), mrNone);

    data->jelszo->SetText(seventy);
    {
        DialogAnswerer question("K\xE9rd\xE9s", Press(IDNO));
        data->buttElfogadClick(nullptr);
        EXPECT_EQ(question.Texts(), "Ez a jelsz\xF3 nem menthet\xF5 el pontosan: a f\xE1jlb\xF3l "
                                    "visszat\xF6ltve nem ugyanez lesz. M\xE9gis elmenti?\n");
    }
    EXPECT_EQ(data->ModalResult(), mrNone);
    {
        DialogAnswerer question("K\xE9rd\xE9s", Press(IDYES));
        DialogAnswerer save(kSaveTitle, ChooseFile(folder.File("long.lot")));
        data->buttElfogadClick(nullptr);
    }
    EXPECT_EQ(data->ModalResult(), mrOk);
    // The cut happens only in the codec's copy, so the edit keeps all 70.
    EXPECT_EQ(data->jelszo->Text(), seventy);
    // Shown again and cancelled: the snapshot went through the file's form.
    data->FormShow(data);
    CloseWithoutSaving();
    // The snapshot was scrambled from the 63-character cut, and its decimal line is not cut again,
    // so 63 'p's come back.
    EXPECT_EQ(data->jelszo->Text(), std::string(63, 'p'));
}

} // namespace
} // namespace kv
