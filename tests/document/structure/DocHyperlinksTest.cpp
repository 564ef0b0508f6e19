// Hyperlinks: inserting them around text or as typed text, showing their
// targets, following them (to a bookmark, through the desktop's opener
// with the address as one argument, to another document), finding those
// whose bookmark is gone; and changing field types.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/model/undo/OperationTypes.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundManager.h"
#include "platform/sys/ShellOpen.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"
#include "tests/document/structure/PagedDocSupport.h"

using namespace qrv::test;

namespace {

// A followed link that leaves the document sounds "CLICK_URL": the
// sandbox's sound output writes "sound event <id>" to the shell log, before
// the opener's line; a link to a bookmark in the document is silent.
class Hyperlinks : public PagedDoc {
protected:
    // The scheme file has to exist and its path has to be in Settings before LoadScheme runs,
    // because that call takes the path from there. The wave mapped to "CLICK_URL" is silent, so a
    // test checks the logged event, not a sound.
    void SetUp() override {
        PagedDoc::SetUp();
        CreateSoundManager();
        const std::string scheme = SandboxFile("links.qsn");
        std::ofstream(scheme, std::ios::binary) << SchemeFileBytes({{"CLICK_URL", SilentWave(5)}});
        GetSoundManager()->Settings.SoundScheme = scheme;
        GetSoundManager()->LoadScheme();
    }
    // Goes in the reverse order of SetUp: the sound manager is freed while the base fixture still
    // stands.
    void TearDown() override {
        FreeSoundManager();
        PagedDoc::TearDown();
    }
    // Finds hyperlink n, counted from 0 in ObjectList order, or gives nullptr when there are
    // fewer. The index is brought up to date first, since edits and undo change which fields
    // exist. k++ stands last in the condition, so other fields don't advance the count.
    TField* Link(Integer n = 0) {
        doc->UpdateFieldIndex();
        Integer k = 0;
        for (TField* f : doc->ObjectList)
            if (f->Kind == fkField && f->FieldType == ftHYPERLINK && k++ == n) return f;
        return nullptr;
    }
    // The operation takes the addresses of its arguments, so both strings are copied into locals
    // that live until it returns. With an empty display the selected text becomes the link;
    // otherwise display is typed at the caret.
    void InsertLink(const WideString& instruction, const WideString& display) {
        WideString i = instruction, d = display;
        doc->PerformOperation(otInsertHyperlinkField, {&i, &d});
    }
    std::string LinkText(TField* link) { return WideToUtf8(doc->GetRangeTextAllW(doc->GetFieldRange(link), 0)); }
};

// Three insertions (over plain text, at the caret, over an old link) are followed by three undos
// that must bring back the plain paragraph.
TEST_F(Hyperlinks, SelectedTextAndTypedTextBecomeLinks) {
    Add("see the site now");
    Layout();
    // The end offset is exclusive: in "see the site now" the characters 4 to 11 are "the site".
    doc->Select(0, 4, 0, 12, slNoUIUpdate);
    MakeDocPosition(0, 12, doc->Caret);
    InsertLink(BuildHyperlinkInstruction("https://example.org", "", u""), u"");
    TField* link = Link();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(LinkText(link), "the site");
    // The link look of the editing options.
    TCharFormat look;
    // Offset 5 lies inside the link, so this reads the format the insertion gave its text.
    doc->GetCharFormatAtPos(0, 5, look);
    for (Integer slot = 0; slot < CharFormatSlotCount; ++slot) {
        const Integer wanted = Options.Edit.HyperlinkFormat[slot];
        // A slot the options leave undefined sets nothing on the text, so there is no value to
        // compare it with.
        if (wanted != UndefinedAttr) {
            EXPECT_EQ(look[slot], wanted) << slot;
        }
    }

    // At the caret the display text is typed as the link's text.
    PutCaret(0, 16);
    // Offset 16 is the end of the text. The space typed in front of "(top)" belongs to the link,
    // as LinkText shows below.
    InsertLink(BuildHyperlinkInstruction("", "top", u""), u" (top)");
    EXPECT_EQ(Text(0), "see the site now (top)");
    ASSERT_NE(Link(1), nullptr);
    EXPECT_EQ(LinkText(Link(1)), " (top)");

    // A new link over an old one replaces it.
    doc->Select(0, 4, 0, 12, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("https://example.net", "", u""), u"");
    AnsiString target, bookmark;
    WideString tip;
    ParseHyperlinkInstruction(Link(0)->Instruction, target, bookmark, tip);
    EXPECT_EQ(target, "https://example.net");
    // Two links are left after three insertions, which shows that the old one was replaced and the
    // new one not nested in it.
    EXPECT_EQ(Link(2), nullptr);

    // One undo for each InsertLink: even the replacement of a link is a single step.
    doc->Undo(true);
    doc->Undo(true);
    doc->Undo(true);
    EXPECT_EQ(Text(0), "see the site now");
    EXPECT_EQ(Link(), nullptr);
}

TEST_F(Hyperlinks, TheLinksOfTheSelectionFollowTheSelection) {
    Add("link and text");
    Layout();
    doc->Select(0, 0, 0, 4, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("https://example.org", "", u""), u"");
    struct Case {
        Integer from, to;
        Integer links;
    };
    // The link covers offsets 0 to 4. The range 2..10 overlaps it only in part and still counts.
    // The range 9..13 comes again after a case that found a link, so a list that isn't emptied
    // before collecting would fail there.
    for (const Case& c : {Case{0, 4, 1}, Case{9, 13, 0}, Case{2, 10, 1}, Case{9, 13, 0}}) {
        doc->Select(0, c.from, 0, c.to, slNoUIUpdate);
        doc->CollectSelectionFields(AnyFieldType);
        EXPECT_EQ(doc->SelectionFieldLists[sflHyperlinks].Count(), c.links) << c.from << ".." << c.to;
    }
    // With the caret moved out of the link, nothing is listed at it.
    doc->Deselect(slNoUIUpdate);
    // With nothing selected the caret decides: offset 2 is inside the link and lists it, offset 11
    // is in "text" and lists none.
    doc->SetCaretAt(0, 2, 0, 0);
    doc->CollectSelectionFields(AnyFieldType);
    EXPECT_EQ(doc->SelectionFieldLists[sflHyperlinks].Count(), 1);
    doc->SetCaretAt(0, 11, 0, 0);
    doc->CollectSelectionFields(AnyFieldType);
    EXPECT_EQ(doc->SelectionFieldLists[sflHyperlinks].Count(), 0);
}

TEST_F(Hyperlinks, ShowingTargetsReplacesTheText) {
    Add("here and there");
    Layout();
    doc->Select(0, 0, 0, 4, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("doc.rtf", "part", u""), u"");
    doc->Select(0, 0, 0, 14, slNoUIUpdate);
    // Works on the selection, here the whole paragraph. The shown text "here" gives way to target,
    // "#" and bookmark, while the field itself stays a link.
    doc->PerformOperation(otConvertHyperlinksToUrl);
    EXPECT_EQ(Text(0), "doc.rtf#part and there");
    ASSERT_NE(Link(), nullptr);
    EXPECT_EQ(LinkText(Link()), "doc.rtf#part");
    doc->Undo(true);
    EXPECT_EQ(Text(0), "here and there");
}

TEST_F(Hyperlinks, AnAddressGoesToTheOpenerAsOneArgument) {
    Add("visit");
    Layout();
    doc->Select(0, 0, 0, 5, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("https://example.org/a b", "", u""), u"");
    doc->FollowHyperlink(Link());
    // The space in the address must come through unsplit. The sound's line stands before the
    // opener's.
    EXPECT_EQ(ReadShellLog(), (std::vector<AnsiString>{"sound event 10140", "open https://example.org/a b"}));

    // With a bookmark the address gets it after "#".
    doc->Select(0, 0, 0, 5, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("https://example.org/p", "sec", u""), u"");
    doc->FollowHyperlink(Link());
    // The log keeps growing: two follows with two lines each make four, so the second address is
    // at index 3. The size is asserted first because the next line indexes into the log.
    ASSERT_EQ(ReadShellLog().size(), 4u);
    EXPECT_EQ(ReadShellLog()[3], "open https://example.org/p#sec");
}

TEST_F(Hyperlinks, ABookmarkLinkMovesTheCaretAndIsRemembered) {
    Add("go there");
    Add("filler");
    Add("target text");
    Layout();
    doc->Select(2, 0, 2, 6, slNoUIUpdate);
    AnsiString name = "goal";
    doc->PerformOperation(otAddBookmark, {&name});
    doc->Select(0, 0, 0, 8, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("", "goal", u""), u"");
    // The caret starts in paragraph 0, so its arrival at the bookmark's start, paragraph 2 offset
    // 0, can only come from following the link.
    PutCaret(0, 1);
    doc->FollowHyperlink(Link());
    EXPECT_EQ(doc->Caret.Par, 2);
    EXPECT_EQ(doc->Caret.Offset, 0);
    EXPECT_EQ(doc->LinkHistory.Count(), 1);
    EXPECT_TRUE(ReadShellLog().empty());
}

TEST_F(Hyperlinks, AFileTargetResolvesNextToTheDocument) {
    Add("file link");
    Layout();
    // The relative target "notes.pdf" is resolved against the folder of this name, so it must be
    // set before the link is followed.
    doc->FileName = SandboxFile("book/main.rtf");
    doc->Select(0, 0, 0, 4, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("notes.pdf", "", u""), u"");
    // The warning about files that might be harmful is answered Yes.
    SetOptionalMessageAnswer(15, 0x80 | 0);
    doc->FollowHyperlink(Link());
    // The preset answer is put back to 0, so that it doesn't outlast this step.
    SetOptionalMessageAnswer(15, 0);
    EXPECT_EQ(ReadShellLog(), (std::vector<AnsiString>{"sound event 10140", "open " + SandboxFile("book/notes.pdf")}));
}

TEST_F(Hyperlinks, LinksToMissingBookmarksAreFoundAndSelected) {
    Add("one two three");
    Layout();
    doc->Select(0, 8, 0, 13, slNoUIUpdate);
    AnsiString name = "kept";
    doc->PerformOperation(otAddBookmark, {&name});
    doc->Select(0, 0, 0, 3, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("", "gone", u""), u"");
    doc->Select(0, 4, 0, 7, slNoUIUpdate);
    InsertLink(BuildHyperlinkInstruction("", "kept", u""), u"");
    doc->Select(0, 8, 0, 13, slNoUIUpdate);
    // The document has no bookmark "x" either, but this link has an address, so its bookmark
    // belongs to the other document and isn't reported as broken.
    InsertLink(BuildHyperlinkInstruction("https://example.org", "x", u""), u"");
    const std::vector<TField*> broken = doc->FindBrokenHyperlinks();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(LinkText(broken[0]), "one");

    // The answer is preset so that the check runs without a dialog. It then selects the broken
    // link, "one" at offsets 0 to 3.
    SetOptionalMessageAnswer(38, 0x80 | 0);
    doc->CheckBrokenHyperlinks();
    SetOptionalMessageAnswer(38, 0);
    ASSERT_EQ(doc->Selection->GetCount(), 1);
    EXPECT_EQ(doc->Selection->GetItem(0)->Start.Offset, 0);
    EXPECT_EQ(doc->Selection->GetItem(0)->End.Offset, 3);
}

TEST_F(Hyperlinks, ChangingFieldTypesRewritesTheInstructionAndTheResult) {
    Add("page x of y");
    Layout();
    PutCaret(0, 5);
    Byte type = ftPAGE;
    AnsiString switches;
    doc->PerformOperation(otInsertField, {&type, &switches});
    doc->UpdateFieldIndex();
    TField* field = nullptr;
    // Keeps the last field found, which is the one just inserted, as the document has no other.
    for (TField* f : doc->ObjectList)
        if (f->Kind == fkField) field = f;
    ASSERT_NE(field, nullptr);
    struct Case {
        Byte type;
        std::u16string argument;
        std::u16string instruction;
    };
    const Case cases[] = {
        {ftNUMPAGES, u"", u"NUMPAGES"},
        {ftPAGE, u"\\* roman", u"PAGE \\* roman"},
    };
    for (const Case& c : cases) {
        // Fields and arguments are parallel lists, one argument for each field. The type is copied
        // because the cases are const and the operation takes a plain pointer.
        std::vector<TField*> fields{field};
        std::vector<WideString> arguments{c.argument};
        Byte t = c.type;
        doc->PerformOperation(otSetFieldResults, {&fields, &t, &arguments});
        EXPECT_EQ(field->FieldType, c.type);
        EXPECT_EQ(field->Instruction, c.instruction);
    }
    // The "ix" is not a roman nine: the field shows page 1 as "i", and the "x" is the letter of
    // the original text that follows it.
    EXPECT_EQ(Text(0), "page ix of y");
    // Takes back only the second change. The same field object is kept through changes and undo,
    // so the pointer stays usable.
    doc->Undo(true);
    EXPECT_EQ(field->Instruction, u"NUMPAGES");
    EXPECT_EQ(field->FieldType, ftNUMPAGES);
}

}  // namespace
