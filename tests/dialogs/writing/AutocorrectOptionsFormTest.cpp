// The "AutoCorrect Options" dialog: the switches edit the option word, the
// Replace and With edits add, replace and delete pairs of the language's
// list, and Cancel puts the list and the switches back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "language/SpellcheckManager.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/gui/WinTypes.h"
#include "platform/text/CodePage.h"

namespace {

constexpr Integer EnglishUS = 1033;

Integer Find(const TAutocorrectLangOptions& options, const char* wrong) {
    const Integer at = options.FindReplacement(wrong);
    return at >= 0 && options.GetPair(at).Wrong == wrong ? at : -1;
}

TEST(AutocorrectOptionsForm, TheSwitchesEditTheOptionWordAndKeepTheBitsTheyDoNotShow) {
    TAutocorrectLangOptions options(EnglishUS);
    Word flags = 0x0001 | 0x0020 | 0x0800;
    TAutocorrectOptionsForm form(options, flags);
    EXPECT_TRUE(form.Switch(0x0001).Checked());
    EXPECT_FALSE(form.Switch(0x0004).Checked());
    EXPECT_FALSE(form.CapSentExceptBtn.Enabled());
    form.Switch(0x0004).SetChecked(true);
    form.Switch(0x0001).SetChecked(false);
    EXPECT_EQ(flags, 0x0004 | 0x0020 | 0x0800);
    EXPECT_TRUE(form.CapSentExceptBtn.Enabled());
}

TEST(AutocorrectOptionsForm, PairsAreAddedReplacedAndDeleted) {
    TAutocorrectLangOptions options(EnglishUS);
    Word flags = 0x0021;
    TAutocorrectOptionsForm form(options, flags);
    const Integer before = options.ReplacementCount();
    ASSERT_GT(before, 100);
    EXPECT_EQ(form.RplcLstBx.Count(), before);

    form.RplcEdt.SetWideText(u"qwz");
    form.WithEdt.SetWideText(u"quiz");
    EXPECT_TRUE(form.AddBtn.Enabled());
    EXPECT_FALSE(form.RplcBtn.Enabled());
    form.AddBtnClick();
    const Integer added = Find(options, "qwz");
    ASSERT_GE(added, 0);
    EXPECT_EQ(options.GetPair(added).Right, u"quiz");
    EXPECT_EQ(form.RplcLstBx.ItemIndex(), added);
    EXPECT_EQ(form.RplcLstBx.Item(static_cast<int>(added)), "qwz\tquiz");
    EXPECT_FALSE(form.AddBtn.Enabled());

    form.WithEdt.SetWideText(u"quizzes");
    EXPECT_TRUE(form.RplcBtn.Enabled());
    form.RplcBtnClick();
    EXPECT_EQ(options.GetPair(Find(options, "qwz")).Right, u"quizzes");
    EXPECT_EQ(options.ReplacementCount(), before + 1);

    // Typing a listed wrong text selects its entry; Delete takes it out.
    form.RplcEdt.SetWideText(u"teh");
    ASSERT_GE(form.RplcLstBx.ItemIndex(), 0);
    EXPECT_EQ(form.RplcLstBx.Item(form.RplcLstBx.ItemIndex()).substr(0, 4), "teh\t");
    EXPECT_TRUE(form.DelBtn.Enabled());
    form.DelBtnClick();
    EXPECT_LT(Find(options, "teh"), 0);
    EXPECT_EQ(options.ReplacementCount(), before);

    // A listed symbol pair gets a new right side.
    form.RplcEdt.SetWideText(u"(c)");
    form.WithEdt.SetWideText(u"copyright");
    EXPECT_FALSE(form.AddBtn.Enabled());
    EXPECT_TRUE(form.RplcBtn.Enabled());

    // With "Replace text" off the list cannot be edited.
    form.Switch(0x0020).SetChecked(false);
    form.RplcEdt.SetWideText(u"zzq");
    EXPECT_FALSE(form.AddBtn.Enabled());
}

// With the Replace edit empty, typing a right side selects the pair whose
// right side starts most like it; with a wrong text typed it does not.
TEST(AutocorrectOptionsForm, TypingARightSideAloneSelectsThePairItStartsLike) {
    TAutocorrectLangOptions english(EnglishUS);
    english.LoadReplacementsFromText("abt\tabout\nbcak\tback\nteh\tthe\nthsi\tthis\n");
    Word flags = 0x0021;
    TAutocorrectOptionsForm form(english, flags);
    const struct {
        const char16_t* Typed;
        const char* Selected;
    } cases[] = {{u"thi", "thsi\tthis"}, {u"thx", "teh\tthe"}, {u"bac", "bcak\tback"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Selected);
        form.WithEdt.SetWideText(c.Typed);
        ASSERT_GE(form.RplcLstBx.ItemIndex(), 0);
        EXPECT_EQ(form.RplcLstBx.Item(form.RplcLstBx.ItemIndex()), c.Selected);
    }
    form.RplcEdt.SetWideText(u"abt");
    form.WithEdt.SetWideText(u"thi");
    EXPECT_EQ(form.RplcLstBx.Item(form.RplcLstBx.ItemIndex()), "abt\tabout");
}

TEST(AutocorrectOptionsForm, AListKeyInTheReplaceEditFirstSelectsThePairOfTheTypedWrongText) {
    TAutocorrectLangOptions english(EnglishUS);
    english.LoadReplacementsFromText("abt\tabout\nbcak\tback\nteh\tthe\nthsi\tthis\n");
    Word flags = 0x0021;
    TAutocorrectOptionsForm form(english, flags);
    form.RplcEdt.SetWideText(u"teh");
    ASSERT_EQ(form.RplcLstBx.ItemIndex(), 2);
    // Another pair selected without filling the edits: the first list key
    // goes back to the typed one and fills the With edit from it.
    form.RplcLstBx.SetItemIndex(0);
    EXPECT_FALSE(form.SelectTypedPair('A'));
    EXPECT_TRUE(form.SelectTypedPair(VK_NEXT));
    EXPECT_EQ(form.RplcLstBx.ItemIndex(), 2);
    EXPECT_EQ(form.WithEdt.GetWideText(), u"the");
    // Once it is selected the keys move in the list; an unlisted text
    // leaves them to the list too.
    EXPECT_FALSE(form.SelectTypedPair(VK_DOWN));
    form.RplcEdt.SetWideText(u"tx");
    EXPECT_FALSE(form.SelectTypedPair(VK_UP));
}

TEST(AutocorrectOptionsForm, CancelPutsBackTheListAndTheSwitchesAndOkKeepsThem) {
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(EnglishUS);
    const Integer count = options.ReplacementCount();
    const Word flags = Options.AutocorrectFlags;
    auto edit = [](TAutocorrectOptionsForm& form) {
        form.Switch(0x0001).SetChecked(!form.Switch(0x0001).Checked());
        form.Switch(0x0020).SetChecked(true);
        form.RplcEdt.SetWideText(u"qwz");
        form.WithEdt.SetWideText(u"quiz");
        form.AddBtnClick();
        form.RplcEdt.SetWideText(u"teh");
        form.DelBtnClick();
    };
    ClearModalAnswers();
    QueueModalAnswer(2);
    EXPECT_FALSE(ShowAutocorrectOptions(EnglishUS, WideString(), edit));
    EXPECT_EQ(options.ReplacementCount(), count);
    EXPECT_GE(Find(options, "teh"), 0);
    EXPECT_LT(Find(options, "qwz"), 0);
    EXPECT_EQ(Options.AutocorrectFlags, flags);

    // OK: what the spell checker takes from the lists changed, so every
    // verdict is made again.
    const Cardinal generation = GetSpellcheckManager().Generation;
    QueueModalAnswer(1);
    EXPECT_TRUE(ShowAutocorrectOptions(EnglishUS, WideString(), edit));
    EXPECT_GT(GetSpellcheckManager().Generation, generation);
    EXPECT_GE(Find(options, "qwz"), 0);
    EXPECT_LT(Find(options, "teh"), 0);
    EXPECT_NE(Options.AutocorrectFlags, flags);
    // The program's data as it was, for the other tests.
    options.RestoreDefaultReplacements();
    Options.AutocorrectFlags = flags;
    ClearModalAnswers();
}

TEST(AutocorrectOptionsForm, AWrongTextGivenGoesIntoTheReplaceEdit) {
    ClearModalAnswers();
    QueueModalAnswer(2);
    WideString shown;
    ShowAutocorrectOptions(EnglishUS, u"recieve", [&](TAutocorrectOptionsForm& form) {
        shown = form.RplcEdt.GetWideText();
    });
    EXPECT_EQ(shown, u"recieve");
    ClearModalAnswers();
}

// Adds the entry in the next list editor, after checking that the bad one
// is refused, and presses OK.
void AddInNextListEditor(const char* good, const char* bad, std::string& caption) {
    OnNextModalForm([=, &caption](HWND wnd) {
        auto* editor = dynamic_cast<TStrLstEditForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(editor, nullptr);
        caption = editor->Caption();
        if (bad != nullptr) {
            editor->StrEdt.SetWideText(qrv::ToWide(bad, CP_UTF8));
            EXPECT_FALSE(editor->ItemValidator(editor->TypedText()));
        }
        editor->StrEdt.SetWideText(qrv::ToWide(good, CP_UTF8));
        editor->AddBtnClick();
    });
    QueueModalAnswer(1);
}

TEST(AutocorrectOptionsForm, TheFileExtensionsAreEditedWithoutDotsAndCancelPutsThemBack) {
    std::vector<AnsiString>& extensions = GetOptionsHolder().FileExts;
    const std::vector<AnsiString> saved = extensions;
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        ClearModalAnswers();
        std::string caption;
        AddInNextListEditor("QRVX", ".qrvy", caption);
        QueueModalAnswer(answer);
        ShowAutocorrectOptions(EnglishUS, WideString(), [](TAutocorrectOptionsForm& form) { form.FileExtBtn.Click(); });
        EXPECT_EQ(caption, "Supported File Extensions");
        const bool kept = std::binary_search(extensions.begin(), extensions.end(), AnsiString("qrvx"));
        EXPECT_EQ(kept, answer == 1);
        EXPECT_TRUE(std::is_sorted(extensions.begin(), extensions.end()));
    }
    extensions = saved;
    ClearModalAnswers();
}

// German ships no ordinals: its dialog edits the user's own, and the
// ordinals switch can be set once there are some.
TEST(AutocorrectOptionsForm, ALanguageWithoutShippedOrdinalsEditsItsOwn) {
    TAutocorrectLangOptions english(EnglishUS);
    Word flags = 0x0040;
    EXPECT_FALSE(TAutocorrectOptionsForm(english, flags).OrdinalBtn.Visible());
    EXPECT_TRUE(TAutocorrectOptionsForm(english, flags).Switch(0x0040).Enabled());

    TAutocorrectLangOptions german(1031);
    TAutocorrectOptionsForm form(german, flags);
    EXPECT_TRUE(form.OrdinalBtn.Visible());
    EXPECT_FALSE(form.Switch(0x0040).Enabled());
    ClearModalAnswers();
    std::string caption;
    AddInNextListEditor("1te", nullptr, caption);
    form.OrdinalBtn.Click();
    EXPECT_EQ(caption, "AutoCorrect Ordinals");
    EXPECT_EQ(german.Ordinals(), std::vector<AnsiString>{"1te"});
    EXPECT_EQ(german.FindOrdinalSuffix("21te"), 2);
    EXPECT_TRUE(form.Switch(0x0040).Enabled());
    ClearModalAnswers();
}

TEST(AutocorrectOptionsForm, TheCharacterMapButtonAddsASymbolToTheWithEdit) {
    TAutocorrectLangOptions english(EnglishUS);
    Word flags = 0x0021;
    TAutocorrectOptionsForm form(english, flags);
    form.RplcEdt.SetWideText(u"tm.");
    form.WithEdt.SetWideText(u"x");
    ClearModalAnswers();
    OnNextModalForm([](HWND wnd) {
        auto* chooser = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(chooser, nullptr);
        chooser->SelectFontAndChar("DejaVu Sans", 0x2122);
    });
    QueueModalAnswer(1);
    form.CharMapBtn.Click();
    EXPECT_EQ(form.WithEdt.GetWideText(), u"x\u2122");
    EXPECT_TRUE(form.AddBtn.Enabled());
    ClearModalAnswers();
}

// The list draws a right side's superscript part raised: the pixels of
// "m" followed by a raised "3" reach higher than those of "m3".
TEST(AutocorrectOptionsForm, TheListDrawsTheSuperscriptPartRaised) {
    TAutocorrectLangOptions english(EnglishUS);
    english.LoadReplacementsFromText("mq\tm^^3\nmr\tm3\n");
    Word flags = 0x0021;
    TAutocorrectOptionsForm form(english, flags);
    ASSERT_EQ(form.RplcLstBx.Count(), 2);
    EXPECT_EQ(form.RplcLstBx.Item(0), "mq\tm^^3");
    const RECT rect{0, 0, 420, 20};
    auto topInk = [&](int index) {
        TBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        picture.SetSize(rect.right, rect.bottom);
        HDC dc = picture.Canvas().Handle();
        FillRect(dc, rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, GetDialogFont());
        form.RplcLstBx.OnDrawItem(form.RplcLstBx, dc, index, rect, false);
        for (int y = 0; y < rect.bottom; ++y) {
            const auto* row = static_cast<const std::uint32_t*>(picture.ScanLine(y));
            for (int x = rect.right / 2; x < rect.right; ++x)
                if ((row[x] & 0xFFFFFF) != 0xFFFFFF) return y;
        }
        return rect.bottom;
    };
    EXPECT_LT(topInk(0), topInk(1));
}

}  // namespace
