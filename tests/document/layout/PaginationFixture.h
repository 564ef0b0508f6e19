/*
 * Builds documents in memory and paginates them, so that tests can ask on which page each line
 * landed. Paragraphs of all stories share one list, story after story with the main text first,
 * and StoryCounts tells where each story ends; whoever inserts or deletes must adjust the count
 * and call Renumber. Every paragraph is written twice, as tagged Content and as Codes with one
 * byte per character, and the two must stay in step. A test adds its sections, text and notes,
 * calls PaginateAll, and only then reads pages through PageOf, LinePages or LinesOnPage.
 */
#pragma once
// Pagination on the test fonts: 12-point Liberation Serif lines are 276
// twips high, and the pages here leave 2760 twips of text height, ten
// lines. Paragraphs are written as runs of "a" separated by line breaks,
// so a paragraph of n lines is n - 1 line breaks.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"

namespace qrv::test {

constexpr Integer LineTwips = 276;
constexpr Integer Margin = 1440;
// 5640 twips. Nothing is left over after ten lines, so an eleventh goes to the next page.
constexpr Integer PageHeight = 2 * Margin + 10 * LineTwips;

class PaginationFixture : public testing::Test {
protected:
    // Layout reaches the font and tab managers through globals, so these are set first. The
    // document's initial paragraph is then removed, so that the first one a test adds has index 0.
    void SetUp() override {
        FontManager = &fonts_;
        TabManager = &tabs_;
        ReleasePar(doc_.Par(0));
        doc_.Pars.Delete(0);
        doc_.StoryCounts[stMain] = 0;
        SetPage(*doc_.Sections[0]);
    }
    // Pages go before the lines they hold, and the globals are cleared last, while no lines remain
    // that were laid out with them.
    void TearDown() override {
        doc_.FreePages();
        for (TPar* par : doc_.Pars) par->ResetLines();
        FontManager = nullptr;
        TabManager = nullptr;
    }

    // With 720 to the header, a one-line header ends at 996, inside the 1440 margin, and takes no
    // room from the text.
    static void SetPage(TSection& s) {
        s.PageParams.PageHeight = PageHeight;
        s.PageParams.TopMargin = s.PageParams.BottomMargin = Margin;
        s.PageParams.HeaderDistance = s.PageParams.FooterDistance = 720;
    }
    TSection* AddSection(Integer breakKind) {
        auto owned = std::make_unique<TSection>(&doc_);
        owned->SetDefaults();
        TSection* s = owned.get();
        SetPage(*s);
        doc_.Objects.Add(s);
        doc_.Sections.Add(std::move(owned));
        // The break kind is stored in the section before the new one, the one that the break ends.
        doc_.Sections[doc_.Sections.Count() - 2]->Format.BreakKind = breakKind;
        return s;
    }
    // Appends to what the paragraph holds, so a caller replacing text must clear Content and Codes
    // first. A control character becomes a tag in Content but stays one byte in Codes; "a", a line
    // break and "a" give four codes with the end mark.
    static void SetText(TPar& par, const std::string& text, const TSection* endsSection) {
        for (char ch : text) {
            const Byte c = Byte(ch);
            if (c < 0x20) AppendContentTag(par.Content, tcSpecialChar, c);
            else par.Content.AppendByte(c);
            par.Codes.AppendByte(c);
        }
        if (endsSection) {
            AppendContentTag(par.Content, tcSectionBreak, endsSection->Handle());
            par.Codes.AppendByte(ccSectionBreak);
        } else {
            AppendContentTag(par.Content, tcSpecialChar, ccParEnd);
            par.Codes.AppendByte(ccParEnd);
        }
    }
    static std::string Lines(Integer n) {
        std::string text = "a";
        // The literal is split because "a" is a hex digit and would otherwise be read as part of
        // the escape.
        for (Integer i = 1; i < n; ++i) text += "\x07" "a";
        return text;
    }
    // Appends a main-text paragraph; endsSection is the section whose
    // break closes it.
    TPar* AddPar(const std::string& text, const TSection* endsSection = nullptr) {
        TPar* par = AcquirePar(&doc_);
        par->Format = DefaultParFormat;
        SetText(*par, text, endsSection);
        // The main story's count is also the index just past its last paragraph, so this appends
        // to the main text and pushes the later stories back by one.
        doc_.Pars.Insert(doc_.StoryCounts[stMain], par);
        ++doc_.StoryCounts[stMain];
        Renumber();
        return par;
    }
    // Pages are freed first because their boxes refer to the lines of the paragraphs released
    // here. Notes, headers and footers stay and move to the front of the list.
    void ClearMainText() {
        doc_.FreePages();
        while (doc_.StoryCounts[stMain] > 0) {
            ReleasePar(doc_.Par(0));
            doc_.Pars.Delete(0);
            --doc_.StoryCounts[stMain];
        }
        Renumber();
    }
    void AddFillers(Integer count) {
        for (Integer i = 0; i < count; ++i) AddPar("a");
    }
    // A header or footer object of one paragraph of n lines.
    TField* AddHeaderFooter(Integer lines) {
        auto field = std::make_unique<TField>(fkHeaderFooter, 0);
        TPar* par = AcquirePar(&doc_);
        par->Format = DefaultParFormat;
        SetText(*par, Lines(lines), nullptr);
        // Goes to the very end of the list, so headers and footers must remain the last story.
        doc_.Pars.Add(par);
        ++doc_.StoryCounts[stHeadersFooters];
        Renumber();
        // The range stores the paragraph's index, which Renumber does not update. Call this after
        // the main text and notes are in place, since inserting before it would leave the range on
        // another paragraph.
        MakeDocRange(par->Index, 0, par->Index, par->Codes.Size(), field->Range);
        fields_.push_back(std::move(field));
        return fields_.back().get();
    }
    // Appends a table row whose cells hold the texts (runs of "a" and line
    // breaks, see Lines); cell edges are left for layout to spread.
    TTableRow* AddRow(const std::vector<std::string>& cells) {
        // A row is one paragraph per cell plus one for the row end, so two cells add three
        // main-text paragraphs. All carry table level 1, and the last one refers to the row by its
        // handle.
        auto owned = std::make_unique<TTableRow>();
        MakeDefaultRowRecord(static_cast<Integer>(cells.size()), owned->Record);
        TTableRow* row = doc_.AddTableRow(std::move(owned));
        for (const std::string& text : cells) {
            TPar* par = AcquirePar(&doc_);
            par->Format = DefaultParFormat;
            par->Format[psTableLevel] = 1;
            for (char ch : text) {
                const Byte c = Byte(ch);
                if (c < 0x20) AppendContentTag(par->Content, tcSpecialChar, c);
                else par->Content.AppendByte(c);
                par->Codes.AppendByte(c);
            }
            AppendContentTag(par->Content, tcCellEnd, 0);
            par->Codes.AppendByte(ccCellEnd);
            InsertMainPar(par);
        }
        TPar* end = AcquirePar(&doc_);
        end->Format = DefaultParFormat;
        end->Format[psTableLevel] = 1;
        AppendContentTag(end->Content, tcRowEnd, row->Handle());
        end->Codes.AppendByte(ccRowEnd);
        InsertMainPar(end);
        doc_.ClearTableCache();
        return row;
    }
    // Appends a main-text paragraph of text ending with the reference mark
    // of a new footnote or endnote of the given number of lines.
    TPar* AddParWithNote(const std::string& text, Integer noteLines, Byte kind = nkFootnote) {
        // The reference and the note text are two fields that point at each other. The reference
        // sits in the main paragraph, the note's body in its own story.
        auto noteOwned = std::make_unique<TField>(fkNoteText, 0);
        noteOwned->NoteKind = kind;
        TField* note = doc_.AddField(std::move(noteOwned));
        TField* ref = doc_.AddField(std::make_unique<TField>(fkNoteReference, 0));
        ref->Note = note;
        note->Reference = ref;
        ref->Flags |= ffAutoNumbered;
        TPar* par = AcquirePar(&doc_);
        par->Format = DefaultParFormat;
        SetText(*par, text, nullptr);
        // The mark goes before the paragraph end.
        par->Content.SetSize(par->Content.Size() - ContentTagSize);
        // SetText has closed the paragraph already, so its end mark is taken off both streams and
        // written again after the reference. For "a" the codes become "a", "*" and the end, with
        // the mark at offset 1.
        par->Codes.SetSize(par->Codes.Size() - 1);
        AppendContentTag(par->Content, tcOpenObject, ref->Handle());
        par->Content.AppendByte('*');
        par->Codes.AppendByte('*');
        AppendContentTag(par->Content, tcCloseObject, ref->Handle());
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        InsertMainPar(par);
        TPar* body = AcquirePar(&doc_);
        body->Format = DefaultParFormat;
        AppendContentTag(body->Content, tcOpenObject, note->Handle());
        SetText(*body, Lines(noteLines), nullptr);
        // Only Content is trimmed here: the closing tag has to come before the end mark, but it
        // has no code, so Codes is already right.
        body->Content.SetSize(body->Content.Size() - ContentTagSize);
        AppendContentTag(body->Content, tcCloseObject, note->Handle());
        AppendContentTag(body->Content, tcSpecialChar, ccParEnd);
        const Integer story = kind == nkFootnote ? stFootnotes : stEndnotes;
        Integer at = 0;
        // Adds up the counts through the note's own story, which gives the index after its last
        // note. The main paragraph must be inserted before this, as its count is included. Notes
        // keep the order of the calls.
        for (Integer s = 0; s <= story; ++s) at += doc_.StoryCounts[s];
        doc_.Pars.Insert(at, body);
        ++doc_.StoryCounts[story];
        Renumber();
        doc_.SetFlag(sfFieldIndexStale, true);
        return par;
    }
    // The page index of the first line of the paragraph; -1 unplaced.
    Integer PageOf(Integer par) const {
        // Looks at the first line only; a paragraph split over two pages reports the first of
        // them.
        const TPar* p = doc_.Par(par);
        if (!p->Lines || p->Lines->Count() == 0 || !p->Lines->First()->Box) return -1;
        return p->Lines->First()->Box->Page->PageIndex;
    }
    void Renumber() {
        // Needed after any change to the list, since paragraphs keep their own index and the
        // section ranges depend on it.
        for (Integer i = 0; i < doc_.ParCount(); ++i) doc_.Par(i)->Index = i;
        doc_.SetFlag(sfSectionRangesStale, true);
    }
    void PaginateAll() {
        // Starts from nothing, and the largest 32-bit value as last page means no limit.
        doc_.ResetPagination();
        doc_.Paginate(0, 0x7FFFFFFF);
    }
    // The page index of each line of the paragraph.
    std::vector<Integer> LinePages(Integer par) const {
        // Reads the line list without a check, so the paragraph must have been laid out.
        std::vector<Integer> pages;
        for (const TLine* line : *doc_.Par(par)->Lines) pages.push_back(line->Box ? line->Box->Page->PageIndex : -1);
        return pages;
    }
    Integer LinesOnPage(Integer par, Integer page) const {
        Integer n = 0;
        for (Integer p : LinePages(par)) n += p == page;
        return n;
    }

    void InsertMainPar(TPar* par) {
        doc_.Pars.Insert(doc_.StoryCounts[stMain], par);
        ++doc_.StoryCounts[stMain];
        Renumber();
    }

    // The managers are declared before the document, so they are destroyed after it.
    TFontManager fonts_{ANSI_CHARSET};
    TTabManager tabs_;
    TDoc doc_{true};
    // Owns the header and footer fields. Each is allocated separately, so the pointers handed out
    // stay valid as the vector grows.
    std::vector<std::unique_ptr<TField>> fields_;
};

}  // namespace qrv::test
