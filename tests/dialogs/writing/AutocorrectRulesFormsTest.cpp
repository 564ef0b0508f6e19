// The autocorrect dialogs behind the options dialog's buttons: Smart Space
// Management edits a language's punctuation-spacing sets, Additional
// Options its own option bits; and the options dialog's quote controls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/writing/AutocorrectConfirmForm.h"
#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "dialogs/writing/AutocorrectAdditionalOptionsForm.h"
#include "dialogs/writing/SmartSpaceRulesForm.h"
#include "foundation/app/App.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "language/autocorrect/AutocorrectDocument.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "platform/fonts/Fonts.h"
#include "platform/gui/Bevel.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/MulDiv.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "tests/dialogs/PictureButtonClick.h"

namespace {

// A plain search for one UTF-16 unit. The separators between the marks don't matter to it, so the
// checks below hold whatever order the edit lists its marks in.
bool Shows(const WideString& edit, WideChar mark) { return edit.find(mark) != WideString::npos; }

// The language stores the marks that take no space, while the edits list the marks that do, so
// Apply has to invert: a mark present in LeftAdjEdt is one that IsNoSpaceAfter denies, and
// RightAdjEdt stands in the same relation to IsNoSpaceBefore.
TEST(SmartSpaceRulesForm, TheEditsListTheSpacedMarksAndOkWritesThemBack) {
    TAutocorrectLangOptions english(9);
    TAutocorrectRulesForm form(english);
    // A comma gets a space after it, never before; "(" one before it.
    EXPECT_TRUE(Shows(form.LeftAdjEdt.GetWideText(), ','));
    EXPECT_FALSE(Shows(form.RightAdjEdt.GetWideText(), ','));
    EXPECT_TRUE(Shows(form.RightAdjEdt.GetWideText(), '('));
    EXPECT_FALSE(Shows(form.LeftAdjEdt.GetWideText(), '('));
    // English puts no space before "!". The French test below expects the same mark in this edit,
    // so the list must come from the language and not from a fixed set.
    EXPECT_FALSE(Shows(form.RightAdjEdt.GetWideText(), '!'));
    // Unchanged controls give the same sets.
    const auto after = english.NoSpaceAfter;
    const auto before = english.NoSpaceBefore;
    // Both sets are copied first because Apply writes into the same object the form was built
    // from. Comparing with the copies shows that inverting to the edits and back neither loses nor
    // adds a mark.
    form.Apply(english);
    EXPECT_EQ(english.NoSpaceAfter, after);
    EXPECT_EQ(english.NoSpaceBefore, before);
    // A mark added to AFTER is spaced after; one removed from BEFORE is not
    // spaced before any more; the switches are written.
    form.LeftAdjEdt.SetWideText(form.LeftAdjEdt.GetWideText() + u" (");
    WideString spacedBefore = form.RightAdjEdt.GetWideText();
    // The "(" must be present here: erase with npos as its position throws std::out_of_range. Only
    // the mark goes; the separators around it stay in the text, so Apply also has to cope with
    // leftover spaces.
    spacedBefore.erase(spacedBefore.find('('), 1);
    form.RightAdjEdt.SetWideText(spacedBefore);
    form.TwoSpacesChkBx.SetChecked(false);
    form.NonbrSpcsChkBx.SetChecked(false);
    form.Apply(english);
    EXPECT_FALSE(english.IsNoSpaceAfter('('));
    EXPECT_TRUE(english.IsNoSpaceBefore('('));
    // The comma was in neither change to this edit, so it must still count as not spaced before.
    // This catches an Apply that rewrites the set from the edited mark alone.
    EXPECT_TRUE(english.IsNoSpaceBefore(','));
    EXPECT_FALSE(english.TwoSentenceSpaces);
    EXPECT_FALSE(english.NonbreakingSpaces);
}

TEST(SmartSpaceRulesForm, FrenchSpacesItsMarksAndTheDashesAreShown) {
    TAutocorrectLangOptions french(12);
    TAutocorrectRulesForm form(french);
    // The edit on the right holds the marks with a space before them, which is why the closing
    // guillemet is looked for here and the opening one in the left edit.
    for (const WideChar mark : {u'!', u'?', u':', u'\u00BB'}) EXPECT_TRUE(Shows(form.RightAdjEdt.GetWideText(), mark));
    EXPECT_TRUE(Shows(form.LeftAdjEdt.GetWideText(), u'\u00AB'));
    // The dashes are spaced on both sides by default.
    EXPECT_TRUE(Shows(form.LeftAdjEdt.GetWideText(), u'\u2014'));
    EXPECT_TRUE(Shows(form.RightAdjEdt.GetWideText(), u'\u2013'));
}

// Box i stands for bit i. 0x7FFFFFFD ends in binary 01, so box 0 starts ticked and box 1 clear;
// swapping the two gives an ending of 10, which is 0x7FFFFFFE. The higher bits must come through
// from the value passed to Flags, including those that have no box.
TEST(AutocorrectAdditionalOptionsForm, TheBoxesShowAndWriteTheirBitsOnly) {
    const TAutocorrectLangOptions french(12);
    TAutocorrectAdditionalOptionsForm form("AutoCorrect - Additional Options", french.LanguageOptionTexts(), 0x7FFFFFFD);
    ASSERT_EQ(form.Boxes.size(), 3u);
    EXPECT_TRUE(form.Boxes[0]->Checked());
    EXPECT_FALSE(form.Boxes[1]->Checked());
    form.Boxes[0]->SetChecked(false);
    form.Boxes[1]->SetChecked(true);
    EXPECT_EQ(form.Flags(0x7FFFFFFD), 0x7FFFFFFE);
    // The number of texts decides the number of boxes, and it depends on the language: none for 9,
    // one for 10 and three for 12. A language with none also hides MoreOptBtn in the options
    // dialog, as the next test checks.
    EXPECT_TRUE(TAutocorrectLangOptions(9).LanguageOptionTexts().empty());
    EXPECT_EQ(TAutocorrectLangOptions(10).LanguageOptionTexts().size(), 1u);
}

// The form edits the language object directly while it is open, so a choice shows in the object
// before OK. Undoing it on Cancel is checked through ShowAutocorrectOptions, which is the call
// that gets the dialog's answer.
TEST(AutocorrectOptionsForm, TheQuoteControlsEditTheLanguageAndCancelPutsThemBack) {
    TAutocorrectLangOptions english(9);
    Word flags = 0x1BFF;
    {
        TAutocorrectOptionsForm form(english, flags);
        EXPECT_FALSE(form.MoreOptBtn.Visible());
        EXPECT_TRUE(form.RulesBtn.Enabled());
        EXPECT_TRUE(form.QuoteStyleRadBtns[0].Checked());
        // Select must reach the language at once: the next line reads the style with no OK in
        // between.
        form.QuoteStyleRadBtns[2].Select();
        EXPECT_EQ(english.QuoteStyle, 2);
        form.RplcQuotesChkBx.SetChecked(false);
        EXPECT_FALSE(english.ReplaceQuotes);
        EXPECT_FALSE(form.QuoteStyleRadBtns[1].Enabled());
        // Switch finds a check box by its flag bit. 0x1BFF has 0x0010 set, so the box starts
        // ticked and RulesBtn enabled; clearing it must disable the button straight away.
        form.Switch(0x0010).SetChecked(false);
        EXPECT_FALSE(form.RulesBtn.Enabled());
    }
    TAutocorrectLangOptions french(12);
    TAutocorrectOptionsForm form(french, flags);
    EXPECT_TRUE(form.MoreOptBtn.Visible());
    EXPECT_TRUE(form.QuoteStyleRadBtns[1].Checked());

    // This is the manager's shared object, not a local one, so a style left changed here would be
    // seen by later tests in the same process. The style is read beforehand and compared after the
    // cancelled dialog.
    TAutocorrectLangOptions& cached = GetAutocorrectManager().GetLangOptions(1033);
    const Byte style = cached.QuoteStyle;
    ClearModalAnswers();
    // Answer 2 is Cancel and 1 is OK. The answer has to be queued before the dialog is shown,
    // because the Show call returns only once the dialog has been answered; clearing first drops
    // answers left by an earlier test.
    QueueModalAnswer(2);
    EXPECT_FALSE(ShowAutocorrectOptions(1033, WideString(),
                                        [](TAutocorrectOptionsForm& shown) { shown.QuoteStyleRadBtns[3].Select(); }));
    EXPECT_EQ(cached.QuoteStyle, style);
    ClearModalAnswers();
}

TEST(SmartSpaceRulesForm, OnlyOkChangesTheLanguage) {
    TAutocorrectLangOptions english(9);
    // The same edit is used for both answers, so the different outcome can come only from Cancel
    // or OK.
    auto untick = [](TAutocorrectRulesForm& form) { form.TwoSpacesChkBx.SetChecked(false); };
    ClearModalAnswers();
    QueueModalAnswer(2);
    EXPECT_FALSE(ShowSmartSpaceRulesDialog(english, untick));
    EXPECT_TRUE(english.TwoSentenceSpaces);
    QueueModalAnswer(1);
    EXPECT_TRUE(ShowSmartSpaceRulesDialog(english, untick));
    EXPECT_FALSE(english.TwoSentenceSpaces);
    Integer flags = 0x7FFFFFFD;
    QueueModalAnswer(1);
    EXPECT_TRUE(ShowAutocorrectAdditionalOptions("x", TAutocorrectLangOptions(12).LanguageOptionTexts(), flags,
                                            [](TAutocorrectAdditionalOptionsForm& form) { form.Boxes[1]->SetChecked(true); }));
    // Ticking box 1 adds the value 2 to 0x7FFFFFFD, giving 0x7FFFFFFF; the flags variable is
    // changed in place once OK is answered.
    EXPECT_EQ(flags, 0x7FFFFFFF);
    ClearModalAnswers();
}

// A mark from the character map goes to the end of its edit, after a
// space, unless the edit holds it already; either way it is selected.
TEST(SmartSpaceRulesForm, ACharacterMapMarkIsAddedOnceAndSelected) {
    TAutocorrectLangOptions english(1033);
    TAutocorrectRulesForm form(english);
    // SelStart is the index of the mark itself. Adding "%" to "( [" appends a space at index 3 and
    // the mark at 4; "[" is already there at 2, so the text stays; an empty edit gets no leading
    // space and the mark lands at 0.
    const struct {
        const char16_t* Before;
        WideChar Mark;
        const char16_t* After;
        int SelStart;
    } cases[] = {{u"( [", u'%', u"( [ %", 4}, {u"( [", u'[', u"( [", 2}, {u"", u'%', u"%", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(qrv::FromWide(c.After, CP_UTF8));
        form.LeftAdjEdt.SetWideText(c.Before);
        TAutocorrectRulesForm::AddMark(form.LeftAdjEdt, c.Mark);
        EXPECT_EQ(form.LeftAdjEdt.GetWideText(), c.After);
        EXPECT_EQ(form.LeftAdjEdt.SelStart(), c.SelStart);
    }
    // The button offers the separators and adds the one chosen.
    form.RightAdjEdt.SetWideText(u"(");
    ClearModalAnswers();
    // The hook must be set before the click, since Click returns only after the chooser has
    // closed. A failed ASSERT inside the lambda leaves the lambda alone, not the test, but still
    // keeps the null chooser from being used.
    OnNextModalForm([](HWND wnd) {
        auto* chooser = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(chooser, nullptr);
        chooser->SelectFontAndChar("Times New Roman", u'%');
    });
    QueueModalAnswer(1);
    form.RightCharMapBtn.Click();
    EXPECT_EQ(form.RightAdjEdt.GetWideText(), u"( %");
    ClearModalAnswers();
}

TEST(AutocorrectForm, EachButtonGivesItsAnswerAndClosingCancels) {
    TAutocorrectForm form(u"Replace\r\"teh\" with\r\"the\"", u"teh", 1033);
    EXPECT_EQ(form.Caption(), "AutoCorrect: " + GetLocaleLanguageName(1033));
    struct {
        TButton& Button;
        int Answer;
    } buttons[] = {{form.AcceptBtn, acfAccept},
                   {form.AcceptAllBtn, acfAcceptAll},
                   {form.AutoCorrAllBtn, acfAutocorrectAll},
                   {form.RejectBtn, acfReject},
                   {form.RejectAllBtn, acfRejectAll}};
    for (const auto& b : buttons) {
        // Reset for each button, so that a handler which sets nothing reads as acfCancel instead
        // of passing on the result of the button before it.
        form.ModalResult = 0;
        b.Button.OnClick(b.Button);
        EXPECT_EQ(TAutocorrectForm::AnswerOf(form.ModalResult), b.Answer);
    }
    // Cancel, Esc and closing the form.
    EXPECT_EQ(TAutocorrectForm::AnswerOf(2), acfCancel);
    // 0 is the result of a form that no button has answered, so it has to map to Cancel and never
    // to one of the accepting answers.
    EXPECT_EQ(TAutocorrectForm::AnswerOf(0), acfCancel);
}

// ShowChange is called on transitions only, not on each step. Steps 1 to 5 call nothing, step 6
// hides and step 7 shows, which closes the cycle; six more steps reach the hidden state again, so
// StopBlinking is tested at the point where it has something to restore.
TEST(AutocorrectForm, TheChangeBlinksAndIsShownAgainWhenTheFormCloses) {
    TAutocorrectForm form(u"Add missing space(s)", u"", 1033);
    std::vector<bool> shown;
    form.ShowChange = [&](bool visible) { shown.push_back(visible); };
    // Hidden one step in seven: 1.2 s shown, 0.2 s hidden.
    for (int step = 0; step < 5; ++step) form.BlinkStep();
    EXPECT_TRUE(shown.empty());
    form.BlinkStep();
    EXPECT_EQ(shown, std::vector<bool>{false});
    EXPECT_TRUE(form.ChangeHidden());
    form.BlinkStep();
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    for (int step = 0; step < 6; ++step) form.BlinkStep();
    ASSERT_TRUE(form.ChangeHidden());
    // Answered while hidden, the change comes back before the answer acts.
    form.StopBlinking();
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(form.ChangeHidden());
    // A second stop finds the change visible and must not call ShowChange again, so the count
    // stays at four.
    form.StopBlinking();
    EXPECT_EQ(shown.size(), 4u);
}

TEST(AutocorrectForm, TheExceptionButtonAddsTheWordAndRejectsTheChange) {
    TAutocorrectLangOptions& english = GetAutocorrectManager().GetLangOptions(1033);
    // The word must be unknown at the start, or the check after the click would pass without the
    // button having done anything. The form reaches this same shared object through the language
    // id 1033.
    ASSERT_FALSE(english.IsOtherException(u"qwzt"));
    // Kept outside the block because the button bar goes away with the form, and its rectangle is
    // compared with that of a second form further down.
    RECT optionsPlace{};
    {
        TAutocorrectForm form(u"Replace\r\"qwzt\" with\r\"quiz\"", u"qwzt", 1033);
        ASSERT_NE(form.SmallButtons, nullptr);
        TPictureButtonBar& bar = *form.SmallButtons;
        EXPECT_EQ(bar.ButtonHint(TAutocorrectForm::ExceptionPicture), "Add \"qwzt\" to the exceptions");
        EXPECT_EQ(bar.ButtonHint(TAutocorrectForm::OptionsPicture), "AutoCorrect options");
        qrv::test::ClickPictureButton(bar, TAutocorrectForm::ExceptionPicture);
        EXPECT_EQ(bar.Control().Hint, "Add \"qwzt\" to the exceptions");
        // The exception button also answers the question: the word is to stay as typed, so the
        // pending change counts as rejected.
        EXPECT_EQ(TAutocorrectForm::AnswerOf(form.ModalResult), acfReject);
        optionsPlace = bar.ButtonRect(TAutocorrectForm::OptionsPicture);
    }
    EXPECT_TRUE(english.IsOtherException(u"qwzt"));
    // Takes the word out of the shared language again, so that running this test twice in one
    // process still meets the condition asserted at its start.
    std::erase(english.OtherExceptions(), WideString(u"qwzt"));
    // A change without a word has no such button; the other keeps its place.
    TAutocorrectForm spaces(u"Add missing space(s)", u"", 1033);
    ASSERT_NE(spaces.SmallButtons, nullptr);
    EXPECT_FALSE(spaces.SmallButtons->ButtonVisible(TAutocorrectForm::ExceptionPicture));
    EXPECT_TRUE(spaces.SmallButtons->ButtonVisible(TAutocorrectForm::OptionsPicture));
    // Hiding the exception button must leave its slot empty; if the bar closed the gap, the
    // options button would move left and jump about from one question to the next.
    const RECT place = spaces.SmallButtons->ButtonRect(TAutocorrectForm::OptionsPicture);
    EXPECT_EQ(place.left, optionsPlace.left);
    EXPECT_EQ(place.top, optionsPlace.top);
}

// The two buttons stand side by side at the right end of the correction,
// inside the form and above the answer buttons.
TEST(AutocorrectForm, TheSmallButtonsStandAtTheRightEndOfTheCorrection) {
    TAutocorrectForm form(u"Replace\r\"teh\" with\r\"the\"", u"teh", 1033);
    ASSERT_NE(form.SmallButtons, nullptr);
    const TWinControl& bar = form.SmallButtons->Control();
    EXPECT_EQ(bar.Parent(), &form);
    // Label and bar share the form as parent, so their coordinates compare directly. The bar may
    // touch the label's right edge but not overlap it.
    EXPECT_GE(bar.Left(), form.Correct2Lbl.Left() + form.Correct2Lbl.Width());
    EXPECT_LE(bar.Left() + bar.Width(), form.ClientRect().right);
    EXPECT_EQ(bar.Top(), form.Correct2Lbl.Top());
    EXPECT_LE(bar.Top() + bar.Height(), form.AcceptBtn.Top());
    const RECT first = form.SmallButtons->ButtonRect(TAutocorrectForm::ExceptionPicture);
    const RECT second = form.SmallButtons->ButtonRect(TAutocorrectForm::OptionsPicture);
    EXPECT_GT(first.right, first.left);
    EXPECT_GE(second.left, first.right);
    EXPECT_EQ(second.top, first.top);
}

// Centred on the main window with its bottom edge on the top of the status
// bar, whatever the status bar's height; on the main window's bottom edge
// without one.
TEST(AutocorrectForm, BetweenParagraphsTheLastFormWaitsWithOnlyCancelWhichStopsTheRun) {
    std::unique_ptr<TApp> app;
    // An application object is made only when none exists yet; the unique_ptr then removes it at
    // the end of the test, and one made elsewhere is left alone.
    if (App == nullptr) app = std::make_unique<TApp>();
    ClearModalAnswers();
    EXPECT_FALSE(AutocorrectCancelPressed()) << "before the first question there is nothing to press";
    TAutocorrectForm* asked = nullptr;
    // The pointer is kept beyond the question because the form is hidden, not destroyed, once
    // answered. The rest of the test reads the form through it.
    OnNextModalForm([&](HWND window) {
        asked = dynamic_cast<TAutocorrectForm*>(TWinControl::FromHandle(window));
        if (asked) asked->AcceptBtn.Click();
    });
    // Answer 0 makes the form run its own modal loop, so the result comes from the button the hook
    // clicks rather than from the queue.
    QueueModalAnswer(0);
    EXPECT_EQ(ConfirmAutocorrection(u"Replace\r\"teh\" with\r\"the\"", u"teh", 1033, [](bool) {}), acfAccept);
    ASSERT_NE(asked, nullptr);
    EXPECT_FALSE(asked->Visible());
    // The next paragraphs: the form stands again with Cancel alone.
    EXPECT_FALSE(AutocorrectCancelPressed());
    EXPECT_FALSE(AutocorrectCancelPressed());
    EXPECT_TRUE(asked->Visible());
    for (const TButton* answer :
         {&asked->AcceptBtn, &asked->AcceptAllBtn, &asked->AutoCorrAllBtn, &asked->RejectBtn, &asked->RejectAllBtn})
        EXPECT_FALSE(answer->Enabled());
    // Cancel is the second button of the form's button row and is fetched by index, unlike the
    // five answers, which are members of the form.
    TButton* cancel = asked->Buttons->Buttons[1];
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->Enabled());
    if (asked->SmallButtons) {
        EXPECT_FALSE(asked->SmallButtons->Control().Visible());
    }
    // Esc presses Cancel, which ends the run.
    InjectKey(VK_ESCAPE, 0, cancel->Handle());
    EXPECT_TRUE(AutocorrectCancelPressed());
    // Ending the run also forgets the press, so the next run does not start out cancelled. The
    // form pointer is not used after this line.
    EndAutocorrectConfirmations();
    EXPECT_FALSE(AutocorrectCancelPressed());
    ClearModalAnswers();
}

// Every question of a run is asked in the same form: moved by the user it
// stays where it was put; after the wait between paragraphs its answers
// work again, Enter on Accept, and the next change's word and language show.
TEST(AutocorrectForm, OneFormAsksEveryQuestionOfTheRunWhereTheUserPutIt) {
    std::unique_ptr<TApp> app;
    if (App == nullptr) app = std::make_unique<TApp>();
    ClearModalAnswers();
    TAutocorrectForm* first = nullptr;
    OnNextModalForm([&](HWND window) {
        first = dynamic_cast<TAutocorrectForm*>(TWinControl::FromHandle(window));
        if (first) first->AcceptBtn.Click();
    });
    QueueModalAnswer(0);
    EXPECT_EQ(ConfirmAutocorrection(u"Replace\r\"teh\" with\r\"the\"", u"teh", 1033, [](bool) {}), acfAccept);
    ASSERT_NE(first, nullptr);
    // The shift of 37 and -23 stands for the user's drag. The position is read back afterwards, so
    // the later comparison holds against where the form really went.
    first->SetBounds(first->Left() + 37, first->Top() - 23, first->Width(), first->Height());
    const int left = first->Left();
    const int top = first->Top();
    EXPECT_FALSE(AutocorrectCancelPressed());
    TAutocorrectForm* second = nullptr;
    bool answersWork = false;
    bool acceptHasTheKeys = false;
    AnsiString hint;
    bool exceptionShown = false;
    // The state is copied into locals while the question is open: after the click the form hides,
    // and between questions its answers are disabled, so checking later would see another state.
    OnNextModalForm([&](HWND window) {
        second = dynamic_cast<TAutocorrectForm*>(TWinControl::FromHandle(window));
        if (second == nullptr) return;
        answersWork = second->AcceptBtn.Enabled() && second->RejectBtn.Enabled() && second->RejectAllBtn.Enabled();
        acceptHasTheKeys = GetFocus() == second->AcceptBtn.Handle();
        if (second->SmallButtons) {
            hint = second->SmallButtons->ButtonHint(TAutocorrectForm::ExceptionPicture);
            exceptionShown = second->SmallButtons->ButtonVisible(TAutocorrectForm::ExceptionPicture);
        }
        second->RejectBtn.Click();
    });
    QueueModalAnswer(0);
    // Word, text and language all differ from the first question, so anything the reused form
    // fails to refresh shows up in the caption, label or hint checks.
    EXPECT_EQ(ConfirmAutocorrection(u"Replace\r\"adn\" with\r\"and\"", u"adn", 1036, [](bool) {}), acfReject);
    // An ASSERT, because the lines below use the pointer; it is null if the hook never met the
    // form.
    ASSERT_EQ(second, first);
    EXPECT_EQ(second->Left(), left);
    EXPECT_EQ(second->Top(), top);
    EXPECT_TRUE(answersWork);
    EXPECT_TRUE(acceptHasTheKeys);
    EXPECT_EQ(second->Caption(), "AutoCorrect: " + GetLocaleLanguageName(1036));
    // The message separates its lines with carriage returns, and the label holds them as line
    // feeds.
    EXPECT_EQ(second->Correct2Lbl.Caption(), "Replace\n\"adn\" with\n\"and\"");
    if (second->SmallButtons) {
        EXPECT_TRUE(exceptionShown);
        EXPECT_EQ(hint, "Add \"adn\" to the exceptions");
    }
    EndAutocorrectConfirmations();
    ClearModalAnswers();
}

TEST(AutocorrectForm, TheFormSitsOnTheMainWindowsBottomEdgeAboveTheStatusBar) {
    std::unique_ptr<TApp> app;
    if (App == nullptr) app = std::make_unique<TApp>();
    TForm main;
    main.SetBounds(120, 60, 900, 640);
    TBevel statusBar;
    statusBar.SetParent(&main);
    // Shown before it is measured, so that the client area and the window frame come from a real
    // window.
    main.Show();
    App->MainForm = &main;
    const RECT client = main.ClientRect();
    RECT frame{};
    GetWindowRect(main.Handle(), frame);
    // Height 0 hides the bar, and its top then equals the client area's bottom, so one formula
    // covers the cases with and without a status bar.
    for (const int barHeight : {0, 22, 40}) {
        SCOPED_TRACE(barHeight);
        statusBar.SetVisible(barHeight > 0);
        statusBar.SetBounds(0, client.bottom - barHeight, client.right, barHeight);
        TAutocorrectForm form(u"Add missing space(s)", u"", 1033);
        // The bar's top is known in the main window's client coordinates, while the form's Top is
        // a screen position, hence the conversion.
        const POINT barTop = main.ClientToScreen(POINT{0, client.bottom - barHeight});
        EXPECT_EQ(form.Top() + form.Height(), barTop.y);
        // One pixel is allowed because both halves are integer divisions: a form 401 wide counts
        // as 200 from its left edge to its middle.
        EXPECT_LE(std::abs(form.Left() + form.Width() / 2 - (frame.left + frame.right) / 2), 1);
    }
    // The main form is a local of this test, so the application must let go of it before it is
    // destroyed.
    App->MainForm = nullptr;
}

}  // namespace

namespace {

struct TShownFont {
    AnsiString Face;
    Integer Height;
    Integer Weight;
    Integer Charset;
};

// Reads back what the font handle was created with. A missing or unreadable font yields the face
// "(none)", which matches no expected face, so the case fails with a readable message.
TShownFont FontOf(HFONT font) {
    LOGFONT lf;
    if (font == 0 || !GetFontLogFont(font, lf)) return {"(none)", 0, 0, 0};
    return {lf.lfFaceName, lf.lfHeight, lf.lfWeight, lf.lfCharSet};
}

TEST(AutocorrectDialogs, ThePairsShowInTheUnicodeFaceAndTheQuotesAndMarksInTimes) {
    // Without "Arial Unicode MS" installed the pairs fall back to Arial.
    TAutocorrectLangOptions russian(0x19);
    Word flags = 0x1BFF;
    TAutocorrectOptionsForm options(russian, flags);
    TAutocorrectRulesForm rules(russian);
    TAutocorrectForm confirm(u"Replace\r\"teh\" with\r\"the\"", u"teh", 1049);
    // The expected charset is asked for instead of written out. 1049 is 0x419, whose low part is
    // the 0x19 that the language object above is built with.
    const int cyrillic = GetLangCharset(1049, true);
    const struct {
        const char* Control;
        HFONT Font;
        AnsiString Face;
        Integer Charset;  // -1: any
        bool Bold;
    } cases[] = {
        {"Replace edit", options.RplcEdt.TextFont, "Arial", cyrillic, false},
        {"With edit", options.WithEdt.TextFont, "Arial", DEFAULT_CHARSET, false},
        {"character map button", options.CharMapBtn.CaptionFont, "Arial", -1, false},
        {"quote pair", options.QuoteStyleRadBtns[1].CaptionFont, "Times New Roman", -1, false},
        {"marks before", rules.RightAdjEdt.TextFont, "Times New Roman", cyrillic, false},
        {"marks after", rules.LeftAdjEdt.TextFont, "Times New Roman", cyrillic, false},
        {"suggested correction", confirm.Correct2Lbl.CaptionFont, "Arial", cyrillic, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control);
        const TShownFont shown = FontOf(c.Font);
        EXPECT_EQ(shown.Face, c.Face);
        if (c.Charset >= 0) {
            EXPECT_EQ(shown.Charset, c.Charset);
        }
        // Compared as a threshold, so a weight heavier than FW_BOLD counts as bold too.
        EXPECT_EQ(shown.Weight >= FW_BOLD, c.Bold);
    }
    // The marks at 10 points, the rest at the dialog font's size.
    EXPECT_EQ(FontOf(rules.RightAdjEdt.TextFont).Height, -MulDiv(10, ScreenPixelsPerInch(), 72));
    EXPECT_EQ(FontOf(options.RplcEdt.TextFont).Height, -11);
}

}  // namespace
