// The Page Settings and Line Numbers dialogs: lengths shown in the user's
// unit and stored in twips, orientation and paper choices, the "custom"
// paper row, mirrored margin labels, the OK checks of the margins and of
// the printable area, Copy and Paste, the line-numbering rules, and the
// caller's record changing only on OK.

#include <gtest/gtest.h>

#include <functional>

#include "dialogs/pages/LineNum.h"
#include "dialogs/pages/PageFrmt.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/PaperSizes.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/StringList.h"

namespace {

// Measurements in centimetres while a test runs.
struct TCentimetres {
    // The initializer reads the user's unit before the body overwrites it with 0, centimetres. The
    // other order would save 0 and lose the setting for the tests that follow.
    TCentimetres() : saved(Options.General.Measurements) { Options.General.Measurements = 0; }
    ~TCentimetres() { Options.General.Measurements = saved; }
    Byte saved;
};

// The cases count on these starting values: a portrait page of 12240 by 15840 twips, a top margin
// of 1440 and a header distance of 720.
TPageParams LetterPageSettings() {
    TPageParams p;
    InitPageParams(p);
    return p;
}

// The one "Apply to" choice of a document of one section.
const TStringList& WholeDocumentChoice() {
    // Static, so the returned reference stays valid after the call. The count check fills the list
    // once; without it each call would add another row.
    static TStringList choices;
    if (choices.Count() == 0) choices.AddObject("Whole document", nullptr);
    return choices;
}

// The row is set before the handler is called, because OnChange is handed the box and must find
// the new row in it.
void ChoosePageRow(TComboBox& box, int row) {
    box.SetItemIndex(row);
    box.OnChange(box);
}

// A case builds a record, opens a form on it, acts on the controls as a user would and compares
// the form's whole Data with the expected record. Comparing the whole record also catches a change
// that spills into a field the case does not name.
TEST(PageFrmt, EachChangeFollowsTheDataRules) {
    TCentimetres cm;
    // Expected is a function run on a copy of the start, so a case states just the fields that
    // should differ. An empty function claims that nothing changed.
    struct Case {
        const char* What;
        std::function<void(TPageParams&)> Start;
        std::function<void(TPageFormatForm&)> Act;
        std::function<void(TPageParams&)> Expected;  // applied to the start
    };
    const auto none = [](TPageParams&) {};
    // Used both as an expected result and as a start. Width and height are swapped along with the
    // flag, since the record stores the page as turned, not as a portrait size plus a flag.
    const auto landscapeLetter = [](TPageParams& p) {
        p.PageWidth = 15840;
        p.PageHeight = 12240;
        p.Landscape = 1;
    };
    using F = TPageFormatForm;
    // Centimetres become twips by cm * 1440 / 2.54, rounded: 2 cm is 1133.86 and is stored as
    // 1134, 20 cm is 11338.6 and is stored as 11339. A rounded factor of 567 per centimetre would
    // give 11340 for 20 cm and fail.
    const Case cases[] = {
        {"a top margin typed in centimetres is stored in twips", none,
         [](F& f) { f.TopMarginUpDnEdt.SetText("2"); }, [](TPageParams& p) { p.TopMargin = 1134; }},
        {"every margin and distance has its own field", none,
         [](F& f) {
             // The three margins get different lengths, so a control wired to the wrong field
             // shows up as a wrong number.
             f.BottomMarginUpDnEdt.SetText("1");
             f.LeftMarginUpDnEdt.SetText("3");
             f.RightMarginUpDnEdt.SetText("4");
             f.HeadMargUpDnEdt.SetText("0.5");
             // Comma and point both work as the decimal separator: either text is 283.46 twips,
             // stored as 283.
             f.FootMargUpDnEdt.SetText("0,5");
         },
         [](TPageParams& p) {
             p.BottomMargin = 567;
             p.LeftMargin = 1701;
             p.RightMargin = 2268;
             p.HeaderDistance = p.FooterDistance = 283;
         }},
        {"landscape turns a portrait page", none, [](F& f) { f.LandscapeRadBtn.Select(); }, landscapeLetter},
        {"landscape chosen twice turns it once", none,
         [](F& f) {
             // The second choice finds the page already turned. Swapping again would bring back
             // 12240 by 15840 while the flag still said landscape.
             f.LandscapeRadBtn.Select();
             f.LandscapeRadBtn.Select();
         },
         landscapeLetter},
        {"portrait turns it back", none,
         [](F& f) {
             f.LandscapeRadBtn.Select();
             f.PortraitRadBtn.Select();
         },
         [](TPageParams&) {}},
        {"a paper chosen in landscape is stored turned", landscapeLetter,
         [](F& f) { ChoosePageRow(f.PredefPageInfoCmbBx, 9); },
         [](TPageParams& p) {
             // The paper table holds portrait sizes, so for a landscape record the row's Height
             // becomes the page width. The Landscape flag comes from the start and stays 1.
             p.PageWidth = PredefinedPages[9].Height;
             p.PageHeight = PredefinedPages[9].Width;
         }},
        {"a paper chosen in portrait", none, [](F& f) { ChoosePageRow(f.PredefPageInfoCmbBx, 9); },
         [](TPageParams& p) {
             p.PageWidth = PredefinedPages[9].Width;
             p.PageHeight = PredefinedPages[9].Height;
         }},
        {"a width typed makes the page custom", none, [](F& f) { f.PageWidthUpDnEdt.SetText("20"); },
         [](TPageParams& p) { p.PageWidth = 11339; }},
        {"the layout boxes", none,
         [](F& f) {
             // Each box sets its own flag to 1 and nothing else; mirroring, for one, leaves the
             // stored left and right margins as they were.
             f.MirrorMarginChkBx.SetChecked(true);
             f.DifferHeadFootChkBx.SetChecked(true);
             f.DifferFirstPageChkBx.SetChecked(true);
             f.SuppressEndnotesChkBx.SetChecked(true);
         },
         [](TPageParams& p) { p.MirrorMargins = p.DifferentOddEven = p.DifferentFirstPage = p.NoEndnotes = 1; }},
        {"an invalid margin changes nothing", none, [](F& f) { f.TopMarginUpDnEdt.SetText("x"); },
         [](TPageParams&) {}},
        {"a margin beyond the page changes nothing", none, [](F& f) { f.TopMarginUpDnEdt.SetText("40"); },
         [](TPageParams&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPageParams start = LetterPageSettings();
        c.Start(start);
        // The last argument is the callback that makes a record the default. It is empty here, as
        // these cases do not use that button.
        F form(start, WholeDocumentChoice(), atWholeDocument, {});
        c.Act(form);
        // The expectation is built from the start and not from form.Data, so a wrong result cannot
        // feed into its own check.
        TPageParams expected = start;
        c.Expected(expected);
        EXPECT_EQ(form.Data, expected);
    }
}

// One form goes through all the steps, so later checks rest on earlier ones: the paper picked from
// row 9 supplies the 21 cm side that the margin limit at the end takes as the page height.
TEST(PageFrmt, ControlsFollowTheRecord) {
    TCentimetres cm;
    TPageParams odd = LetterPageSettings();
    odd.PageWidth = 12000;
    odd.PageHeight = 15000;
    TPageFormatForm form(odd, WholeDocumentChoice(), atWholeDocument, {});
    // Table rows have the indexes 0 to CustomPageIndex - 1, so the extra row lands at
    // CustomPageIndex itself. This is an ASSERT because the next line reads that row.
    ASSERT_EQ(form.PredefPageInfoCmbBx.Count(), CustomPageIndex + 1) << "a size the table lacks adds a row";
    EXPECT_EQ(form.PredefPageInfoCmbBx.Item(CustomPageIndex), "custom");
    EXPECT_EQ(form.PredefPageInfoCmbBx.ItemIndex(), CustomPageIndex);
    ChoosePageRow(form.PredefPageInfoCmbBx, 9);
    EXPECT_EQ(form.PredefPageInfoCmbBx.Count(), CustomPageIndex) << "a table size takes it away again";
    EXPECT_EQ(form.PredefPageInfoCmbBx.ItemIndex(), 9);
    // Value counts hundredths of a centimetre: the paper is 11905 twips wide, which is 20.999 cm
    // and rounds to 2100.
    EXPECT_EQ(form.PageWidthUpDnEdt.Value(), 2100);

    EXPECT_EQ(form.LeftMarginLbl.Caption(), "&Left:");
    // On facing pages the left and right sides trade places from one page to the next, so the
    // labels switch to names that hold for both pages.
    form.MirrorMarginChkBx.SetChecked(true);
    EXPECT_EQ(form.LeftMarginLbl.Caption(), "I&nside:");
    EXPECT_EQ(form.RightMarginLbl.Caption(), "&Outside:");
    EXPECT_TRUE(form.PortraitImg.Visible());
    EXPECT_FALSE(form.LandscapeImg.Visible());
    // This swaps the page sides as well as the pictures, and the margin limit checked below
    // depends on the new height.
    form.LandscapeRadBtn.Select();
    EXPECT_FALSE(form.PortraitImg.Visible());
    EXPECT_TRUE(form.LandscapeImg.Visible());
    EXPECT_EQ(form.PreviewImg.Params(), form.Data) << "the preview shows the record";
    // Turned to landscape, the page is 2100 hundredths of a centimetre high. 180 twips are 0.3175
    // cm, rounded to 32, which leaves a limit of 2068.
    EXPECT_EQ(form.TopMarginUpDnEdt.Max, 2100 - 32) << "margins stay within the height less 180 twips";
}

// CheckMargins returns whether the dialog may close. Too little room between the margins gives a
// plain message and a refusal. Margins below the printer's give a question: Yes raises them but
// keeps the dialog open, No closes with them unchanged, Cancel does neither.
TEST(PageFrmt, OkChecksTheMarginsAgainstThePageAndThePrinter) {
    ClearModalAnswers();
    struct Case {
        const char* What;
        Integer Side;                 // left and right margins
        // In RECT order, left, top, right, bottom: {300, 1500, 0, 0} asks for 300 twips on the
        // left and 1500 at the top.
        RECT Printer;                 // the printer's smallest margins
        bool HeadersOrFooters;
        // The numbers are the Windows button ids: 1 is OK, 2 Cancel, 6 Yes and 7 No.
        std::vector<int> Answers;     // of the message boxes shown
        bool Closes;
        Integer LeftAfter, TopAfter, HeaderAfter;
    };
    // The page is 12240 twips wide, so side margins of 6030 leave exactly 180 and 6031 leave 178.
    // In the first Yes case the left margin goes from 200 to 300 and the top from 1440 to 1500;
    // with headers, a distance of 720 rises to 800 while the top margin of 1440 already suffices.
    const Case cases[] = {
        {"margins leaving 180 twips pass", 6030, {}, false, {}, true, 6030, 1440, 720},
        {"one twip more is refused", 6031, {}, false, {1}, false, 6031, 1440, 720},
        {"inside the printable area passes", 1440, {300, 300, 300, 300}, false, {}, true, 1440, 1440, 720},
        {"Yes raises only the margins below the printer's", 200, {300, 1500, 0, 0}, false, {6}, false, 300, 1500, 720},
        {"Yes with headers raises their distances too", 1440, {0, 800, 0, 0}, true, {6}, false, 1440, 1440, 800},
        {"No keeps the margins and closes", 200, {300, 0, 0, 0}, false, {7}, true, 200, 1440, 720},
        {"Cancel keeps them and stays", 200, {300, 0, 0, 0}, false, {2}, false, 200, 1440, 720},
        {"without headers their distances are not checked", 1440, {0, 800, 0, 0}, false, {}, true, 1440, 1440, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPageParams start = LetterPageSettings();
        start.LeftMargin = start.RightMargin = c.Side;
        TPageFormatForm form(start, WholeDocumentChoice(), atWholeDocument, {});
        // A fixed answer replaces the printer query, so the result does not depend on the machine.
        // An empty RECT is all zeros, which no margin here falls below.
        form.GetPrintableArea = [&c](const TPageParams&) { return TPrintableArea{c.Printer, c.HeadersOrFooters}; };
        // Answers must be queued before the check runs, since a message box takes its answer when
        // it is shown.
        for (int answer : c.Answers) QueueModalAnswer(answer);
        EXPECT_EQ(form.CheckMargins(), c.Closes);
        // An answer still in the queue means a box did not appear. The queue is then emptied so
        // that the leftover cannot answer a box of the next case.
        EXPECT_FALSE(HasModalAnswer()) << "a message the case expected was not shown";
        ClearModalAnswers();
        EXPECT_EQ(form.Data.LeftMargin, c.LeftAfter);
        EXPECT_EQ(form.Data.TopMargin, c.TopAfter);
        EXPECT_EQ(form.Data.HeaderDistance, c.HeaderAfter);
        // After Yes the raised margins meet the printer's limits, so the second call must pass
        // with no answer queued.
        if (c.Answers == std::vector<int>{6}) {
            EXPECT_TRUE(form.CheckMargins()) << "a second OK closes";
        }
    }
}

// The copied record outlives the form that copied it, so the test empties it at the start and at
// the end. A leftover would enable Paste in the first form and break the check there.
TEST(PageFrmt, CopyAndPasteCarryARecordBetweenRuns) {
    CopiedPageSettings().reset();
    TPageParams a4 = LetterPageSettings();
    a4.PageWidth = 11905;
    a4.PageHeight = 16838;
    {
        // This form is destroyed at the end of the block, which proves that the copy does not
        // depend on it.
        TPageFormatForm form(a4, WholeDocumentChoice(), atWholeDocument, {});
        EXPECT_FALSE(form.PasteBtn.Enabled()) << "nothing copied yet";
        EXPECT_FALSE(form.DefaultBtn.Visible()) << "no way to make it the default";
        form.CopyBtn.Click();
        EXPECT_TRUE(form.PasteBtn.Enabled());
    }
    bool madeDefault = false;
    // The second form opens on Letter, so the width of 11905 reaches the callback only if Paste
    // really replaced the record.
    TPageFormatForm form(LetterPageSettings(), WholeDocumentChoice(), atWholeDocument,
                         [&](const TPageParams& p) { madeDefault = p.PageWidth == 11905; });
    EXPECT_TRUE(form.PasteBtn.Enabled());
    // Leaves a text in the edit that cannot be stored. Paste has to replace it along with the
    // record, or the form would go on holding an invalid margin.
    form.TopMarginUpDnEdt.SetText("x");
    form.PasteBtn.Click();
    EXPECT_EQ(form.Data, a4);
    EXPECT_EQ(form.PredefPageInfoCmbBx.ItemIndex(), 9) << "the pasted record shows, the held edit too";
    EXPECT_TRUE(form.DefaultBtn.Visible());
    form.DefaultBtn.Click();
    EXPECT_TRUE(madeDefault);
    CopiedPageSettings().reset();
}

// The dialog runs twice on the same variables, first cancelled and then accepted. The cancelled
// run also switches to page 2, which the second run must open on, so the page is remembered even
// after Cancel.
TEST(PageFrmt, TheRecordChangesOnlyOnOkAndThePageIsRemembered) {
    TCentimetres cm;
    ClearModalAnswers();
    TDoc doc(true);
    TPageParams params = LetterPageSettings();
    const TPageParams before = params;
    const auto landscape = [](HWND wnd) {
        // The hook receives just a window handle, so the form is looked up and cast. A failed
        // ASSERT here leaves the lambda, not the test.
        auto* form = dynamic_cast<TPageFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->LandscapeRadBtn.Select();
        form->TopMarginUpDnEdt.SetText("2");
        form->Pages.SetActivePageIndex(2);
    };
    // A marker value: if the cancelled run wrote to applyTo, the 255 would be gone.
    Byte applyTo = 255;
    // Hook and answer are both set up before the call, because the dialog runs modally and returns
    // only after it has closed.
    OnNextModalForm(landscape);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecutePageSettingsDialog(doc, params, applyTo));
    EXPECT_EQ(params, before);
    EXPECT_EQ(applyTo, 255);
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TPageFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Pages.ActivePageIndex(), 2) << "the page shown when it closed";
        EXPECT_EQ(form->ApplyTo(), atWholeDocument);
        form->LandscapeRadBtn.Select();
        form->TopMarginUpDnEdt.SetText("2");
    });
    QueueModalAnswer(1);
    ASSERT_TRUE(ExecutePageSettingsDialog(doc, params, applyTo));
    // Built from the untouched copy: the sides swap to 15840 by 12240, and the 2 cm margin becomes
    // 1134 twips.
    TPageParams expected = before;
    std::swap(expected.PageWidth, expected.PageHeight);
    expected.Landscape = 1;
    expected.TopMargin = 1134;
    EXPECT_EQ(params, expected);
    EXPECT_EQ(applyTo, atWholeDocument);
}

// The record's values are count by, distance, start and restart rule, in that order. Besides the
// record, each case checks the text of the distance box, which shows a distance of 0 as "Auto" but
// keeps typed text as typed.
TEST(LineNum, EachChangeFollowsTheDataRules) {
    TCentimetres cm;
    struct Case {
        const char* What;
        TLineNumbering Start;
        std::function<void(TLineNumForm&)> Act;
        TLineNumbering Expected;
        const char* DistanceShown;
    };
    // Counts by 5, so a case that switches numbering off and on again can show that the 5 is lost
    // and 1 takes its place, while start 3 and distance 567 survive.
    const TLineNumbering on{5, 567, 3, lnRestartEachSection};
    const Case cases[] = {
        {"numbering off shows count by 1 and disables the rest", {0, 0, 1, 0}, [](TLineNumForm&) {},
         {0, 0, 1, 0}, "Auto"},
        {"ticking the box counts every line", {0, 567, 7, 2}, [](TLineNumForm& f) { f.EnableChkBx.SetChecked(true); },
         {1, 567, 7, 2}, "1 cm"},
        {"clearing it keeps start and distance", on, [](TLineNumForm& f) { f.EnableChkBx.SetChecked(false); },
         {0, 567, 3, lnRestartEachSection}, "1 cm"},
        {"and ticking it again restores them with count by 1", on,
         [](TLineNumForm& f) {
             f.EnableChkBx.SetChecked(false);
             f.EnableChkBx.SetChecked(true);
         },
         {1, 567, 3, lnRestartEachSection}, "1 cm"},
        {"auto in any case is an automatic distance", on, [](TLineNumForm& f) { f.DistEdt.SetText("auto"); },
         {5, 0, 3, lnRestartEachSection}, "auto"},
        {"a distance in centimetres", on, [](TLineNumForm& f) { f.DistEdt.SetText("2"); },
         {5, 1134, 3, lnRestartEachSection}, "2"},
        {"start at and count by", on,
         [](TLineNumForm& f) {
             // The two boxes feed different ends of the record: 10 becomes the third value and 2
             // the first.
             f.StartAtEdt.SetText("10");
             f.ModEdt.SetText("2");
         },
         {2, 567, 10, lnRestartEachSection}, "1 cm"},
        {"count by beyond 100 is not taken", on, [](TLineNumForm& f) { f.ModEdt.SetText("101"); }, on, "1 cm"},
        {"the restart buttons", on, [](TLineNumForm& f) { f.ContRadBtn.Select(); },
         {5, 567, 3, lnContinuous}, "1 cm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TLineNumForm form(c.Start);
        c.Act(form);
        EXPECT_EQ(form.Data, c.Expected);
        EXPECT_EQ(form.DistEdt.Text(), c.DistanceShown);
        // A count by of 0 is how the record says that numbering is off, so the box is enabled
        // exactly when the expected value is above 0.
        EXPECT_EQ(form.ModEdt.Enabled(), c.Expected.CountBy > 0);
        // The stored 0 is not shown. The box reads 1, the value that ticking the check box would
        // store.
        if (c.Expected.CountBy == 0) {
            EXPECT_EQ(form.ModEdt.Text(), "1");
        }
    }
}

TEST(LineNum, OkValidatesOnlyWhileNumberingIsOn) {
    ClearModalAnswers();
    TLineNumForm form(TLineNumbering{1, 0, 1, 0});
    // 0 is refused as a start and does not reach Data, which is why the record at the end still
    // has start 1.
    form.StartAtEdt.SetText("0");
    QueueModalAnswer(1);  // the message box
    EXPECT_FALSE(form.ValidateData());
    EXPECT_FALSE(HasModalAnswer()) << "the invalid start was reported";
    // The bad text stays in the box, but with numbering off it no longer matters and no answer
    // needs to be queued.
    form.EnableChkBx.SetChecked(false);
    EXPECT_TRUE(form.ValidateData()) << "with numbering off nothing is checked";
    EXPECT_EQ(form.Data, (TLineNumbering{0, 0, 1, 0}));
}

// The same edit is made in both runs, so the button alone decides whether the caller's record goes
// from count by 0 to 1.
TEST(LineNum, TheRecordChangesOnlyOnOk) {
    ClearModalAnswers();
    TLineNumbering numbering{0, 0, 1, 0};
    const auto enable = [](HWND wnd) {
        auto* form = dynamic_cast<TLineNumForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->EnableChkBx.SetChecked(true);
    };
    OnNextModalForm(enable);
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteLineNumbersDialog(numbering));
    EXPECT_EQ(numbering, (TLineNumbering{0, 0, 1, 0}));
    OnNextModalForm(enable);
    QueueModalAnswer(1);
    ASSERT_TRUE(ExecuteLineNumbersDialog(numbering));
    EXPECT_EQ(numbering, (TLineNumbering{1, 0, 1, 0}));
}

}  // namespace
