// The Overused Words window on a small document: Tools > Overused Words
// opens it; Next and Previous select both places of a repetition (the
// distance and the option boxes taken into the options), Always Ignore
// makes the pair ignored, nothing found says so; browsing by repetition
// or overlong sentence opens the window on that page and searches
// quietly; the frequency list steps through and selects a word's places
// and marks unwanted words; a list editor shows its note under the list
// and its lines come back cleaned; hiding keeps the window's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "dialogs/writing/OverusedWordsForm.h"
#include "dialogs/writing/OverusedWordsHintWindow.h"
#include "document/model/CompoundFragment.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "language/overused/OverusedWordLists.h"
#include "language/overused/OverusedWordMatch.h"
#include "platform/gui/ControlMessages.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/gui/WinTypes.h"
#include "tests/commands/CommandDocFixture.h"
#include "tests/dialogs/PictureButtonClick.h"

using namespace qrv::test;

namespace {

constexpr Integer cmOverusedWords = 890;
constexpr Byte BrowseRepetition = 10;
constexpr Byte BrowseOverlongSentence = 11;

struct TOverusedFixture : TCommandDocFixture {
    TOverusedWordsForm& form = GetOverusedWordsForm();

    explicit TOverusedFixture(const std::vector<std::string>& pars) : TCommandDocFixture(pars) {
        form.Hide();
        // No word lists of another test.
        GetOptionsHolder().LangCustomData.clear();
        GetOverusedWordLists().Reset();
        Options.OverusedWords.Flags = 0x5B;
        Options.OverusedWords.MinDistance = 15;
        Options.OverusedWords.SentSize = 25;
        form.MinDistUpDnEdt.SetValue(15);
        form.SentSizeEdt.SetValue(25);
        MessageDlgInfo.Text.clear();
    }
    ~TOverusedFixture() {
        form.Hide();
        Options.Internal.NavObjType = 0;
    }
    // The selected ranges as "par:start-end" joined by blanks.
    std::string Selected() const {
        if (!doc->HasSelection()) return "";
        std::string out;
        for (Integer i = 0; i < doc->Selection->GetCount(); ++i) {
            const TDocRange& r = *doc->Selection->GetItem(i);
            if (!out.empty()) out += " ";
            out += std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" +
                   std::to_string(r.End.Offset);
        }
        return out;
    }
};

TEST(OverusedWordsForm, NextAndPreviousSelectBothPlacesOfARepetition) {
    TOverusedFixture f({"one fish two fish red fish blue"});
    GetCommandManager().Execute(cmOverusedWords);
    ASSERT_TRUE(f.form.Visible());
    EXPECT_FALSE(f.form.IgnoreBtn.Enabled());
    f.form.NextBtn.Click();
    EXPECT_EQ(f.Selected(), "0:4-8 0:13-17");
    EXPECT_TRUE(f.form.IgnoreBtn.Enabled());
    f.form.NextBtn.Click();
    EXPECT_EQ(f.Selected(), "0:13-17 0:22-26");
    f.form.PrevBtn.Click();
    EXPECT_EQ(f.Selected(), "0:4-8 0:13-17");
    // Nothing before the first repetition: the message, the selection kept.
    QueueModalAnswer(IDOK);
    f.form.PrevBtn.Click();
    EXPECT_EQ(MessageDlgInfo.Text, "No word repetitions.");
    // The distance and the boxes go into the options with the search.
    f.form.MinDistUpDnEdt.SetValue(1);
    f.form.InflectChkBx.SetChecked(false);
    f.Caret(0, 0);
    QueueModalAnswer(IDOK);
    f.form.NextBtn.Click();
    EXPECT_EQ(Options.OverusedWords.MinDistance, 1);
    EXPECT_EQ(Options.OverusedWords.Flags & owInflectedForms, 0);
    EXPECT_FALSE(HasModalAnswer()) << "a distance of 1 finds no fish";
}

TEST(OverusedWordsForm, AlwaysIgnoreMakesTheSelectedPairIgnored) {
    TOverusedFixture f({"fish and fish"});
    f.form.Open(TOverusedWordsForm::pgRepetitions);
    f.form.NextBtn.Click();
    ASSERT_EQ(f.Selected(), "0:0-4 0:9-13");
    f.form.IgnoreBtn.Click();
    EXPECT_EQ(f.Selected(), "");
    EXPECT_FALSE(f.form.IgnoreBtn.Enabled());
    EXPECT_TRUE(IsIgnoredPair("fish", "fish", GetOverusedWordLists().Get(f.form.GetListLanguage())));
    f.Caret(0, 0);
    QueueModalAnswer(IDOK);
    f.form.NextBtn.Click();
    EXPECT_EQ(MessageDlgInfo.Text, "No word repetitions.");
}

TEST(OverusedWordsForm, BrowsingByRepetitionAndOverlongSentenceSearchesQuietly) {
    TOverusedFixture f({"Short one. This long sentence has six words. Tiny fish and tiny fish go."});
    Options.Internal.NavObjType = BrowseRepetition;
    GetCommandManager().Execute(cmBrowseNext);
    ASSERT_TRUE(f.form.Visible());
    EXPECT_EQ(f.form.PgCtrl.ActivePageIndex(), TOverusedWordsForm::pgRepetitions);
    EXPECT_EQ(f.Selected(), "0:45-54 0:59-68");
    Options.Internal.NavObjType = BrowseOverlongSentence;
    f.form.SentSizeEdt.SetValue(6);
    f.Caret(0, 0);
    GetCommandManager().Execute(cmBrowseNext);
    EXPECT_EQ(f.form.PgCtrl.ActivePageIndex(), TOverusedWordsForm::pgOverlongSentences);
    EXPECT_EQ(f.Selected(), "0:11-44");
    EXPECT_EQ(Options.OverusedWords.SentSize, 6);
    // Nothing further: no message while browsing.
    GetCommandManager().Execute(cmBrowseNext);
    EXPECT_EQ(MessageDlgInfo.Text, "");
    GetCommandManager().Execute(cmBrowsePrevious);
    EXPECT_EQ(f.Selected(), "0:11-44");
}

TEST(OverusedWordsForm, TheFrequencyListStepsThroughAndSelectsAWordsPlaces) {
    TOverusedFixture f({"cat dog cat", "bird cat"});
    Options.OverusedWords.Flags = 0;
    f.form.Open(TOverusedWordsForm::pgFrequencies);
    ASSERT_EQ(f.form.WordLstBx.Count(), 3);
    EXPECT_EQ(f.form.WordLstBx.Item(0), "cat");
    f.form.WordLstBx.SetItemIndex(0);
    f.Caret(0, 5);
    f.form.NextOccurBtn.Click();
    EXPECT_EQ(f.Selected(), "0:8-11");
    f.form.NextOccurBtn.Click();
    EXPECT_EQ(f.Selected(), "1:5-8");
    f.form.NextOccurBtn.Click();
    EXPECT_EQ(f.Selected(), "0:0-3") << "wraps to the first";
    f.form.PrevOccurBtn.Click();
    EXPECT_EQ(f.Selected(), "1:5-8") << "wraps to the last";
    f.form.SelAllBtn.Click();
    EXPECT_EQ(f.Selected(), "0:0-3 0:8-11 1:5-8");
    // "dog" into the unwanted words: red, and first with its bit.
    f.form.WordLstBx.SetItemIndex(2);
    ASSERT_EQ(f.form.WordLstBx.Item(2), "dog");
    f.form.AddToUnwantedBtn.Click();
    ASSERT_NE(f.form.WordLstBx.Items, nullptr);
    EXPECT_EQ(f.form.WordLstBx.Item(f.form.WordLstBx.ItemIndex()), "dog") << "the word stays selected";
    EXPECT_FALSE(f.form.AddToUnwantedBtn.Enabled());
    EXPECT_TRUE(f.form.RmvFromUnwantedBtn.Enabled());
    ASSERT_NE(f.form.OptionButtons, nullptr);
    TPictureButtonBar& options = *f.form.OptionButtons;
    ClickPictureButton(options, TOverusedWordsForm::UnwantedFirstPicture);
    EXPECT_TRUE(options.ButtonDown(TOverusedWordsForm::UnwantedFirstPicture));
    EXPECT_EQ(f.form.WordLstBx.Item(0), "dog");
    f.form.RmvFromUnwantedBtn.Click();
    EXPECT_EQ(f.form.WordLstBx.Item(0), "cat");
    // Alphabetical order keeps the selected word.
    f.form.WordLstBx.SetItemIndex(1);
    const std::string chosen = f.form.WordLstBx.Item(1);
    EXPECT_TRUE(options.ButtonDown(TOverusedWordsForm::FrequencyPicture));
    ClickPictureButton(options, TOverusedWordsForm::AlphabeticalPicture);
    EXPECT_EQ(f.form.WordLstBx.Item(0), "bird");
    EXPECT_EQ(f.form.WordLstBx.Item(f.form.WordLstBx.ItemIndex()), chosen);
    EXPECT_NE(Options.OverusedWords.Flags & owAlphabetical, 0);
    EXPECT_TRUE(options.ButtonDown(TOverusedWordsForm::AlphabeticalPicture));
    EXPECT_FALSE(options.ButtonDown(TOverusedWordsForm::FrequencyPicture));
    // Pressed again, a sort button that is down leaves the order alone;
    // the other sorts by frequency again.
    ClickPictureButton(options, TOverusedWordsForm::AlphabeticalPicture);
    EXPECT_EQ(f.form.WordLstBx.Item(0), "bird");
    ClickPictureButton(options, TOverusedWordsForm::FrequencyPicture);
    EXPECT_EQ(f.form.WordLstBx.Item(0), "cat");
    EXPECT_EQ(Options.OverusedWords.Flags & owAlphabetical, 0);
}

// The six option buttons stand in a row ending at the list's right edge,
// 3 units apart and 3 above the list, under its label, each with its hint.
TEST(OverusedWordsForm, TheListingOptionsArePictureButtonsAboveTheListsRightEnd) {
    TOverusedFixture f({"cat"});
    f.form.Open(TOverusedWordsForm::pgFrequencies);
    ASSERT_NE(f.form.OptionButtons, nullptr);
    TPictureButtonBar& options = *f.form.OptionButtons;
    const TWinControl& bar = options.Control();
    EXPECT_EQ(bar.Parent(), &f.form.FrequenciesPage);
    const TLabel& label = f.form.WordLstLbl;
    EXPECT_EQ(bar.Left() + bar.Width(), f.form.WordLstBx.Left() + f.form.WordLstBx.Width());
    EXPECT_EQ(bar.Top() + bar.Height() + ScaleDesign(3), f.form.WordLstBx.Top());
    EXPECT_GE(bar.Top(), label.Top() + label.Height());
    const struct {
        Integer Picture;
        const char* Hint;
    } buttons[] = {
        {TOverusedWordsForm::AlphabeticalPicture, "Sort in alphabetical order"},
        {TOverusedWordsForm::FrequencyPicture, "Sort by frequency"},
        {TOverusedWordsForm::UnwantedFirstPicture, "Bring unwanted words to top"},
        {TOverusedWordsForm::GroupPicture, "Group inflected forms"},
        {TOverusedWordsForm::NumeralsPicture, "Report numerals"},
        {TOverusedWordsForm::PhrasesPicture, "Report phrases"},
    };
    RECT previous{0, 0, 0, 0};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.Hint);
        EXPECT_EQ(options.ButtonHint(b.Picture), b.Hint);
        const RECT r = options.ButtonRect(b.Picture);
        EXPECT_GT(r.right, r.left);
        EXPECT_EQ(r.bottom - r.top, 22);
        if (previous.right > 0) {
            EXPECT_EQ(r.left, previous.right + ScaleDesign(3));
            EXPECT_EQ(r.top, previous.top);
        }
        previous = r;
    }
}

// A repeated phrase is listed with its count while "Report phrases" is down;
// its places are selected as the word's are.
TEST(OverusedWordsForm, ThePhrasesButtonListsTheRepeatedPhrases) {
    TOverusedFixture f({"black cat sat", "a black cat"});
    Options.OverusedWords.Flags = owPhrases;
    f.form.Open(TOverusedWordsForm::pgFrequencies);
    ASSERT_NE(f.form.OptionButtons, nullptr);
    EXPECT_TRUE(f.form.OptionButtons->ButtonDown(TOverusedWordsForm::PhrasesPicture));
    std::vector<std::string> items;
    for (int i = 0; i < f.form.WordLstBx.Count(); ++i) items.push_back(f.form.WordLstBx.Item(i));
    ASSERT_NE(std::find(items.begin(), items.end(), "black cat"), items.end());
    f.form.WordLstBx.SetItemIndex(static_cast<int>(std::find(items.begin(), items.end(), "black cat") - items.begin()));
    f.form.SelAllBtn.Click();
    EXPECT_EQ(f.Selected(), "0:0-9 1:2-11");
    ClickPictureButton(*f.form.OptionButtons, TOverusedWordsForm::PhrasesPicture);
    EXPECT_EQ(Options.OverusedWords.Flags & owPhrases, 0);
    EXPECT_FALSE(f.form.OptionButtons->ButtonDown(TOverusedWordsForm::PhrasesPicture));
    for (int i = 0; i < f.form.WordLstBx.Count(); ++i) EXPECT_NE(f.form.WordLstBx.Item(i), "black cat");
}

TEST(OverusedWordsForm, TheListEditorShowsItsNoteAndKeepsCleanedLines) {
    TOverusedFixture f({"text"});
    f.form.Open(TOverusedWordsForm::pgRepetitions);
    bool noteUnderList = false;
    bool buttonsInside = true;
    OnNextModalForm([&](HWND wnd) {
        auto* editor = dynamic_cast<TStrLstEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(editor, nullptr);
        const int listBottom = editor->StrLstBx.Top() + editor->StrLstBx.Height();
        for (TControl* c : editor->Controls()) {
            if (auto* label = dynamic_cast<TLabel*>(c); label && label->Caption().rfind("Enter word pairs.", 0) == 0)
                noteUnderList = label->Top() >= listBottom;
            if (dynamic_cast<TDlgButton*>(c) != nullptr && c->Top() + c->Height() > editor->ClientRect().bottom)
                buttonsInside = false;
        }
        // Three words are no pair; blanks around the comma go.
        editor->StrEdt.SetWideText(u"fish,fishes,fished");
        EXPECT_FALSE(editor->ItemValidator(editor->TypedText()));
        editor->StrEdt.SetWideText(u"fish , fishes");
        editor->AddBtnClick();
    });
    QueueModalAnswer(1);
    f.form.IgnoredBtn.Click();
    EXPECT_TRUE(noteUnderList);
    EXPECT_TRUE(buttonsInside);
    const TOverusedWords_LangData& data = GetOverusedWordLists().Get(f.form.GetListLanguage());
    EXPECT_TRUE(IsIgnoredPair("fishes", "fish", data));
    Integer at = 0;
    EXPECT_TRUE(data.IgnoredRepetitions.Find("fish,fishes", at));
}

TEST(OverusedWordsForm, HidingKeepsThePlaceInTheOptions) {
    TOverusedFixture f({"text"});
    f.form.Open();
    f.form.SetBounds(40, 50, f.form.Width(), f.form.Height());
    f.form.CloseBtn.Click();
    EXPECT_FALSE(f.form.Visible());
    EXPECT_EQ(Options.OverusedWords.X, 40);
    EXPECT_EQ(Options.OverusedWords.Y, 50);
}

}  // namespace

namespace {

TEST(OverusedWordsForm, ARowCutShortIsShownWholeOverItWhileThePointerRestsOnIt) {
    const std::string longWord = "pneumonoultramicroscopicsilicovolcanoconiosis";
    TOverusedFixture f({"cat " + longWord + " cat " + longWord + " cat dog"});
    Options.OverusedWords.Flags = 0;
    f.form.Open(TOverusedWordsForm::pgFrequencies);
    TOverusedWordsListBox& list = f.form.WordLstBx;
    int cut = -1, whole = -1;
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Item(i) == longWord) cut = i;
        if (list.Item(i) == "cat") whole = i;
    }
    ASSERT_GE(cut, 0);
    ASSERT_GE(whole, 0);
    auto pointAt = [&](int index) {
        const RECT row = list.ItemRect(index);
        list.Perform(WM_MOUSEMOVE, 0, MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2));
    };
    auto shown = [&] { return list.RowHint() != nullptr && list.RowHint()->Showing(); };

    pointAt(cut);
    ASSERT_TRUE(shown()) << "the cut row shows no hint";
    EXPECT_EQ(list.RowHint()->Text(), WideString(longWord.begin(), longWord.end()));
    // Over the row: from the list's left - 2 and the row's top - 1, wider
    // than the list and two pixels higher than the row.
    const RECT row = list.ItemRect(cut);
    const POINT origin = list.ClientToScreen(POINT{row.left, row.top});
    EXPECT_EQ(list.RowHint()->Left(), origin.x - 2);
    EXPECT_EQ(list.RowHint()->Top(), origin.y - 1);
    EXPECT_GT(list.RowHint()->Width(), list.ClientRect().right);
    EXPECT_EQ(list.RowHint()->Height(), row.bottom - row.top + 2);

    // The pointer on the hint is on the row beneath: a move keeps it, a
    // press selects the row.
    TOverusedWordsLstBxHintWindow& hint = *list.RowHint();
    hint.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(10, 3));
    EXPECT_TRUE(shown());
    hint.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 3));
    hint.Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 3));
    EXPECT_EQ(list.ItemIndex(), cut);
    EXPECT_FALSE(shown()) << "a press hides the hint";

    // A row that fits shows none, and leaving the list hides it.
    pointAt(whole);
    EXPECT_FALSE(shown());
    pointAt(cut);
    EXPECT_TRUE(shown());
    SetCursorPos(0, 0);
    list.Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(shown());
}

}  // namespace
