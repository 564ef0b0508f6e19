// TDoc: building, rebuilding and removing a table of contents: a TOC field
// over one line per heading paragraph, each line a hyperlink to a bookmark
// on its heading with a PAGEREF field for the page number, styled "TOC 1"
// to "TOC 9" by the heading's level.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/model/PageParams.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/structure/contents/InsertionStream.h"
#include "document/model/fields/TocRequest.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/text/CodePages.h"

namespace {

constexpr Integer TocTitleStyleId = 91;
constexpr Integer Toc1StyleId = 19;
// A line holds at most this many positions of its heading.
constexpr Integer MaxTocLineLength = 256;
// "Quorvane is removing a Table of Contents ..." among the optional messages.
constexpr Byte RemoveTocBookmarksQuestion = 16;

bool IsTocField(const TField* f) { return f && f->Kind == fkField && f->FieldType == ftTOC; }

// The objects whose start markers stand in the paragraph, in stream order.
std::vector<TField*> OpenedObjects(const TDoc& doc, const TPar& par) {
    std::vector<TField*> out;
    const TContentStream stream(par.Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (item.IsTag && item.Code == tcOpenObject) {
            if (TField* f = doc.Objects.FindAs<TField>(item.Value)) out.push_back(f);
        }
    }
    return out;
}

bool HasLabelText(const TPar& par) { return par.LabelPar && par.LabelPar->Codes.Size() > 0; }

// The heading's text as its line shows it: its list label, then its first
// positions, with breaks and tabs as blanks (a leading one dropped) and
// without note numbers.
WideString TocLineText(TDoc& doc, Integer index) {
    TPar& par = *doc.Par(index);
    WideString text;
    auto blank = [&] {
        if (!text.empty()) text += u' ';
    };
    if (HasLabelText(par)) {
        TPar& label = *par.LabelPar;
        label.BuildUnicodeText();
        const WideChar* units = reinterpret_cast<const WideChar*>(label.UnicodeText->Data());
        for (Integer i = 0; i < label.Codes.Size(); ++i) {
            if (units[i] < 0x20) blank();
            else text += units[i];
        }
    }
    const Integer length = std::min<Integer>(par.Codes.Size() - 1, MaxTocLineLength);
    const Byte* codes = par.Codes.Data();
    for (Integer i = 0; i < length; ++i) {
        const Byte c = codes[i];
        if (c >= ccColumnBreak && c <= ccTab) blank();
        else if (c == ccParEnd || c == ccSectionBreak || c == ccCellEnd || c == ccRowEnd || c == ccShape ||
                 c == ccOptionalHyphen || c == ccAutoNoteMark)
            continue;
        else text += doc.GetCharW(index, i);
    }
    return text;
}

// The style's formats for a generated paragraph, in the given table level.
void StyleFormats(const TDoc& doc, Integer id, Integer tableLevel, TCharFormat& charFormat, TParFormat& parFormat) {
    charFormat = DefaultCharFormat;
    parFormat = DefaultParFormat;
    const Integer index = doc.Styles->IndexOfBuiltIn(id);
    if (index >= 0) doc.Styles->Get(index)->GetEffectiveFormats(&charFormat, &parFormat, 0);
    parFormat[psStyle] = std::max<Integer>(index, 0);
    parFormat[psTableLevel] = tableLevel;
    parFormat[psList] = 0;
    parFormat[psListLevel] = 0;
}

// The leader of the last tab of a tab table, 1 (dots) when it has none.
Integer LastTabLeader(Integer tabTable) {
    const TTabTable* table = TabManager ? TabManager->Table(tabTable) : nullptr;
    if (!table || table->Count() == 0) return 1;
    Integer position = 0, kind = 0, leader = 0;
    UnpackTabStop(table->Stop(table->Count() - 1), position, kind, leader);
    return leader;
}

// False only when the table is exactly one right tab at or before the
// position with the leader.
bool TocTabNeeded(Integer tabTable, Integer position, Integer leader) {
    const TTabTable* table = TabManager ? TabManager->Table(tabTable) : nullptr;
    if (!table || table->Count() != 1) return true;
    Integer at = 0, kind = 0, own = 0;
    UnpackTabStop(table->Stop(0), at, kind, own);
    return !(kind == tkRight && at <= position && own == leader);
}

class TTocBuilder {
public:
    TTocBuilder(TDoc& doc, const TTocRequest& request) : doc_(doc), request_(request), options_(request.Options) {}

    TField* Build() {
        TDocPosition p = doc_.HasSelection() ? doc_.Selection->GetItem(0)->Start : doc_.Caret;
        ReplaceOldTable(p);
        doc_.Deselect(slNoUIUpdate);
        p.Offset = 0;
        CollectHeadings(p.Par);
        if (headings_.empty()) return nullptr;
        doc_.ImportTOCStyles(request_.StyleSource, options_, request_.Update);
        for (Integer h : headings_) bookmarks_.push_back(HeadingBookmark(h));
        tableLevel_ = doc_.Par(p.Par)->Format[psTableLevel];
        tabPosition_ = TabPosition(p.Par);
        TField* toc = WriteTable();
        doc_.UpdateTypingFormat(p, false);
        doc_.InsertContent(stream_.Data(), p, stream_.ParagraphEnds(), static_cast<Byte>(doc_.GetStoryOfPar(p.Par)),
                           TDoc::icHasFormat);
        MarkTable(toc);
        return toc;
    }

private:
    // An old table at the position goes (its formats and instruction are
    // taken over first with the update flag); the new one starts where it
    // stood.
    void ReplaceOldTable(TDocPosition& p) {
        TDocPosition probe = p;
        probe.Offset = std::max<Integer>(0, p.Offset - 1);
        TDocRange range;
        TField* old = doc_.FindInnermostField(probe, &range, nullptr, ftTOC, fkField);
        if (!old) return;
        replaced_ = true;
        if (request_.Update) {
            oldInstruction_ = old->Instruction;
            CarryOverFormats(range);
            ParseTOCInstruction(oldInstruction_, options_);
            DeriveNumbering(range);
        }
        // The old lines go with their marks; the empty paragraph after them
        // stays and follows the new lines.
        TDocPosition end = range.End;
        const Integer lastMain = doc_.GetStoryLastPar(doc_.GetStoryOfPar(range.End.Par));
        if (range.End.Par < lastMain) MakeDocPosition(range.End.Par + 1, 0, end);
        doc_.DeleteRanges(nullptr, range.Start, end, 0);
        p = range.Start;
    }

    // Each table-of-contents style is redefined from the first line of the
    // old table that has it.
    void CarryOverFormats(const TDocRange& range) {
        std::vector<Integer> ids{TocTitleStyleId};
        for (Integer id = Toc1StyleId; id < Toc1StyleId + 9; ++id) ids.push_back(id);
        for (Integer id : ids) {
            const Integer style = doc_.Styles->IndexOfBuiltIn(id);
            if (style < 0) continue;
            for (Integer i = range.Start.Par; i <= range.End.Par; ++i) {
                if (doc_.Par(i)->Format[psStyle] != style) continue;
                TStateFlagScope quiet(doc_, sfNoSelectionRepaint);
                doc_.Select(i, 0, i, doc_.GetParLength(i), slNoUIUpdate);
                doc_.UpdateStyleFromSelection(style);
                break;
            }
        }
        doc_.Deselect(slNoUIUpdate);
    }

    // Page numbers, right alignment and leader as the old lines show them.
    void DeriveNumbering(const TDocRange& range) {
        options_.PageNum = false;
        options_.RightAlign = false;
        for (Integer i = range.Start.Par; i <= range.End.Par; ++i) {
            const TStyle* style = doc_.GetParStyle(i);
            if (!style || style->BuiltInId < Toc1StyleId || style->BuiltInId >= Toc1StyleId + 9) continue;
            const TPar& par = *doc_.Par(i);
            const Byte* codes = par.Codes.Data();
            const bool hasTab = std::find(codes, codes + par.Codes.Size(), ccTab) != codes + par.Codes.Size();
            const TTabTable* table = TabManager ? TabManager->Table(par.Format[psTabTable]) : nullptr;
            for (Integer k = 0; hasTab && table && k < table->Count(); ++k) {
                Integer at = 0, kind = 0, leader = 0;
                UnpackTabStop(table->Stop(k), at, kind, leader);
                if (kind != tkRight) continue;
                options_.RightAlign = true;
                options_.TabLeader = static_cast<signed char>(leader);
                break;
            }
            break;
        }
        doc_.UpdateFieldIndex();
        for (const TField* f : doc_.ObjectList) {
            if (f->Kind == fkField && f->FieldType == ftPAGEREF && IsPosInRange(f->Range.Start, range)) {
                options_.PageNum = true;
                break;
            }
        }
    }

    // Headings from the position to the end of the story, or to the next
    // table of contents.
    void CollectHeadings(Integer first) {
        const Integer last = doc_.GetStoryLastPar(doc_.GetStoryOfPar(first));
        for (Integer i = first; i <= last; ++i) {
            const TPar& par = *doc_.Par(i);
            const std::vector<TField*> opened = OpenedObjects(doc_, par);
            if (std::any_of(opened.begin(), opened.end(), IsTocField)) break;
            const TStyle* style = doc_.GetParStyle(i);
            if (!style || style->BuiltInId < 1 || style->BuiltInId > options_.Levels) continue;
            if (par.Codes.Size() > 1 || HasLabelText(par)) headings_.push_back(i);
        }
    }

    // The heading's first bookmark, or a new one over its text.
    AnsiString HeadingBookmark(Integer h) {
        for (TField* f : OpenedObjects(doc_, *doc_.Par(h)))
            if (f->IsVisibleBookmark()) return WideToUtf8(f->Instruction);
        const TPar& par = *doc_.Par(h);
        Integer start = 0;
        const Integer end = par.Codes.Size() - 1;
        while (start < end && par.Codes.Data()[start] >= ccParEnd && par.Codes.Data()[start] <= ccPageBreak) ++start;
        TDocRange range;
        MakeDocRange(h, start, h, end, range);
        if (start >= end) MakeDocRange(h, 0, h, 0, range);
        const AnsiString name = doc_.ProposeBookmarkName(range);
        if (IsDocRangeEmpty(range)) {
            doc_.Deselect(slNoUIUpdate);
            MakeDocPosition(h, 0, doc_.Caret);
        } else {
            doc_.Select(h, range.Start.Offset, h, range.End.Offset, slNoUIUpdate);
        }
        doc_.AddBookmark(name);
        doc_.Deselect(slNoUIUpdate);
        return name;
    }

    // The right tab of the page numbers: at the width of the first column
    // in a section of several, else at the text width.
    Integer TabPosition(Integer par) {
        TSection* section = doc_.GetSectionOfPar(par);
        TPageParams params;
        doc_.GetCaretPageParams(params);
        if (section && section->Format.ColumnCount > 1) {
            TColumnRecord column;
            GetColumnExtent(section->Format, doc_.GetPageGroupSection(par)->PageParams, 0, column);
            return column.Width;
        }
        return params.TextWidth;
    }

    TField* NewField(Byte type, const WideString& instruction) {
        auto made = std::make_unique<TField>(fkField, type);
        made->Instruction = instruction;
        return doc_.AddField(std::move(made));
    }

    TField* WriteTable() {
        TField* toc = NewField(ftTOC, request_.Update && !oldInstruction_.empty() ? oldInstruction_
                                                                                  : BuildTOCInstruction(options_));
        stream_.Open(*toc);
        TCharFormat charFormat;
        TParFormat parFormat;
        if (options_.ShowTitle) {
            StyleFormats(doc_, TocTitleStyleId, tableLevel_, charFormat, parFormat);
            stream_.Formats(charFormat);
            stream_.Text(options_.Title);
            stream_.EndParagraph(parFormat);
        }
        for (std::size_t k = 0; k < headings_.size(); ++k) WriteLine(headings_[k], bookmarks_[k]);
        stream_.CloseBeforeLastMark(*toc);
        if (!replaced_) {
            StyleFormats(doc_, bsNormal, tableLevel_, charFormat, parFormat);
            stream_.Formats(charFormat);
            stream_.EndParagraph(parFormat);
        }
        return toc;
    }

    void WriteLine(Integer heading, const AnsiString& bookmark) {
        const Integer level = doc_.GetParStyle(heading)->BuiltInId;
        TCharFormat charFormat;
        TParFormat parFormat;
        StyleFormats(doc_, Toc1StyleId + level - 1, tableLevel_, charFormat, parFormat);
        if (options_.PageNum && options_.RightAlign) {
            const Integer own = parFormat[psTabTable];
            // The stored leader 255 reads back as -1: each line keeps its own.
            const Integer leader = options_.TabLeader < 0 ? LastTabLeader(own) : options_.TabLeader;
            if (TabManager && TocTabNeeded(own, tabPosition_, leader)) {
                TTabTable table;
                table.AddTab(MakeTabStop(tabPosition_, tkRight, leader));
                parFormat[psTabTable] = TabManager->GetTableIndex(table);
            }
        }
        TField* link = NewField(ftHYPERLINK, BuildHyperlinkInstruction("", bookmark, u""));
        stream_.Formats(charFormat);
        stream_.Open(*link);
        stream_.Text(TocLineText(doc_, heading));
        if (options_.PageNum) {
            if (options_.RightAlign) stream_.Special(ccTab);
            else stream_.Text(u" ");
            TField* page = NewField(ftPAGEREF, u"PAGEREF " + Utf8ToWide(bookmark));
            stream_.Open(*page);
            stream_.Text(u"?");
            stream_.Close(*page);
        }
        stream_.Close(*link);
        stream_.EndParagraph(parFormat);
    }

    // The table gets its bookmark and the caret goes to its end.
    void MarkTable(TField* toc) {
        const TDocRange range = doc_.GetFieldRange(toc);
        AnsiString name = "_Table_Of_Contents";
        if (doc_.BookmarkExists(name)) {
            Integer n = 2;
            while (doc_.BookmarkExists(name + "_" + std::to_string(n))) ++n;
            name += "_" + std::to_string(n);
        }
        doc_.Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, slNoUIUpdate);
        doc_.AddBookmark(name);
        doc_.Deselect(slNoUIUpdate);
        TPostActions& post = doc_.GetPostActions();
        post.Selection->Clear();
        post.CaretTarget = range.End;
    }

    TDoc& doc_;
    const TTocRequest& request_;
    TGenerateTOC_Options options_;
    WideString oldInstruction_;
    bool replaced_ = false;
    std::vector<Integer> headings_;
    std::vector<AnsiString> bookmarks_;
    Integer tableLevel_ = 0;
    Integer tabPosition_ = 0;
    TInsertionStream stream_;
};

}  // namespace

TField* TDoc::GenerateTOC(const TTocRequest& request) { return TTocBuilder(*this, request).Build(); }

std::vector<TField*> TDoc::RemoveTOC() {
    std::vector<TField*> bookmarks;
    CollectSelectionFields(AnyFieldType);
    if (SelectionFieldLists[sflTOCs].Count() == 0) return bookmarks;
    TField* toc = SelectionFieldLists[sflTOCs][0];
    const TDocRange range = GetFieldRange(toc);
    auto keep = [&](TField* bookmark) {
        if (std::find(bookmarks.begin(), bookmarks.end(), bookmark) == bookmarks.end()) bookmarks.push_back(bookmark);
    };
    // The lines' links and page numbers go with the table; the bookmarks
    // they lead to, and the table's own, are offered for removal after.
    std::vector<TField*> inside;
    for (TField* f : ObjectList) {
        if (f->IsVisibleBookmark() && CompareDocPositions(f->Range.Start, range.Start) == 0) keep(f);
        if (f == toc || f->Kind != fkField || !IsPosInRange(f->Range.Start, range)) continue;
        if (f->FieldType != ftPAGEREF && f->FieldType != ftHYPERLINK) continue;
        inside.push_back(f);
        if (f->FieldType != ftHYPERLINK) continue;
        AnsiString target, bookmark;
        WideString tip;
        ParseHyperlinkInstruction(f->Instruction, target, bookmark, tip);
        const Integer at = target.empty() && !bookmark.empty() ? BookmarkNames.IndexOf(Utf8ToWide(bookmark)) : -1;
        if (at >= 0) keep(static_cast<TField*>(BookmarkNames.GetObject(at)));
    }
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) RemoveField(*it);
    RemoveField(toc);
    TPostActions& post = GetPostActions();
    post.CaretTarget = Caret;
    post.Selection->Assign(*Selection);
    return bookmarks;
}

void TDoc::RemoveTOCBookmarksIfWanted(const std::vector<TField*>& bookmarks) {
    if (bookmarks.empty()) return;
    const Word answer = ShowOptionalMessageDlg(
        "Quorvane is removing a Table of Contents.\r\rWould you like the corresponding bookmarks to be removed too?",
        mtConfirmation, RemoveTocBookmarksQuestion);
    if (answer != MessageDlgButtonResult(0)) return;
    std::vector<AnsiString> names;
    for (TField* bookmark : bookmarks)
        if (Fields.IndexOf(bookmark) >= 0) names.push_back(WideToUtf8(bookmark->Instruction));
    for (AnsiString& name : names) {
        PerformOperation(otRemoveBookmark, {&name});
        ChainFollowUp();
    }
}

void TDoc::SetOutlineLevel(Integer first, Integer last, Integer level) {
    constexpr Integer BodyText = 9;
    if (first < 0 || last >= ParCount() || first > last) return;
    TDocRange range;
    MakeDocRange(first, 0, last, 1, range);
    TParFormat format = UndefinedParFormat;
    format[psOutlineLevel] = level;
    const TStyle* style = GetParStyle(first);
    const Integer current = Par(first)->Format[psOutlineLevel];
    if (level == BodyText) {
        const Integer own = style ? style->ParFormat[psOutlineLevel] : UndefinedAttr;
        if (own != UndefinedAttr && own != BodyText) ApplyStyle(nullptr, &range, nullptr, nullptr, true, 0);
        if (Par(first)->Format[psOutlineLevel] != BodyText) FormatParagraphs(nullptr, &range, format);
        return;
    }
    if (style && style->IsHeading()) {
        EnsureBuiltInStyle(level + 1);
        const Integer heading = Styles->IndexOfBuiltIn(level + 1);
        if (heading >= 0) {
            ApplyStyle(nullptr, &range, nullptr, nullptr, true, heading);
            return;
        }
    }
    // A user style named like "Topic 2" at outline level 1 gives way to
    // "Topic 3" for level 2 when that style has that level.
    if (style && current != BodyText && current >= 0 && current < BodyText && !style->DisplayName.empty() &&
        style->DisplayName.back() == char('1' + current)) {
        AnsiString name = style->DisplayName;
        name.back() = char('1' + level);
        Integer other = Styles->IndexOfDisplayName(name);
        if (other < 0) other = Styles->IndexOfName(name);
        if (other >= 0 && Styles->Get(other)->ParFormat[psOutlineLevel] == level) {
            ApplyStyle(nullptr, &range, nullptr, nullptr, true, other);
            return;
        }
    }
    FormatParagraphs(nullptr, &range, format);
}
