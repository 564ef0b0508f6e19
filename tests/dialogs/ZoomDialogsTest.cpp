// The Zoom and Default Zoom dialogs: which radio button stands for which
// zoom and setting, which the draft views leave out, the zoom tried live
// and put back on Cancel, and the "DefZoom" copy the Default Zoom dialog
// edits and stores only on OK.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/CommandManager.h"
#include "dialogs/windows/DefZoomFrm.h"
#include "dialogs/windows/ZoomChoices.h"
#include "dialogs/windows/ZoomFrm.h"
#include "document/model/Document.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "tests/commands/CommandDocFixture.h"

using namespace qrv::test;

namespace {

// A window of its own document at 100 %, the options put back afterwards.
struct TZoomDoc : TCommandDocFixture {
    // Copied when the fixture is built and put back by its destructor, so whatever a test sets in
    // Options after making a TZoomDoc is undone, even when an ASSERT leaves the test early.
    TOptions savedOptions = Options;
    TZoomDoc() : TCommandDocFixture({"text"}) { doc->SetZoomValues(100, zmPercent); }
    ~TZoomDoc() { Options = savedOptions; }
};

TEST(ZoomDialogs, TheRadioButtonsStandForZoomsAndSettings) {
    // The mode counts before the percent: 100 with zmWholePage gives zcWholePages and not zc100.
    // In percent mode the number must match a button exactly, so 150 gives NoZoomChoice.
    const struct TCase {
        const char* Name;
        Integer Percent;
        Byte Mode;
        int Choice;
    } zooms[] = {
        {"200 %", 200, zmPercent, zc200},
        {"75 %", 75, zmPercent, zc75},
        {"another percent: no button", 150, zmPercent, NoZoomChoice},
        {"a fit mode, whatever its percent", 100, zmWholePage, zcWholePages},
        {"two pages", 37, zmTwoPages, zcTwoPages},
    };
    for (const TCase& c : zooms) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ZoomChoiceFor(c.Percent, c.Mode), c.Choice);
    }
    // One integer holds the whole setting: 0 for no default zoom, a positive number for a percent,
    // -1 to -4 for the four fit modes. A value outside these, such as -5, has no button.
    const struct TSetting {
        Integer DefZoom;
        int Choice;
    } settings[] = {
        {0, NoZoomChoice}, {100, zc100}, {75, zc75}, {120, NoZoomChoice},
        {-1, zcPageWidth}, {-2, zcTextWidth}, {-3, zcWholePages}, {-4, zcTwoPages}, {-5, NoZoomChoice},
    };
    for (const TSetting& s : settings) {
        SCOPED_TRACE(s.DefZoom);
        EXPECT_EQ(DefaultZoomChoice(s.DefZoom), s.Choice);
        // The way back is checked only where a button exists: 0, 120 and -5 all give NoZoomChoice,
        // so no single setting could be regained from it.
        if (s.Choice != NoZoomChoice) {
            EXPECT_EQ(DefaultZoomOfChoice(s.Choice), s.DefZoom);
        }
    }
    // A fit mode keeps the percent; a percent button sets mode 0.
    Integer percent = 130;
    Byte mode = zmPercent;
    // The two variables carry over between the calls: (130, zmPercent) becomes (130, zmTextWidth)
    // and then (75, zmPercent), so the second call has to replace both.
    ApplyZoomChoice(zcTextWidth, percent, mode);
    EXPECT_EQ(percent, 130);
    EXPECT_EQ(mode, zmTextWidth);
    ApplyZoomChoice(zc75, percent, mode);
    EXPECT_EQ(percent, 75);
    EXPECT_EQ(mode, zmPercent);
}

TEST(ZoomDialogs, TheDraftViewsOfferOnlyWhatTheyCanShow) {
    const struct TCase {
        Byte ViewMode;
        const char* Enabled;  // one mark per button, zc200 .. zcTwoPages
    } cases[] = {
        {vmPrintLayout, "xxxxxxx"},
        {vmDraft, "xxx.x.."},
        {vmDraftWrapped, "xxx...."},
    };
    for (const TCase& c : cases) {
        // Cast to int because a Byte would be streamed as a character and leave the trace
        // unreadable.
        SCOPED_TRACE(static_cast<int>(c.ViewMode));
        TZoomDoc d;
        d.doc->ViewMode = c.ViewMode;
        TZoomForm form(*d.doc);
        std::string enabled;
        // The form's buttons are compared with ZoomChoiceEnabled one by one, and the string then
        // checks that function against the table. For vmDraft the marks "xxx.x.." mean that
        // indexes 0 to 2 and 4 are enabled.
        for (int k = 0; k < ZoomChoiceCount; ++k) {
            enabled += ZoomChoiceEnabled(k, c.ViewMode) ? 'x' : '.';
            EXPECT_EQ(form.ChoiceBtns[k].Enabled(), ZoomChoiceEnabled(k, c.ViewMode));
        }
        EXPECT_EQ(enabled, c.Enabled);
    }
}

TEST(ZoomDialogs, EachChoiceZoomsAtOnceAndCancelPutsTheZoomBack) {
    TZoomDoc d;
    {
        TZoomForm form(*d.doc);
        EXPECT_TRUE(form.ChoiceBtns[zc100].Checked());
        // Selecting a button changes the document straight away, while the form is neither shown
        // modally nor closed.
        form.ChoiceBtns[zc200].Select();
        EXPECT_EQ(d.doc->ZoomPercent, 200);
        form.Edt.SetText("150");
        EXPECT_EQ(d.doc->ZoomPercent, 150);
        EXPECT_EQ(d.doc->ZoomMode, zmPercent);
        for (int k = 0; k < ZoomChoiceCount; ++k) EXPECT_FALSE(form.ChoiceBtns[k].Checked()) << k;
        form.Edt.SetText("5");
        EXPECT_EQ(d.doc->ZoomPercent, 150) << "an invalid number changes nothing";
        // OK with it is refused after a warning.
        QueueModalAnswer(1);
        form.Buttons->Buttons[0]->Click();
        EXPECT_EQ(form.ModalResult, 0);
        // The warning takes the queued answer, so an empty queue proves that it appeared.
        EXPECT_FALSE(HasModalAnswer()) << "the warning was shown";
        form.ChoiceBtns[zcPageWidth].Select();
        EXPECT_EQ(d.doc->ZoomMode, zmPageWidth);
        EXPECT_EQ(form.Edt.Value(), d.doc->ZoomPercent) << "the edit shows the fitted percent";
    }
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        // Needed before each pass: the block above leaves the document in page-width mode, and
        // both passes expect to start from 100 %.
        d.doc->SetZoomValues(100, zmPercent);
        // The keys are injected and processed inside the callback, so the new zoom is already on
        // the document when the queued answer ends the dialog. With 2 (Cancel) the percent goes
        // from 100 to 200 and back to 100; with 1 (OK) it stays at 200.
        OnNextModalForm([](HWND form) {
            InjectKeyDown(VK_MENU);
            InjectKey('2', 0, form);
            InjectKeyUp(VK_MENU);
            ProcessQueuedMessages();
        });
        QueueModalAnswer(answer);
        EXPECT_EQ(ShowZoomDialog(*d.doc), answer == 1);
        EXPECT_EQ(d.doc->ZoomPercent, answer == 1 ? 200 : 100) << "Alt+2 tried 200 %";
        EXPECT_EQ(d.doc->ZoomMode, zmPercent);
    }
}

TEST(ZoomDialogs, TheDefaultZoomDialogEditsACopyOfTheSetting) {
    // Ticked follows from a setting other than 0 and enables the edit and the buttons together. A
    // percent shows in the edit, with a button as well if one matches; a fit mode shows as a
    // button alone and leaves the edit empty.
    const struct TCase {
        Integer DefZoom;
        bool Ticked;
        const char* Edit;
        int Choice;
    } cases[] = {
        {0, false, "", NoZoomChoice},
        {150, true, "150%", NoZoomChoice},
        {200, true, "200%", zc200},
        {-3, true, "", zcWholePages},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.DefZoom);
        TDefZoomForm form(c.DefZoom);
        EXPECT_EQ(form.AlwaysChkBx.Checked(), c.Ticked);
        EXPECT_EQ(form.Edt.Text(), c.Edit);
        EXPECT_EQ(form.Edt.Enabled(), c.Ticked);
        for (int k = 0; k < ZoomChoiceCount; ++k) {
            EXPECT_EQ(form.ChoiceBtns[k].Checked(), k == c.Choice) << k;
            EXPECT_EQ(form.ChoiceBtns[k].Enabled(), c.Ticked) << k;
        }
    }
    // One form is taken through a chain of changes, and Value must follow each: 0, then 100 on
    // ticking, -4 for two pages, 120 from the edit and 0 again on unticking.
    TDefZoomForm form(0);
    form.AlwaysChkBx.SetChecked(true);
    EXPECT_EQ(form.Value, 100);
    EXPECT_TRUE(form.ChoiceBtns[zc100].Checked());
    form.ChoiceBtns[zcTwoPages].Select();
    EXPECT_EQ(form.Value, -4);
    EXPECT_EQ(form.Edt.Text(), "");
    form.Edt.SetText("120");
    EXPECT_EQ(form.Value, 120);
    EXPECT_FALSE(form.ChoiceBtns[zcTwoPages].Checked());
    form.AlwaysChkBx.SetChecked(false);
    EXPECT_EQ(form.Value, 0);

    TZoomDoc d;
    Options.View.DefZoom = 0;
    // Cancel comes first because the setting is not reset between the passes: after an OK it would
    // be 100, and the Cancel pass expects 0.
    for (const int answer : {2, 1}) {
        // Alt+A ticks the check box, which turns the 0 of the copy into 100, the value that OK
        // then stores.
        OnNextModalForm([](HWND form) {
            InjectKeyDown(VK_MENU);
            InjectKey('A', 0, form);
            InjectKeyUp(VK_MENU);
            ProcessQueuedMessages();
        });
        QueueModalAnswer(answer);
        EXPECT_EQ(ShowDefaultZoomDialog(), answer == 1);
        EXPECT_EQ(Options.View.DefZoom, answer == 1 ? 100 : 0) << "stored on OK only";
    }
}

}  // namespace
