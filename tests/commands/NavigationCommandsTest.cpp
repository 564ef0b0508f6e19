// The navigation commands run through the command manager as their keys
// and menus run them, on documents opened from RTF: where the caret or the
// selection goes afterwards, with the text and every format untouched (the
// heading commands change only the headings' collapsed flag) and no
// history entry made.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/MenuResources.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TestHooks.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SharedManagersScope.h"
#include "tests/document/model/FormattingTestSupport.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// Runs commands by their numeric ids on small documents and compares the resulting place, written
// as "paragraph:offset" text. The table-driven tests go through RunCases, which gives each row a
// fresh TNavDoc, lets the row prepare caret and options, takes snapshots, executes the command and
// only then asks the row what it expected. TNavDoc works on a bare document, while TWindowDoc
// opens one in a real window for the tests about scrolling and split panes. Both change the global
// Options and the shared managers, so they save the options on construction and put them back on
// destruction. Paragraph numbers in the rows are tied to the RTF strings: adding or removing a
// paragraph there shifts the expectations.
const std::string RtfHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";

// Two chapters, the first with a section of its own: headings at 0, 2
// and 4.
const std::string HeadingsRtf =
    RtfHead +
    "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}{\\s2\\outlinelevel1 heading 2;}}\\fs24"
    "\\pard\\s1\\outlinelevel0 Chapter one\\par"
    "\\pard\\s0 Intro text\\par"
    "\\pard\\s2\\outlinelevel1 Part A\\par"
    "\\pard\\s0 Body of A\\par"
    "\\pard\\s1\\outlinelevel0 Chapter two\\par"
    "\\pard\\s0 Closing words\\par}";

// Two footnotes in the first paragraph, an endnote in the second.
const std::string NotesRtf =
    RtfHead +
    "\\fs24\\pard One{\\super\\chftn{\\footnote\\pard\\plain\\fs20{\\super\\chftn} first note}} two"
    "{\\super\\chftn{\\footnote\\pard\\plain\\fs20{\\super\\chftn} second note}} three\\par"
    "\\pard Four{\\super\\chftn{\\footnote\\ftnalt\\pard\\plain\\fs20{\\super\\chftn} an endnote}} five\\par}";

// A link, a PAGE field, a bookmark, a picture and a second link.
const std::string ObjectsRtf =
    RtfHead +
    "\\fs24\\pard Visit {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt here}} on page "
    "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}.\\par"
    "\\pard A {\\*\\bkmkstart spot}mark{\\*\\bkmkend spot} and {\\pict\\pngblip\\picw4\\pich4\\picwgoal600"
    "\\pichgoal600 89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c63f8"
    "cfc000470cc47100ae930ff1d05f239e0000000049454e44ae426082} end\\par"
    "\\pard Second {\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt link}}\\par}";

// Text, a table, text, a table, text; three sections.
const std::string TablesRtf =
    RtfHead +
    "\\fs24\\pard before\\par"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
    "\\pard middle\\sect"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row"
    "\\pard after\\sect\\pard last\\par}";

// Three pages, each starting with the paragraph "Pk".
const std::string PagesRtf =
    RtfHead + "\\fs24\\pard P1\\par\\pard\\pagebb P2\\par\\pard\\pagebb P3\\par}";

// Goes through a real file because the document loads by file name. It returns void because
// ASSERT_TRUE needs that, and a failed assertion leaves this function only, not the test that
// called it.
void Load(TDoc& doc, const std::string& rtf) {
    const std::string path = SandboxFile("nav.rtf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the same path. Binary mode keeps the bytes exactly as written in the string.
    std::ofstream(path, std::ios::binary) << rtf;
    TDocOpeningOptions opening;
    opening.FileName = path;
    AnsiString message;
    ASSERT_TRUE(doc.Load(opening, SilentLoadPrompts(message))) << message;
    doc.CloseFile();
}

// A document opened from RTF as the target of every command; the options
// put back afterwards.
struct TNavDoc {
    // The order of the members matters. The managers come first and are destroyed last, and the
    // target is declared after the document whose pointer it takes, so it is gone before the
    // document is deleted.
    TSharedManagersScope managers;
    std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(false);
    TCommandTargetScope target{doc.get()};
    // Copied before the constructor body runs, so a browse kind set by a test through
    // Options.Internal is undone when this object goes. Tests must therefore change Options after
    // creating the TNavDoc, not before.
    TOptions savedOptions = Options;

    explicit TNavDoc(const std::string& rtf) {
        Load(*doc, rtf);
        Caret(0, 0);
    }
    ~TNavDoc() {
        Options = savedOptions;
        ClearModalAnswers();
    }
    TNavDoc(const TNavDoc&) = delete;
    TNavDoc& operator=(const TNavDoc&) = delete;

    void Caret(Integer par, Integer offset) { Caret(TDocPosition{par, offset, 0, 0}); }
    // Drops the selection first, since Place reports a selection in preference to the caret. Of
    // the position just Par and Offset are used. The caret may end elsewhere than asked when the
    // paragraph is hidden: with 0 and 4 collapsed, asking for 1:0 ends in paragraph 4.
    void Caret(const TDocPosition& pos) {
        doc->Deselect(slNoUIUpdate);
        doc->SetCaretAt(pos.Par, pos.Offset, -1, 0);
        doc->SelectionChanged();
    }
    // The caret is moved to the start of the selection, so a command that begins at the caret
    // starts from the front of the selected object.
    void Select(const TDocRange& r) {
        doc->Select(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, slNoUIUpdate);
        doc->MoveCaretToSelectionStart();
        doc->SelectionChanged();
    }
    // Gives one entry per paragraph of the document, so an expected list in a case needs the same
    // length, six for the headings document.
    std::vector<Integer> Collapsed() const {
        std::vector<Integer> out;
        for (Integer p = 0; p < doc->ParCount(); ++p) out.push_back(doc->Par(p)->Format[psCollapsed]);
        return out;
    }
};

std::string At(const TDocPosition& p) {
    return std::to_string(p.Par) + ":" + std::to_string(p.Offset);
}

// "p:o" for the caret, "p:o-p:o" for each range of a selection.
std::string Place(const TDoc& doc) {
    // The two forms never compare equal, so a case expecting a bare caret also fails when the
    // command leaves a selection there, and the other way round.
    if (!doc.HasSelection()) return At(doc.Caret);
    std::string out;
    for (Integer i = 0; i < doc.Selection->GetCount(); ++i) {
        const TDocRange r = *doc.Selection->GetItem(i);
        out += (i > 0 ? "," : "") + At(r.Start) + "-" + At(r.End);
    }
    return out;
}

std::string WhereRange(const TDocRange& r) {
    return At(r.Start) + "-" + At(r.End);
}

// The n-th note text of a kind, in text order.
TField* NoteOf(TDoc& doc, Byte kind, int n) {
    doc.UpdateFieldIndex();
    // The counter goes down only on a match, because the && chain stops before n-- for other
    // objects. With n = 1 the first match lowers it to 0 and the second match is returned.
    for (TField* f : doc.ObjectList)
        if (f->Kind == fkNoteText && f->NoteKind == kind && n-- == 0) return f;
    ADD_FAILURE() << "no such note";
    return nullptr;
}
TDocPosition NoteTextStart(TDoc& doc, Byte kind, int n) {
    return doc.GetFieldRange(NoteOf(doc, kind, n)).Start;
}
// The index search finds the note's text, and its Reference leads to the mark in the main text.
// The same n therefore names both ends of one note, which the tests of jumping between them rely
// on.
TDocRange ReferenceOf(TDoc& doc, Byte kind, int n) {
    return doc.GetFieldRange(NoteOf(doc, kind, n)->Reference);
}

// The n-th object of the field index that passes the test.
TDocRange ObjectRange(TDoc& doc, const std::function<bool(const TField&)>& wanted, int n) {
    // The index is brought up to date on each call, so the ranges can be asked for before the
    // command, in a Prepare step, as well as after it.
    doc.UpdateFieldIndex();
    for (TField* f : doc.ObjectList)
        if (wanted(*f) && n-- == 0) return doc.GetFieldRange(f);
    ADD_FAILURE() << "no such object";
    return TDocRange{};
}
bool IsLink(const TField& f) {
    return f.Kind == fkField && f.FieldType == ftHYPERLINK;
}
bool IsPageField(const TField& f) {
    return f.Kind == fkField && f.FieldType == ftPAGE;
}
bool IsBookmark(const TField& f) {
    return f.IsVisibleBookmark();
}

TDocRange PictureRange(const TDoc& doc) {
    for (Integer p = 0; p < doc.ParCount(); ++p) {
        const TMemory& codes = doc.Par(p)->Codes;
        // Looks for the picture's code in the paragraph's own code string instead of the field
        // index. The picture takes a single code, so one found at offset i gives the range from i
        // to i + 1.
        for (Integer i = 0; i < codes.Size(); ++i)
            if (codes.Data()[i] == ccShape) return TDocRange{{p, i, 0, 0}, {p, i + 1, 0, 0}};
    }
    ADD_FAILURE() << "no picture";
    return TDocRange{};
}

// One row of a table, filled in the order of the members. Rtf points to one of the strings above
// and is not owned. Expected is a function, not a text, so that a place can be worked out from the
// loaded document instead of being counted by hand.
struct TNavCase {
    const char* Name;
    const std::string* Rtf;
    // Runs before the snapshots are taken, so whatever it sets, collapsed flags included, counts
    // as the state before the command. It may be empty, and the caret then stays at 0:0.
    std::function<void(TNavDoc&)> Prepare;
    Integer Id;
    // The caret or selection expected afterwards.
    std::function<std::string(TNavDoc&)> Expected;
    // The collapsed flags of every paragraph afterwards (empty: all as
    // before).
    std::vector<Integer> Collapsed = {};
};

// Keeps the pointer and builds the string when called, so it has to be given text that outlives
// the row, such as a string literal.
auto Fixed(const char* where) {
    return [where](TNavDoc&) { return std::string(where); };
}
// Captures by value, because the returned function runs long after this call has ended.
auto CaretTo(Integer par, Integer offset) {
    return [=](TNavDoc& d) { d.Caret(par, offset); };
}
// Sets the kind of object that commands 4225 (previous) and 4226 (next) look for, then runs the
// given preparation. The kind is a global option, which the TNavDoc of the row puts back when the
// row ends.
auto BrowsingBy(Byte kind, std::function<void(TNavDoc&)> then) {
    return [kind, then](TNavDoc& d) {
        Options.Internal.NavObjType = kind;
        then(d);
    };
}

// Each case: the command is enabled, puts the caret or selection where
// expected, leaves the text and the formats (but the collapsed flags it is
// about) as they were and makes no history entry.
void RunCases(const std::vector<TNavCase>& cases) {
    for (const TNavCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new document for each row, so no row sees the caret, flags or options left by the one
        // before.
        TNavDoc d(*c.Rtf);
        if (c.Prepare) c.Prepare(d);
        const std::vector<std::string> codes = AllCodesOf(*d.doc);
        const std::vector<Integer> collapsedBefore = d.Collapsed();
        std::vector<TParFormat> parsBefore;
        for (Integer p = 0; p < d.doc->ParCount(); ++p) parsBefore.push_back(d.doc->Par(p)->Format);
        const Integer entries = d.doc->UndoHistory.Count();
        const Integer undoIndex = d.doc->UndoIndex;
        TCommandManager& manager = GetCommandManager();
        // A disabled command ends the whole table here, since the assertion returns from RunCases.
        // The checks further down are not fatal, so one row can report several differences and the
        // next rows still run.
        ASSERT_TRUE(manager.IsEnabled(c.Id)) << manager.GetDisabledReasonText();
        manager.Execute(c.Id);
        EXPECT_EQ(Place(*d.doc), c.Expected(d));
        EXPECT_EQ(AllCodesOf(*d.doc), codes);
        EXPECT_EQ(d.Collapsed(), c.Collapsed.empty() ? collapsedBefore : c.Collapsed);
        for (Integer p = 0; p < d.doc->ParCount(); ++p) {
            TParFormat f = d.doc->Par(p)->Format;
            // Copies the old flag into the new format before comparing, so that a change of the
            // flag alone is no difference. A paragraph that went from 0 to 1 is compared as 0,
            // while any other changed property still shows. The flags have their own check above.
            f[psCollapsed] = parsBefore[static_cast<std::size_t>(p)][psCollapsed];
            EXPECT_TRUE(f == parsBefore[static_cast<std::size_t>(p)]) << "paragraph " << p << " changed";
        }
        // The count shows an added entry, and the index below shows a move within the history that
        // leaves the count alone.
        EXPECT_EQ(d.doc->UndoHistory.Count(), entries) << "navigation is no undo step";
        EXPECT_EQ(d.doc->UndoIndex, undoIndex);
        EXPECT_FALSE(HasModalAnswer());
    }
}

// Pins the paragraph numbers that the tables below write out as constants. When a fixture string
// is edited, this test is the first to look at.
TEST(NavigationCommands, TheDocumentsReadAsTheCasesExpectThem) {
    {
        // The block ends this object before the next TNavDoc is made, so the two never hold the
        // shared managers, the command target or a copy of the options at the same time.
        TNavDoc headings(HeadingsRtf);
        ASSERT_EQ(headings.doc->ParCount(), 6);
        for (Integer p : {0, 2, 4}) EXPECT_TRUE(headings.doc->HasCollapsibleBody(p)) << p;
    }
    TNavDoc tables(TablesRtf);
    std::vector<bool> inTable;
    for (Integer p = 0; p < tables.doc->StoryCounts[stMain]; ++p) inTable.push_back(tables.doc->IsTablePar(p));
    // A table row of two cells takes three paragraphs, one for each cell and one for the row's
    // end. So "before" is 0, the first table 1 to 3, "middle" 4, the second table 5 to 7, "after"
    // 8 and "last" 9, which gives the 1:0 and 5:0 expected for tables.
    EXPECT_EQ(inTable, (std::vector<bool>{false, true, true, true, false, true, true, true, false, false}));
}

TEST(NavigationCommands, BrowsingByHeadingSectionAndTable) {
    constexpr Byte heading = 2, section = 3, table = 12;
    // Going back differs by kind. From 2:3 inside a heading the command stops at that heading's
    // own start, 2:0. From 6:0 inside the second table it goes on to the table before, 1:0, and
    // from the last section to the start of the second one.
    RunCases({
        {"next heading", &HeadingsRtf, BrowsingBy(heading, CaretTo(1, 2)), 4226, Fixed("2:0")},
        {"previous heading", &HeadingsRtf, BrowsingBy(heading, CaretTo(3, 0)), 4225, Fixed("2:0")},
        {"previous heading from inside one goes to its start", &HeadingsRtf, BrowsingBy(heading, CaretTo(2, 3)),
         4225, Fixed("2:0")},
        {"past the last heading the caret stays", &HeadingsRtf, BrowsingBy(heading, CaretTo(5, 1)), 4226,
         Fixed("5:1")},
        {"a collapsed heading's body is passed over", &HeadingsRtf,
         BrowsingBy(heading,
                    [](TNavDoc& d) {
                        // The flag is written directly, not by a command, so the hidden ranges
                        // must be recomputed before the caret is placed. Collapsing paragraph 0
                        // hides 1 to 3, and with them the heading at 2, so the next heading from
                        // 0:2 is 4:0.
                        d.doc->Par(0)->Format[psCollapsed] = 1;
                        d.doc->UpdateCollapsedRanges();
                        d.Caret(0, 2);
                    }),
         4226, Fixed("4:0")},
        {"next section", &TablesRtf, BrowsingBy(section, CaretTo(0, 2)), 4226,
         [](TNavDoc& d) {
             // Section starts are refreshed and then read from the document. Of the three
             // sections, index 1 is the middle one, which is reached both forwards from the first
             // and backwards from the last.
             d.doc->UpdateSectionRanges();
             return std::to_string(d.doc->SectionIndex[1]->FirstPar) + ":0";
         }},
        {"previous section", &TablesRtf, BrowsingBy(section, CaretTo(9, 1)), 4225,
         [](TNavDoc& d) {
             d.doc->UpdateSectionRanges();
             return std::to_string(d.doc->SectionIndex[1]->FirstPar) + ":0";
         }},
        {"no section after the last", &TablesRtf, BrowsingBy(section, CaretTo(9, 1)), 4226, Fixed("9:1")},
        {"next table", &TablesRtf, BrowsingBy(table, CaretTo(0, 0)), 4226, Fixed("1:0")},
        {"next table from inside one", &TablesRtf, BrowsingBy(table, CaretTo(2, 0)), 4226, Fixed("5:0")},
        {"previous table from after it", &TablesRtf, BrowsingBy(table, CaretTo(8, 2)), 4225, Fixed("5:0")},
        {"previous table from inside one", &TablesRtf, BrowsingBy(table, CaretTo(6, 0)), 4225, Fixed("1:0")},
        {"no table after the last", &TablesRtf, BrowsingBy(table, CaretTo(6, 0)), 4226, Fixed("6:0")},
    });
}

TEST(NavigationCommands, BrowsingByObjectsSelectsThemOneAfterTheOther) {
    // These values go into NavObjType. Commands 4230 to 4242 store the same numbers as id minus
    // 4230, so hyperlink, 6, is what command 4236 chooses.
    constexpr Byte graphic = 1, field = 5, hyperlink = 6, bookmark = 7, footnote = 8, endnote = 9;
    // Links, fields, pictures and note marks end up selected, so their rows expect a range, while
    // a bookmark gets the bare caret. The rows that start on an object already selected check that
    // the search moves on from it. With one bookmark in the document, passing over it means that
    // the caret stays.
    RunCases({
        {"next hyperlink", &ObjectsRtf, BrowsingBy(hyperlink, CaretTo(0, 0)), 4226,
         [](TNavDoc& d) { return WhereRange(ObjectRange(*d.doc, IsLink, 0)); }},
        {"the selected hyperlink is passed over", &ObjectsRtf,
         BrowsingBy(hyperlink, [](TNavDoc& d) { d.Select(ObjectRange(*d.doc, IsLink, 0)); }), 4226,
         [](TNavDoc& d) { return WhereRange(ObjectRange(*d.doc, IsLink, 1)); }},
        {"previous hyperlink", &ObjectsRtf, BrowsingBy(hyperlink, CaretTo(2, 3)), 4225,
         [](TNavDoc& d) { return WhereRange(ObjectRange(*d.doc, IsLink, 0)); }},
        {"no hyperlink after the last", &ObjectsRtf,
         BrowsingBy(hyperlink, [](TNavDoc& d) { d.Select(ObjectRange(*d.doc, IsLink, 1)); }), 4226,
         [](TNavDoc& d) { return WhereRange(ObjectRange(*d.doc, IsLink, 1)); }},
        {"next field leaves the links out", &ObjectsRtf, BrowsingBy(field, CaretTo(0, 0)), 4226,
         [](TNavDoc& d) { return WhereRange(ObjectRange(*d.doc, IsPageField, 0)); }},
        {"next bookmark puts the caret at its start", &ObjectsRtf, BrowsingBy(bookmark, CaretTo(0, 0)), 4226,
         [](TNavDoc& d) { return At(ObjectRange(*d.doc, IsBookmark, 0).Start); }},
        {"the bookmark at the caret is passed over", &ObjectsRtf,
         BrowsingBy(bookmark, [](TNavDoc& d) { d.Caret(ObjectRange(*d.doc, IsBookmark, 0).Start); }), 4226,
         [](TNavDoc& d) { return At(ObjectRange(*d.doc, IsBookmark, 0).Start); }},
        {"next graphic selects the picture", &ObjectsRtf, BrowsingBy(graphic, CaretTo(0, 0)), 4226,
         [](TNavDoc& d) { return WhereRange(PictureRange(*d.doc)); }},
        {"next footnote selects its reference mark", &NotesRtf, BrowsingBy(footnote, CaretTo(0, 0)), 4226,
         [](TNavDoc& d) { return WhereRange(ReferenceOf(*d.doc, nkFootnote, 0)); }},
        {"and then the next one", &NotesRtf,
         BrowsingBy(footnote, [](TNavDoc& d) { d.Select(ReferenceOf(*d.doc, nkFootnote, 0)); }), 4226,
         [](TNavDoc& d) { return WhereRange(ReferenceOf(*d.doc, nkFootnote, 1)); }},
        {"next endnote passes the footnotes", &NotesRtf, BrowsingBy(endnote, CaretTo(0, 0)), 4226,
         [](TNavDoc& d) { return WhereRange(ReferenceOf(*d.doc, nkEndnote, 0)); }},
        {"in the footnotes, next goes to the next note's text", &NotesRtf,
         BrowsingBy(footnote, [](TNavDoc& d) { d.Caret(NoteTextStart(*d.doc, nkFootnote, 0)); }), 4226,
         [](TNavDoc& d) { return At(NoteTextStart(*d.doc, nkFootnote, 1)); }},
        {"in the footnotes, previous from the first stays", &NotesRtf,
         BrowsingBy(footnote, [](TNavDoc& d) { d.Caret(NoteTextStart(*d.doc, nkFootnote, 0)); }), 4225,
         [](TNavDoc& d) { return At(NoteTextStart(*d.doc, nkFootnote, 0)); }},
    });
}

TEST(NavigationCommands, NoteNavigation) {
    // The end of the mark's range is the place just behind it. From there "go to footnote" still
    // opens this note, while "next footnote" already looks for the following mark.
    auto afterReference = [](int n) {
        return [n](TNavDoc& d) { d.Caret(ReferenceOf(*d.doc, nkFootnote, n).End); };
    };
    auto inNote = [](Byte kind, int n) {
        return [kind, n](TNavDoc& d) {
            TDocPosition p = NoteTextStart(*d.doc, kind, n);
            // Moves the caret off the start of the note's text. A row that expects the start of
            // the same note, such as "next footnote" inside the last one, thus shows that the
            // command moved the caret and did not just leave it.
            p.Offset += 3;
            d.Caret(p);
        };
    };
    // Expects the bare position, not a range: these commands put the caret before the mark,
    // whereas browsing by footnote selects the mark.
    auto reference = [](Byte kind, int n) {
        return [kind, n](TNavDoc& d) { return At(ReferenceOf(*d.doc, kind, n).Start); };
    };
    auto text = [](Byte kind, int n) {
        return [kind, n](TNavDoc& d) { return At(NoteTextStart(*d.doc, kind, n)); };
    };
    // At the ends these commands take the nearest note instead of staying put. From 1:2, behind
    // both marks, "next" returns to the second mark, and from 0:1, before both, "previous" takes
    // the first. Where the document has no endnote, the command is still enabled but the caret
    // does not move.
    RunCases({
        {"next footnote from the start", &NotesRtf, CaretTo(0, 0), 5068, reference(nkFootnote, 0)},
        {"next footnote from between the marks", &NotesRtf, afterReference(0), 5068, reference(nkFootnote, 1)},
        {"next footnote after the last mark goes back to it", &NotesRtf, CaretTo(1, 2), 5068,
         reference(nkFootnote, 1)},
        {"previous footnote", &NotesRtf, afterReference(1), 5067, reference(nkFootnote, 1)},
        {"previous footnote before the first mark takes the first", &NotesRtf, CaretTo(0, 1), 5067,
         reference(nkFootnote, 0)},
        {"go to footnote just behind a mark opens that note", &NotesRtf, afterReference(0), 5065,
         text(nkFootnote, 0)},
        {"go to footnote before a mark opens the next note", &NotesRtf, CaretTo(0, 0), 5065, text(nkFootnote, 0)},
        {"go to endnote", &NotesRtf, CaretTo(0, 0), 5066, text(nkEndnote, 0)},
        {"next endnote", &NotesRtf, CaretTo(0, 0), 5070, reference(nkEndnote, 0)},
        {"go to footnote inside a note goes to its mark", &NotesRtf, inNote(nkFootnote, 1), 5065,
         reference(nkFootnote, 1)},
        {"previous footnote inside a note goes to the note before", &NotesRtf, inNote(nkFootnote, 1), 5067,
         text(nkFootnote, 0)},
        {"next footnote inside the last note stays with it", &NotesRtf, inNote(nkFootnote, 1), 5068,
         text(nkFootnote, 1)},
        {"without endnotes nothing happens", &HeadingsRtf, CaretTo(1, 2), 5070, Fixed("1:2")},
        {"from the footnote's mark to its text", &NotesRtf,
         [](TNavDoc& d) { d.Caret(ReferenceOf(*d.doc, nkFootnote, 1).Start); }, 5075, text(nkFootnote, 1)},
        {"from the footnote's text to its mark", &NotesRtf, inNote(nkFootnote, 0), 5075, reference(nkFootnote, 0)},
        {"from the endnote's text to its mark", &NotesRtf, inNote(nkEndnote, 0), 5076, reference(nkEndnote, 0)},
    });
}

TEST(NavigationCommands, CollapsingAndExpandingHeadings) {
    auto collapsed = [](std::vector<Integer> pars) {
        return [pars](TNavDoc& d) {
            // Sets all the flags first and recomputes the hidden ranges once. Rows call this
            // before placing the caret, so that the caret is set against the final state of the
            // headings.
            for (Integer p : pars) d.doc->Par(p)->Format[psCollapsed] = 1;
            d.doc->UpdateCollapsedRanges();
        };
    };
    // Collapse all moves the caret from 3:2 to 0:0 and not to 2:0, because the heading at 2 is
    // itself hidden under the one at 0. In the last row paragraph 3 becomes hidden and drops out
    // of the selection, which splits in two: "Part A" has six characters and its paragraph mark,
    // hence 2:0-2:7, and the rest is 4:0-4:3.
    RunCases({
        {"collapse the heading at the caret", &HeadingsRtf, CaretTo(2, 1), 5810, Fixed("2:1"), {0, 0, 1, 0, 0, 0}},
        {"collapse all; the caret leaves the hidden text for its heading", &HeadingsRtf, CaretTo(3, 2), 5812,
         Fixed("0:0"), {1, 0, 1, 0, 1, 0}},
        {"expand the heading at the caret", &HeadingsRtf, [&](TNavDoc& d) { collapsed({0, 4})(d); d.Caret(4, 2); },
         5811, Fixed("4:2"), {1, 0, 0, 0, 0, 0}},
        {"expand all", &HeadingsRtf, [&](TNavDoc& d) { collapsed({0, 2, 4})(d); d.Caret(4, 2); }, 5813,
         Fixed("4:2"), {0, 0, 0, 0, 0, 0}},
        {"collapse the selected headings", &HeadingsRtf,
         [](TNavDoc& d) { d.Select(TDocRange{{2, 0, 0, 0}, {4, 3, 0, 0}}); }, 5810,
         Fixed("2:0-2:7,4:0-4:3"), {0, 0, 1, 0, 1, 0}},
    });
}

TEST(NavigationCommands, HeadingCommandsNeedAHeadingInTheRightState) {
    struct TCase {
        const char* Name;
        std::function<void(TNavDoc&)> Prepare;
        Integer Id;
    } cases[] = {
        {"collapse with the caret in body text", CaretTo(1, 2), 5810},
        {"expand a heading that is not collapsed", CaretTo(0, 2), 5811},
        {"expand all with nothing collapsed", nullptr, 5813},
        {"collapse the last paragraph, which has no body", CaretTo(5, 1), 5810},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TNavDoc d(HeadingsRtf);
        if (c.Prepare) c.Prepare(d);
        EXPECT_FALSE(GetCommandManager().IsEnabled(c.Id));
    }
}

bool IsLaidOut(const TDoc& doc, Integer par) {
    const TPar* p = doc.Par(par);
    // A paragraph counts as laid out when its first line sits in a box. The order of the tests
    // matters, as the lines may be null or empty.
    return p->Lines && p->Lines->Count() > 0 && p->Lines->First()->Box != nullptr;
}

TEST(NavigationCommands, CollapsedBodiesLeaveThePagesAndComeBackExpanded) {
    TNavDoc d(HeadingsRtf);
    d.doc->PaginateAll();
    for (Integer p = 0; p < 6; ++p) ASSERT_TRUE(IsLaidOut(*d.doc, p)) << p;
    GetCommandManager().Execute(5812);
    d.doc->PaginateAll();
    std::vector<bool> shown;
    for (Integer p = 0; p < 6; ++p) shown.push_back(IsLaidOut(*d.doc, p));
    // Paragraph 2 is missing although it is a heading: it lies in the body of the heading at 0.
    // Only the two top headings remain, 0 and 4.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true, false}));
    // The keys move over what is hidden.
    d.Caret(1, 0);
    // Paragraph 1 is hidden, and so are 2 and 3, so the caret asked for at 1:0 comes out in the
    // next paragraph that shows.
    EXPECT_EQ(d.doc->Caret.Par, 4);
    GetCommandManager().Execute(5813);
    d.doc->PaginateAll();
    for (Integer p = 0; p < 6; ++p) EXPECT_TRUE(IsLaidOut(*d.doc, p)) << p;
}

TEST(NavigationCommands, CollapsingHeadingsOnSeveralPagesLaysOutFromTheFirstOfThem) {
    const std::string twoPages =
        RtfHead +
        "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}\\fs24"
        "\\pard\\s1\\outlinelevel0 Chapter one\\par\\pard\\s0 Intro text\\par"
        "\\pard\\pagebb\\s1\\outlinelevel0 Chapter two\\par\\pard\\s0 Closing words\\par}";
    TNavDoc d(twoPages);
    d.doc->PaginateAll();
    ASSERT_EQ(d.doc->Pages.Count(), 2);
    // Unlike the test before, nothing paginates after this command, so the lines checked below are
    // those the command itself left. Headings change on both pages, and the body on the first page
    // has to be gone as well as the one on the second.
    GetCommandManager().Execute(5812);
    std::vector<bool> shown;
    for (Integer p = 0; p < 4; ++p) shown.push_back(IsLaidOut(*d.doc, p));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

TEST(NavigationCommands, CollapsedHeadingsStayCollapsedInTheSavedDocument) {
    for (const Integer format : {fiRtf, fiDoc}) {
        SCOPED_TRACE(format);
        TNavDoc d(HeadingsRtf);
        GetCommandManager().Execute(5812);
        d.doc->FileName = SandboxFile(format == fiRtf ? "collapsed.rtf" : "collapsed.doc");
        TDocSavingOptions saving;
        saving.Format = format;
        d.doc->GetMainTextRange(saving.Range);
        ASSERT_EQ(d.doc->WriteDocument(saving), 0);
        // The file is read into a second document, so the flags can come only from what was
        // written and not from the document in memory.
        TDoc reread(false);
        TDocOpeningOptions opening;
        opening.FileName = d.doc->FileName;
        AnsiString message;
        ASSERT_TRUE(reread.Load(opening, SilentLoadPrompts(message))) << message;
        std::vector<bool> flags;
        for (Integer p = 0; p < reread.StoryCounts[stMain]; ++p) flags.push_back(reread.Par(p)->Format[psCollapsed] > 0);
        EXPECT_EQ(flags, (std::vector<bool>{true, false, true, false, true, false}));
        reread.CloseFile();
        d.doc->CloseFile();
    }
}

TEST(NavigationCommands, PagesAreBrowsedInThePageViewOnly) {
    constexpr Byte page = 4;
    RunCases({
        {"next page", &PagesRtf, BrowsingBy(page, CaretTo(0, 1)), 4226, Fixed("1:0")},
        {"previous page", &PagesRtf, BrowsingBy(page, CaretTo(2, 1)), 4225, Fixed("1:0")},
        {"no page after the last", &PagesRtf, BrowsingBy(page, CaretTo(2, 1)), 4226, Fixed("2:1")},
    });
    TNavDoc d(PagesRtf);
    // Set after the TNavDoc is made, so that its destructor puts the old kind back. The rows above
    // ran in the view the document opens with; here the same kind is set and the draft view alone
    // disables both directions.
    Options.Internal.NavObjType = page;
    d.doc->ViewMode = vmDraft;
    EXPECT_FALSE(GetCommandManager().IsEnabled(4226));
    EXPECT_FALSE(GetCommandManager().IsEnabled(4225));
}

TEST(NavigationCommands, TheBrowseKindIsChosenCheckedAndFindAsksForTheFindDialog) {
    TNavDoc d(HeadingsRtf);
    TCommandManager& manager = GetCommandManager();
    for (Integer id = 4230; id <= 4242; ++id) {
        SCOPED_TRACE(id);
        manager.Execute(id);
        EXPECT_EQ(Options.Internal.NavObjType, id - 4230);
        EXPECT_EQ(manager.GetCheckState(id), TCommandManager::csChecked);
        // Compares with one other item of the group: 4230 for most ids, and 4231 when 4230 itself
        // is the one chosen.
        EXPECT_EQ(manager.GetCheckState(id == 4230 ? 4231 : 4230), TCommandManager::csUnchecked);
    }
    // Browsing by "Find" with nothing to find opens the Find dialog.
    manager.Execute(4230);
    TCommandRecorder recorder;
    manager.Execute(4226);
    EXPECT_EQ(recorder.Ids, (std::vector<Integer>{4226, 3640}));
    EXPECT_EQ(manager.State & 0x04, 0u) << "the browsing state outlives the browse";
}

TEST(NavigationCommands, TheNavigationKeysRunTheirCommands) {
    // F5, Alt with the keypad's 5 without NumLock (Clear), Ctrl+PgUp, Ctrl+PgDn.
    constexpr Byte vkF5 = VK_F1 + 4;
    constexpr Byte vkClear = 0x0C;
    THotKeyManager& keys = GetHotKeyManager();
    EXPECT_EQ(keys.FindCommandByKey(MakeKeyCode(hkAlt, vkClear)), 4220);
    TNavDoc d(HeadingsRtf);
    Options.Internal.NavObjType = 2;
    // Command 3003 types a tab at 3:4, which leaves the caret at 3:5. The caret is then moved
    // away, so the last check shows F5 going back to that edit and not to one of the places
    // browsed in between.
    d.Caret(3, 4);
    GetCommandManager().Execute(3003);
    d.Caret(0, 3);
    TKeyShiftState ctrl;
    ctrl.Ctrl = true;
    EXPECT_TRUE(keys.ProcessKey(ctrl, VK_NEXT));
    EXPECT_EQ(Place(*d.doc), "2:0") << "Ctrl+PgDn: the next heading";
    EXPECT_TRUE(keys.ProcessKey(ctrl, VK_NEXT));
    EXPECT_EQ(Place(*d.doc), "4:0");
    EXPECT_TRUE(keys.ProcessKey(ctrl, VK_PRIOR));
    EXPECT_EQ(Place(*d.doc), "2:0") << "Ctrl+PgUp: the heading before";
    EXPECT_TRUE(keys.ProcessKey(TKeyShiftState{}, vkF5));
    EXPECT_EQ(Place(*d.doc), "3:5") << "F5: back to the tab typed";
}

// A document opened in a window of a shown main window.
struct TWindowDoc {
    // The document belongs to the dispatcher and doc is just a pointer to it, null when opening
    // failed. Tests check it for null before use, since a constructor cannot stop the test.
    TSharedManagersScope managers;
    TOptions savedOptions = Options;
    TMainForm main;
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* doc = nullptr;

    explicit TWindowDoc(const std::string& rtf) {
        ClearModalAnswers();
        SetMainForm(&main);
        main.SetBounds(0, 0, 900, 700);
        main.Show();
        main.ArrangeControls();
        // The dispatcher gets the client area before OpenDocument, so that the document is opened
        // in a window of this main form. The destructor takes the pointer away again before the
        // form is destroyed.
        dispatcher.WindowClient = main.Client();
        const std::string path = SandboxFile("window.rtf");
        std::ofstream(path, std::ios::binary) << rtf;
        EXPECT_TRUE(dispatcher.OpenDocument(path, fiDetect, 0));
        doc = dispatcher.ActiveDoc;
        if (doc == nullptr || doc->Window == nullptr) {
            ADD_FAILURE() << "no document window";
            return;
        }
        // View and zoom are fixed so that the sizes do not depend on the options in force. Pages
        // are then built before they are arranged, because arranging places the pages that
        // pagination made.
        doc->SetViewMode(vmPrintLayout);
        doc->ZoomMode = zmPercent;
        doc->SetZoom(100);
        doc->PaginateAll();
        doc->ArrangePages();
    }
    ~TWindowDoc() {
        // Closes the documents while the main form and its client area still exist. The form is a
        // member and goes only after this body has ended, by which time nothing global points to
        // it.
        dispatcher.CloseAll();
        dispatcher.WindowClient = nullptr;
        SetMainForm(nullptr);
        ClearModalAnswers();
        Options = savedOptions;
    }
    TWindowDoc(const TWindowDoc&) = delete;
    TWindowDoc& operator=(const TWindowDoc&) = delete;
};

TEST(NavigationCommands, CentringScrollsTheDocumentWidthIntoTheMiddleOfTheWindow) {
    TWindowDoc w(HeadingsRtf);
    ASSERT_NE(w.doc, nullptr);
    TDoc* doc = w.doc;
    // At four times the size the page is wider than the window; otherwise there would be no
    // horizontal scrolling to check.
    doc->SetZoom(400);
    doc->ArrangePages();
    const SIZE client = doc->GetWindowClientSize();
    ASSERT_GT(doc->DocumentExtent.cx, client.cx) << "the page must be wider than the window";
    // Starts at the left edge and a little way down. The vertical position is read back afterwards
    // and must survive the command.
    doc->SetScrollOrigin(POINT{0, 40});
    const Integer top = doc->ScrollOrigin.y;
    GetCommandManager().Execute(4220);
    // Half of what does not fit lies to the left of the window. A document 3000 wide in a client
    // area 900 wide is scrolled to 1050, leaving 1050 on the right.
    EXPECT_EQ(doc->ScrollOrigin.x, (doc->DocumentExtent.cx - client.cx) / 2);
    EXPECT_EQ(doc->ScrollOrigin.y, top);
}

// A footnote at the top of a page full of lines: its text stands at the
// page's bottom.
std::string NoteAtTheTopRtf() {
    std::string rtf = RtfHead + "\\fs24\\pard Ref{\\super\\chftn{\\footnote\\pard\\plain\\fs20{\\super\\chftn} the note}}"
                                " here\\par";
    for (int i = 0; i < 25; ++i) rtf += "\\pard filler line " + std::to_string(i) + "\\par";
    // RtfHead opens the outer group and leaves it open, so every string built on it has to end
    // with this closing brace.
    return rtf + "}";
}

TEST(NavigationCommands, InSplitViewTheJumpToTheNoteTakesThePaneThatShowsIt) {
    for (const bool otherShowsNote : {true, false}) {
        SCOPED_TRACE(otherShowsNote ? "the other pane shows the note" : "neither pane shows it");
        TWindowDoc w(NoteAtTheTopRtf());
        ASSERT_NE(w.doc, nullptr);
        TDoc* doc = w.doc;
        TDocForm* window = doc->Window;
        window->SetSplit(true, false);
        // With a pane lower than half the page, the mark at the top and the note at the bottom
        // cannot both show in one pane, so the jump has to scroll or change panes.
        ASSERT_LT(doc->GetWindowClientSize().cy, doc->DocumentExtent.cy / 2);
        // The other pane at the end of the page, or at its top as well.
        const Integer paneHeight = window->InactivePaneRect.bottom - window->InactivePaneRect.top;
        // The first choice scrolls the other pane to the last stretch that fits: a document 1200
        // high and a pane of 400 give 800, which shows the foot of the page. The second leaves
        // both panes at the top.
        window->OtherPane.ScrollOrigin = POINT{0, otherShowsNote ? doc->DocumentExtent.cy - paneHeight : 0};
        const TDocRange mark = ReferenceOf(*doc, nkFootnote, 0);
        doc->Deselect(0);
        doc->SetCaretAt(mark.Start.Par, mark.Start.Offset, -1, 0);
        ASSERT_EQ(doc->ScrollOrigin.y, 0);
        GetCommandManager().Execute(5075);
        EXPECT_EQ(At(doc->Caret), At(NoteTextStart(*doc, nkFootnote, 0)));
        // When the other pane already shows the note, it becomes the active one. Otherwise the
        // active pane stays active and scrolls down to the note.
        EXPECT_EQ(window->SecondPaneActive, otherShowsNote);
        EXPECT_GT(doc->ScrollOrigin.y, 0) << "the note shows";
        // OtherPane is whichever pane is not active. After a switch it stands for the pane left
        // behind at the mark, so it reads 0 although it was set to the page's end above.
        EXPECT_EQ(window->OtherPane.ScrollOrigin.y, 0) << "the pane at the mark keeps its place";
    }
}

TEST(NavigationCommands, TheFootnoteMenuSwitchesBetweenTheMarkAndTheNote) {
    TNavDoc d(NotesRtf);
    TCommandManager& m = GetCommandManager();
    TPopupMenu footnote;
    LoadMenuFromResource(footnote, "FOOTNOTE");
    m.BindMenu(footnote);
    // Menu items carry the command id as their tag. The pointer stays in use across the updates,
    // which change the Enabled state of this same item.
    TMenuItem* toggle = FindMenuItemByTag(footnote, 5075);
    ASSERT_NE(toggle, nullptr);
    m.UpdateMenu(footnote, false);
    EXPECT_FALSE(toggle->Enabled) << "no footnote at the text's start";
    d.Caret(ReferenceOf(*d.doc, nkFootnote, 1).Start);
    m.UpdateMenu(footnote, false);
    ASSERT_TRUE(toggle->Enabled);
    m.HandleClick(5075, true);
    EXPECT_EQ(At(d.doc->Caret), At(NoteTextStart(*d.doc, nkFootnote, 1)));
}

TEST(NavigationCommands, TheHeadingMenuOffersWhatTheHeadingsAllow) {
    TNavDoc h(HeadingsRtf);
    TCommandManager& m = GetCommandManager();
    TPopupMenu heading;
    LoadMenuFromResource(heading, "HEADING");
    m.BindMenu(heading);
    // Updates the menu from the current caret and flags and returns the states in the order
    // collapse, expand, collapse all, expand all.
    auto enabled = [&] {
        m.UpdateMenu(heading, false);
        std::vector<bool> out;
        for (Integer id : {5810, 5811, 5812, 5813}) out.push_back(FindMenuItemByTag(heading, id)->Enabled);
        return out;
    };
    h.Caret(2, 1);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, false}));
    m.HandleClick(5810, true);
    // The heading at the caret is now collapsed, so collapse goes off and expand comes on.
    // Collapse all stays on because the headings at 0 and 4 are still open; it goes off after the
    // next click, when none is left to collapse.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true, true}));
    m.HandleClick(5812, true);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, true}));
}

TEST(NavigationCommands, AnOpenedDocumentsFootnotesAndHeadings) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    TSharedManagersScope managers;
    TDoc doc(false);
    TCommandTargetScope target(&doc);
    TDocOpeningOptions opening;
    opening.FileName = CorpusPath("rtf/pandoc__writer.rtf");
    AnsiString message;
    ASSERT_TRUE(doc.Load(opening, SilentLoadPrompts(message))) << message;
    doc.CloseFile();
    const std::vector<std::string> codes = AllCodesOf(doc);
    TList<TField> notes;
    doc.ListStoryNotes(notes, stFootnotes);
    // Fatal, because the checks below use the fifth note by its index.
    ASSERT_EQ(notes.Count(), 5);
    doc.Deselect(slNoUIUpdate);
    doc.SetCaretAt(0, 0, -1, 0);
    // Next footnote from one reference mark to the next, in text order.
    for (Integer i = 0; i < notes.Count(); ++i) {
        SCOPED_TRACE(i);
        GetCommandManager().Execute(5068);
        const TDocPosition mark = doc.GetFieldRange(notes[i]->Reference).Start;
        EXPECT_EQ(At(doc.Caret), At(mark));
        // Steps just behind the mark so that the next round looks for the following one. After the
        // last round the caret is behind the fifth mark, which is where "go to footnote" opens
        // that note.
        doc.SetCaretAt(mark.Par, mark.Offset + 1, -1, 0);
    }
    // Into the last note and back to its mark.
    GetCommandManager().Execute(5065);
    EXPECT_EQ(At(doc.Caret), At(doc.GetFieldRange(notes[4]).Start));
    GetCommandManager().Execute(5075);
    EXPECT_EQ(At(doc.Caret), At(doc.GetFieldRange(notes[4]->Reference).Start));
    // Every heading with a body collapsed, then expanded again.
    doc.PaginateAll();
    GetCommandManager().Execute(5812);
    doc.PaginateAll();
    Integer hidden = 0;
    for (Integer p = 0; p < doc.StoryCounts[stMain]; ++p) hidden += doc.IsParHidden(p) ? 1 : 0;
    EXPECT_GT(hidden, 10);
    // The caret must not be left in text that the command has just hidden.
    EXPECT_FALSE(doc.IsParHidden(doc.Caret.Par));
    GetCommandManager().Execute(5813);
    for (Integer p = 0; p < doc.StoryCounts[stMain]; ++p) EXPECT_FALSE(doc.IsParHidden(p)) << p;
    // Compared with the codes taken right after loading, so the whole series of jumps, collapsing
    // and expanding has to leave the text as it was.
    EXPECT_EQ(AllCodesOf(doc), codes);
    EXPECT_EQ(doc.UndoHistory.Count(), 0);
}

}  // namespace
