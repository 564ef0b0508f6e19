// The "Customize Hyphenation" dialog: the typed pattern normalised, Add
// inserting in sort order, Replace for a word already listed, Delete, the
// list saved to a file and loaded back, OK asking about a pattern not yet
// added; and the words taken on OK divide
// the word in place of the data and are marked for the settings.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "dialogs/writing/CustomizeHyphenationForm.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/DlgButtons.h"
#include "language/hyphenation/HyphManager.h"
#include "platform/gui/TestHooks.h"
#include "tests/common/Sandbox.h"

namespace {

TEST(CustomizeHyphForm, TypedPatternsAreNormalised) {
    // Blanks are dropped, a run of hyphens shrinks to one, and hyphens at either end go, so only
    // single hyphens between letters remain. Input made of hyphens alone gives an empty string.
    EXPECT_EQ(NormalizeHyphenationPattern(u" com--bi - na-tion- "), u"com-bi-na-tion");
    EXPECT_EQ(NormalizeHyphenationPattern(u"--draught"), u"draught");
    EXPECT_EQ(NormalizeHyphenationPattern(u"---"), u"");
}

TEST(CustomizeHyphForm, AddInsertsInOrderReplaceTakesTheSameWordAndDeleteRemoves) {
    // The words are passed out of order on purpose: the form sorts them itself.
    TCustomizeHyphForm form({u"ta-ble", u"com-bi-na-tion"}, 1033);
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"com-bi-na-tion", u"ta-ble"}));
    form.PatternEdt.SetWideText(u"pro-ject");
    EXPECT_TRUE(form.AddBtn.Enabled());
    EXPECT_EQ(form.AddBtn.Caption(), "&Add");
    form.AddBtnClick();
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"com-bi-na-tion", u"pro-ject", u"ta-ble"}));
    // The new word is left selected at the place it was sorted into, 1, between "com-bi-na-tion"
    // and "ta-ble".
    EXPECT_EQ(form.PatternLstBx.ItemIndex(), 1);
    EXPECT_FALSE(form.AddBtn.Enabled());

    // Words are matched without regard to hyphens or case: "Proj-ect" and the listed "pro-ject"
    // are both "project", so the button replaces that entry and the count stays at three.
    form.PatternEdt.SetWideText(u"Proj-ect");
    EXPECT_EQ(form.AddBtn.Caption(), "&Replace");
    form.AddBtnClick();
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"com-bi-na-tion", u"Proj-ect", u"ta-ble"}));

    form.PatternLstBx.SetItemIndex(0);
    form.DelBtnClick();
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"Proj-ect", u"ta-ble"}));
}

TEST(CustomizeHyphForm, TheListGoesToAFileAndComesBackInPlaceOfTheWordsListed) {
    const AnsiString folder = qrv::test::SandboxPath() + "/";
    // The number offered is the first one free in the folder, so this must run before the save
    // below creates file 1; afterwards 2 is offered.
    EXPECT_EQ(TCustomizeHyphForm::NewPatternFileName(folder), folder + "Hyphenation Patterns 1.txt");
    {
        TCustomizeHyphForm form({u"ta-ble", u"caf\u00E9-t\u00E9-ria"}, 1033);
        form.SaveToFile(folder + "Hyphenation Patterns 1.txt");
    }
    EXPECT_EQ(TCustomizeHyphForm::NewPatternFileName(folder), folder + "Hyphenation Patterns 2.txt");
    std::ifstream in(folder + "Hyphenation Patterns 1.txt", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is UTF-8 without a byte order mark, in sorted order, with CR LF after each line,
    // the last included. Binary mode keeps the line ends as written.
    EXPECT_EQ(saved, "caf\xC3\xA9-t\xC3\xA9-ria\r\nta-ble\r\n");

    // Loading replaces the list; the lines are normalised, blank ones and
    // repeats dropped.
    std::ofstream(folder + "more.txt", std::ios::binary) << "\xEF\xBB\xBFpro--ject\n\nzoo-lo-gy\r\nta-ble\r\nta-ble";
    TCustomizeHyphForm form({u"com-bi-na-tion"}, 1033);
    form.PatternEdt.SetWideText(u"half-typed");
    ASSERT_TRUE(form.LoadFromFile(folder + "more.txt"));
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"pro-ject", u"ta-ble", u"zoo-lo-gy"}));
    EXPECT_EQ(form.PatternEdt.GetWideText(), u"");
    EXPECT_EQ(form.PatternLstBx.Count(), 3);
    // A failed load returns false and leaves the three words in place.
    EXPECT_FALSE(form.LoadFromFile(folder + "missing.txt"));
    EXPECT_EQ(form.Words().size(), 3u);
}

TEST(CustomizeHyphForm, OkWithAPatternNotYetAddedAsksFirst) {
    struct {
        const char* Name;
        const char16_t* Typed;
        // Answers queued for the question; empty where none is expected.
        std::vector<int> Answers;
        // 1 closes the dialog as OK, 0 leaves it open.
        int Result;
    } cases[] = {
        {"nothing typed closes", u"", {}, 1},
        {"a listed pattern closes", u"ta-ble", {}, 1},
        {"Yes closes without it", u"new-word", {IDYES}, 1},
        {"No keeps the dialog open", u"new-word", {IDNO}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearModalAnswers();
        TCustomizeHyphForm form({u"ta-ble"}, 1033);
        form.PatternEdt.SetWideText(c.Typed);
        for (const int answer : c.Answers) QueueModalAnswer(answer);
        form.Buttons->Buttons[0]->Click();
        EXPECT_EQ(form.ModalResult, c.Result);
        // An answer still queued means no question used it up.
        EXPECT_FALSE(HasModalAnswer()) << "the question was not asked";
    }
    ClearModalAnswers();
}

TEST(CustomizeHyphForm, TheWordsTakenOnOkDivideTheWord) {
    TLangHyphData& data = GetHyphManager().GetLangData(1033);
    // The language data is shared by the whole process, so the words are put back at the end. The
    // checks in between are EXPECT, which carry on after a failure and so reach that step.
    const std::vector<WideString> saved = data.UserWords();
    data.SetUserWords({u"qu-ux-ly"});
    // "qu-ux-ly" allows breaks after 2 and 4 letters, and the capital in "Quuxly" doesn't matter.
    EXPECT_EQ(data.Hyphenate(u"Quuxly"), (std::vector<Integer>{2, 4}));
    ClearModalAnswers();
    QueueModalAnswer(2);
    EXPECT_FALSE(ShowCustomizeHyphenation(1033));
    // Cleared so that only the OK below can account for the mark, which is set even though the
    // words are unchanged.
    data.Modified = false;
    QueueModalAnswer(1);
    EXPECT_TRUE(ShowCustomizeHyphenation(1033));
    EXPECT_EQ(data.UserWords(), (std::vector<WideString>{u"qu-ux-ly"}));
    EXPECT_TRUE(data.Modified) << "the settings would not keep the words";
    data.SetUserWords(saved);
    ClearModalAnswers();
}

}  // namespace
