// The command handlers run through the command manager as menus, bars and
// hot keys run them: the character toggles (also with the Format Brush),
// saving and closing the target document, print preview, notes and
// following hyperlinks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/CommandIds.h"
#include "commands/CommandManager.h"
#include "dialogs/pages/Footnotes.h"
#include "dialogs/writing/AutocorrectConfirmForm.h"
#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/tables/TableMap.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/ResConst.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/formats/export/SaveTestSupport.h"

using namespace qrv::test;

namespace {

// A document with an undo history, the target of every command.
struct TCommandDoc {
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    // Built from doc's pointer, so it has to be declared after doc; members are destroyed in
    // reverse, which ends the target scope while the document still exists.
    TCommandTargetScope target{doc.get()};

    explicit TCommandDoc(const std::vector<std::string>& pars) {
        SetStoryText(*doc, pars);
        doc->SetFlag(sfSectionRangesStale, true);
    }
    // The command manager outlives the test, so a brush mode, a brush format or an unused answer
    // left here would change what the next test sees.
    ~TCommandDoc() {
        GetCommandManager().MouseMode = mmEditing;
        GetCommandManager().FormatBrush.CharFormat = UndefinedCharFormat;
        ClearModalAnswers();
    }
    void Select(Integer sp, Integer so, Integer ep, Integer eo) { doc->Select(sp, so, ep, eo, slNoUIUpdate); }
    // Sets one slot and leaves the others undefined, so the text's other formats stay. The range
    // is passed in, so no selection is needed, and its end is exclusive: Format(0, 1, 2, csBold,
    // 1) makes only the second character bold.
    void Format(Integer par, Integer from, Integer to, int slot, Integer value) {
        TCharFormat f = UndefinedCharFormat;
        f[slot] = value;
        TDocRange r = Range(par, from, par, to);
        doc->FormatFont(nullptr, &r, 0, f);
    }
    // One slot of each character of the first paragraph but its mark.
    std::vector<Integer> Slot(int slot) const {
        std::vector<Integer> out;
        // The paragraph mark is the last code and is left out: "abcd" has five codes and gives
        // four values.
        for (Integer i = 0; i + 1 < doc->Par(0)->Codes.Size(); ++i) {
            TCharFormat f;
            doc->GetCharFormatAtPos(0, i, f);
            out.push_back(f[slot]);
        }
        return out;
    }
};

using TSlots = std::vector<Integer>;

// Runs each toggle on a fresh document: the case's formats are laid first, "abcd" is selected, and
// the command's effect is then compared through the slots, the number of undo entries and
// snapshots taken before and after.
TEST(FontCommands, TogglesChangeTheSelectionAndUndoAsOneStep) {
    struct TCase {
        const char* Name;
        std::function<void(TCommandDoc&)> Prepare;  // formats before the selection "abcd" is made
        Integer Id;
        int Slot;
        TSlots Expected;        // the slot of a, b, c, d afterwards
        // The default of -1 means that the case has no partner slot to check.
        int Partner = -1;       // a slot the command switches off
        TSlots PartnerExpected{};
    };
    // The slots hold more than on and off: underline is 1 for single and 3 for double, script is 1
    // for superscript and 2 for subscript. A partly formatted selection counts as not formatted,
    // so bold on {0, 1, 0, 0} gives {1, 1, 1, 1} and does not clear it.
    const std::vector<TCase> cases = {
        {"bold on plain text", [](TCommandDoc&) {}, cmBold, csBold, {1, 1, 1, 1}},
        {"bold on partly bold text makes all of it bold", [](TCommandDoc& d) { d.Format(0, 1, 2, csBold, 1); }, cmBold,
         csBold, {1, 1, 1, 1}},
        {"bold on bold text removes it", [](TCommandDoc& d) { d.Format(0, 0, 4, csBold, 1); }, cmBold, csBold,
         {0, 0, 0, 0}},
        {"italic", [](TCommandDoc&) {}, cmItalic, csItalic, {1, 1, 1, 1}},
        {"underline", [](TCommandDoc&) {}, cmUnderline, csUnderline, {1, 1, 1, 1}},
        {"double underline on double-underlined text removes it",
         [](TCommandDoc& d) { d.Format(0, 0, 4, csUnderline, 3); }, cmDoubleUnderline, csUnderline, {0, 0, 0, 0}},
        {"double underline on single-underlined text makes it double",
         [](TCommandDoc& d) { d.Format(0, 0, 4, csUnderline, 1); }, cmDoubleUnderline, csUnderline, {3, 3, 3, 3}},
        {"small caps switch all caps off", [](TCommandDoc& d) { d.Format(0, 0, 4, csAllCaps, 1); }, cmSmallCaps,
         csSmallCaps, {1, 1, 1, 1}, csAllCaps, {0, 0, 0, 0}},
        {"all caps switch small caps off", [](TCommandDoc& d) { d.Format(0, 0, 4, csSmallCaps, 1); }, cmAllCaps,
         csAllCaps, {1, 1, 1, 1}, csSmallCaps, {0, 0, 0, 0}},
        {"strike-through switches double strike-through off",
         [](TCommandDoc& d) { d.Format(0, 0, 4, csDoubleStrike, 1); }, cmStrikeout, csStrike, {1, 1, 1, 1},
         csDoubleStrike, {0, 0, 0, 0}},
        {"superscript", [](TCommandDoc&) {}, cmSuperscript, csScript, {1, 1, 1, 1}},
        {"subscript on superscript text", [](TCommandDoc& d) { d.Format(0, 0, 4, csScript, 1); }, cmSubscript,
         csScript, {2, 2, 2, 2}},
        {"superscript on superscript text removes it", [](TCommandDoc& d) { d.Format(0, 0, 4, csScript, 1); },
         cmSuperscript, csScript, {0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDoc d({"abcd efgh"});
        c.Prepare(d);
        d.Select(0, 0, 0, 4);
        const TFormatSnapshot before(*d.doc);
        // Counted after Prepare, whose own formatting may have added entries; only the command's
        // step is to be measured.
        const Integer entries = d.doc->UndoHistory.Count();
        GetCommandManager().Execute(c.Id);
        // The five zeros are " efgh", outside the selection, which shows that the toggle stops at
        // the selection's end.
        EXPECT_EQ(d.Slot(c.Slot), (TSlots{c.Expected[0], c.Expected[1], c.Expected[2], c.Expected[3], 0, 0, 0, 0, 0}));
        if (c.Partner >= 0) {
            const TSlots partner = d.Slot(c.Partner);
            // Only the four selected characters matter here, as the partner format was laid on
            // them alone.
            EXPECT_EQ(TSlots(partner.begin(), partner.begin() + 4), c.PartnerExpected);
        }
        EXPECT_EQ(d.doc->UndoHistory.Count(), entries + 1);
        const TFormatSnapshot after(*d.doc);
        d.doc->Undo(true);
        EXPECT_TRUE(TFormatSnapshot(*d.doc) == before) << "undo does not restore the formats";
        d.doc->Redo();
        EXPECT_TRUE(TFormatSnapshot(*d.doc) == after) << "redo does not repeat the change";
    }
}

// With no selection there is no text to format, so the toggle lands in CommonCharFormat, the
// format for what is typed next, and the characters around the caret keep theirs.
TEST(FontCommands, BoldWithoutASelectionGoesToTheTypingFormat) {
    TCommandDoc d({"abcd"});
    d.doc->Caret.Par = 0;
    d.doc->Caret.Offset = 2;
    d.doc->Deselect(0);
    GetCommandManager().Execute(cmBold);
    EXPECT_EQ(d.doc->CommonCharFormat[csBold], 1);
    EXPECT_EQ(d.Slot(csBold), (TSlots{0, 0, 0, 0}));
}

// In brush mode the toggle goes round three states: 0 becomes undefined, undefined becomes 1 and 1
// becomes 0. The text is selected on purpose, so that a command going to the document instead of
// the brush would show in the slots and in the undo count.
TEST(FontCommands, WithTheFormatBrushTheBrushChangesAndNotTheText) {
    struct TCase {
        const char* Name;
        Integer BrushBold;
        Integer Expected;
    } cases[] = {
        {"bold off in the brush stops it carrying bold", 0, UndefinedAttr},
        {"bold on in the brush switches it off", 1, 0},
        {"bold not carried switches it on", UndefinedAttr, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDoc d({"abcd"});
        d.Select(0, 0, 0, 4);
        GetCommandManager().MouseMode = mmFormatBrush;
        GetCommandManager().FormatBrush.CharFormat[csBold] = c.BrushBold;
        const Integer entries = d.doc->UndoHistory.Count();
        GetCommandManager().Execute(cmBold);
        EXPECT_EQ(GetCommandManager().FormatBrush.CharFormat[csBold], c.Expected);
        EXPECT_EQ(d.doc->UndoHistory.Count(), entries);
        EXPECT_EQ(d.Slot(csBold), (TSlots{0, 0, 0, 0}));
        // The check state mirrors the brush and not the selected text: an undefined slot shows as
        // mixed, 1 as checked and 0 as unchecked.
        EXPECT_EQ(GetCommandManager().GetCheckState(cmBold),
                  c.Expected == UndefinedAttr ? TCommandManager::csMixed
                  : c.Expected ? TCommandManager::csChecked : TCommandManager::csUnchecked);
    }
}

// A selection made with the Format Brush on takes the brush's formats in
// one undoable step; the caret stays at the selection's end.
TEST(ToolsCommands, TheFormatBrushLaysItsFormatsOnTheSelection) {
    TCommandDoc d({"abcd"});
    d.Format(0, 0, 2, csBold, 1);
    // Offset 1 lies inside the bold "ab", so the brush picks up bold when it is switched on.
    d.doc->SetCaret(TDocPosition{0, 1}, 0);
    GetCommandManager().Execute(cmFormatBrush);
    ASSERT_EQ(GetCommandManager().MouseMode, mmFormatBrush);
    EXPECT_EQ(GetCommandManager().FormatBrush.CharFormat[csBold], 1);
    // "cd" is plain, so any bold found there afterwards came from the brush.
    d.Select(0, 2, 0, 4);
    d.doc->SetCaret(TDocPosition{0, 4}, 0);
    const Integer entries = d.doc->UndoHistory.Count();
    GetCommandManager().Execute(cmApplyFormatBrush);
    EXPECT_EQ(d.Slot(csBold), (TSlots{1, 1, 1, 1}));
    EXPECT_EQ(d.doc->UndoHistory.Count(), entries + 1);
    EXPECT_EQ(d.doc->Caret.Offset, 4);
    d.doc->Undo(true);
    // A single undo takes back the brush's step only; the bold laid on "ab" at the start is an
    // older entry and stays.
    EXPECT_EQ(d.Slot(csBold), (TSlots{1, 1, 0, 0}));
}

// Tools' "Toggle automatic hyphenation" flips the document's automatic
// hyphenation, the menu item's check follows, and undo brings it back; the
// other hyphenation settings stay. (The command did nothing.)
TEST(ToolsCommands, ToggleAutomaticHyphenationFlipsTheDocumentsSettingUndoably) {
    constexpr Integer cmToggleAutoHyphenation = 875;
    TCommandDoc d({"abcd"});
    // The value 1 is a setting that the toggle must keep: switching on adds 2 and gives 3, and
    // switching off gives 1 again.
    d.doc->HyphenationOptions = 1;
    d.doc->HyphenationZone = 500;
    d.doc->HyphenationLimit = 3;
    ASSERT_TRUE(GetCommandManager().IsEnabled(cmToggleAutoHyphenation));
    EXPECT_EQ(GetCommandManager().GetCheckState(cmToggleAutoHyphenation), TCommandManager::csUnchecked);
    GetCommandManager().Execute(cmToggleAutoHyphenation);
    EXPECT_EQ(d.doc->HyphenationOptions, 3);
    EXPECT_EQ(d.doc->HyphenationZone, 500);
    EXPECT_EQ(d.doc->HyphenationLimit, 3);
    EXPECT_EQ(GetCommandManager().GetCheckState(cmToggleAutoHyphenation), TCommandManager::csChecked);
    GetCommandManager().Execute(cmToggleAutoHyphenation);
    EXPECT_EQ(d.doc->HyphenationOptions, 1);
    // The two runs are two undo steps, so the first undo brings back the 3 from between them and
    // the second the 1 from the start.
    d.doc->Undo(true);
    EXPECT_EQ(d.doc->HyphenationOptions, 3);
    d.doc->Undo(true);
    EXPECT_EQ(d.doc->HyphenationOptions, 1);
}

// Insert Picture's "Clipart Gallery..." makes the clip library's "Images"
// folder when it is missing, starts the picture dialog there and inserts
// what is chosen. (The command did nothing.)
TEST(InsertCommands, TheClipartGalleryInsertsAPictureFromTheClipLibrarysImages) {
    constexpr Integer cmClipartGallery = 3605;
    // The options are global. The old folder is put back on the last line, which is reached even
    // when a check fails, because the checks here are EXPECT; an ASSERT would return before it.
    const AnsiString library = Options.ClipLib.Folder;
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    TCommandDoc d({"abcd"});
    d.doc->SetCaret(TDocPosition{0, 2}, 0);
    const std::string picture = qrv::test::WriteSandboxFile("chosen.png", qrv::test::PngBytes(5, 4, [](int x, int) { return x ? 0xFFu : 0u; }));
    // The dialog opens and closes inside Execute, so its answer has to be queued beforehand.
    QueueFileDialogAnswer(picture);
    GetCommandManager().Execute(cmClipartGallery);
    EXPECT_TRUE(std::filesystem::is_directory(SandboxFile("Clip Library/Images")));
    EXPECT_EQ(d.doc->Shapes.Count(), 1);
    Options.ClipLib.Folder = library;
}

TEST(ToolsCommands, TheAutoCorrectCommandShowsTheSpecialSymbolsWhileItRuns) {
    TCommandDoc d({"A teh"});
    d.Format(0, 0, 5, csLanguage, 1033);
    d.doc->SetCaret(TDocPosition{0, 0}, 0);
    // The bit is cleared first, so finding it set while the form is open proves that the command
    // itself switched the symbols on.
    Options.View.Flags &= static_cast<Word>(~0x0040);
    const Word flags = Options.AutocorrectFlags;
    Options.AutocorrectFlags = 0x1BFF;
    bool shownWhileAsked = false;
    // The symbols are shown only during the run, so they can be observed only from within, while
    // the question is open. The hook notes the flag first and then accepts the correction by a
    // click.
    OnNextModalForm([&](HWND form) {
        shownWhileAsked = (Options.View.Flags & 0x0040) != 0;
        if (auto* asked = dynamic_cast<TAutocorrectForm*>(TWinControl::FromHandle(form))) asked->AcceptBtn.Click();
    });
    QueueModalAnswer(0);  // the question, answered by the click
    QueueModalAnswer(1);  // "AutoCorrect complete."
    GetCommandManager().Execute(850);
    EXPECT_TRUE(shownWhileAsked);
    EXPECT_EQ(Options.View.Flags & 0x0040, 0) << "the symbols stay shown after the run";
    // The length less one leaves out the paragraph mark.
    EXPECT_EQ(d.doc->GetTextW(TTextPart{0, 0, d.doc->GetParLength(0) - 1}, 0), u"A the");
    // An empty queue shows that both the question and the closing message came up.
    EXPECT_FALSE(HasModalAnswer());
    Options.AutocorrectFlags = flags;
}

// A document of the dispatcher (with its window list entry), saved to the
// sandbox, as the user has it open.
struct TOpenDocs {
    TOpenDocs() { GetDocDispatcher().WindowClient = nullptr; }
    // The dispatcher and the current project are global. A document left open would be counted by
    // the next case that checks Docs.Count().
    ~TOpenDocs() {
        GetDocDispatcher().CloseAll();
        CurrentDocProject.reset();
        ClearModalAnswers();
    }
    // Opens a new document and gives it a name without writing it, so the file does not exist
    // until a command saves it. Clearing sfUntitled makes it count as a named document. The
    // dispatcher keeps the document, so the pointer must not be used after a close.
    TDoc* Open(const std::string& name) {
        EXPECT_TRUE(GetDocDispatcher().NewDocument());
        TDoc* doc = GetDocDispatcher().ActiveDoc;
        SetStoryText(*doc, {"Some text"});
        doc->FileName = SandboxFile(name);
        doc->SetFlag(sfUntitled, false);
        return doc;
    }
};

// The document bar's Selected Documents > Word Count adds up the selected
// documents' figures and file sizes and names each format with its count;
// a document's selection is counted as the whole document and stays
// selected. (The command did nothing.)
TEST(FileCommands, WordCountOfTheSelectedDocumentsAddsThemUp) {
    constexpr Integer cmCountSelectedDocuments = 1426;
    TOpenDocs docs;
    TDoc* letter = docs.Open("Letter.rtf");
    SetStoryText(*letter, {"One two three.", "Four five."});
    TDoc* notes = docs.Open("Notes.txt");
    SetStoryText(*notes, {"Six seven"});
    // The name alone does not set the format; the report's format line reads this index.
    notes->FormatIndex = fiText;
    // Only the notes get a file, 9 bytes long. The letter has none and adds nothing to the size.
    std::ofstream(notes->FileName) << "Six seven";
    // Selects "One". If only the selection were counted, the letter would give 1 word instead of
    // 5.
    letter->Selection->SetSingleRange(0, 0, 0, 3);
    TDocDispatcher& dispatcher = GetDocDispatcher();
    // The list belongs to the global dispatcher, so it is emptied before use and again at the end,
    // before the fixture closes the documents it points to.
    dispatcher.SelectedDocuments.Clear();
    dispatcher.SelectedDocuments.Add(letter);
    dispatcher.SelectedDocuments.Add(notes);
    ASSERT_TRUE(GetCommandManager().IsEnabled(cmCountSelectedDocuments));
    QueueModalAnswer(1);
    GetCommandManager().Execute(cmCountSelectedDocuments);
    // The message is already closed when Execute returns; its text is still found in
    // MessageDlgInfo.
    const AnsiString report = MessageDlgInfo.Text;
    // 3 + 2 words in the letter and 2 in the notes make 7. The "\r" after the number keeps a
    // figure such as 70 from matching.
    EXPECT_NE(report.find("Words: 7\r"), AnsiString::npos) << report;
    // Two paragraphs in the letter and one in the notes.
    EXPECT_NE(report.find("Paragraphs: 3\r"), AnsiString::npos) << report;
    EXPECT_NE(report.find("File size: 9 bytes\r"), AnsiString::npos) << report << " (the letter was never written)";
    EXPECT_NE(report.find(AnsiString("Format: ") + DocumentFormatNames[fiRtf] + " (1), " + DocumentFormatNames[fiText] + " (1)"),
              AnsiString::npos)
        << report;
    EXPECT_TRUE(letter->HasSelection()) << "the selection is put back";
    dispatcher.SelectedDocuments.Clear();
}

TEST(FileCommands, SaveWritesTheModifiedDocumentAndIsDisabledWhenNothingChanged) {
    TOpenDocs docs;
    TDoc* doc = docs.Open("Letter.rtf");
    // Save is enabled only for a modified document, so the flag is set by hand.
    doc->SetModified(true);
    GetCommandManager().Execute(cmSave);
    EXPECT_TRUE(FileExists(doc->FileName));
    EXPECT_FALSE(doc->Modified);
    EXPECT_FALSE(GetCommandManager().IsEnabled(cmSave));
    // Read straight after the IsEnabled call that refused, as the text explains that refusal.
    EXPECT_STREQ(GetCommandManager().GetDisabledReasonText().c_str(), "the active document doesn't require saving");
}

TEST(FileCommands, SaveAsAsksForTheNameAndSavesThere) {
    TOpenDocs docs;
    TDoc* doc = docs.Open("Letter.rtf");
    const std::string target = SandboxFile("Copy.rtf");
    QueueFileDialogAnswer(target);
    GetCommandManager().Execute(cmSaveAs);
    // Save As moves the document to the new name, unlike the web page export in the next test.
    EXPECT_EQ(doc->FileName, target);
    EXPECT_TRUE(FileExists(target));
}

TEST(FileCommands, SaveAsWebPageWritesThePageAndKeepsTheDocumentAsItWas) {
    TOpenDocs docs;
    TDoc* doc = docs.Open("Letter.rtf");
    // Noted before the command, since the view may change while the page is written.
    const Byte view = doc->ViewMode;
    const std::string page = SandboxFile("Letter.htm");
    // The command asks twice, and the two answers wait in separate queues: one for the file
    // dialog, one for the form.
    QueueFileDialogAnswer(page);
    QueueModalAnswer(1);  // the "Save As Web Page" form, saved as filled
    GetCommandManager().Execute(cmSaveAsWebPage);
    EXPECT_NE(qrv::test::ReadWholeFile(page).find("<p>Some text</p>"), std::string::npos);
    EXPECT_EQ(doc->FileName, SandboxFile("Letter.rtf")) << "a web page is an export";
    EXPECT_EQ(doc->ViewMode, view) << "the view comes back after the write";
}

// "Save picture as..." is there for a selected inline picture and saves
// it under the name the dialog was given.
TEST(EditCommands, SavePictureAsWritesTheSelectedPicture) {
    TOpenDocs docs;
    TDoc* doc = docs.Open("Pictures.rtf");
    // The new document holds only text and no picture is selected, so the command has to be off.
    EXPECT_FALSE(GetCommandManager().IsEnabled(cmSavePictureAs));
    const std::string source = qrv::test::WriteSandboxFile("in.png", qrv::test::PngBytes(5, 4, [](int x, int) { return x ? 0xFFu : 0u; }));
    TShape* shape = doc->CreateShapeFromFile(source, pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    // The paragraph holds the picture, which is selected.
    TPar* par = doc->Par(0);
    // Content and Codes describe the same characters and must be rebuilt in step: one tag and one
    // code for the picture, then one of each for the paragraph's end.
    par->Content.Clear();
    par->Codes.Clear();
    AppendContentTag(par->Content, tcShape, shape->Handle());
    par->Codes.AppendByte(ccShape);
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    // The flag still describes the content from before the rebuild, so it is cleared before
    // NormalizeContent is called.
    par->Flags &= static_cast<Word>(~pfNormalized);
    par->NormalizeContent();
    // Offsets 0 to 1 cover the picture's single code and leave out the paragraph mark.
    doc->Selection->SetSingleRange(0, 0, 0, 1);
    ASSERT_TRUE(GetCommandManager().IsEnabled(cmSavePictureAs));
    const std::string target = SandboxFile("saved/Shot.png");
    std::filesystem::create_directories(SandboxFile("saved"));
    QueueFileDialogAnswer(target);
    GetCommandManager().Execute(cmSavePictureAs);
    // Comparing all bytes demands the picture as it was read; one encoded anew could look the same
    // and still fail here.
    EXPECT_EQ(qrv::test::ReadFileBytes(target), qrv::test::ReadFileBytes(source));
}

// Each case gives the answers to the question about saving and what should follow: whether the
// document stays in the dispatcher and whether its file was written. An unchanged document gets no
// answer queued, as it should close without a question.
TEST(FileCommands, CloseAsksToSaveAModifiedDocumentAndCancelKeepsItOpen) {
    struct TCase {
        const char* Name;
        bool Modified;
        std::vector<int> Answers;
        bool StaysOpen;
        bool Saved;
    } cases[] = {
        {"an unchanged document closes at once", false, {}, false, false},
        {"Cancel keeps the document open", true, {mrCancel}, true, false},
        {"No closes without saving", true, {mrNo}, false, false},
        {"Yes saves and closes", true, {mrYes}, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOpenDocs docs;
        // The case's index goes into the name, Close0.rtf to Close3.rtf, so that a file written by
        // one case cannot be taken for the result of another.
        TDoc* doc = docs.Open(std::string("Close") + std::to_string(&c - cases) + ".rtf");
        // Copied now, because the document may be gone once the command has run.
        const AnsiString file = doc->FileName;
        if (c.Modified) doc->SetModified(true);
        for (int answer : c.Answers) QueueModalAnswer(answer);
        GetCommandManager().Execute(cmCloseDocument);
        // Nothing may be left in the queue: each answer that the case supplied must have been
        // asked for.
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(GetDocDispatcher().Docs.Count(), c.StaysOpen ? 1 : 0);
        EXPECT_EQ(FileExists(file), c.Saved);
    }
}

// Closing the project takes two agreements: Yes to the offer, then an answer other than Cancel to
// the question about saving. Cancel at the second question keeps the project although the first
// was answered with Yes.
TEST(FileCommands, ClosingTheLastDocumentOfAProjectOffersToCloseTheProject) {
    struct TCase {
        const char* Name;
        std::vector<int> Answers;
        bool ProjectOpen;
    } cases[] = {
        {"No keeps the project", {mrNo}, true},
        {"Yes and then No to saving closes the project", {mrYes, mrNo}, false},
        {"Yes and then Cancel keeps the project", {mrYes, mrCancel}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOpenDocs docs;
        docs.Open("InProject.rtf");
        // Made anew in each case, since the case before may have closed it, and after the document
        // is open, so that closing this one document leaves the project without any.
        CurrentDocProject = std::make_unique<TDocProject>();
        CurrentDocProject->ProjectFileName = SandboxFile("Book.qdpr");
        for (int answer : c.Answers) QueueModalAnswer(answer);
        GetCommandManager().Execute(cmCloseDocument);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(CurrentDocProject != nullptr, c.ProjectOpen);
    }
}

TEST(FileCommands, PrintPreviewTogglesAndLeavesHeaderFooterEditingFirst) {
    TCommandDoc d({"abcd"});
    GetCommandManager().Execute(cmHeaderFooter);
    // Makes sure that header editing really began; otherwise the null check after the preview
    // would pass without proving anything.
    ASSERT_NE(d.doc->EditedHeaderFooter, nullptr);
    GetCommandManager().Execute(cmPrintPreview);
    EXPECT_TRUE(d.doc->PrintPreview);
    EXPECT_EQ(d.doc->EditedHeaderFooter, nullptr);
    EXPECT_EQ(GetCommandManager().GetCheckState(cmPrintPreview), TCommandManager::csChecked);
    GetCommandManager().Execute(cmClosePrintPreview);
    EXPECT_FALSE(d.doc->PrintPreview);
}

}  // namespace

namespace {

// The document is the dispatcher's active one for a test's length, as the
// command states ask for it.
struct TActiveDocScope {
    // Keeps the previous active document and puts it back at the end. The scope has to be declared
    // after the document it names, so that it ends first and the dispatcher is not left pointing
    // to a destroyed document.
    explicit TActiveDocScope(TDoc* doc) : saved(GetDocDispatcher().ActiveDoc) { GetDocDispatcher().ActiveDoc = doc; }
    ~TActiveDocScope() { GetDocDispatcher().ActiveDoc = saved; }
    TDoc* saved;
};

// The reference marks of the document's notes in text order and their
// kinds.
std::vector<Byte> NoteKinds(TDoc& doc) {
    // The list walked below depends on the field index, so the index is brought up to date first.
    doc.UpdateFieldIndex();
    std::vector<Byte> kinds;
    for (TField* f : doc.ObjectList)
        if (f->Kind == fkNoteReference && f->Note) kinds.push_back(f->Note->NoteKind);
    return kinds;
}

}  // namespace

TEST(StructureCommands, NotesFromTheMenuAndTheirConversion) {
    TCommandDoc d({"one two"});
    TActiveDocScope active(d.doc.get());
    d.doc->Deselect(slNoUIUpdate);
    // Offset 3 is the end of "one", so the footnote's mark goes between the word and the blank.
    MakeDocPosition(0, 3, d.doc->Caret);
    // Clicks the dialog's first button without changing any setting. The ASSERT inside the hook
    // leaves only the hook and not the test.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFootnoteForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->Buttons->Buttons[0]->Click();  // Insert, as the dialog opens
    });
    // The click gives the dialog's result, so the queued answer carries none.
    QueueModalAnswer(0);
    GetCommandManager().Execute(5050);  // "Footnote & Endnote..." from the Insert menu
    EXPECT_EQ(d.doc->StoryCounts[stFootnotes], 1);
    // "one two" has 7 characters and the first mark adds one, so offset 8 is the end of the text.
    MakeDocPosition(0, 8, d.doc->Caret);
    d.doc->Deselect(slNoUIUpdate);
    // This command inserts the endnote without a dialog, so nothing is queued for it.
    GetCommandManager().Execute(5052);
    EXPECT_EQ(NoteKinds(*d.doc), (std::vector<Byte>{nkFootnote, nkEndnote}));
    // Both notes selected: swapped in one step.
    d.Select(0, 0, 0, d.doc->GetParLength(0) - 1);
    // Both notes change kind at once, the footnote to an endnote and the reverse, and the single
    // undo below must turn both back.
    GetCommandManager().Execute(5059);
    EXPECT_EQ(NoteKinds(*d.doc), (std::vector<Byte>{nkEndnote, nkFootnote}));
    d.doc->Undo(true);
    EXPECT_EQ(NoteKinds(*d.doc), (std::vector<Byte>{nkFootnote, nkEndnote}));
    // Two more undos take away the two insertions, the endnote first.
    d.doc->Undo(true);
    d.doc->Undo(true);
    EXPECT_TRUE(NoteKinds(*d.doc).empty());
    // The notes' own texts must go together with their marks, so both story counts are back to
    // zero.
    EXPECT_EQ(d.doc->StoryCounts[stFootnotes] + d.doc->StoryCounts[stEndnotes], 0);
}

TEST(StructureCommands, OpenHyperlinkFollowsTheLinkAtTheCaret) {
    TCommandDoc d({"visit us"});
    // Selects "visit", which the field is built on; the empty display text leaves that word to be
    // the link.
    d.Select(0, 0, 0, 5);
    WideString instruction = u"HYPERLINK \"https://example.org/a b\"";
    WideString display;
    d.doc->PerformOperation(otInsertHyperlinkField, {&instruction, &display});
    d.doc->Deselect(slNoUIUpdate);
    // Offset 2 lies within the linked word, which is how the command finds the link without a
    // selection.
    MakeDocPosition(0, 2, d.doc->Caret);
    GetCommandManager().Execute(4545);
    // The log must hold just this one entry, with the blank in the address passed on unchanged.
    EXPECT_EQ(ReadShellLog(), std::vector<AnsiString>{"open https://example.org/a b"});
}

namespace {

// Rows x cells of the table holding par (empty outside tables).
std::vector<Integer> TableShape(TDoc& doc, Integer par) {
    // One number for each row, its count of cells: {3, 3} is two rows of three, and {5, 4, 4} has
    // one cell more in its first row.
    std::vector<Integer> shape;
    TTableMap map;
    if (!map.Read(doc, par)) return shape;
    for (const TTableMapRow& row : map.Rows) shape.push_back(row.Cells());
    return shape;
}

TEST(TableCommands, TheTableMenuEditsTheTableAndEachStepUndoes) {
    TCommandDoc d({"before", "after"});
    // The sizes and the separator are global options that the dialogs take as their defaults, so
    // accepting a dialog unchanged gives known results. They are put back at the end.
    const TInternalOptions saved = Options.Internal;
    Options.Internal.InsTableCols = 3;
    Options.Internal.InsTableRows = 2;
    Options.Internal.SplitCellsCols = 2;
    Options.Internal.SplitCellsRows = 1;
    Options.Internal.TableToTextCellSep = ',';
    TCommandManager& m = GetCommandManager();
    // The caret stands in "after", so the new table begins at paragraph 1, where each step looks
    // for it.
    d.doc->SetCaretAt(1, 0, -1, 0);
    struct TStep {
        const char* Name;
        std::function<void()> Before;
        Integer Id;
        std::vector<Integer> Shape;  // of the table at paragraph 1 afterwards
    };
    // The steps build on one another, so their order matters. Splitting one cell of {4, 4, 4} into
    // two columns gives {5, 4, 4}, and merging that row gives {1, 4, 4}. Deleting the row leaves
    // {4, 4}, and deleting a column {3, 3}. The same delete command, 16150, serves both, as it
    // goes by whether a row or a column was selected in Before.
    const std::vector<TStep> steps = {
        {"insert a table of the stored size", [] { QueueModalAnswer(1); }, 15900, {3, 3}},
        {"a row below", [&] { d.doc->SetCaretAt(1, 0, -1, 0); }, 15911, {3, 3, 3}},
        {"a column right", [] {}, 15921, {4, 4, 4}},
        {"split the caret's cell", [&] { d.doc->SetCaretAt(1, 0, -1, 0); QueueModalAnswer(1); }, 16111, {5, 4, 4}},
        {"merge a selected row", [&] { m.Execute(15953); }, 16110, {1, 4, 4}},
        {"delete the caret's row", [&] { d.doc->SetCaretAt(1, 0, -1, 0); m.Execute(15953); }, 16150, {4, 4}},
        {"a whole column deleted", [&] { d.doc->SetCaretAt(1, 0, -1, 0); m.Execute(15952); }, 16150, {3, 3}},
        {"table to text", [] { QueueModalAnswer(1); }, 16160, {}},
    };
    // Starts with the shape before any step, so shapes[i] is the table before step i and shapes[i
    // + 1] the table after it.
    std::vector<std::vector<Integer>> shapes{TableShape(*d.doc, 1)};
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Before();
        m.Execute(step.Id);
        EXPECT_EQ(TableShape(*d.doc, 1), step.Shape);
        shapes.push_back(TableShape(*d.doc, 1));
    }
    // Each row a paragraph of its three empty cells joined by commas.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.doc->Par(1)->Codes.Data()), 2), ",,");
    // The second row became the next paragraph: three empty cells leave only the two separators
    // between them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.doc->Par(2)->Codes.Data()), 2), ",,");
    // Every command was one step.
    for (std::size_t i = steps.size(); i-- > 0;) {
        SCOPED_TRACE(steps[i].Name);
        // Undoes the last command first and compares with the shape before it. One undo for each
        // step suffices only if each command made one entry and the selecting commands in Before
        // made none.
        m.Execute(3840);
        EXPECT_EQ(TableShape(*d.doc, 1), shapes[i]);
    }
    Options.Internal = saved;
}

TEST(TableCommands, InsertTableRefusesSelectionsThatWouldSplitAFieldABookmarkOrTwoStretches) {
    // A range is refused when it takes in only one end of a bookmark or field. With the bookmark
    // at 6-10, the range 0-8 holds the start without the end and is refused, while 0-16 holds both
    // ends and 7-9 neither. Separate stretches are refused with another message unless they touch,
    // as 0-3 and 3-5 do.
    const char* const cuts = "This operation cannot be applied to a selection containing complex bookmarks and fields.";
    struct TCase {
        const char* Name;
        std::vector<TDocRange> Ranges;
        const char* Refusal;  // nullptr: the dialog is offered
    };
    // "alpha beta gamma": the bookmark holds "beta" (6-10); the second
    // paragraph is a link field showing "link" (1:0-1:4).
    const std::vector<TCase> cases = {
        {"into the bookmark from before", {Range(0, 0, 0, 8)}, cuts},
        {"out of the bookmark", {Range(0, 8, 0, 16)}, cuts},
        {"the bookmark exactly", {Range(0, 6, 0, 10)}, nullptr},
        {"inside the bookmark", {Range(0, 7, 0, 9)}, nullptr},
        {"around the bookmark", {Range(0, 0, 0, 16)}, nullptr},
        {"into the field from before", {Range(0, 12, 1, 2)}, cuts},
        {"inside the field", {Range(1, 0, 1, 3)}, nullptr},
        {"the whole second paragraph", {Range(1, 0, 2, 0)}, nullptr},
        {"two stretches apart", {Range(0, 0, 0, 3), Range(0, 12, 0, 14)}, NonContiguousSelectionText},
        {"two stretches that join", {Range(0, 0, 0, 3), Range(0, 3, 0, 5)}, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandDoc d({"alpha beta gamma", "", "after"});
        // The bookmark is laid on the selected "beta", at offsets 6 to 10.
        d.Select(0, 6, 0, 10);
        AnsiString name = "kept";
        d.doc->PerformOperation(otAddBookmark, {&name});
        d.doc->Deselect(0);
        d.doc->SetCaretAt(1, 0, -1, 0);
        WideString instruction = BuildHyperlinkInstruction("https://example.org/", AnsiString(), WideString());
        WideString display = Utf8ToWide("link");
        d.doc->PerformOperation(otInsertHyperlinkField, {&instruction, &display});
        // The bookmark and the link both count as fields; with fewer than two, the ranges would
        // have nothing to cut.
        ASSERT_EQ(d.doc->Fields.Count(), 2);
        // The ranges are written straight into the selection, as Select takes only one start and
        // one end and could not make two stretches.
        d.doc->Selection->SetCount(static_cast<Integer>(c.Ranges.size()));
        for (std::size_t i = 0; i < c.Ranges.size(); ++i) *d.doc->Selection->GetItem(static_cast<Integer>(i)) = c.Ranges[i];
        // Cleared so that the text of an earlier message cannot pass for this case's refusal.
        MessageDlgInfo.Text.clear();
        // Closes whatever comes up, be it the refusal or the offered dialog, without a table being
        // made; the last loop checks that no paragraph became part of one.
        QueueModalAnswer(2);
        GetCommandManager().Execute(15900);
        if (c.Refusal != nullptr) EXPECT_EQ(MessageDlgInfo.Text, c.Refusal);
        else EXPECT_TRUE(MessageDlgInfo.Text.empty()) << MessageDlgInfo.Text;
        for (Integer p = 0; p < d.doc->ParCount(); ++p) EXPECT_FALSE(d.doc->IsTablePar(p));
    }
}

TEST(TableCommands, CellAlignmentAndHeaderRowsChangeTheRowRecords) {
    TCommandDoc d({"before", "after"});
    TCommandManager& m = GetCommandManager();
    Integer rows = 2, columns = 2;
    d.doc->SetCaretAt(1, 0, -1, 0);
    d.doc->PerformOperation(otInsertTable, {&rows, &columns});
    // Paragraph 2 is the second cell of the first row, so the changes below are expected in
    // Cells[1] and not in Cells[0].
    d.doc->SetCaretAt(2, 0, -1, 0);
    // Centre, middle.
    m.Execute(16124);
    // The pointer is kept over the commands that follow, so the later checks read the row's record
    // as it stands then.
    const TTableRow* first = d.doc->GetTableRow(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Record.Cells[1].VerticalAlignment, 1);
    EXPECT_EQ(first->Record.Cells[0].VerticalAlignment, 0);
    // The two halves of the alignment are stored apart: the vertical one in the row's cell record,
    // the horizontal one in the paragraph's format.
    EXPECT_EQ(d.doc->Par(2)->Format[psAlignment], 1);
    // The first row becomes a header row, and not again: the second time
    // it goes off.
    EXPECT_TRUE(m.IsEnabled(16190)) << m.GetDisabledReasonText();
    m.Execute(16190);
    EXPECT_TRUE(first->Record.HeaderRow);
    m.Execute(16190);
    EXPECT_FALSE(first->Record.HeaderRow);
    // A second row alone cannot be one: nothing changes.
    d.doc->SetCaretAt(4, 0, -1, 0);
    // Taken just before the refused command, which must neither change the row nor add an undo
    // step.
    const Integer undo = d.doc->UndoIndex;
    m.Execute(16190);
    EXPECT_FALSE(d.doc->GetTableRow(4)->Record.HeaderRow);
    EXPECT_EQ(d.doc->UndoIndex, undo);
    // Undo takes the header row back on.
    m.Execute(3840);
    // The refused command left no entry, so the undo reaches the step that switched the first
    // row's header off.
    EXPECT_TRUE(first->Record.HeaderRow);
}

}  // namespace
