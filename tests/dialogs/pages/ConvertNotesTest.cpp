// The Convert Notes dialog: which conversions it offers for the notes a
// document has, converting all notes of a kind or swapping both kinds as
// one undoable step, and its place in the Footnote & Endnote dialog, with
// that dialog's custom mark chosen as a symbol.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/format/CharMap.h"
#include "dialogs/format/InsertSymbolFrm.h"
#include "dialogs/pages/ConvertNotes.h"
#include "dialogs/pages/Footnotes.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/StringList.h"
#include "platform/text/CharSets.h"
#include "platform/text/Locale.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// A document whose main text holds the notes, each "f" a footnote and
// each "e" an endnote, in that order.
std::unique_ptr<TDoc> NotesDocument(const std::string& kinds) {
    // For "fe" the body becomes word1 with a footnote reading note1, then word2 with an endnote
    // reading note2; \ftnalt is what makes a \footnote group an endnote in RTF. The numbers run
    // across both kinds, so a note can still be recognised by its text after it has changed kind.
    std::string body;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        body += " word" + n + "{\\footnote" + std::string(kinds[i] == 'e' ? "\\ftnalt" : "") +
                "\\pard {\\chftn} note" + n + "\\par}";
    }
    const std::string file = SandboxFile("notes.rtf");
    std::ofstream(file, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 text" << body
                                          << "\\par}";
    auto doc = std::make_unique<TDoc>(false);
    TRecordedPrompts prompts;
    EXPECT_TRUE(LoadFile(*doc, file, prompts));
    return doc;
}

// The kinds of the document's notes in the order of their marks, as "f"
// and "e".
std::string Kinds(TDoc& doc) {
    // Conversions, undo and redo change the notes between calls, so the index is brought up to
    // date before the list is walked.
    doc.UpdateFieldIndex();
    std::string kinds;
    for (TField* f : doc.ObjectList)
        if (f->Kind == fkNoteReference && f->Note) kinds += f->Note->NoteKind == nkEndnote ? 'e' : 'f';
    return kinds;
}

// The notes' own texts, footnotes then endnotes, each as "f:" or "e:" and
// its text.
std::vector<std::string> StoryTexts(TDoc& doc) {
    std::vector<std::string> texts;
    // NotesToConvert doubles as the list of one kind: asking for the footnotes-to-endnotes
    // conversion yields the footnotes, and the reverse yields the endnotes.
    for (const Integer story : {stFootnotes, stEndnotes})
        for (TField* note : NotesToConvert(doc, story == stFootnotes ? cnFootnotesToEndnotes : cnEndnotesToFootnotes)) {
            const TDocRange range = doc.GetFieldRange(note);
            std::string text = WideToUtf8(doc.GetRangeTextW(range, 0));
            // Cuts off whatever precedes the word, such as the note's own mark, then keeps the run
            // of letters from "note" and digits, so the paragraph end is dropped and "note1"
            // remains. Each note must contain "note": if it were not found, substr would throw.
            text = text.substr(text.find("note"));
            text = text.substr(0, text.find_first_not_of("note0123456789"));
            texts.push_back(std::string(story == stFootnotes ? "f:" : "e:") + text);
        }
    return texts;
}

TEST(ConvertNotes, OffersTheConversionsTheNotesAllow) {
    struct Case {
        const char* What;
        bool Footnotes, Endnotes;
        bool F2E, E2F, Swap;
        // The conversion preselected when the form opens. With both kinds present it is footnotes
        // to endnotes, even though swapping is offered too.
        Byte Chosen;
    };
    const Case cases[] = {
        {"footnotes only", true, false, true, false, false, cnFootnotesToEndnotes},
        {"endnotes only", false, true, false, true, false, cnEndnotesToFootnotes},
        {"both kinds", true, true, true, true, true, cnFootnotesToEndnotes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TConvertNotesForm form(c.Footnotes, c.Endnotes);
        EXPECT_EQ(form.Caption(), "Convert Notes");
        EXPECT_EQ(form.F2ERadBtn.Enabled(), c.F2E);
        EXPECT_EQ(form.E2FRadBtn.Enabled(), c.E2F);
        EXPECT_EQ(form.SwapRadBtn.Enabled(), c.Swap);
        EXPECT_EQ(form.Conversion(), c.Chosen);
        EXPECT_TRUE(c.Chosen == cnFootnotesToEndnotes ? form.F2ERadBtn.Checked() : form.E2FRadBtn.Checked());
    }
}

// Each conversion through the dialog toggles the notes it names in one
// undo step, which undo takes back whole and redo does again.
TEST(ConvertNotes, EachConversionIsOneUndoableStep) {
    ClearModalAnswers();
    struct Case {
        const char* What;
        const char* Before;
        // A plain function pointer is enough since the lambdas capture nothing. An empty one
        // leaves the preselected conversion in place, which is how those rows test the default.
        void (*Choose)(TConvertNotesForm&);
        const char* After;
        std::vector<std::string> Texts;
    };
    // In the swapped row, notes 1 and 3 start as footnotes and note 2 as an endnote. Afterwards
    // the marks read "efe", and as StoryTexts lists footnotes first, the texts come out as
    // f:note2, e:note1, e:note3.
    const Case cases[] = {
        {"all footnotes to endnotes", "fef", [](TConvertNotesForm&) {}, "eee", {"e:note1", "e:note2", "e:note3"}},
        {"all endnotes to footnotes", "efe", [](TConvertNotesForm& f) { f.E2FRadBtn.Select(); }, "fff",
         {"f:note1", "f:note2", "f:note3"}},
        {"swapped", "fef", [](TConvertNotesForm& f) { f.SwapRadBtn.Select(); }, "efe",
         {"f:note2", "e:note1", "e:note3"}},
        {"endnotes only preselect their conversion", "ee", [](TConvertNotesForm&) {}, "ff", {"f:note1", "f:note2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto doc = NotesDocument(c.Before);
        // Stops here if the file did not load with the intended kinds, since nothing checked later
        // would mean anything.
        ASSERT_EQ(Kinds(*doc), c.Before);
        const std::vector<std::string> before = StoryTexts(*doc);
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TConvertNotesForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            c.Choose(*form);
        });
        // Answers the dialog with OK (1); the hook above only picks the radio button.
        QueueModalAnswer(1);
        EXPECT_TRUE(ExecuteConvertNotesDialog(*doc));
        EXPECT_EQ(Kinds(*doc), c.After);
        EXPECT_EQ(StoryTexts(*doc), c.Texts);
        // A single undo must restore both kinds and texts and leave nothing more to undo. That
        // also relies on loading the document having recorded no undo step of its own.
        doc->Undo(true);
        EXPECT_EQ(Kinds(*doc), c.Before);
        EXPECT_EQ(StoryTexts(*doc), before);
        EXPECT_FALSE(doc->CanUndo()) << "the conversion took more than one step";
        doc->Redo();
        EXPECT_EQ(Kinds(*doc), c.After);
        EXPECT_EQ(StoryTexts(*doc), c.Texts);
    }
    // Cancel converts nothing.
    auto doc = NotesDocument("fe");
    // 2 is the Cancel code. Besides the unchanged kinds, no undo step may appear, so a cancelled
    // dialog leaves no trace in the history.
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteConvertNotesDialog(*doc));
    EXPECT_EQ(Kinds(*doc), "fe");
    EXPECT_FALSE(doc->CanUndo());
}

std::unique_ptr<TFootnoteForm> NoteForm(bool optionsMode = false) {
    // Static, so the list outlives this function along with the form that is returned. The count
    // check fills it once, however many forms the tests build.
    static TStringList choices;
    if (choices.Count() == 0) choices.AddObject("Whole document", nullptr);
    return std::make_unique<TFootnoteForm>(TNoteSettings{}, TNoteSettings{}, TNoteDialogData{}, optionsMode, choices,
                                           atWholeDocument, true);
}

TEST(ConvertNotes, TheNoteDialogConvertsAndThenOffersClose) {
    ClearModalAnswers();
    auto plain = NotesDocument("");
    auto form = NoteForm();
    form->OfferConversion(*plain);
    EXPECT_FALSE(form->ConvertBtn.Enabled()) << "nothing to convert";

    auto doc = NotesDocument("ff");
    // The same form is offered a second document, so the button must be able to go from disabled
    // to enabled and not just be set once.
    form->OfferConversion(*doc);
    ASSERT_TRUE(form->ConvertBtn.Enabled());
    QueueModalAnswer(2);
    form->ConvertBtn.Click();
    EXPECT_EQ(form->Buttons->Buttons[1]->Caption(), "Cancel") << "a cancelled conversion leaves Cancel";
    QueueModalAnswer(1);
    // This time the conversion goes through, and it is already in the document while the note
    // dialog is still open. Cancel would suggest it could be taken back, hence the caption Close.
    form->ConvertBtn.Click();
    EXPECT_EQ(Kinds(*doc), "ee");
    EXPECT_EQ(form->Buttons->Buttons[1]->Caption(), "Close");
}

// The fonts of the symbol chooser, and the options it leaves as they were.
struct TNoteSymbolScope {
    // The old font manager and options are saved by the initialisers before the body replaces the
    // global pointer.
    TNoteSymbolScope() : previousFonts(FontManager), savedOptions(Options.Internal) { FontManager = &fonts; }
    ~TNoteSymbolScope() {
        // The global pointer is put back before the fonts member is destroyed, as members go only
        // after the destructor's body has run, so it is not left pointing at a dead object.
        FontManager = previousFonts;
        Options.Internal = savedOptions;
    }
    TFontManager fonts{ANSI_CHARSET};
    TFontManager* previousFonts;
    TInternalOptions savedOptions;
};

TEST(ConvertNotes, TheNoteDialogTakesASymbolAsItsCustomMark) {
    // Declared before the form so that it is destroyed after it; the form is gone before the fonts
    // and options are switched back.
    TNoteSymbolScope scope;
    ClearModalAnswers();
    Options.Internal.FtnCustomMarkFont = "Arial";
    Options.Internal.FtnCustMarkSymb = 945;
    // Starts at 0 so that the check at the end can tell a language written by the choice from one
    // that was merely left as it was.
    Options.Internal.FtnCustomMarkLang = 0;
    auto form = NoteForm();
    ASSERT_TRUE(form->SymbBtn.Visible());
    Integer chosen = 0;
    OnNextModalForm([&chosen](HWND wnd) {
        auto* chooser = dynamic_cast<TInsertSymbolForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->CharMap.SelectedCode(), 945) << "the chooser opens on the remembered character";
        // Moves one cell on from the remembered character and reads back the code found there.
        // Which code follows 945 depends on what the font offers, so the test does not assume 946.
        chooser->CharMap.SelectIndex(chooser->CharMap.SelectedIndex() + 1);
        chosen = chooser->CharMap.SelectedCode();
    });
    QueueModalAnswer(1);
    form->SymbBtn.Click();
    // Also proves that the hook ran to its end, since chosen is 0 until then.
    ASSERT_GT(chosen, 945);
    EXPECT_EQ(form->Data.Note.CustomMark, WideString(1, static_cast<char16_t>(chosen)));
    EXPECT_EQ(form->CustomMarkEdt.WideText(), form->Data.Note.CustomMark);
    EXPECT_EQ(form->Data.Note.SymbolFont, "Arial");
    EXPECT_NE(form->CustomMarkEdt.TextFont, HFONT(0)) << "the mark shows in its symbol font";
    EXPECT_EQ(form->Data.Note.Language, Integer(GetUserDefaultLangID()));
    EXPECT_EQ(Options.Internal.FtnCustMarkSymb, chosen) << "remembered for the next time";
    EXPECT_EQ(Options.Internal.FtnCustomMarkLang, Integer(GetUserDefaultLangID()));

    // Cancelled, the mark stays; typed over, it is text in the note's font.
    QueueModalAnswer(2);
    // The chooser opens again and is cancelled, so the mark's font must still be the one taken the
    // first time.
    form->SymbBtn.Click();
    EXPECT_EQ(form->Data.Note.SymbolFont, "Arial");
    // Setting the text reaches Data without any further call. Both the stored symbol font and the
    // edit's own font must be cleared, or the typed star would still be treated as a character of
    // Arial.
    form->CustomMarkEdt.SetText("*");
    EXPECT_EQ(form->Data.Note.CustomMark, u"*");
    EXPECT_TRUE(form->Data.Note.SymbolFont.empty());
    EXPECT_EQ(form->CustomMarkEdt.TextFont, HFONT(0)) << "typed, it shows in the dialog font";

    // The note-options command inserts no note, so it has no mark to choose.
    EXPECT_FALSE(NoteForm(true)->SymbBtn.Visible());
}

}  // namespace
