// TDoc: the alphabetical index: an INDEX field over paragraphs generated
// from the document's index entries (XE fields), sorted and grouped, with
// sub-entries indented or run in, page numbers as the pages show them,
// page ranges from bookmarks, cross references, letter headings and
// columns. The whole index goes in as one insertion stream.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/model/PageParams.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/fields/FieldResults.h"
#include "document/structure/contents/InsertionStream.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/text/Locale.h"

namespace {

// Each deeper level uses the next id, up to eight above this one, so ids 10 to 18 serve the
// levels.
constexpr Integer Index1StyleId = 10;
constexpr Integer IndexHeadingStyleId = 33;
constexpr Integer RedColor = 0xC0;
constexpr LANGID LangEnglish = 9;
constexpr LANGID LangFrench = 12;

// Markup inside index texts: a tab and a digit switch one attribute while
// the text becomes content.
enum : WideChar {
    // AppendText accepts exactly the digits 0 to 5 after a tab and treats its last case as the
    // colour reset, so a new code here needs its range test and switch changed too.
    imBoldOn = u'0',
    imBoldBack = u'1',
    imItalicOn = u'2',
    imItalicBack = u'3',
    imRedOn = u'4',
    imColorBack = u'5',
};

WideString IndexMarkup(WideChar digit) { return WideString{u'\t', digit}; }

WideString Bold(const WideString& text) { return IndexMarkup(imBoldOn) + text + IndexMarkup(imBoldBack); }
WideString Italic(const WideString& text) { return IndexMarkup(imItalicOn) + text + IndexMarkup(imItalicBack); }
WideString BoldRed(const WideString& text) {
    return IndexMarkup(imBoldOn) + IndexMarkup(imRedOn) + text + IndexMarkup(imColorBack) + IndexMarkup(imBoldBack);
}

// The entry text with runs of ":" as one and none at either end.
WideString CleanEntryText(const WideString& text) {
    // "::Fruit::Apple:" becomes "Fruit:Apple", so SplitLevels later finds no empty level in it. A
    // text of colons alone becomes empty, and CollectEntries drops it.
    WideString out;
    for (WideChar c : text) {
        if (c == u':' && (out.empty() || out.back() == u':')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == u':') out.pop_back();
    return out;
}

// Gives at least one level, even for a text without a colon; "Fruit:Apple" gives "Fruit" and
// "Apple".
std::vector<WideString> SplitLevels(const WideString& text) {
    std::vector<WideString> levels;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(u':', start);
        levels.push_back(text.substr(start, colon == WideString::npos ? WideString::npos : colon - start));
        if (colon == WideString::npos) return levels;
        start = colon + 1;
    }
}

bool StartsWith(const WideString& text, const WideString& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// One page reference of an entry.
struct TIndexPageRecord {
    // Pages count from 0. Start and end are the same for a plain entry and can differ only when a
    // bookmark supplies them.
    Integer StartPage = 0;
    Integer EndPage = 0;
    // Stays the start of the entry's own field even when a bookmark supplies the pages. Its
    // paragraph is the one used to work out the shown number.
    TDocPosition Position{};
    bool Bold = false;
    bool Italic = false;
};

// Stands for one XE field at first. After GroupEntries it stands for all fields with the same
// text: Field and Page are then those of the first one, and PageText is filled. Field is a plain
// pointer and is not owned here.
struct TIndexEntry {
    WideString Text;
    TField* Field = nullptr;
    Integer Page = 0;
    WideString PageText;
};

// Builds one index and is then spent, because options, entries, depth and stream pile up in its
// members. The entries are collected, sorted and merged first, then written paragraph by paragraph
// into stream_, and the document receives the stream in a single insertion.
class TIndexBuilder {
public:
    TIndexBuilder(TDoc& doc, const WideString& instruction) : doc_(doc), instruction_(instruction) {}

    void Build(const std::vector<TField*>& entries) {
        TDocPosition p = doc_.HasSelection() ? doc_.Selection->GetItem(0)->Start : doc_.Caret;
        // Keeps the position in front of the paragraph's mark; an empty length gives offset 0.
        p.Offset = std::min<Integer>(p.Offset, std::max<Integer>(doc_.GetParLength(p.Par) - 1, 0));
        // The pages the entries show on with the old index in place: the
        // new one takes its place, so they are where the entries will be
        // (building the index again settles what the new one moves).
        std::map<const TField*, Integer> pages;
        for (TField* entry : entries) pages[entry] = std::max<Integer>(PageOf(entry->Range.Start), 0);
        RemoveOldIndex(p);
        // The entries after an old index moved up with its removal: their
        // positions are read again.
        doc_.UpdateFieldIndex();
        // The insertion position was taken from the selection above, so the selection is no longer
        // needed.
        doc_.Deselect(slNoUIUpdate);
        tableLevel_ = doc_.Par(p.Par)->Format[psTableLevel];
        ParseIndexInstruction(instruction_, options_);
        // Must be settled before grouping, which chooses the word for cross references by
        // language, and before any paragraph is begun, which stores it in the character format.
        if (options_.Language == 0) options_.Language = doc_.GetLanguageAt(p.Par, p.Offset);
        // The next steps depend on this order: grouping compares neighbours only and so needs the
        // sorted list, and EnsureStyles needs the depth found while collecting.
        CollectEntries(entries, pages);
        GroupEntries();
        if (!entries_.empty()) EnsureStyles();
        TField* index = NewIndexField();
        stream_.Open(*index);
        if (entries_.empty()) {
            BeginParagraph(bsNormal);
            AppendText(BoldRed(u"No index entries found."));
            EndParagraph();
        } else {
            WriteEntries(p);
        }
        stream_.CloseBeforeLastMark(*index);
        doc_.UpdateTypingFormat(p, false);
        doc_.InsertContent(stream_.Data(), p, stream_.ParagraphEnds(), static_cast<Byte>(doc_.GetStoryOfPar(p.Par)),
                           TDoc::icHasFormat);
        TPostActions& post = doc_.GetPostActions();
        post.Selection->Clear();
        // Read after the insertion, since the field is new and gets its place in the text with the
        // stream.
        post.CaretTarget = doc_.GetFieldRange(index).End;
    }

private:
    // An index around the position goes; the new one takes its place.
    void RemoveOldIndex(TDocPosition& p) {
        TDocRange range;
        TField* old = doc_.FindInnermostField(p, &range, nullptr, ftINDEX, fkField);
        if (!old) return;
        doc_.RemoveField(old, range);
        TDocPosition end = range.End;
        // When the old index ends right before its paragraph's mark, the end moves to the start of
        // the next paragraph so that the mark is deleted as well. In a paragraph of length 6 that
        // is offset 5. The story's last paragraph has no next one, so its mark stays.
        if (range.End.Par < doc_.GetStoryLastPar(doc_.GetStoryOfPar(range.End.Par)) &&
            range.End.Offset == doc_.GetParLength(range.End.Par) - 1)
            MakeDocPosition(range.End.Par + 1, 0, end);
        doc_.DeleteRanges(nullptr, range.Start, end, 0);
        // The old position may have been inside the deleted text; the caller goes on with the
        // start of the gap.
        p = range.Start;
    }

    void CollectEntries(const std::vector<TField*>& fields, const std::map<const TField*, Integer>& pages) {
        // Walked from the back. The sort below is stable, so entries that compare equal keep the
        // reverse of the order they were passed in.
        for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
            TXEOptions xe;
            ParseXEInstruction((*it)->Instruction, xe);
            const WideString text = CleanEntryText(xe.Text);
            if (text.empty()) continue;
            // The page lookup throws for an unknown field; Build fills the map from this same
            // list, so each field is found.
            entries_.push_back(TIndexEntry{text, *it, pages.at(*it), {}});
            // The depth is the largest number of colons: "Fruit:Apple:Red" gives 2. A run-in index
            // leaves it at 0, because its entries use the first level's style alone.
            if (!options_.RunIn)
                depth_ = std::max<Integer>(depth_, static_cast<Integer>(std::count(text.begin(), text.end(), u':')));
        }
        std::stable_sort(entries_.begin(), entries_.end(), [](const TIndexEntry& a, const TIndexEntry& b) {
            return CompareIndexEntryTexts(a.Text, b.Text) < 0;
        });
    }

    // Pagination has to reach the position before its page is read. The result may be negative,
    // and the callers turn that into page 0.
    Integer PageOf(TDocPosition pos) {
        doc_.EnsurePosPaginated(pos, false);
        return PlacedPageOf(doc_, pos);
    }

    // Equal texts form one group, which keeps its first entry with the page
    // text of all of them.
    void GroupEntries() {
        std::vector<TIndexEntry> groups;
        for (std::size_t first = 0; first < entries_.size();) {
            std::size_t next = first + 1;
            while (next < entries_.size() && entries_[next].Text == entries_[first].Text) ++next;
            TIndexEntry group = entries_[first];
            group.PageText = GroupPageText(first, next);
            groups.push_back(std::move(group));
            first = next;
        }
        // Replaced only after the loop, because GroupPageText reads the ungrouped entries by
        // index.
        entries_ = std::move(groups);
    }

    // Works on the entries from first up to, but not including, next. Pages and cross references
    // are gathered apart, sorted each in their own way, and joined with the pages in front.
    WideString GroupPageText(std::size_t first, std::size_t next) {
        std::vector<TIndexPageRecord> records;
        std::vector<WideString> crossReferences;
        auto addReference = [&](const WideString& text) {
            if (std::find(crossReferences.begin(), crossReferences.end(), text) == crossReferences.end())
                crossReferences.push_back(text);
        };
        const LANGID primary = PRIMARYLANGID(static_cast<LANGID>(options_.Language));
        for (std::size_t k = first; k < next; ++k) {
            TXEOptions xe;
            ParseXEInstruction(entries_[k].Field->Instruction, xe);
            // An entry with a cross reference adds no page, whatever else its instruction holds.
            if (!xe.CrossReference.empty()) {
                addReference(ItalicSeeWord(xe.CrossReference, primary));
                continue;
            }
            TIndexPageRecord record{entries_[k].Page, entries_[k].Page, entries_[k].Field->Range.Start, xe.Bold != 0,
                                    xe.Italic != 0};
            if (!xe.Bookmark.empty()) {
                const Integer at = doc_.BookmarkNames.IndexOf(Utf8ToWide(xe.Bookmark));
                // An unknown bookmark puts a visible message among the cross references instead of
                // a page. The message adds 1 because pages count from 0 here.
                if (at < 0) {
                    addReference(BoldRed(Utf8ToWide(Format("Error: invalid bookmark \"%s\" in entry on page %d!",
                                                           xe.Bookmark, entries_[k].Page + 1))));
                    continue;
                }
                const TField* bookmark = static_cast<TField*>(doc_.BookmarkNames.GetObject(at));
                const TDocRange range = bookmark->Range;
                record.StartPage = std::max<Integer>(PageOf(range.Start), 0);
                record.EndPage = std::max<Integer>(PageOf(range.End), 0);
            }
            records.push_back(record);
        }
        // Brings equal page pairs together for the duplicate test below. Among equals the entry
        // standing first in the document leads, so its bold, italic and paragraph decide how the
        // number looks.
        std::stable_sort(records.begin(), records.end(), [](const TIndexPageRecord& a, const TIndexPageRecord& b) {
            if (a.StartPage != b.StartPage) return a.StartPage < b.StartPage;
            if (a.EndPage != b.EndPage) return a.EndPage < b.EndPage;
            return CompareDocPositions(a.Position, b.Position) < 0;
        });
        WideString text;
        for (std::size_t k = 0; k < records.size(); ++k) {
            const TIndexPageRecord& r = records[k];
            // Only an identical pair is dropped: of (2,2), (2,2), (4,4) and (4,6) the second goes,
            // while (4,6) stays although it starts on the same page as the one before.
            if (k > 0 && r.StartPage == records[k - 1].StartPage && r.EndPage == records[k - 1].EndPage) continue;
            if (!text.empty()) text += u", ";
            text += PageNumberText(r.StartPage, r.Position.Par, r.Bold, r.Italic);
            if (r.EndPage != r.StartPage) text += u"-" + PageNumberText(r.EndPage, r.Position.Par, r.Bold, r.Italic);
        }
        std::sort(crossReferences.begin(), crossReferences.end(), [](const WideString& a, const WideString& b) {
            return qrv::LocaleCompareWide(qrv::GetComparisonLocale(), a, b, true) < 0;
        });
        // Pages and references come out as "3, 5. See Pears"; without pages the text starts with
        // the reference itself.
        for (const WideString& reference : crossReferences) {
            if (!text.empty()) text += u". ";
            text += reference;
        }
        return text;
    }

    // "See " (English) and "Voir " (French) in italics.
    static WideString ItalicSeeWord(const WideString& reference, LANGID primary) {
        const WideString word = primary == LangEnglish ? u"See" : primary == LangFrench ? u"Voir" : u"";
        if (word.empty() || !StartsWith(reference, word + u" ")) return reference;
        // Only the first word turns italic: in "See also Pears" the rest, with its leading space,
        // stays plain. The match is case-sensitive, and other languages get the reference
        // unchanged.
        return Italic(word) + reference.substr(word.size());
    }

    WideString PageNumberText(Integer page, Integer par, bool bold, bool italic) {
        Byte style = 0;
        const Integer number = ShownPageNumber(doc_, par, page, style);
        WideString text = Utf8ToWide(FormatNumberAsText(number, style));
        if (italic) text = Italic(text);
        if (bold) text = Bold(text);
        return text;
    }

    // Depth 0 gives style 10, depth 3 gives 13, and depth 8 or more gives 18. WriteIndented limits
    // its levels to the same 8, so it asks for no style beyond this one.
    Integer LastLevelStyle() const { return Index1StyleId + std::min<Integer>(8, depth_); }

    void EnsureStyles() {
        for (Integer id = Index1StyleId; id <= LastLevelStyle(); ++id) doc_.EnsureBuiltInStyle(id);
        if (options_.Headings) doc_.EnsureBuiltInStyle(IndexHeadingStyleId);
    }

    TField* NewIndexField() {
        auto made = std::make_unique<TField>(fkField, ftINDEX);
        made->Instruction = instruction_;
        // The document takes over the field; the builder goes on with the returned pointer to open
        // and close the stream.
        return doc_.AddField(std::move(made));
    }

    void WriteEntries(const TDocPosition& p) {
        TSection* columns = nullptr;
        // Inside a table no sections are made and the column option has no effect.
        if (options_.Columns > 0 && tableLevel_ == 0) columns = WriteColumnBreak(p);
        // Must come before the entries are written: BeginParagraph copies the style's formats into
        // each paragraph, so a tab set later would be missing from them.
        if (options_.TabPageNumbers && !options_.RunIn) SetIndexTabs(p, columns);
        WideChar letter = 0;
        for (std::size_t k = 0; k < entries_.size();) {
            if (options_.Headings) WriteHeading(entries_[k].Text, letter);
            // Both writers return the index of the first entry they did not use, and each uses at
            // least one, so the loop ends.
            k = options_.RunIn ? WriteRunIn(k) : WriteIndented(k);
        }
        // The last paragraph carries the column section and so ends it; the text after the index
        // keeps the section it had.
        if (columns) {
            BeginParagraph(bsNormal);
            stream_.EndSectionParagraph(*columns, parFormat_);
        }
    }

    // A continuous break before the index, and the section in columns that
    // the index ends; both copies of the position's section.
    TSection* WriteColumnBreak(const TDocPosition& p) {
        const TSection* own = doc_.GetSectionOfPar(p.Par);
        auto before = std::make_unique<TSection>(&doc_);
        before->Assign(*own);
        before->Format.BreakKind = 0;
        auto columns = std::make_unique<TSection>(&doc_);
        // Copied from the first new section, not from the original, so it takes over the
        // continuous break set just above.
        columns->Assign(*before);
        columns->Format.ColumnCount = options_.Columns;
        columns->Format.EqualColumns = 1;
        doc_.Objects.Add(before.get());
        doc_.Objects.Add(columns.get());
        BeginParagraph(bsNormal);
        stream_.EndSectionParagraph(*before, parFormat_);
        // Taken before the move. The section object itself stays where it is when its ownership
        // passes to PendingSections, so the pointer remains valid for the caller.
        TSection* made = columns.get();
        doc_.PendingSections.push_back(std::move(before));
        doc_.PendingSections.push_back(std::move(columns));
        return made;
    }

    // The index styles get one right tab at the width the page numbers
    // align to: the cell's inner width in a table, else the text width or
    // the first column's width.
    void SetIndexTabs(const TDocPosition& p, const TSection* columns) {
        if (!TabManager) return;
        Integer width = 0;
        if (tableLevel_ > 0) {
            Integer left = 0, right = 0;
            doc_.GetCellBounds(p.Par, left, right);
            width = CellInnerWidth(p.Par, right - left);
        } else {
            // The new column section is not in the text yet, so the section at the position would
            // still give the old column count.
            const TSection* section = columns ? columns : doc_.GetSectionOfPar(p.Par);
            const TPageParams& params = doc_.GetPageGroupSection(p.Par)->PageParams;
            if (section->Format.ColumnCount <= 1) {
                // A page 12240 wide with margins of 1440 on both sides gives a tab at 9360.
                width = params.PageWidth - params.LeftMargin - params.RightMargin;
            } else {
                TColumnRecord column;
                GetColumnExtent(section->Format, params, 0, column);
                width = column.Width;
            }
        }
        TTabTable table;
        table.AddTab(MakeTabStop(width, tkRight, options_.Leader));
        const Integer tabTable = TabManager->GetTableIndex(table);
        auto copy = std::make_unique<TStyleList>(&doc_);
        // The tab goes into a copy of the style list, which ChangeStyleList then receives as a
        // whole; the document's own styles are not edited in place.
        copy->Assign(*doc_.Styles);
        for (Integer i = 0; i < copy->Count(); ++i) {
            TStyle& style = *copy->Get(i);
            if (style.BuiltInId >= Index1StyleId && style.BuiltInId <= LastLevelStyle())
                style.ParFormat[psTabTable] = tabTable;
        }
        auto info = std::make_unique<TFormatStyleListInfo>();
        info->NewStyles = std::move(copy);
        TStateFlagScope noScroll(doc_, sfNoScrollToCaret);
        doc_.ChangeStyleList(nullptr, nullptr, std::move(info));
    }

    // The cell's width less its left and right margins (the row's where the
    // cell leaves them open).
    Integer CellInnerWidth(Integer par, Integer width) const {
        const TTableRow* row = doc_.GetTableRow(par);
        if (!row) return width;
        const TRowRecord& record = row->Record;
        const Integer cell = doc_.GetCellIndex(par);
        // Such an index has no cell record to look up, so the row's margins stand in for the
        // cell's.
        if (cell < 0 || cell >= record.UsedCells()) return width - record.Margins[tbLeft] - record.Margins[tbRight];
        const TTableCell& own = record.Cells[cell];
        return width - record.CellPadding(own, tbLeft) - record.CellPadding(own, tbRight);
    }

    void WriteHeading(const WideString& text, WideChar& letter) {
        const WideString upper = qrv::LocaleUpperCase(qrv::GetComparisonLocale(), text.substr(0, 1));
        // The test for an empty string protects the access to the first character. Since case is
        // levelled, "apple" and "Avocado" share the heading "A".
        const WideChar first = upper.empty() ? 0 : qrv::DecomposedBase(upper[0]);
        // The caller keeps the letter between calls. A heading is written only when it changes,
        // which relies on the entries being sorted.
        if (first == letter) return;
        letter = first;
        BeginParagraph(IndexHeadingStyleId);
        AppendText(WideString(1, first));
        EndParagraph();
    }

    // The entry and the following ones of the same main entry as one
    // paragraph: "Main, pages; Sub, pages; ...".
    std::size_t WriteRunIn(std::size_t first) {
        const WideString key = RunInKey(entries_[first].Text);
        std::size_t next = first;
        BeginParagraph(Index1StyleId);
        const bool french = PRIMARYLANGID(static_cast<LANGID>(options_.Language)) == LangFrench;
        // The colon added to the text lets "Fruit" match the key "Fruit:" while "Fruits" does not.
        // The first entry matches its own key, so the loop takes at least one.
        for (; next < entries_.size() && StartsWith(entries_[next].Text + u":", key); ++next) {
            const std::vector<WideString> levels = SplitLevels(entries_[next].Text);
            for (std::size_t k = 0; k < levels.size(); ++k) {
                const bool last = k + 1 == levels.size();
                // "Fruit:Apple" on 5 and "Fruit:Pear" on 7 give "Fruit: Apple, 5; Pear, 7". If
                // "Fruit" on 3 comes first, the result is "Fruit, 3; Apple, 5", as the colon is
                // used only inside the first entry.
                if (next == first && k == 1) AppendText(french ? u" : " : u": ");
                else if (k > 0) AppendText(u"; ");
                if (last || k > 0 || next == first) AppendText(levels[k]);
                if (last) AppendText(u", " + entries_[next].PageText);
            }
        }
        EndParagraph();
        return next;
    }

    static WideString RunInKey(const WideString& text) {
        // With the added colon the search succeeds for a text without sub-entries too: "Fruit" and
        // "Fruit:Apple" both give "Fruit:".
        const WideString withColon = text + u":";
        return withColon.substr(0, withColon.find(u':') + 1);
    }

    // One paragraph per level the entry does not share with the entry
    // before it; the last one carries the page numbers.
    std::size_t WriteIndented(std::size_t k) {
        const std::vector<WideString> levels = SplitLevels(entries_[k].Text);
        // The closing colon makes whole levels compare, so "Fruits" does not pass for "Fruit".
        const WideString previous = k > 0 ? entries_[k - 1].Text + u":" : WideString();
        std::size_t shared = 0;
        WideString prefix;
        // The last level is not counted as shared, so there is at least one paragraph to hold the
        // pages. After "Fruit:Apple", the entry "Fruit:Pear" shares one level and writes just
        // "Pear" in style 11; after "Bread" it writes "Fruit" in style 10 first.
        while (shared + 1 < levels.size()) {
            prefix += levels[shared] + u":";
            if (!StartsWith(previous, prefix)) break;
            ++shared;
        }
        for (std::size_t d = shared; d < levels.size(); ++d) {
            BeginParagraph(Index1StyleId + std::min<Integer>(static_cast<Integer>(d), 8));
            AppendText(levels[d]);
            if (d + 1 == levels.size()) {
                // This tab runs to the right-aligned stop that SetIndexTabs put into the styles.
                if (options_.TabPageNumbers) stream_.Special(ccTab);
                else AppendText(u", ");
                AppendText(entries_[k].PageText);
            }
            EndParagraph();
        }
        return k + 1;
    }

    void BeginParagraph(Integer styleId) {
        charFormat_ = DefaultCharFormat;
        parFormat_ = DefaultParFormat;
        const Integer index = doc_.Styles->IndexOfBuiltIn(styleId);
        if (index >= 0) doc_.Styles->Get(index)->GetEffectiveFormats(&charFormat_, &parFormat_, 0);
        // A style missing from the list falls back to the list's first style, with the default
        // formats set above.
        parFormat_[psStyle] = std::max<Integer>(index, 0);
        parFormat_[psTableLevel] = tableLevel_;
        // These settings follow the style's formats because they override them: a list attached to
        // an index style must not number the entries.
        parFormat_[psList] = 0;
        parFormat_[psListLevel] = 0;
        charFormat_[csLanguage] = options_.Language;
        // Kept as the state that the "back" codes in AppendText return to.
        styleFormat_ = charFormat_;
        stream_.Formats(charFormat_);
    }

    // The text with its markup as attribute changes.
    void AppendText(const WideString& text) {
        WideString run;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A tab counts as markup only with a digit from 0 to 5 behind it; otherwise, or at the
            // end of the text, it is written as an ordinary character.
            if (text[i] != u'\t' || i + 1 >= text.size() || text[i + 1] < u'0' || text[i + 1] > u'5') {
                run += text[i];
                continue;
            }
            // The text gathered so far goes out first, so the attribute change affects only what
            // follows it.
            stream_.Text(run);
            run.clear();
            switch (text[++i]) {
                case imBoldOn: stream_.Attribute(csBold, 1); break;
                // Returns to the style's own value, not to 0, so a word marked bold in a bold
                // style does not leave the rest of the paragraph light.
                case imBoldBack: stream_.Attribute(csBold, styleFormat_[csBold]); break;
                case imItalicOn: stream_.Attribute(csItalic, 1); break;
                case imItalicBack: stream_.Attribute(csItalic, styleFormat_[csItalic]); break;
                case imRedOn: stream_.Attribute(csColor, RedColor); break;
                default: stream_.Attribute(csColor, styleFormat_[csColor]); break;
            }
        }
        stream_.Text(run);
    }

    // Uses the paragraph format left by the last BeginParagraph, so the two calls must come in
    // pairs.
    void EndParagraph() { stream_.EndParagraph(parFormat_); }

    TDoc& doc_;
    WideString instruction_;
    TIndexOptions options_;
    Integer tableLevel_ = 0;
    Integer depth_ = 0;
    std::vector<TIndexEntry> entries_;
    TCharFormat charFormat_{};
    TCharFormat styleFormat_{};
    TParFormat parFormat_{};
    TInsertionStream stream_;
};

}  // namespace

// Every call uses a fresh builder, since one cannot be run twice. The fields in entries must stay
// alive throughout, as the builder reads their instructions and ranges again while grouping.
void TDoc::GenerateIndex(const WideString& instruction, const std::vector<TField*>& entries) {
    TIndexBuilder(*this, instruction).Build(entries);
}
