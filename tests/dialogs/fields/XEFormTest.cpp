// The Mark Index Entry dialog: the instruction it builds, what it opens
// on, the checks of Mark and Mark All in their order (each reported), the
// focus passing from a reference button to its edit, and the buttons of
// its two modes.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "dialogs/fields/XEForm.h"
#include "document/model/Document.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// Every test here works on this one-line document, whose bookmark Span encloses the word bears.
// The page range cases need that name: without it, "Span" would be a bookmark the document does
// not have, and the form would ask before accepting it.
std::unique_ptr<TDoc> EntryDocument() {
    const std::string file = SandboxFile("entries.rtf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadFile opens the same path.
    std::ofstream(file, std::ios::binary)
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\*\\bkmkstart Span}bears{\\*\\bkmkend Span} "
           "and more\\par}";
    auto doc = std::make_unique<TDoc>(true);
    TRecordedPrompts prompts;
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // here and the calling test still runs on.
    EXPECT_TRUE(LoadFile(*doc, file, prompts));
    // The next document is read from the same file.
    doc->CloseFile();
    return doc;
}

// Reads the controls as they stand through Entry() and builds the instruction from that, so a case
// checks both parsing into the form and writing out again. UTF-8 lets the result be compared with
// the narrow literals of the tables.
std::string Built(const TXEForm& form) { return WideToUtf8(BuildXEInstruction(form.Entry())); }

TEST(XEForm, OpensOnTheInstructionAndBuildsItBack) {
    auto doc = EntryDocument();
    struct Case {
        const char* What;
        const char16_t* Instruction;
        int Reference;  // 1 current page, 2 cross-reference, 3 page range
        const char* CrossReference;
        const char* Built;
    };
    // The cross-reference edit opens on "See " unless the instruction has a \t text to replace it.
    // In the last row the instruction itself reads XE "a \"b\" c\\d", which stands for the entry a
    // "b" c\d, so losing or doubling an escape in either direction breaks the comparison.
    const Case cases[] = {
        {"the current page", u"XE \"mammals:bears\"", 1, "See ", "XE \"mammals:bears\""},
        {"a cross-reference", u"XE \"bears\" \\t \"See mammals\"", 2, "See mammals",
         "XE \"bears\" \\t \"See mammals\""},
        {"a page range", u"XE \"bears\" \\r \"Span\"", 3, "See ", "XE \"bears\" \\r \"Span\""},
        {"bold and italic", u"XE \"bears\" \\b \\i", 1, "See ", "XE \"bears\" \\b \\i"},
        {"quotes and backslashes escaped", u"XE \"a \\\"b\\\" c\\\\d\"", 1, "See ", "XE \"a \\\"b\\\" c\\\\d\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TXEForm form(*doc, c.Instruction, 0);
        EXPECT_EQ(form.Ref1Btn.Checked(), c.Reference == 1);
        EXPECT_EQ(form.Ref2Btn.Checked(), c.Reference == 2);
        EXPECT_EQ(form.Ref3Btn.Checked(), c.Reference == 3);
        EXPECT_EQ(WideToUtf8(form.CrossRefEdt.GetWideText()), c.CrossReference);
        EXPECT_EQ(Built(form), c.Built);
    }
}

// Entering a reference button goes on to its edit or list; entering the
// edit or the list sets its button; Shift+Tab stops at the button.
TEST(XEForm, TheFocusGoesFromAReferenceButtonToItsEditAndSetsIt) {
    auto doc = EntryDocument();
    TXEForm form(*doc, u"XE \"bears\"", 0);
    form.SetBounds(0, 0, form.Width(), form.Height());
    form.Show();
    ProcessQueuedMessages();
    form.Ref1Btn.SetFocus();
    // The Down key moves from the first radio button to the second, which sets Ref2Btn and then
    // passes the focus on. The queue has to be run before the checks, since the injected key is
    // handled through messages.
    InjectKey(VK_DOWN, 0, form.Ref1Btn.Handle());
    ProcessQueuedMessages();
    EXPECT_TRUE(form.Ref2Btn.Checked());
    EXPECT_TRUE(form.CrossRefEdt.Focused()) << "the cross-reference button hands the focus to its edit";

    // Shift is pressed and released separately around the Tab. Without the release it could still
    // count as held during the focus changes further down.
    InjectKeyDown(VK_SHIFT);
    InjectKey(VK_TAB, 0, form.CrossRefEdt.Handle());
    InjectKeyUp(VK_SHIFT);
    ProcessQueuedMessages();
    // If the button passed the focus on here as well, Shift+Tab would land in the edit again and
    // the user could not move back past it.
    EXPECT_TRUE(form.Ref2Btn.Focused()) << "going back stops at the button";

    struct Case {
        const char* What;
        TWinControl& Entered;
        const TRadioButton& Set;
    };
    // The order matters: Ref2Btn is still set from the steps above, so the list comes first and
    // moves the choice to Ref3Btn. The edit then has to move it back; run first, it would pass
    // without changing anything.
    const Case cases[] = {
        {"the bookmark list", form.BookmarkCmbBx, form.Ref3Btn},
        {"the cross-reference edit", form.CrossRefEdt, form.Ref2Btn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Entered.SetFocus();
        ProcessQueuedMessages();
        EXPECT_TRUE(c.Set.Checked());
    }
    form.Ref1Btn.Select();
    form.Ref3Btn.SetFocus();
    ProcessQueuedMessages();
    EXPECT_TRUE(form.BookmarkCmbBx.Focused());
    EXPECT_TRUE(form.Ref3Btn.Checked());
}

TEST(XEForm, MarkAndMarkAllCheckTheEntryInOrder) {
    auto doc = EntryDocument();
    struct Case {
        const char* What;
        const char* Text;
        int Reference;
        const char* Argument;  // the cross-reference or the bookmark
        bool MarkAll;
        // Also the number of answers queued for the case, as each message shown takes one from the
        // queue.
        int Answers;  // messages answered (1: shown and refused)
        bool Valid;
    };
    // Blanks count as empty: three spaces are no entry, two spaces are no bookmark name, and
    // "mammals: :bears" is refused for the blank level between its colons. In the Mark All row
    // with "See x" both texts are good in themselves, so the refusal comes from combining Mark All
    // with a cross-reference.
    const Case cases[] = {
        {"a plain entry", "bears", 1, "", false, 0, true},
        {"Mark All on the current page", "bears", 1, "", true, 0, true},
        {"Mark All with a cross-reference", "bears", 2, "See x", true, 1, false},
        {"an empty entry", "   ", 1, "", false, 1, false},
        {"two colons together", "mammals: :bears", 1, "", false, 1, false},
        {"a leading colon", ":bears", 1, "", false, 1, false},
        {"a trailing colon", "bears:", 1, "", false, 1, false},
        {"subentries", "mammals:bears", 1, "", false, 0, true},
        {"an empty cross-reference", "bears", 2, "", false, 1, false},
        {"no bookmark name", "bears", 3, "  ", false, 1, false},
        {"a bookmark of the document", "bears", 3, "Span", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Drops answers an earlier failing case left behind, which would otherwise be taken by
        // this case's message.
        ClearModalAnswers();
        TXEForm form(*doc, u"XE \"x\"", 0);
        form.XEEdt.SetWideText(Utf8ToWide(c.Text));
        if (c.Reference == 2) {
            form.Ref2Btn.Select();
            // Written even when the argument is empty, because the edit opens on "See " and would
            // otherwise not be empty for that row.
            form.CrossRefEdt.SetWideText(Utf8ToWide(c.Argument));
        } else if (c.Reference == 3) {
            form.Ref3Btn.Select();
            form.BookmarkCmbBx.SetText(c.Argument);
        }
        for (int i = 0; i < c.Answers; ++i) QueueModalAnswer(1);
        EXPECT_EQ(form.ValidateData(c.MarkAll), c.Valid);
        // An answer still queued means ValidateData refused the entry without showing its message.
        EXPECT_FALSE(HasModalAnswer()) << "every failure is reported";
    }
    // A name no bookmark has asks first; No returns to the dialog.
    for (const auto& [answer, valid] : {std::pair{6, true}, std::pair{7, false}}) {
        ClearModalAnswers();
        TXEForm form(*doc, u"XE \"bears\"", 0);
        form.Ref3Btn.Select();
        form.BookmarkCmbBx.SetText("Elsewhere");
        // 6 and 7 are the Windows codes for Yes and No. The return value must follow the answer,
        // and the emptied queue shows that the question was really asked in both runs.
        QueueModalAnswer(answer);
        EXPECT_EQ(form.ValidateData(false), valid);
        EXPECT_FALSE(HasModalAnswer());
    }
    ClearModalAnswers();
}

TEST(XEForm, TheModesOfferTheirButtonsAndAnswers) {
    auto doc = EntryDocument();
    struct Case {
        const char* What;
        Integer Mode;
        int Button;  // the button's kind: 0 Mark/OK, 2 Mark All, 1 Cancel
        Integer Answer;
        const char* Instruction;
    };
    const Case cases[] = {
        {"Mark", 0, 0, xeMark, "XE \"bears\" \\b"},
        {"Mark All", 0, 2, xeMarkAll, "XE \"bears\" \\b"},
        {"Cancel", 0, 1, xeCancel, "XE \"bears\""},
        {"OK when modifying", 1, 0, xeMark, "XE \"bears\" \\b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The dialog function creates its own form, so the test reaches it through this hook once
        // the window exists. Capturing the case by reference is fine because the hook runs inside
        // the call below, within the same pass of the loop.
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TXEForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Caption(), c.Mode == 0 ? "Mark Index Entry" : "Modify Index Entry");
            EXPECT_EQ(form->Buttons->Buttons[2] != nullptr, c.Mode == 0) << "Mark All only for new entries";
            EXPECT_EQ(form->Buttons->Buttons[0]->Caption(), c.Mode == 0 ? "Mark" : "OK");
            // Bold is ticked in every case, Cancel included. The \b in the result therefore shows
            // whether the dialog wrote the instruction back, and its absence after Cancel shows
            // that the caller's string was left alone.
            form->BChkBx.SetChecked(true);
            form->Buttons->Buttons[c.Button]->Click();
        });
        // The same 0 is queued for all rows, yet they expect different answers, so the result has
        // to come from the button clicked in the hook.
        QueueModalAnswer(0);
        WideString instruction = u"XE \"bears\"";
        EXPECT_EQ(ExecuteMarkIndexEntryDialog(*doc, instruction, c.Mode), c.Answer);
        EXPECT_EQ(WideToUtf8(instruction), c.Instruction);
    }
    ClearModalAnswers();
}

}  // namespace
