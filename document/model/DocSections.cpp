// TDoc: stories, section spans, header/footer stories and the document
// services (new-document names, templates, new-document set-up).

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/formatting/SectionFormatChange.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/tables/FileFormats.h"
#include "foundation/tables/ResConst.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

// Yields 0 for a paragraph without codes, so callers can test the last code without checking the
// size first. UpdateSectionRanges uses it as a cheap filter before it parses the paragraph's
// content.
Byte LastCode(const TPar& par) {
    return par.Codes.Size() > 0 ? par.Codes.Data()[par.Codes.Size() - 1] : 0;
}

// Finds the opening or closing tag of the object in a paragraph.
bool HasMarker(const TPar& par, Byte code, Cardinal handle) {
    // The walk advances by each item's own length, because content is a run of text and tags of
    // different sizes. A tag counts only when both its code and its value match, so the markers of
    // another object in the same paragraph do not end the search.
    const TContentStream stream(par.Content);
    TContentItem item;
    for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
        if (item.IsTag && item.Code == code && item.Value == handle) return true;
    }
    return false;
}


// Operation kinds (display names) and commands of the section operations.
constexpr Byte okChangePageSettings = 1;
constexpr Byte okFormatSections = 42;
constexpr Byte okHeaderFooter = 51;
constexpr Byte okPageNumbers = 53;
constexpr Byte okNotes = 60;
constexpr Integer cmClosePrintPreview = 290;
constexpr Integer cmHeaderFooter = 7200;
constexpr Integer cmSwitchHeaderFooter = 7350;
constexpr Integer cmToggleWhiteSpace = 8110;

// Opens an operation of the kind as a sensitive one, lets body record into
// it and commits it with its post actions; false when it recorded nothing.
// An exception leaves the partial changes and the sensitive count as they
// are for the application's handler, which closes the document.
bool RunSensitiveOperation(TDoc& doc, Byte kind, const std::function<void()>& body, bool chained = false) {
    doc.BeginSensitiveOperation();
    const bool recorded = doc.RunOperation(kind, chained, body);
    doc.EndSensitiveOperation();
    return recorded;
}

}  // namespace

// The bound check comes before the table is read, so a code at or past ApplyToScopeCount never
// indexes ApplyToScopes.
const char* ApplyToCaption(Byte code) {
    return code < ApplyToScopeCount ? ApplyToScopes[code] : "";
}

// Paragraph indexes run through the stories one after another, so a story is found by adding up
// the counts. With counts of 10 and 2 for the first two stories, index 11 fails 0 to 9 and matches
// 10 to 11, which is story 1. An index outside the document, negative ones included, falls through
// to stHeadersFooters.
Integer TDoc::GetStoryOfPar(Integer index) const {
    Integer first = 0;
    for (Integer story = 0; story < StoryCount; ++story) {
        if (index >= first && index < first + StoryCounts[story]) return story;
        first += StoryCounts[story];
    }
    return stHeadersFooters;
}

// Adds the counts of the stories before this one. For an empty story the result is the place where
// its first paragraph would go, not an existing paragraph of that story.
Integer TDoc::GetStoryFirstPar(Integer story) const {
    Integer first = 0;
    for (Integer s = 0; s < story; ++s) first += StoryCounts[s];
    return first;
}

// An empty story gives an index one below its first paragraph. Loops that run while i <= last
// therefore do nothing for it, but the result must not be used as an index without a check.
Integer TDoc::GetStoryLastPar(Integer story) const {
    return GetStoryFirstPar(story) + StoryCounts[story] - 1;
}

bool TDoc::IsParDimmed(Integer index) const {
    // Paper and the preview show every story as it prints.
    if (Printing || PrintPreview || Flag(sfPreviewSample) || index < 0 || index >= ParCount()) return false;
    // Exactly one side is dimmed at a time: the body and notes while a header or footer is edited,
    // the headers and footers otherwise. Indexes outside the document have already returned false,
    // so the fallback of GetStoryOfPar cannot dim them.
    const bool headerFooter = GetStoryOfPar(index) == stHeadersFooters;
    return EditedHeaderFooter ? !headerFooter : headerFooter;
}

// Valid only while the FirstPar values are up to date. UpdateSectionRanges therefore writes the
// ranges before it sorts SectionIndex with this.
bool TDoc::CompareSectionsByFirstPar(const TSection* a, const TSection* b) {
    return a->FirstPar < b->FirstPar;
}

// Rebuilds the paragraph span of the sections, the sorted SectionIndex and the page extents, but
// only when sfSectionRangesStale is set, so calling it often is cheap. A section's span includes
// the paragraph holding its break: with 10 main paragraphs and a break ending paragraph 3, the
// first section gets 0 to 3 and the last 4 to 9.
void TDoc::UpdateSectionRanges() {
    if (!Flag(sfSectionRangesStale)) return;
    // The flag is cleared before the work starts, so a call that comes back here during the
    // rebuild returns at once instead of recursing.
    SetFlag(sfSectionRangesStale, false);
    const Integer mainCount = StoryCounts[stMain];
    if (Sections.Count() >= 2) {
        std::vector<const TSection*> reached;
        Integer count = 0;
        Integer first = 0;
        for (Integer i = 0; i < mainCount; ++i) {
            const TPar& par = *Pars[i];
            if (LastCode(par) != ccSectionBreak) continue;
            // A final break code alone is not enough. The object behind the tag must exist and be
            // a section before the cast to TSection is made; otherwise the paragraph is passed
            // over and its text stays with the following span.
            TDocObject* object = TContentStream(par.Content).GetSectionBreak(&Objects);
            if (!object || object->ObjectKind() != TDocObjectKind::Section) continue;
            auto* section = static_cast<TSection*>(object);
            section->Index = count++;
            section->FirstPar = first;
            section->LastPar = i;
            reached.push_back(section);
            first = i + 1;
        }
        // The last section is the one no break ends.
        TSection* last = Sections.Last();
        for (Integer i = 0; i < Sections.Count(); ++i) {
            if (std::find(reached.begin(), reached.end(), Sections[i]) == reached.end()) {
                last = Sections[i];
                break;
            }
        }
        last->Index = count;
        last->FirstPar = first;
        last->LastPar = mainCount - 1;
    } else {
        // With a single section no paragraph needs to be scanned, since it covers the whole main
        // text. The document must hold at least one section here.
        TSection* only = Sections.First();
        only->Index = 0;
        only->FirstPar = 0;
        only->LastPar = mainCount - 1;
    }
    // Sections keeps its own order, while SectionIndex holds the same pointers ordered by first
    // paragraph. The binary search in GetSectionOfPar and the neighbour steps at - 1 and at + 1
    // elsewhere depend on that order.
    SectionIndex.Clear();
    for (Integer i = 0; i < Sections.Count(); ++i) SectionIndex.Add(Sections[i]);
    SectionIndex.Sort(CompareSectionsByFirstPar);
    ComputePageExtents();
}

// Maps a paragraph of any story to the section that lays it out. Note paragraphs are first
// replaced by a main-text paragraph, an edited header or footer is answered by its page, and what
// remains is looked up in SectionIndex. It may refresh ranges and column widths on the way, so it
// is not a plain read.
TSection* TDoc::GetSectionOfPar(Integer index) {
    UpdateSectionRanges();
    if (Flag(sfFitColumnWidths)) {
        // Cleared before the call, so that a section lookup made while the widths are fitted does
        // not start the fitting again.
        SetFlag(sfFitColumnWidths, false);
        FitColumnWidthsToText();
    }
    const Integer lastMain = StoryCounts[stMain] - 1;
    const Integer story = GetStoryOfPar(index);
    if (story == stFootnotes) {
        // In print layout a footnote belongs to the section of the paragraph that refers to it. In
        // the other view modes it is looked up as if it stood in the last main paragraph, which
        // gives the last section.
        index = ViewMode == vmPrintLayout ? GetNoteReferencePar(index) : lastMain;
    } else if (story == stEndnotes) {
        // Endnotes follow their reference only in print layout and only when they are not gathered
        // at the end of the document. The position is read from the first section and taken for
        // the whole document.
        const bool atDocumentEnd = SectionIndex.First()->Endnotes.Position == npEndOfDocument;
        index = (atDocumentEnd || ViewMode != vmPrintLayout) ? lastMain : GetNoteReferencePar(index);
    } else if (story == stHeadersFooters && EditedHeaderFooter && EditedHeaderFooterPage >= 0 &&
               EditedHeaderFooterPage < Pages.Count()) {
        Integer first = 0;
        Integer last = 0;
        // The same object can be shown on pages of different sections, so its paragraph index
        // cannot tell the section. The page being edited can, but only for paragraphs inside the
        // edited object's span.
        if (GetHeaderFooterSpan(EditedHeaderFooter, first, last) && index >= first && index <= last) {
            return GetSectionOfPage(EditedHeaderFooterPage);
        }
    }
    // Binary search over the sorted, adjoining spans. With spans 0 to 3 and 4 to 9 and index 6,
    // middle is 0, whose LastPar 3 is too small, so low becomes 1 and the second section is
    // returned.
    Integer low = 0;
    Integer high = SectionIndex.Count() - 1;
    while (low <= high) {
        const Integer middle = (low + high) / 2;
        TSection* s = SectionIndex[middle];
        if (index < s->FirstPar) {
            high = middle - 1;
        } else if (s->LastPar >= index) {
            return s;
        } else {
            low = middle + 1;
        }
    }
    // Reached by indexes beyond the main text that were not mapped above, such as header and
    // footer paragraphs that are not being edited. They take the last section.
    return SectionIndex.Last();
}

// Finds the section that starts the page group of a paragraph. BreakKind describes the break that
// ends a section, so the test looks at the section before. If A ends with a continuous break and B
// with a new-page break, a paragraph in B leads to A, while one in the following C stays in C.
TSection* TDoc::GetPageGroupSection(Integer index) {
    TSection* s = GetSectionOfPar(index);
    Integer at = SectionIndex.IndexOf(s);
    while (s->FirstPar != 0 && at > 0 && SectionIndex[at - 1]->Format.BreakKind == sbContinuous) {
        s = SectionIndex[--at];
    }
    return s;
}

// A page number past the end is clamped to the last page. Without pages the first section answers.
// SectionIndex is used as it stands, because this const method does not refresh the ranges.
TSection* TDoc::GetSectionOfPage(Integer page) const {
    if (Pages.Count() == 0) return SectionIndex.First();
    return GetPageBoxSection(std::min(page, Pages.Count() - 1));
}

void TDoc::GetPageExtents(TPageExtents& out) {
    // The refresh has to come before the copy, since UpdateSectionRanges recomputes the extents as
    // its last step.
    UpdateSectionRanges();
    out = PageExtents;
}

void TDoc::GetCaretPageParams(TPageParams& out) {
    // Sections joined by continuous breaks share pages, so the parameters come from the section
    // that starts the group and not from the one the caret stands in.
    out = GetPageGroupSection(Caret.Par)->PageParams;
}

// Returns the sections in document order, with at least one entry. It starts at the section of the
// range's start and adds followers while they begin at or before the range's end. The range should
// lie in the main text: paragraph numbers of later stories exceed every FirstPar, so the walk
// would run on to the last section.
std::vector<TSection*> TDoc::GetSectionsInRange(const TDocRange& range) {
    std::vector<TSection*> sections{GetSectionOfPar(range.Start.Par)};
    Integer at = SectionIndex.IndexOf(sections.front());
    while (at + 1 < SectionIndex.Count() && SectionIndex[at + 1]->FirstPar <= range.End.Par) {
        sections.push_back(SectionIndex[++at]);
    }
    return sections;
}

std::vector<TSection*> TDoc::GetSectionsOfFragment(const TCompoundFragment& fragment) {
    std::vector<TSection*> sections;
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        for (TSection* s : GetSectionsInRange(*fragment.GetItem(i))) {
            // Two ranges of a fragment can touch the same section, so duplicates are dropped here.
            // The sort afterwards restores document order whatever order the ranges come in.
            if (std::find(sections.begin(), sections.end(), s) == sections.end()) sections.push_back(s);
        }
    }
    std::sort(sections.begin(), sections.end(), CompareSectionsByFirstPar);
    return sections;
}

// Widens a range to whole page groups at both ends. With A ending in a continuous break and B in a
// new-page break, a range inside A becomes the start of A to the end of B. The last offset is the
// full code count, so the final paragraph mark is included.
void TDoc::ExpandRangeToPageGroups(const TDocRange& range, TDocRange& out) {
    out = range;
    out.Start.Par = GetPageGroupSection(range.Start.Par)->FirstPar;
    out.Start.Offset = 0;
    Integer at = SectionIndex.IndexOf(GetSectionOfPar(range.End.Par));
    while (SectionIndex[at]->Format.BreakKind == sbContinuous && at + 1 < SectionIndex.Count()) ++at;
    out.End.Par = SectionIndex[at]->LastPar;
    out.End.Offset = Pars[out.End.Par]->Codes.Size();
}

// Fills the list with the scopes that make sense for the current selection or caret and settles
// the preselected one. Each string carries its scope number in the object pointer, so callers read
// the scope from there and not from the position in the list, which varies.
void TDoc::GetApplyToChoices(Byte kind, TStrings& strings, Byte& choice) {
    strings.Clear();
    const auto offer = [&strings](Byte n) {
        for (Integer i = 0; i < strings.Count(); ++i) {
            if (reinterpret_cast<std::intptr_t>(strings.GetObject(i)) == n) return;
        }
        strings.AddObject(ApplyToScopes[n], reinterpret_cast<void*>(static_cast<std::intptr_t>(n)));
    };
    UpdateSectionRanges();
    const bool severalSections = Sections.Count() > 1;
    const bool hasSelection = !Selection->IsEmpty();
    const Integer lastMain = StoryCounts[stMain] - 1;
    // The place before the last paragraph mark of the main text.
    const Integer lastMainEnd = Pars[lastMain]->Codes.Size() - 1;
    if (hasSelection) {
        const TDocRange& first = *Selection->GetItem(0);
        const Integer story = GetStoryOfPar(first.Start.Par);
        const bool inNotes = story == stFootnotes || story == stEndnotes;
        const auto offerText = [&] {
            if (!inNotes) offer(atSelectedText);
        };
        const auto offerSections = [&] {
            if (!inNotes) offer(atSelectedSections);
        };
        if (EditedHeaderFooter) {
            offer(atThisSection);
        } else if (Selection->GetCount() > 1) {
            // With several selected ranges only these two kinds offer the selected parts. Other
            // kinds are left with the whole document, which is added after this chain.
            if (kind == 1 || kind == 2) {
                if (severalSections) offerSections();
                offerText();
            }
        } else {
            // A selection covering the whole main text would give the same result as the
            // whole-document scope, so the selected-text entry is left out. The end counts as
            // reached already before the last paragraph mark, because lastMainEnd is the code
            // count less one.
            const bool wholeMainText = first.Start.Par == 0 && first.Start.Offset == 0 &&
                                       first.End.Par >= lastMain && first.End.Offset >= lastMainEnd;
            if (severalSections) {
                if (GetSectionOfPar(first.Start.Par) == GetSectionOfPar(first.End.Par)) {
                    offerText();
                    offer(atThisSection);
                } else {
                    offerSections();
                    if (!wholeMainText) offerText();
                }
            } else if (!wholeMainText) {
                offerText();
            }
        }
        offer(atWholeDocument);
    } else {
        if (severalSections) offer(atThisSection);
        offer(atWholeDocument);
        const bool atStart = Caret.Par == 0 && Caret.Offset == 0;
        const bool atEnd = Caret.Par == lastMain && Caret.Offset >= lastMainEnd;
        // From the start of the text this scope would equal the whole document, and at its end
        // there is nothing left to format. It needs a caret in between and no header or footer
        // being edited.
        if (!EditedHeaderFooter && !atStart && !atEnd) offer(atThisPointForward);
    }
    // 255 stands for no choice yet and takes the first entry. A whole-document choice is also
    // replaced by the first entry when there is a selection or more than one section, since a
    // narrower scope may lead the list. Entry 0 exists because both branches above offer the whole
    // document.
    if (choice == 255 || (choice == atWholeDocument && (hasSelection || severalSections))) {
        choice = static_cast<Byte>(reinterpret_cast<std::intptr_t>(strings.GetObject(0)));
    }
}

// Finds the inclusive paragraph span of a header or footer by its markers within the last story.
// The outputs are written only when true is returned. If the closing marker is not found, the span
// runs to the end of the story.
bool TDoc::GetHeaderFooterSpan(const TField* object, Integer& first, Integer& last) const {
    if (!object || object->Handle() == 0) return false;
    const Integer storyFirst = GetStoryFirstPar(stHeadersFooters);
    const Integer storyEnd = storyFirst + StoryCounts[stHeadersFooters];
    for (Integer i = storyFirst; i < storyEnd; ++i) {
        if (!HasMarker(*Pars[i], tcOpenObject, object->Handle())) continue;
        first = i;
        for (Integer j = i; j < storyEnd; ++j) {
            if (HasMarker(*Pars[j], tcCloseObject, object->Handle())) {
                last = j;
                return true;
            }
        }
        last = storyEnd - 1;
        return true;
    }
    return false;
}

bool TDoc::IsHeaderFooterEmpty(const TField* object) const {
    Integer first = 0;
    Integer last = 0;
    if (!GetHeaderFooterSpan(object, first, last)) return true;
    // A length of 1 is the paragraph mark alone. More than that, or a second paragraph, counts as
    // content. An object without a span has already been reported as empty.
    if (first != last || GetParLength(first) > 1) return false;
    const TContentStream stream(Pars[first]->Content);
    TContentItem item;
    for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
        // A field without result text adds markers but no length, so an opening tag of another
        // object still makes the area non-empty. The object's own opening tag is the one
        // exception.
        if (item.IsTag && item.Code == tcOpenObject && item.Value != object->Handle()) return false;
    }
    return true;
}

// Returns the object in the slot, creating it when the slot is empty, so repeated calls are
// harmless and add no second paragraph. The text is inserted, formatted and styled first, and the
// section gets the object last.
TField* TDoc::AddHeaderFooterStory(TSection* section, int hf) {
    if (section->HeaderFooters[hf]) return section->HeaderFooters[hf];
    const bool footer = hf == hfEvenFooter || hf == hfOddFooter || hf == hfFirstFooter;
    // Outside an operation (a reader building the document) nothing is
    // recorded and no notes are left for the next post actions.
    const bool outside = OpenOperations.empty();
    if (outside) OpenOperation(nullptr);
    EnsureHeaderFooterStyles();

    // An empty paragraph between the object's markers at the end of the
    // story (the last story: after the last paragraph of the document).
    TField* object = AddField(std::make_unique<TField>(fkHeaderFooter, 0));
    const Cardinal handle = object->Handle();
    TMemory stream;
    AppendContentTag(stream, tcOpenObject, handle);
    AppendContentTag(stream, tcSpecialChar, ccParEnd);
    AppendContentTag(stream, tcCloseObject, handle);
    stream.AppendByte(StreamParEnd);
    // The paragraph count before the insertion is the index the new paragraph will have, so the
    // range built below can address it without a search.
    const Integer at = ParCount();
    TDocPosition position;
    MakeDocPosition(at, 0, position);
    // The flag is kept on for the insertion only. The stream carries the opening and closing
    // markers of the new object, and GetHeaderFooterSpan needs both in the story to find it later.
    PushStateFlagOn(sfKeepFieldMarkers);
    InsertContent(stream, position, 1, stHeadersFooters, icHasFormat);
    PopStateFlag();

    TDocRange range;
    MakeDocRange(at, 0, at, 1, range);
    FormatParagraphs(nullptr, &range, DefaultParFormat);
    const Integer style = Styles->IndexOfBuiltIn(footer ? bsFooter : bsHeader);
    if (style >= 0) ApplyStyle(nullptr, &range, nullptr, nullptr, true, style);
    // The six slots are replaced as a set: the present pointers are copied, one entry is exchanged
    // and the whole array goes through SetSectHeaderFooters instead of being written into the
    // section here.
    TField* objects[HeaderFooterCount];
    std::copy(std::begin(section->HeaderFooters), std::end(section->HeaderFooters), objects);
    objects[hf] = object;
    SetSectHeaderFooters(section, objects);
    if (outside) {
        CloseOperation();
        NestedPostActions->Reset();
    }
    return object;
}

namespace {

// The caret was put into another story without a caret move of its own:
// the formats the toolbars show and that typing takes follow the text
// there, and the caret is drawn at its new place.
void FollowCaretIntoStory(TDoc& doc) {
    doc.TakeCaretCommonFormats();
    doc.UpdateTypingFormat(doc.Caret, false);
    doc.UpdateCaretSize();
    doc.CalcCaretPos();
    doc.RecreateCaret();
    doc.RequestUIUpdate();
}

}  // namespace

// Switches in both directions. When a header or footer is already being edited, object and page
// are ignored and the caret returns to the given position or to the one saved on entry. Otherwise
// the caret is saved, the view is prepared, missing areas are created and SetEditedHeaderFooter
// does the rest.
void TDoc::ToggleHeaderFooterEditing(TField* object, Integer page, const TDocPosition* caret) {
    if (EditedHeaderFooter) {
        PushStateFlagOn(sfNoSelectionRepaint);
        // The old selection is collapsed where it stands while EditedHeaderFooter is still set.
        // The caret moves back to the body only after the editing state has been cleared.
        CollapseSelectionAt(Caret);
        PopStateFlag();
        EditedHeaderFooter = nullptr;
        SpellCheckState = 5;
        CollapseSelectionAt(caret ? *caret : CaretBeforeHeaderFooter);
        FollowCaretIntoStory(*this);
        InvalidateWindow();
        RequestUIUpdate();
        return;
    }
    // Saved before the commands and the view change below run, so that leaving the mode returns to
    // the place the user started from.
    CaretBeforeHeaderFooter = Caret;
    if (PrintPreview) RunCommand(cmClosePrintPreview);
    SetViewMode(vmPrintLayout);
    if (Options.View.Flags & HideWhiteSpaceFlag) RunCommand(cmToggleWhiteSpace);
    UpdateSectionRanges();
    // Only the first section is looked at and filled. A single empty slot is enough to start the
    // operation, and AddHeaderFooterStory skips the slots that already hold an object.
    TSection* first = SectionIndex.First();
    if (std::find(std::begin(first->HeaderFooters), std::end(first->HeaderFooters), nullptr) !=
        std::end(first->HeaderFooters)) {
        // The empty areas made to be edited change nothing the document
        // shows or saves as text: a document without changes keeps none.
        const bool saved = !Modified && UndoIndex == SavedUndoIndex;
        const bool recorded = RunSensitiveOperation(*this, okHeaderFooter, [&] {
            for (int hf = 0; hf < HeaderFooterCount; ++hf) AddHeaderFooterStory(first, hf);
        });
        if (saved && recorded) {
            SavedUndoIndex = UndoIndex;
            SetModified(false);
        }
    }
    SetEditedHeaderFooter(object, page);
}

// Makes one header or footer the edited one and puts the caret at its start. Without an object the
// page's header is taken. If the object has no paragraphs in the story, the editing state is still
// set but the caret stays where it is.
void TDoc::SetEditedHeaderFooter(TField* object, Integer page) {
    PushStateFlagOn(sfNoSelectionRepaint);
    PushStateFlagOn(sfStoreScrollOnly);
    CollapseSelectionAt(Caret);
    EditedHeaderFooter = object ? object : GetPageHeaderObject(page);
    EditedHeaderFooterPage = page;
    SpellCheckState = 5;
    RequestSpotlightRecentre();
    Integer firstPar = 0;
    Integer lastPar = 0;
    if (GetHeaderFooterSpan(EditedHeaderFooter, firstPar, lastPar)) {
        // The object's fields show what they show on this page.
        TDocRange span;
        MakeDocRange(firstPar, 0, lastPar, GetParLength(lastPar), span);
        UpdateHeaderFooterFieldsForPage(page, span);
        // Pages up to the edited one exist before the caret goes there.
        if (!Flag(sfHeadless) && page >= 0) Paginate(Pages.Count(), page);
        TDocPosition start;
        MakeDocPosition(firstPar, 0, start);
        CollapseSelectionAt(start);
        ScrollToEditedHeaderFooter();
        FollowCaretIntoStory(*this);
    }
    // Takes off both flags pushed at the top in one step. An early return added in between would
    // leave them on the stack.
    PopStateFlags(2);
    InvalidateWindow();
}

// Caret, anchor and selection describe one position together and are set together, which leaves an
// empty selection at pos. Nothing is redrawn here; callers that need it follow with their own
// repaint.
void TDoc::CollapseSelectionAt(const TDocPosition& pos) {
    Caret = pos;
    Anchor = pos;
    Selection->SetSingleRange(pos.Par, pos.Offset, pos.Par, pos.Offset);
}

// Gives one format for the whole selection, with UndefinedAttr where the sections disagree. It
// begins with the first range's section and merges the others in. With 2 columns in one section
// and 3 in another, ColumnCount becomes undefined, while an equal LineBetween keeps its value.
// Fields the merge does not compare keep the first section's value.
void TDoc::GetSelectionSectFormat(TSectionFormat& out) {
    if (Selection->IsEmpty()) {
        out = GetSectionOfPar(Caret.Par)->Format;
        return;
    }
    out = GetSectionOfPar(Selection->GetItem(0)->Start.Par)->Format;
    const auto merge = [&out](const TSectionFormat& f) {
        const bool sameColumns = out.ColumnCount == f.ColumnCount && out.ColumnSpacing == f.ColumnSpacing &&
                                 std::equal(std::begin(out.Columns), std::end(out.Columns), std::begin(f.Columns));
        // The column count stands for the whole column layout: a different spacing or column width
        // also makes it undefined. Once undefined it stays so against sections with a defined
        // count.
        if (!sameColumns) out.ColumnCount = UndefinedAttr;
        if (out.LineBetween != f.LineBetween) out.LineBetween = UndefinedAttr;
        if (out.EqualColumns != f.EqualColumns) out.EqualColumns = UndefinedAttr;
    };
    for (Integer i = 0; i < Selection->GetCount(); ++i) {
        const TDocRange& range = *Selection->GetItem(i);
        // GetSectionsInRange compares paragraph numbers with the main-text spans, so for a note or
        // header range it would collect everything up to the last section. Such a range
        // contributes just the section of its start.
        if (GetStoryOfPar(range.Start.Par) == stMain) {
            for (const TSection* s : GetSectionsInRange(range)) merge(s->Format);
        } else {
            merge(GetSectionOfPar(range.Start.Par)->Format);
        }
    }
}

namespace {

// Page-number alignments of the "PageNum" options.
enum : Byte {
    pnaLeft = 0,
    pnaCentre = 1,
    pnaRight = 2,
    // Inside and outside are not alignments a paragraph can have. InsertPageNumbers turns them
    // into left and right, opposite for odd and even pages.
    pnaInside = 3,
    pnaOutside = 4,
};

const char* const PageNumbersRefusedText =
    "This document contains one or more nonempty headers or footers. Page numbers cannot be inserted "
    "automatically in the existing headers/footers because this might affect the current contents of these "
    "headers or footers badly.\r\rTo insert a page number, please\r\r a) activate the \"View | Header and "
    "Footer\" mode,\r b) place the caret within the target header or footer,\r c) use the \"Insert Page "
    "Number\" button from the \"Header/Footer\" toolbar.";

bool IsGiven(Integer value) { return value != UndefinedAttr; }

// Whether applying the page-parameter request changes the section's page:
// the given sizes, margins and distances; with all four margins given (the
// whole record) also the orientation and the page-layout switches; a
// request without any of them turns the page.
bool PageParamsDiffer(const TPageParams& want, const TPageParams& have) {
    bool anyGiven = false;
    for (Integer TPageParams::*word : {&TPageParams::PageWidth, &TPageParams::PageHeight, &TPageParams::LeftMargin,
                                       &TPageParams::RightMargin, &TPageParams::TopMargin, &TPageParams::BottomMargin,
                                       &TPageParams::HeaderDistance, &TPageParams::FooterDistance}) {
        if (!IsGiven(want.*word)) continue;
        anyGiven = true;
        if (want.*word != have.*word) return true;
    }
    if (!anyGiven) return true;
    // A request that gives only some sizes must not be judged by its orientation and switches. One
    // that gives just a left margin equal to the present one thus reports no difference, whatever
    // its Landscape field holds.
    const bool wholeRecord = IsGiven(want.LeftMargin) && IsGiven(want.RightMargin) && IsGiven(want.TopMargin) &&
                             IsGiven(want.BottomMargin);
    return wholeRecord && (want.Landscape != have.Landscape || want.MirrorMargins != have.MirrorMargins ||
                           want.DifferentOddEven != have.DifferentOddEven ||
                           want.DifferentFirstPage != have.DifferentFirstPage);
}

// Inserts a continuous section break as a paragraph of its own before
// paragraph par, or after the table par stands in when par is not the
// table's first paragraph, so that rows stay whole. Returns the index of
// the break's paragraph.
Integer InsertContinuousBreak(TDoc& doc, Integer par) {
    TDocRange table;
    // With a table in paragraphs 5 to 9, par 7 moves the break to 10, while par 5 keeps it at 5,
    // in front of the table. Callers must use the returned index, because it can differ from the
    // one they passed.
    if (doc.GetTableRange(par, table) && table.Start.Par != par) par = table.End.Par + 1;
    TMemory text;
    text.AppendByte(0x0C);
    text.AppendByte(0x00);
    text.AppendByte(0x00);
    TDocPosition position;
    MakeDocPosition(par, 0, position);
    // The break takes the format of the text it joins.
    doc.UpdateTypingFormat(position, true);
    doc.InsertPlainText(text, position, 0);
    return par;
}

// A range widened to the whole table rows it reaches into.
TDocRange WidenToRows(const TDoc& doc, TDocRange range) {
    TDocRange row;
    if (doc.GetRowRange(range.Start.Par, row)) range.Start = row.Start;
    if (doc.GetRowRange(range.End.Par, row)) range.End = row.End;
    return range;
}

void ShiftRange(TDocRange& range, Integer by) {
    range.Start.Par += by;
    range.End.Par += by;
}

void ApplyPageParams(TDoc& doc, const TDocRange& range, const TPageParams& params) {
    const std::vector<TSection*> sections = doc.GetSectionsInRange(range);
    bool differs = false;
    for (const TSection* s : sections) differs = differs || PageParamsDiffer(params, s->PageParams);
    if (differs) {
        // The range becomes its own page group: the continuous breaks
        // joining it to its neighbours start new pages.
        const Integer at = doc.SectionIndex.IndexOf(sections.front());
        // The break before the range is changed only if the range starts exactly where its section
        // starts. Otherwise the sections before and after that break are not being separated by
        // this request.
        if (at > 0 && sections.front()->FirstPar == range.Start.Par &&
            doc.SectionIndex[at - 1]->Format.BreakKind == sbContinuous) {
            doc.ChangeSectionBreak(doc.SectionIndex[at - 1]->LastPar, sbNewPage);
        }
        const TSection* last = sections.back();
        // The last section of the document has no break after it, so there is nothing to change
        // there.
        if (last != doc.SectionIndex.Last() && last->Format.BreakKind == sbContinuous) {
            doc.ChangeSectionBreak(last->LastPar, sbNewPage);
        }
    }
    TDocRange groups;
    // Computed after the breaks have been changed, so the groups reflect the new page boundaries.
    // Where a continuous break remains, the neighbour sharing the page is included and gets the
    // same parameters.
    doc.ExpandRangeToPageGroups(range, groups);
    doc.ChangePageParams(params, groups);
}

// Whether a header (or, for footers, a footer) of any section holds more
// than its paragraph marks, other than one PAGE field filling a paragraph.
bool HeadersFootersHoldText(TDoc& doc, bool footers) {
    const int slots[] = {footers ? hfEvenFooter : hfEvenHeader, footers ? hfOddFooter : hfOddHeader,
                         footers ? hfFirstFooter : hfFirstHeader};
    for (Integer i = 0; i < doc.Sections.Count(); ++i) {
        for (int slot : slots) {
            Integer first = 0;
            Integer last = 0;
            // Empty slots are skipped here as well, since GetHeaderFooterSpan returns false for a
            // null object.
            if (!doc.GetHeaderFooterSpan(doc.Sections[i]->HeaderFooters[slot], first, last)) continue;
            for (Integer p = first; p <= last; ++p) {
                const Integer length = doc.Par(p)->Codes.Size();
                if (length <= 1) continue;
                TCompoundFragment* fragment = AcquireCompoundFragment();
                fragment->SetSingleRange(p, 0, p, length);
                TList<TField> fields;
                doc.CollectFieldsInFragments(*fragment, fkField, fields, ftPAGE);
                ReleaseCompoundFragment(fragment);
                bool onlyPageField = false;
                for (TField* f : fields) {
                    const TDocRange r = doc.GetFieldRange(f);
                    // The field must start at offset 0 and end right before the paragraph mark. In
                    // a paragraph of 4 codes that means 0 to 3. Text before or after the field
                    // makes the paragraph count as content.
                    onlyPageField = onlyPageField || (r.Start.Par == p && r.Start.Offset == 0 && r.End.Par == p &&
                                                      r.End.Offset == length - 1);
                }
                if (!onlyPageField) return true;
            }
        }
    }
    return false;
}

// Whether a section holds the object in one of its header slots.
bool IsHeaderObject(const TDoc& doc, const TField* object) {
    for (Integer i = 0; i < doc.Sections.Count(); ++i) {
        const TSection* s = doc.Sections[i];
        for (int slot : {hfEvenHeader, hfOddHeader, hfFirstHeader}) {
            if (s->HeaderFooters[slot] == object) return true;
        }
    }
    return false;
}

// Empties the header/footer object down to one paragraph mark and puts a
// PAGE field at its start, the paragraph aligned as asked.
void FillWithPageField(TDoc& doc, TField* object, Integer alignment) {
    Integer first = 0;
    Integer last = 0;
    if (!doc.GetHeaderFooterSpan(object, first, last)) return;
    const Integer lastLength = doc.Par(last)->Codes.Size();
    if (last > first || lastLength > 1) {
        // The object's own start marker stays where it is.
        auto removal = std::make_unique<TInsDelOperation>(&doc, true);
        removal->Story = stHeadersFooters;
        removal->StartPar = first;
        removal->StartOffset = 0;
        removal->EndPar = last;
        removal->EndOffset = lastLength - 1;
        removal->ParCount = last - first;
        removal->MarkerCount = 1;
        // The removal is carried out first and then handed to the open operation, which takes
        // ownership of it. After the move the pointer must not be used here.
        removal->Redo();
        doc.AddSubOperation(std::move(removal));
    }
    auto owned = std::make_unique<TField>(fkField, ftPAGE);
    owned->Instruction = u"PAGE";
    const Cardinal handle = doc.AddField(std::move(owned))->Handle();
    TMemory stream;
    AppendContentTag(stream, tcOpenObject, handle);
    AppendContentTag(stream, tcCloseObject, handle);
    TDocPosition position;
    MakeDocPosition(first, 0, position);
    doc.InsertContent(stream, position, 0, stHeadersFooters, TDoc::icHasFormat);
    // Only the alignment is filled in, so the request names no other paragraph attribute.
    TParFormat format = UndefinedParFormat;
    format[psAlignment] = alignment;
    TDocRange range;
    MakeDocRange(first, 0, first, doc.Par(first)->Codes.Size(), range);
    doc.FormatParagraphs(nullptr, &range, format);
}

}  // namespace

// Runs as one undoable operation in three steps: the scope is turned into paragraph ranges,
// inserting continuous breaks where a range does not match section borders; the change is applied
// to each range; and the caret and selection are set up for the post actions. A given range takes
// precedence over applyTo. Returns false when nothing was recorded.
bool TDoc::ApplySectionFormat(Byte applyTo, const TDocRange* range, const TSectionFormatChange& change) {
    const Byte kind = change.Part == scPageParams ? okChangePageSettings
                      : change.Part == scNotes    ? okNotes
                                                  : okFormatSections;
    return RunSensitiveOperation(*this, kind, [&] {
        UpdateSectionRanges();
        const Integer lastMain = StoryCounts[stMain] - 1;
        std::vector<TDocRange> ranges;
        Integer caretShift = 0;
        bool breaksInserted = false;
        TDocRange r;
        if (range) {
            ranges.push_back(*range);
        } else if (applyTo == atWholeDocument) {
            GetMainTextRange(r);
            ranges.push_back(r);
        } else if (applyTo == atThisPointForward) {
            Integer start = Caret.Par;
            if (GetSectionOfPar(start)->FirstPar != start) {
                // The break becomes a paragraph of its own, so the target starts one after it.
                // With main paragraphs 0 to 9 and the caret in plain text at 5, the break takes
                // index 5 and the range becomes 6 to 10.
                start = InsertContinuousBreak(*this, start) + 1;
                caretShift = 1;
                breaksInserted = true;
            }
            MakeDocRange(start, 0, lastMain + caretShift, Par(lastMain + caretShift)->Codes.Size(), r);
            ranges.push_back(r);
        } else if (applyTo == atSelectedText) {
            // Goes from the last range to the first, so that inserted breaks shift only ranges
            // already handled. The indexes of those still to come, and the comparison with
            // Caret.Par, stay in the numbering from before the insertions.
            for (Integer i = Selection->GetCount() - 1; i >= 0; --i) {
                TDocRange selected = *Selection->GetItem(i);
                if (GetStoryOfPar(selected.Start.Par) != stMain) continue;
                selected = WidenToRows(*this, selected);
                Integer inserted = 0;
                // The end is closed before the start, because a break at the start would move the
                // end. For 3 to 5 inside a longer section, the first break goes in at 6 and the
                // second at 3, the range becomes 4 to 6, and later ranges move by 2. A border that
                // already falls on a section edge gets no break.
                if (GetSectionOfPar(selected.End.Par)->LastPar != selected.End.Par) {
                    const Integer at = InsertContinuousBreak(*this, selected.End.Par + 1);
                    if (at <= Caret.Par) ++caretShift;
                    ++inserted;
                }
                if (GetSectionOfPar(selected.Start.Par)->FirstPar != selected.Start.Par) {
                    const Integer at = InsertContinuousBreak(*this, selected.Start.Par);
                    if (at <= Caret.Par) ++caretShift;
                    ShiftRange(selected, 1);
                    ++inserted;
                }
                // The ranges after this one (already taken) moved down.
                for (TDocRange& later : ranges) ShiftRange(later, inserted);
                ranges.insert(ranges.begin(), selected);
                breaksInserted = breaksInserted || inserted > 0;
            }
        } else if (applyTo == atThisSection) {
            const TSection* s = GetSectionOfPar(Caret.Par);
            MakeDocRange(s->FirstPar, 0, s->LastPar, Par(s->LastPar)->Codes.Size(), r);
            ranges.push_back(r);
        } else {
            for (Integer i = 0; i < Selection->GetCount(); ++i) ranges.push_back(*Selection->GetItem(i));
        }
        for (const TDocRange& target : ranges) {
            // Changing one target can make the spans stale, so they are refreshed before the next.
            // The call returns at once when nothing is marked.
            UpdateSectionRanges();
            switch (change.Part) {
                case scPageParams: ApplyPageParams(*this, target, change.PageParams); break;
                case scNotes:
                    FormatNotes(target, change.Footnotes, change.FootnoteMarkFormat, change.EndnoteMarkFormat,
                                change.Endnotes);
                    break;
                default: FormatSections(target, change.Format); break;
            }
        }
        TPostActions& post = GetPostActions();
        post.CaretTarget = Caret;
        post.CaretTarget.Par += caretShift;
        // Inserted breaks move the selected text, so the shifted ranges become the new selection.
        // Without breaks the old selection is still right and is copied. In the remaining case, a
        // break placed at the caret, the selection is cleared.
        if (applyTo == atSelectedText && breaksInserted) {
            post.Selection->SetCount(static_cast<Integer>(ranges.size()));
            for (size_t i = 0; i < ranges.size(); ++i) *post.Selection->GetItem(static_cast<Integer>(i)) = ranges[i];
        } else if (!breaksInserted) {
            post.Selection->Assign(*Selection);
        } else {
            post.Selection->Clear();
        }
    });
}

void TDoc::InsertPageNumbers() {
    if (!ExecutePageNumberDialog()) return;
    const bool bottom = Options.PageNumPos == 1;
    const Integer align = Options.PageNumAlign;
    const bool onFirstPage = Options.PageNumFirstPage;
    // Only the side the numbers go to is checked, and before the editing mode is entered, so a
    // refusal leaves the document and the view as they were.
    if (HeadersFootersHoldText(*this, bottom)) {
        ShowWarningMessage(PageNumbersRefusedText);
        return;
    }
    // Entering the header/footer editing may record the creation of the
    // objects: it is undone together with the page numbers.
    const auto newestSerial = [this] { return UndoIndex >= 0 ? UndoHistory[UndoIndex]->Serial : 0; };
    // Comparing serials shows whether entering the mode recorded a step of its own. If so, that
    // step takes the page-number kind and the operation below is chained to it; if not, the
    // operation stands alone.
    const Cardinal serialBefore = newestSerial();
    if (!EditedHeaderFooter) RunCommand(cmHeaderFooter);
    const bool entered = newestSerial() != serialBefore;
    if (entered) UndoHistory[UndoIndex]->Kind = okPageNumbers;
    UpdateSectionRanges();
    TSection* first = SectionIndex.First();
    RunSensitiveOperation(
        *this, okPageNumbers,
        [&] {
            TPageParams params = first->PageParams;
            // Inside and outside need separate odd and even headers or footers, because the two
            // sides are aligned differently. Leaving the number off the first page needs a
            // first-page area of its own, which is then not filled below.
            params.DifferentOddEven = align == pnaInside || align == pnaOutside ? 1 : 0;
            params.DifferentFirstPage = onFirstPage ? 0 : 1;
            TDocRange range;
            MakeDocRange(first->FirstPar, 0, first->LastPar, Par(first->LastPar)->Codes.Size(), range);
            ChangePageParams(params, range);
        },
        entered);
    // The editing moves to the side the numbers go to. Whether the edited
    // object is a header is told by its slot: the page's header may be
    // another header now that the first page has one of its own.
    if (EditedHeaderFooter && IsHeaderObject(*this, EditedHeaderFooter) == bottom) RunCommand(cmSwitchHeaderFooter);
    RunSensitiveOperation(
        *this, okPageNumbers,
        [&] {
            Integer oddAlign = align;
            Integer evenAlign = align;
            // For inside, odd pages get the number on the left and even pages on the right;
            // outside is the reverse. The first-page area takes the odd alignment.
            if (align == pnaInside) {
                oddAlign = pnaLeft;
                evenAlign = pnaRight;
            } else if (align == pnaOutside) {
                oddAlign = pnaRight;
                evenAlign = pnaLeft;
            }
            FillWithPageField(*this, first->HeaderFooters[bottom ? hfOddFooter : hfOddHeader], oddAlign);
            FillWithPageField(*this, first->HeaderFooters[bottom ? hfEvenFooter : hfEvenHeader], evenAlign);
            if (onFirstPage) {
                FillWithPageField(*this, first->HeaderFooters[bottom ? hfFirstFooter : hfFirstHeader], oddAlign);
            }
        },
        true);
}

// Tries the two-digit numbers in turn, starting from the counter kept in the options. With the
// counter at 7 it tries Doc07 and leaves 8; after 99 it goes on with 1. The first 99 attempts
// cover each number once, and from attempt 100 the attempt itself is used, giving Doc100 and up
// until a name is free.
AnsiString TDoc::MakeNewDocumentName() {
    const AnsiString folder = GetDefaultDocFolder(Options);
    const AnsiString ext = FormatExtension(FormatIndex);
    Integer& counter = Options.Internal.NewDocIndex;
    for (Integer attempt = 1;; ++attempt) {
        if (counter < 1 || counter > 99) counter = 1;
        std::string digits = attempt >= 100 ? std::to_string(attempt) : std::to_string(counter);
        if (digits.size() < 2) digits.insert(0, "0");
        counter = counter % 99 + 1;
        const AnsiString path = folder + "Doc" + digits + "." + ext;
        // A name that an open document or a file already has would make
        // saving the new document overwrite it.
        if (!IsDocumentOpen(path) && !FileExists(path)) return path;
    }
}

bool TDoc::IsTemplateFile() const {
    // An untitled document is never a template file, even if the name prepared for it looks like a
    // template path.
    return !Flag(sfUntitled) && IsTemplatePath(FileName);
}

// Sets up author, times, first paragraph, pagination and styles for a new document. The document
// must already have a paragraph 0. The five flags that hold back window work are on during the
// set-up and are cleared outright at the end, not restored to earlier values.
void TDoc::InitNewDocument() {
    const WideString user = AnsiToWideCP(Options.General.UsrName, CP_ACP);
    Props.Author = user;
    Props.LastAuthor = user;
    Props.CreationTime = Now();
    Props.ModificationTime = Props.CreationTime;
    for (Byte n : std::initializer_list<Byte>{sfStoreScrollOnly, sfNoArrangeControls, sfNoZoomRepaint, sfNoWindowWork, sfNoScrollToCaret}) {
        SetFlag(n, true);
    }
    SetFlag(sfRecreateCaret, false);
    SetFlag(24, false);
    TPar& first = *Pars[0];
    // A first paragraph that already has content is kept. An empty one gets a paragraph mark in
    // both Content and Codes, which must describe the same text; other methods here take the code
    // count less one as the place before the mark.
    if (first.Content.Size() == 0) {
        AppendContentTag(first.Content, csSize, 20);
        AppendContentTag(first.Content, tcSpecialChar, ccParEnd);
        first.Codes.Clear();
        first.Codes.AppendByte(ccParEnd);
    }
    ResetPagination();
    if (StyleManager) StyleManager->EnsureNormalStyle(*Styles);
    for (Byte n : std::initializer_list<Byte>{sfInitialised, sfRecreateCaret, 37, 6, sfUntitled, 53}) SetFlag(n, true);
    for (Byte n : std::initializer_list<Byte>{sfStoreScrollOnly, sfNoArrangeControls, sfNoZoomRepaint, sfNoWindowWork, sfNoScrollToCaret}) {
        SetFlag(n, false);
    }
}

// Replaces control characters, and unless allowed also those marked in FileNameUnsafeChars, by
// blanks and then trims both ends. Replacing comes first, so a line break at the end is trimmed
// too. If colons are marked, "a:b" becomes "a b".
void SanitizeTitleText(AnsiString& text, bool allowFileNameChars) {
    for (char& c : text) {
        // The cast is needed because char may be signed: a UTF-8 byte above 127 would otherwise
        // give a negative table index and count as a control character.
        const Byte b = static_cast<Byte>(c);
        if (b < 32 || (!allowFileNameChars && FileNameUnsafeChars[b])) c = ' ';
    }
    const auto notBlank = [](char c) { return static_cast<Byte>(c) > ' '; };
    const auto begin = std::find_if(text.begin(), text.end(), notBlank);
    const auto end = std::find_if(text.rbegin(), text.rend(), notBlank).base();
    // For blank text the forward search stops at the end and the backward one at the beginning, so
    // begin is not below end and the result is empty.
    text = begin < end ? AnsiString(begin, end) : AnsiString();
}

// Compares the texts level by level, with colons separating the levels, so a parent sorts directly
// before its sub-entries: "fruit" comes before "fruit:apple". Comparing whole strings would
// instead weigh the colon against other characters. Returns -1, 0 or 1.
int CompareIndexEntryTexts(const WideString& a, const WideString& b) {
    std::size_t pa = 0;
    std::size_t pb = 0;
    for (;;) {
        // The test is greater than, not equal, since a position equal to the size is still an
        // empty last level. After the last level the position is size plus one. An empty text
        // therefore has one empty level.
        const bool aEnded = pa > a.size();
        const bool bEnded = pb > b.size();
        if (aEnded || bEnded) return aEnded == bEnded ? 0 : (aEnded ? -1 : 1);
        const std::size_t ea = std::min(a.find(u':', pa), a.size());
        const std::size_t eb = std::min(b.find(u':', pb), b.size());
        const WideChar* sa = a.data() + pa;
        const WideChar* sb = b.data() + pb;
        const int la = static_cast<int>(ea - pa);
        const int lb = static_cast<int>(eb - pb);
        int r = CompareStringW(LOCALE_USER_DEFAULT, SORT_STRINGSORT | NORM_IGNORECASE, sa, la, sb, lb);
        // Case decides only between levels that are otherwise equal, which gives entries differing
        // in case alone a fixed order.
        if (r == CSTR_EQUAL) r = CompareStringW(LOCALE_USER_DEFAULT, SORT_STRINGSORT, sa, la, sb, lb);
        if (r != CSTR_EQUAL) return r == CSTR_LESS_THAN ? -1 : 1;
        pa = ea + 1;
        pb = eb + 1;
    }
}

// Orders by the second word alone; the first plays no part. Both pointers must lead to at least
// two words.
bool CompareListItemKeys(const Cardinal* a, const Cardinal* b) { return a[1] < b[1]; }

// Builds a title, or with forTitle false a file name, from the sentence at the first visible
// character of the main text. Falls back to defaultText when the text is blank or nothing is left
// after trimming.
AnsiString TDoc::GetTitleFromText(const AnsiString& defaultText, bool forTitle) const {
    WideString sentence;
    const Integer lastMain = GetStoryLastPar(stMain);
    for (Integer i = 0; i <= lastMain; ++i) {
        const TPar& par = *Pars[i];
        const Byte* codes = par.Codes.Data();
        Integer first = -1;
        for (Integer k = 0; k < par.Codes.Size() && first < 0; ++k) {
            // ccWideChar only marks a place whose real character is kept elsewhere, so that
            // character is fetched to tell a wide blank from visible text.
            if (codes[k] > ' ' || (codes[k] == ccWideChar && GetCharW(i, k) > u' ')) first = k;
        }
        if (first < 0) continue;
        TDocPosition pos;
        MakeDocPosition(i, first, pos);
        sentence = GetRangeTextW(GetSentenceAt(pos), gtBlanks);
        // Blanks and sentence punctuation at the end do not belong in a title.
        while (!sentence.empty() &&
               (sentence.back() <= u' ' || (sentence.back() < 256 && SentenceEndChars[sentence.back()]))) {
            sentence.pop_back();
        }
        break;
    }
    AnsiString text = WideToUtf8(sentence);
    SanitizeTitleText(text, forTitle);
    if (text.empty()) return defaultText;
    if (!forTitle) {
        WideString name = Utf8ToWide(text);
        // The cut is made on UTF-16 units and not on UTF-8 bytes, so a character of several bytes
        // is not split. The text is then sanitized again, because the cut can leave a blank at the
        // end.
        if (name.size() > 100) {
            name.resize(100);
            // Never end on the first half of a surrogate pair.
            if (name.back() >= 0xD800 && name.back() < 0xDC00) name.pop_back();
        }
        text = WideToUtf8(name);
        SanitizeTitleText(text, false);
        const std::size_t dot = defaultText.find_last_of('.');
        const std::size_t slash = defaultText.find_last_of(PathDelim);
        // A dot counts as the start of an extension only after the last path delimiter, so a dot
        // in a folder name is not mistaken for one. The extension is added after the cut and is
        // not part of the 100 units.
        if (dot != AnsiString::npos && (slash == AnsiString::npos || dot > slash)) text += defaultText.substr(dot);
    }
    return text;
}
