// TDoc: typing text and content at the caret or over the selection,
// replacing a range, the typing language and break kinds.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "document/model/operations/FastReplaceTextOperation2.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleList.h"
#include "platform/text/CharSets.h"
#include "platform/text/KeyboardLayouts.h"
#include "platform/text/Locale.h"

namespace {

// The caret mode of a move to the end of a range.
constexpr Byte CaretToRangeEnd = 4;

Integer AnsiCodePageOf(Integer language) {
    const AnsiString text = GetLocaleInfo(static_cast<LCID>(language & 0xFFFF), LOCALE_IDEFAULTANSICODEPAGE);
    return text.empty() ? 0 : std::atoi(text.c_str());
}

bool IsSingleCR(const TMemory& text, bool wide) {
    if (wide) return text.Size() == 2 && text.Data()[0] == '\r' && text.Data()[1] == 0;
    return text.Size() == 1 && text.Data()[0] == '\r';
}

bool TextHasCR(const TMemory& text, bool wide) {
    const Integer step = wide ? 2 : 1;
    for (Integer i = 0; i + step <= text.Size(); i += step) {
        if (text.Data()[i] == '\r' && (!wide || text.Data()[i + 1] == 0)) return true;
    }
    return false;
}

}  // namespace

// The range ends at or in the last paragraph mark of a footnote or endnote
// body.
bool RangeTouchesNoteEnd(const TDoc& doc, const TDocRange& range) {
    const Integer length = doc.GetParLength(range.End.Par);
    return range.End.Offset >= length - 1 && doc.IsAtNoteEnd(TDocPosition{range.End.Par, length - 1});
}


// Decides what the typing goes into: the selection's first range (true) or
// the caret. A range that cuts a table row types at its end unless it is one
// whole cell, which loses its cell end; several ranges, or one that reaches
// a note's last mark, type at the end of the first range.
static bool PrepareTyping(TDoc& doc) {
    const TCompoundFragment& selection = *doc.Selection;
    const TDocRange first = *selection.GetItem(0);
    auto caretToEndOfFirst = [&] {
        doc.SetCaretAt(first.End.Par, first.End.Offset, 0, CaretToRangeEnd);
        doc.Deselect(slNoUIUpdate);
    };
    if (!doc.HasSelection()) return false;
    if (selection.GetCount() > 1 || RangeTouchesNoteEnd(doc, first)) {
        caretToEndOfFirst();
        return false;
    }
    if (!doc.Flag(TDoc::sfTableStructureEditing) && doc.RangeCutsTableRow(first)) {
        TDocRange cell;
        if (doc.GetCellRange(first.Start.Par, cell) && SameDocRanges(cell, first)) {
            TDocPosition end = first.End;
            MakeDocPosition(end.Par, doc.GetParLength(end.Par) - 1, end);
            if (end.Offset == 0 && end.Par > first.Start.Par) {
                MakeDocPosition(end.Par - 1, doc.GetParLength(end.Par - 1) - 1, end);
            }
            if (CompareDocPositions(first.Start, end) >= 0) {
                doc.SetCaretAt(first.Start.Par, first.Start.Offset, 0, 0);
                doc.Deselect(slNoUIUpdate);
                return false;
            }
            doc.Select(first.Start.Par, first.Start.Offset, end.Par, end.Offset, slNoUIUpdate);
            return true;
        }
        caretToEndOfFirst();
        return false;
    }
    return true;
}

void TDoc::InsertTypedText(const TMemory& text, Word flags) {
    const bool wide = (flags & iptWideText) != 0;
    if (PrepareTyping(*this)) {
        const TDocRange range = *Selection->GetItem(0);
        ReplaceRangeWithText(range.Start, range.End, text, flags);
        return;
    }
    UpdateTypingFormat(Caret, false);
    const TDocPosition at = Caret;
    InsertPlainText(text, at, flags);
    const TPostActions& post = GetPostActions();
    if (post.HasCaretTarget()) Caret = post.CaretTarget;
    if (!IsSingleCR(text, wide) || Caret.Par == 0) return;

    // Enter: the new paragraph takes the next style; Enter on an empty list
    // item ends the list instead. Enter before the text of a paragraph
    // makes the new, empty paragraph above it: that one takes the next
    // style, and the text keeps its own (a heading stays a heading).
    const Integer added = Caret.Par;
    const Integer previous = added - 1;
    const bool emptyAbove = GetParLength(previous) == 1 && GetParLength(added) > 1;
    const Integer made = emptyAbove ? previous : added;
    const Integer style = Par(previous)->Format[psStyle];
    if (Styles && style >= 0 && style < Styles->Count()) {
        const Integer next = Styles->Get(style)->NextStyle;
        if (next >= 0 && next != style && next < Styles->Count()) {
            TDocRange range;
            MakeDocRange(made, 0, made, GetParLength(made), range);
            ApplyStyle(nullptr, &range, nullptr, nullptr, true, next);
        }
    }
    if (GetParLength(previous) == 1 && !emptyAbove && Par(previous)->Format[psList] != 0) {
        // Both paragraphs leave the list with the indents of the text
        // around it, as removing a list gives them; a list its style
        // carries is ended below all the same.
        Select(previous, 0, added, GetParLength(added), slNoUIUpdate);
        RemoveListFromSelection();
        TDocRange range;
        MakeDocRange(previous, 0, added, 0, range);
        TParFormat noList = UndefinedParFormat;
        noList[psList] = 0;
        noList[psListLevel] = 0;
        FormatParagraphs(nullptr, &range, noList);
        Deselect(slNoUIUpdate);
        GetPostActions().Selection->Clear();
    }
    GetPostActions().CaretTarget = Caret;
}

void TDoc::InsertTypedContent(const TMemory& stream, Integer parEnds, Word flags) {
    if (PrepareTyping(*this)) {
        const TDocRange range = *Selection->GetItem(0);
        ReplaceRangeWithContent(range.Start, range.End, stream, parEnds, flags);
        return;
    }
    UpdateTypingFormat(Caret, false);
    const TDocPosition at = Caret;
    InsertContent(stream, at, parEnds, static_cast<Byte>(GetStoryOfPar(at.Par)), flags);
    const TPostActions& post = GetPostActions();
    if (post.HasCaretTarget()) Caret = post.CaretTarget;
}

// The shared body of both replace operations; text is nullptr for content.
static void ReplaceRange(TDoc& doc, TDocPosition s, TDocPosition e, const TMemory& data, bool isText,
                         Integer parEnds, Word flags) {
    if (CompareDocPositions(e, s) < 0) std::swap(s, e);
    const Integer story = doc.GetStoryOfPar(doc.Caret.Par);
    const Integer storyFirst = doc.GetStoryFirstPar(story);
    const Integer storyLast = doc.GetStoryLastPar(story);
    if (e.Par == storyLast && e.Offset >= doc.GetParLength(e.Par) - 1) {
        bool keepMark = true;
        if (flags & TDoc::dfReplaceMode) {
            const bool atStoryStart = s.Par == storyFirst && s.Offset == 0;
            bool firstOfSection = false;
            if (doc.Sections.Count() > 1) {
                doc.UpdateSectionRanges();
                firstOfSection = doc.GetSectionOfPar(s.Par)->FirstPar == s.Par;
            }
            keepMark = atStoryStart || s.Offset > 0 || firstOfSection;
        }
        if (keepMark) MakeDocPosition(e.Par, doc.GetParLength(e.Par) - 1, e);
    }

    // Paragraph formats and paragraph-end character formats to give back.
    std::vector<TParFormat> parFormats;
    std::vector<TCharFormat> endFormats;
    const bool wide = (flags & TDoc::iptWideText) != 0;
    if (isText && doc.Flag(TDoc::sfReplaceKeepsParFormats)) {
        const Integer lastCovered = e.Offset == 0 && e.Par > s.Par ? e.Par - 1 : e.Par;
        if (lastCovered > s.Par && TextHasCR(data, wide)) {
            for (Integer p = s.Par; p <= lastCovered; ++p) {
                parFormats.push_back(doc.Par(p)->Format);
                TCharFormat end;
                doc.GetCharFormatAtPos(p, doc.GetParLength(p) - 1, end);
                endFormats.push_back(end);
            }
        }
    }
    if (isText && !doc.Flag(TDoc::sfReplaceKeepsHyperlink)) {
        TCompoundFragment* around = AcquireCompoundFragment();
        around->SetSingleRange(s.Par, s.Offset, e.Par, e.Offset);
        TList<TField> links;
        doc.CollectFieldsInFragments(*around, fkField, links, ftHYPERLINK);
        ReleaseCompoundFragment(around);
        for (TField* link : links) {
            const TDocRange r = doc.GetFieldRange(link);
            if (CompareDocPositions(r.Start, s) == 0 && CompareDocPositions(r.End, e) == 0) doc.RemoveField(link);
        }
    }

    doc.UpdateTypingFormat(s, true);
    doc.PushStateFlagOn(TDoc::sfReplacing);
    const bool markers = !doc.Flag(TDoc::sfReplaceKeepsMarkers);
    if (markers) doc.SaveFieldMarkersBeforeDelete(s, e, 0);
    doc.DeleteRanges(nullptr, s, e, static_cast<Word>(flags & ~TDoc::dfSmartSpacing));

    doc.AfterCaretFormat = doc.EdgeFormats[1];
    if (s.Offset == 0) doc.BeforeCaretFormat = doc.EdgeFormats[1];
    if (isText && !doc.Flag(TDoc::sfReplaceKeepsTypingFormat)) {
        const Integer highlight = doc.TypingFormat[csHighlight];
        doc.TypingFormat = doc.EdgeFormats[0];
        doc.TypingFormat[csHighlight] = highlight;
        Integer language = doc.TypingFormat[csLanguage];
        Integer font = doc.TypingFormat[csFont];
        doc.GetTypingLanguageAndFont(doc.TypingFormat[csFont], language, font);
        doc.TypingFormat[csLanguage] = language;
        doc.TypingFormat[csFont] = font;
    }
    doc.PushStateFlagOn(TDoc::sfKeepFieldMarkers);
    if (isText) doc.InsertPlainText(data, s, flags);
    else doc.InsertContent(data, s, parEnds, static_cast<Byte>(doc.GetStoryOfPar(s.Par)), flags);
    doc.PopStateFlag();
    TPostActions& post = doc.GetPostActions();
    if (post.HasCaretTarget()) doc.Caret = post.CaretTarget;
    else doc.Caret = s;
    doc.PopStateFlag();
    if (markers) doc.RestoreFieldMarkersAfterDelete(s, doc.Caret);
    post.Selection->Clear();

    if (!parFormats.empty()) {
        for (Integer p = s.Par, k = 0; p <= doc.Caret.Par; ++p, ++k) {
            const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(k), parFormats.size() - 1);
            TDocRange whole;
            MakeDocRange(p, 0, p, doc.GetParLength(p), whole);
            doc.FormatParagraphs(nullptr, &whole, parFormats[i]);
            TDocRange mark;
            MakeDocRange(p, doc.GetParLength(p) - 1, p, doc.GetParLength(p), mark);
            doc.FormatFont(nullptr, &mark, fnNoReselect, endFormats[i]);
        }
        post.Selection->Clear();
        post.CaretTarget = doc.Caret;
    }
}

void TDoc::ReplaceRangeWithContent(const TDocPosition& start, const TDocPosition& end, const TMemory& stream,
                                   Integer parEnds, Word flags) {
    ReplaceRange(*this, start, end, stream, false, parEnds, flags);
}

void TDoc::ReplaceRangeWithText(const TDocPosition& start, const TDocPosition& end, const TMemory& text,
                                Word flags) {
    ReplaceRange(*this, start, end, text, true, 0, flags);
}

Integer TDoc::GetCurrentLanguage() const {
    if (CommonCharFormat[csLanguage] != UndefinedAttr) return CommonCharFormat[csLanguage];
    const TDocRange& first = *Selection->GetItem(0);
    const Integer offset = std::min(first.Start.Offset + 1, GetParLength(first.Start.Par));
    return GetLanguageAt(first.Start.Par, offset);
}

void TDoc::GetTypingLanguageAndFont(Integer font, Integer& language, Integer& fontIndex) const {
    if (Flag(sfProgramTyping)) return;
    Integer value;
    const Integer keyboard = static_cast<Integer>(GetKeyboardLayout(0) & 0xFFFF);
    const Integer common = CommonCharFormat[csLanguage];
    if (Flag(sfPlainTextPaste) || Flag(sfSystemLanguageTyping)) {
        // The clipboard carries no locale of its own here: text pasted as
        // plain text is in the user's language, as is the system default.
        value = GetUserDefaultLangID();
    } else if (Flag(sfDocumentLanguageTyping)) {
        value = DefaultFormat[csLanguage];
    } else if (common != UndefinedAttr && common > 0 && !Flag(sfUntouched) && AnsiCodePageOf(common) == 1252 &&
               AnsiCodePageOf(keyboard) == 1252) {
        value = common;
    } else {
        value = keyboard;
    }
    language = value & 0xFFFF;
    fontIndex = font;
    if (FontManager && font >= 0) {
        const Integer codePage = AnsiCodePageOf(language);
        if (codePage > 0) {
            fontIndex = FontManager->GetFontIndexForCharset(FontManager->Entry(font).FontId, CodePageToCharset(codePage));
        }
    }
}

void TDoc::ChangeBreakKind(Integer par, Integer offset, Byte code) {
    auto sub = std::make_unique<TFastReplaceTextOperation2>(this, par, offset, code);
    sub->Redo();
    AddSubOperation(std::move(sub));
    MarkParChanged(par);
}
