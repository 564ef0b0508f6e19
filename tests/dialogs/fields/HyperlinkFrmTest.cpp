// The hyperlink dialog: the checks of the target (empty, a missing
// bookmark, a "#" in what looks like a file name, hexadecimal codes) with
// the questions they ask, the instruction of the link it inserts, the
// proposed target and display text, editing a link and its shown text,
// targets chosen as files and bookmarks, and Cancel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/fields/HyperlinkFrm.h"
#include "dialogs/fields/LinkedDocumentHook.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "panels/bookmarks/BookmarkDialog.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// "Intro text www.example.com end" with a bookmark "Intro" on its first
// word.
std::unique_ptr<TDoc> LinkDocument(bool headless = true) {
    const std::string file = SandboxFile("links.rtf");
    std::ofstream(file, std::ios::binary)
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\*\\bkmkstart Intro}Intro{\\*\\bkmkend Intro} "
           "text www.example.com end\\par}";
    // The file is written and closed above before the document loads it. Callers that check Undo
    // pass false for headless; the others use the default.
    auto doc = std::make_unique<TDoc>(headless);
    TRecordedPrompts prompts;
    EXPECT_TRUE(LoadFile(*doc, file, prompts));
    // The next document is read from the same file.
    doc->CloseFile();
    return doc;
}

// Gives the instruction of every hyperlink in the main text, other kinds of field being skipped.
// An empty result is how the tests see that no link was made.
std::vector<std::u16string> LinkInstructions(TDoc& doc) {
    TDocRange all;
    doc.GetMainTextRange(all);
    TList<TField> fields;
    doc.GetFieldsInRange(all, fields);
    std::vector<std::u16string> out;
    for (TField* f : fields)
        if (f->FieldType == ftHYPERLINK) out.push_back(f->Instruction);
    return out;
}

TEST(HyperlinkFrm, TheTargetIsCheckedThenLinked) {
    struct Case {
        const char* What;
        const char* Target;
        // Standard Windows button codes: 1 OK, 2 Cancel, 6 Yes, 7 No.
        std::vector<int> Answers;  // of the messages asked, in order
        bool Accepted;
        std::u16string Instruction;
    };
    // Instructions hold a backslash doubled, so the path C:\notes is stored as C:\\notes, which
    // takes four backslashes in the literal. A target is split at "#": "chapter#1.txt" becomes the
    // document "chapter" and the bookmark "1.txt".
    const Case cases[] = {
        {"a web address", "http://example.com/", {}, true, u"HYPERLINK \"http://example.com/\""},
        {"a mail address", "ann@example.com", {}, true, u"HYPERLINK \"mailto:ann@example.com\""},
        {"no target", "", {1}, false, u""},
        {"a bookmark of the document", "#Intro", {}, true, u"HYPERLINK \\l \"Intro\""},
        {"a missing bookmark, linked anyway", "#Missing", {6}, true, u"HYPERLINK \\l \"Missing\""},
        {"a missing bookmark, turned back", "#Missing", {2}, false, u""},
        {"a document and a bookmark", "report.doc#Summary", {}, true, u"HYPERLINK \"report.doc\" \\l \"Summary\""},
        {"a # in what looks like a file name asks", "chapter#1.txt", {7}, false, u""},
        {"and Yes splits it", "chapter#1.txt", {6}, true, u"HYPERLINK \"chapter\" \\l \"1.txt\""},
        {"a path without extension splits without asking", "C:\\notes#1", {}, true,
         u"HYPERLINK \"C:\\\\notes\" \\l \"1\""},
        {"a hexadecimal code asks", "C:\\My%20File.txt", {7}, false, u""},
        {"a code in the last three characters does not", "C:\\file%20", {}, true, u"HYPERLINK \"C:\\\\file%20\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ClearModalAnswers();
        // A new document for each case, because an accepted one leaves its link behind and the
        // count below expects one or none.
        std::unique_ptr<TDoc> doc = LinkDocument();
        THyperlinkForm form(*doc);
        form.URLEdt.SetText(c.Target);
        for (int answer : c.Answers) QueueModalAnswer(answer);
        EXPECT_EQ(form.Accept(), c.Accepted);
        // An answer still queued means that fewer messages came up than the case lists, even if
        // the result happens to be right.
        EXPECT_FALSE(HasModalAnswer()) << "a question the case expects was not asked";
        const std::vector<std::u16string> links = LinkInstructions(*doc);
        if (c.Accepted) {
            ASSERT_EQ(links.size(), 1u);
            EXPECT_EQ(links[0], c.Instruction);
        } else {
            EXPECT_TRUE(links.empty());
        }
    }
    ClearModalAnswers();
}

TEST(HyperlinkFrm, TheAddressAtTheCaretIsProposedAndCancelTakesItsSelectionBack) {
    std::unique_ptr<TDoc> doc = LinkDocument();
    doc->Caret.Par = 0;
    doc->Caret.Offset = 14;  // inside www.example.com
    {
        THyperlinkForm form(*doc);
        EXPECT_EQ(form.Caption(), "Insert Hyperlink");
        EXPECT_FALSE(form.RmvBtn.Visible());
        EXPECT_EQ(form.URLEdt.Text(), "www.example.com");
        EXPECT_EQ(form.TextEdt.Text(), "www.example.com") << "the selected address is the text shown";
        // Building the form made this selection, as the document had none before. Restore has to
        // take it back, since a cancelled dialog must leave the document as it was.
        EXPECT_TRUE(doc->HasSelection());
        form.Restore();
        EXPECT_FALSE(doc->HasSelection()) << "Cancel leaves no selection the user did not make";
    }
    doc->Caret.Offset = 14;
    THyperlinkForm form(*doc);
    form.TipEdt.SetText("Go there");
    ASSERT_TRUE(form.Accept());
    const std::vector<std::u16string> links = LinkInstructions(*doc);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], u"HYPERLINK \"www.example.com\" \\o \"Go there\"");

    // The link at the caret opens for editing.
    doc->Caret.Offset = 14;
    // The same caret position now lies in a link, and that alone makes the form edit it instead of
    // inserting one.
    THyperlinkForm edit(*doc);
    EXPECT_EQ(edit.Caption(), "Edit Hyperlink");
    ASSERT_NE(edit.Editing(), nullptr);
    EXPECT_TRUE(edit.RmvBtn.Visible());
    EXPECT_EQ(edit.URLEdt.Text(), "www.example.com");
    EXPECT_EQ(edit.TipEdt.Text(), "Go there");
    edit.URLEdt.SetText("http://example.org/");
    ASSERT_TRUE(edit.Accept());
    // The tip was not touched in the dialog, so it must come through the change of target.
    EXPECT_EQ(LinkInstructions(*doc), (std::vector<std::u16string>{u"HYPERLINK \"http://example.org/\" \\o \"Go there\""}));
}

TEST(HyperlinkFrm, ASelectionWithATabLocksTheText) {
    std::unique_ptr<TDoc> doc = LinkDocument();
    // The selection runs to the full length of the paragraph and so takes in its end mark, which
    // cannot be shown in a one-line text box.
    doc->Select(0, 0, 0, doc->GetParLength(0), 0);
    THyperlinkForm form(*doc);
    EXPECT_TRUE(form.TextLocked()) << "the paragraph mark is more than plain text";
    EXPECT_FALSE(form.TextEdt.Enabled());
    EXPECT_EQ(form.TextEdt.Text(), THyperlinkForm::LockedText);
}

// Characters in more than one look lock the text too; one look does not.
TEST(HyperlinkFrm, ASelectionOfMixedFormatsLocksTheText) {
    const std::string file = SandboxFile("mixed.rtf");
    std::ofstream(file, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} end\\par}";
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    struct Case {
        const char* What;
        Integer Start, End;
        bool Locked;
    } cases[] = {{"plain and bold", 0, 10, true}, {"bold alone", 6, 10, false}};
    // The text is "plain bold end" with "bold" at offsets 6 to 9. Selecting 0 to 10 covers two
    // looks, 6 to 10 just one. The document can be shared because no form is accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        doc.Select(0, c.Start, 0, c.End, 0);
        THyperlinkForm form(doc);
        EXPECT_EQ(form.TextLocked(), c.Locked);
        EXPECT_EQ(form.TextEdt.Text(), c.Locked ? std::string(THyperlinkForm::LockedText) : std::string("bold"));
    }
}

// Editing a link with a new text to show: the instruction and the text
// change, and one undo takes both back.
TEST(HyperlinkFrm, EditingReplacesTheShownTextAndOneUndoTakesBothBack) {
    ClearModalAnswers();
    std::unique_ptr<TDoc> doc = LinkDocument(false);
    doc->Caret.Par = 0;
    doc->Caret.Offset = 14;
    {
        THyperlinkForm form(*doc);
        // Accepted with the proposed values, which makes a link whose shown text is its own
        // target.
        ASSERT_TRUE(form.Accept());
    }
    const std::vector<std::u16string> made = LinkInstructions(*doc);
    ASSERT_EQ(made.size(), 1u);
    // The selection left from inserting is dropped, so that the form finds the link by the caret.
    doc->Deselect(0);
    doc->Caret.Offset = 14;
    THyperlinkForm edit(*doc);
    ASSERT_NE(edit.Editing(), nullptr);
    EXPECT_FALSE(edit.TextLocked());
    EXPECT_EQ(edit.TextEdt.Text(), "") << "the text is the target, so the edit starts empty";
    edit.URLEdt.SetText("http://example.org/");
    edit.TextEdt.SetText("the example");
    ASSERT_TRUE(edit.Accept());
    EXPECT_EQ(LinkInstructions(*doc), (std::vector<std::u16string>{u"HYPERLINK \"http://example.org/\""}));
    EXPECT_EQ(MainParagraphs(*doc).front(), u"Intro text the example end");
    TDocRange range;
    // The new text "the example" covers offsets 11 to 21, so 14 is still inside it, behind "the".
    doc->Caret.Offset = 14;
    ASSERT_NE(doc->FindFieldAtCaret(&range, ftHYPERLINK), nullptr) << "the new text is the link's";
    EXPECT_NE(doc->GetRangeTextW(range, 0).find(u"the example"), std::u16string::npos);
    // A single undo step: it must bring back both the old text and the old instruction, compared
    // with the copy taken before the edit.
    doc->Undo(true);
    EXPECT_EQ(MainParagraphs(*doc).front(), u"Intro text www.example.com end");
    EXPECT_EQ(LinkInstructions(*doc), made);
}

// A link drawn in its own look (blue, underlined, bold) keeps that look
// around the new text the dialog gives it.
TEST(HyperlinkFrm, TheNewShownTextKeepsTheLinksLook) {
    ClearModalAnswers();
    const std::string file = SandboxFile("look.rtf");
    std::ofstream(file, std::ios::binary)
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs24 See "
           "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt {\\cf1\\ul\\b the site}}} now\\par}";
    TDoc doc(false);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, file, prompts));
    TCharFormat before;
    doc.GetCharFormatAtPos(0, 5, before);
    // The comparison below means something only if the link starts out bold, unlike the text
    // around it, so the test stops here otherwise.
    ASSERT_EQ(before[csBold], 1);
    doc.Caret.Par = 0;
    doc.Caret.Offset = 6;
    THyperlinkForm edit(doc);
    ASSERT_NE(edit.Editing(), nullptr);
    edit.TextEdt.SetText("our pages");
    ASSERT_TRUE(edit.Accept());
    ASSERT_EQ(MainParagraphs(doc).front(), u"See our pages now");
    // The shown text "our pages" covers offsets 4 to 12 of "See our pages now": its first letter,
    // one in the middle and its last. Offset 15 further down lies in "now", past the link.
    for (Integer offset : {4, 8, 12}) {
        SCOPED_TRACE(offset);
        TCharFormat after;
        doc.GetCharFormatAtPos(0, offset, after);
        EXPECT_EQ(after[csColor], before[csColor]);
        EXPECT_EQ(after[csUnderline], before[csUnderline]);
        EXPECT_EQ(after[csBold], 1);
    }
    TCharFormat plain;
    doc.GetCharFormatAtPos(0, 15, plain);
    EXPECT_EQ(plain[csBold], 0) << "the text after the link keeps its own look";
}

TEST(HyperlinkFrm, FilePathsAreMadeRelativeToTheDocumentWhenAsked) {
    struct Case {
        const char* What;
        const char* File;
        const char* Document;
        bool Relative;
        const char* Target;
    } cases[] = {
        {"absolute when not asked", "/home/ann/docs/pics/a.png", "/home/ann/docs/report.rtf", false,
         "/home/ann/docs/pics/a.png"},
        {"below the document's folder", "/home/ann/docs/pics/a.png", "/home/ann/docs/report.rtf", true, "pics/a.png"},
        {"beside it", "/home/ann/docs/b.rtf", "/home/ann/docs/report.rtf", true, "b.rtf"},
        {"above it", "/home/ann/c.rtf", "/home/ann/docs/report.rtf", true, "../c.rtf"},
        {"a document without a file", "/home/ann/c.rtf", "", true, "/home/ann/c.rtf"},
    };
    // The folder of the document is the base, not the document itself: from
    // /home/ann/docs/report.rtf, /home/ann/c.rtf is one folder up and becomes "../c.rtf". Without
    // a document path there is no base, so the path stays absolute even when relative is asked
    // for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(LinkTargetForFile(c.File, c.Document, c.Relative), c.Target);
    }
}

// File... and "Bookmark from the active document..." fill the target; the
// relative-paths box sets the program-wide option at once.
TEST(HyperlinkFrm, FilesAndBookmarksAreChosenAsTargets) {
    ClearModalAnswers();
    // Ticking the box writes to the program-wide options, so the flags are saved here and put back
    // at the end.
    const Integer flags = Options.Internal.Flags;
    std::unique_ptr<TDoc> doc = LinkDocument();
    doc->FileName = SandboxFile("docs/report.rtf");
    THyperlinkForm form(*doc);
    form.RelPathChkBx.SetChecked(true);
    EXPECT_NE(Options.Internal.Flags & 0x80, 0);
    // Queued before the click, because Click does not return until the file dialog has been
    // answered. The file lies below the folder of the document's name set above, which gives
    // "pics/a.png".
    QueueFileDialogAnswer(SandboxFile("docs/pics/a.png"));
    form.FileBtn.Click();
    EXPECT_EQ(form.URLEdt.Text(), "pics/a.png");
    form.RelPathChkBx.SetChecked(false);
    EXPECT_EQ(Options.Internal.Flags & 0x80, 0);
    QueueFileDialogAnswer(SandboxFile("docs/pics/a.png"));
    form.FileBtn.Click();
    EXPECT_EQ(form.URLEdt.Text(), SandboxFile("docs/pics/a.png"));

    ASSERT_TRUE(form.BookmarkBtn.Enabled());
    OnNextModalForm([](HWND wnd) {
        auto* chooser = dynamic_cast<TBookmarkForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(chooser, nullptr);
        chooser->NameEdt.SetText("Intro");
        chooser->Buttons->Buttons[0]->Click();
    });
    QueueModalAnswer(0);
    form.BookmarkBtn.Click();
    EXPECT_EQ(form.URLEdt.Text(), "#Intro");

    // No to linking a missing bookmark offers the bookmarks there are.
    form.URLEdt.SetText("#Missing");
    // A hook serves one form. The first to open is the question about the missing bookmark, so its
    // hook does nothing but set the next one, for the bookmark chooser that No brings up. The two
    // answers are queued in the same order.
    OnNextModalForm([](HWND) {
        OnNextModalForm([](HWND wnd) {
            auto* chooser = dynamic_cast<TBookmarkForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(chooser, nullptr);
            chooser->Buttons->Buttons[0]->Click();
        });
    });
    QueueModalAnswer(7);
    QueueModalAnswer(0);
    // Choosing another bookmark does not accept the dialog: the target is replaced by "#Intro" and
    // Accept still returns false, so it has to be accepted again.
    EXPECT_FALSE(form.Accept());
    EXPECT_EQ(form.URLEdt.Text(), "#Intro");
    EXPECT_FALSE(HasModalAnswer());

    TDoc bare(true);
    THyperlinkForm noBookmarks(bare);
    EXPECT_FALSE(noBookmarks.BookmarkBtn.Enabled());
    Options.Internal.Flags = flags;
    ClearModalAnswers();
}

// "Bookmark from another document...": the document the Open Document
// dialog gives, one of its bookmarks, and the target its path (relative
// when asked), "#" and the bookmark; the next time the dialog starts at
// that document. A document without bookmarks says so.
TEST(HyperlinkFrm, ABookmarkOfAnotherDocumentIsChosenAsTheTarget) {
    ClearModalAnswers();
    const Integer flags = Options.Internal.Flags;
    std::unique_ptr<TDoc> doc = LinkDocument();
    doc->FileName = SandboxFile("docs/report.rtf");
    std::vector<std::string> starts;
    bool withBookmarks = true;
    // The document dispatcher sets its own chooser when it is made: it is
    // made first, so that the test's stays.
    GetDocDispatcher();
    // The hook captures the local variables by reference, so it must be cleared before they go out
    // of scope, which is done below.
    ChooseLinkedDocumentHook = [&](const AnsiString& start) {
        starts.push_back(start);
        TLinkedDocument chosen;
        // Only a name for building the target. The bookmarks come from the document below, which
        // is loaded from another file.
        chosen.FileName = SandboxFile("docs/other.rtf");
        chosen.Loaded = withBookmarks ? LinkDocument() : std::make_unique<TDoc>(true);
        // Loaded owns the document and Doc points to the same one, so Doc is valid only while the
        // returned structure, or whoever takes Loaded over, keeps it.
        chosen.Doc = chosen.Loaded.get();
        return chosen;
    };
    {
        THyperlinkForm form(*doc);
        ASSERT_TRUE(form.OtherBookmarkBtn.Enabled());
        form.RelPathChkBx.SetChecked(true);
        OnNextModalForm([](HWND wnd) {
            auto* chooser = dynamic_cast<TBookmarkForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(chooser, nullptr);
            chooser->NameEdt.SetText("Intro");
            chooser->Buttons->Buttons[0]->Click();
        });
        QueueModalAnswer(0);
        form.OtherBookmarkBtn.Click();
        // Both names lie in the folder "docs", so the relative path is just the file name,
        // followed by "#" and the bookmark.
        EXPECT_EQ(form.URLEdt.Text(), "other.rtf#Intro");

        withBookmarks = false;
        form.URLEdt.SetText("kept");
        QueueModalAnswer(1);  // "Sorry but this document contains no bookmarks."
        form.OtherBookmarkBtn.Click();
        EXPECT_FALSE(HasModalAnswer()) << "the missing bookmarks are reported";
        // A document that offers no bookmark must leave the target typed before as it is.
        EXPECT_EQ(form.URLEdt.Text(), "kept");
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], SandboxFile("docs/other.rtf")) << "the dialog starts at the document chosen last";
    // Cleared before the next form is built, which then has its button off.
    ChooseLinkedDocumentHook = nullptr;
    THyperlinkForm alone(*doc);
    EXPECT_FALSE(alone.OtherBookmarkBtn.Enabled()) << "nothing to open documents with";
    Options.Internal.Flags = flags;
    ClearModalAnswers();
}

}  // namespace
