// The navigation commands of the edit range: going back to the last
// change, centring the window, browsing by object kind (Ctrl+PgUp and
// Ctrl+PgDn, and the choice of the kind), moving between footnotes or
// endnotes and their reference marks, and collapsing and expanding
// headings. None of them changes the text; none makes a history entry.

#include <algorithm>
#include <vector>

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "commands/toolbars/FloatingToolbar.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/writing/OverusedWordsForm.h"
#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/User.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

namespace {

constexpr Integer cmGoBack = 3820;
constexpr Integer cmCentreWindow = 4220;
constexpr Integer cmChooseBrowseObject = 4227;
constexpr Integer cmFirstBrowseObject = 4230;
constexpr Integer cmLastBrowseObject = 4242;
constexpr Integer cmGoToFootnote = 5065;
constexpr Integer cmGoToEndnote = 5066;
constexpr Integer cmPreviousFootnote = 5067;
constexpr Integer cmNextFootnote = 5068;
constexpr Integer cmPreviousEndnote = 5069;
constexpr Integer cmNextEndnote = 5070;
constexpr Integer cmSwitchFootnote = 5075;
constexpr Integer cmSwitchEndnote = 5076;
constexpr Integer cmCollapseHeading = 5810;
constexpr Integer cmExpandHeading = 5811;
constexpr Integer cmCollapseAllHeadings = 5812;
constexpr Integer cmExpandAllHeadings = 5813;

// The browse-object kinds ("Internal" "NavObjType", set by 4230 to 4242).
enum : Byte {
    boFind = 0,
    boGraphic = 1,
    boHeading = 2,
    boSection = 3,
    boPage = 4,
    boField = 5,
    boHyperlink = 6,
    boBookmark = 7,
    boFootnote = 8,
    boEndnote = 9,
    boRepetition = 10,
    boOverlongSentence = 11,
    boTable = 12,
};

// Scroll modes that show some lines above or below the caret: the
// direction of the browse.
constexpr Byte ScrollShowingAbove = 5;
constexpr Byte ScrollShowingBelow = 6;
// A page browsed to stands this many pixels below the window's top.
constexpr Integer PageTopGap = 10;

// The caret at a position, nothing selected; the caller scrolls.
void PutCaret(TDoc& doc, const TDocPosition& pos) {
    doc.Deselect(slNoUIUpdate);
    const TStateFlagScope noScroll(doc, sfNoScrollToCaret);
    doc.SetCaretAt(pos.Par, pos.Offset, -1, 0);
}

void SelectRange(TDoc& doc, const TDocRange& range) {
    doc.Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, slNoUIUpdate);
    const TStateFlagScope noScroll(doc, sfNoScrollToCaret);
    doc.MoveCaretToSelectionStart();
}

bool IsHeadingPar(const TDoc& doc, Integer par) {
    const Integer style = doc.Par(par)->Format[psStyle];
    return doc.Styles && style >= 0 && style < doc.Styles->Count() && doc.Styles->Get(style)->IsHeading();
}

// Heading: the nearest paragraph of a heading style before or after the
// caret (the caret's own heading counts backwards when the caret is inside
// it).
bool BrowseHeading(TDoc& doc, const TDocRange& scope, bool next) {
    const TDocPosition caret = doc.Caret;
    const Integer step = next ? 1 : -1;
    const Integer from = next ? caret.Par + 1 : (caret.Offset > 0 ? caret.Par : caret.Par - 1);
    for (Integer p = from; p >= scope.Start.Par && p <= scope.End.Par; p += step) {
        if (doc.IsParHidden(p) || !IsHeadingPar(doc, p)) continue;
        PutCaret(doc, TDocPosition{p, 0, 0, 0});
        return true;
    }
    return false;
}

// Section: the start of the section before or after the caret's.
bool BrowseSection(TDoc& doc, bool next) {
    if (doc.GetStoryOfPar(doc.Caret.Par) != stMain) return false;
    doc.UpdateSectionRanges();
    const Integer at = doc.SectionIndex.IndexOf(doc.GetSectionOfPar(doc.Caret.Par));
    const Integer to = next ? at + 1 : at - 1;
    if (at < 0 || to < 0 || to >= doc.SectionIndex.Count()) return false;
    PutCaret(doc, TDocPosition{doc.SectionIndex[to]->FirstPar, 0, 0, 0});
    return true;
}

// Page (page view only): the page before or after the caret's, empty
// pages passed over, shown from its top; the caret goes to its first line
// (the selection grows to it while Shift is held).
bool BrowsePage(TDoc& doc, bool next) {
    if (doc.ViewMode != vmPrintLayout) return false;
    doc.PaginateAll();
    TDocPosition caret = doc.Caret;
    doc.EnsurePosPaginated(caret, false);
    const Integer count = doc.Pages.Count();
    if (count == 0) return false;
    const Integer step = next ? 1 : -1;
    const TLine* first = nullptr;
    Integer page = std::clamp(caret.Page, 0, count - 1) + step;
    for (; page >= 0 && page < count; page += step) {
        first = doc.Pages[page]->GetFirstLine(AreaSetOf(stMain));
        if (first != nullptr) break;
    }
    if (first == nullptr) return false;
    doc.SetScrollOrigin(POINT{doc.ScrollOrigin.x, doc.Pages[page]->PixelRect.top - PageTopGap});
    const TDocPosition target{first->Par->Index, first->FirstChar, 0, 0};
    const TStateFlagScope noScroll(doc, sfNoScrollToCaret);
    doc.MoveCaretByKey(target, GetKeyState(VK_SHIFT) < 0 ? 0 : 1);
    return true;
}

// Table: the first paragraph of the next table after the caret's table,
// or of the table before it.
bool BrowseTable(TDoc& doc, const TDocRange& scope, bool next) {
    if (!doc.HasTables()) return false;
    TDocRange table;
    const bool inTable = doc.GetTableRange(doc.Caret.Par, table);
    if (next) {
        for (Integer p = (inTable ? table.End.Par : doc.Caret.Par) + 1; p <= scope.End.Par; ++p) {
            if (!doc.IsTablePar(p) || doc.IsParHidden(p)) continue;
            PutCaret(doc, TDocPosition{p, 0, 0, 0});
            return true;
        }
        return false;
    }
    for (Integer p = (inTable ? table.Start.Par : doc.Caret.Par + 1) - 1; p >= scope.Start.Par; --p) {
        if (!doc.IsTablePar(p) || doc.IsParHidden(p) || !doc.GetTableRange(p, table)) continue;
        PutCaret(doc, TDocPosition{table.Start.Par, 0, 0, 0});
        return true;
    }
    return false;
}

// Footnote or Endnote with the caret in that note story: the start of the
// text of the note before or after the caret's.
bool BrowseNoteTexts(TDoc& doc, Integer story, bool next) {
    TList<TField> notes;
    doc.ListStoryNotes(notes, story);
    // The caret's note: the last one starting at or before the caret.
    Integer current = -1;
    for (Integer i = 0; i < notes.Count(); ++i)
        if (CompareDocPositions(doc.GetFieldRange(notes[i]).Start, doc.Caret) <= 0) current = i;
    const Integer to = next ? current + 1 : current - 1;
    if (to < 0 || to >= notes.Count()) return false;
    PutCaret(doc, doc.GetFieldRange(notes[to]).Start);
    return true;
}

// One object found by the scan: where it is, and whether it is selected
// (drawing objects, fields, links, note marks) or only takes the caret to
// its start (bookmarks).
struct TBrowseTarget {
    TDocRange Range;
    bool CaretOnly = false;
};

bool Wanted(const TField& f, Byte type) {
    switch (type) {
        case boField:
            return f.Kind == fkField && f.FieldType != ftXE && f.FieldType != ftSYMBOL && f.FieldType != ftHYPERLINK;
        case boHyperlink: return f.Kind == fkField && f.FieldType == ftHYPERLINK;
        case boBookmark: return f.IsVisibleBookmark();
        case boFootnote:
        case boEndnote:
            return f.Kind == fkNoteReference && f.Note != nullptr &&
                   f.Note->NoteKind == (type == boFootnote ? nkFootnote : nkEndnote);
        default: return false;
    }
}

// The objects of the kind in the scope, in text order; hidden text left
// out.
std::vector<TBrowseTarget> CollectTargets(TDoc& doc, Byte type, const TDocRange& scope) {
    std::vector<TBrowseTarget> out;
    if (type == boGraphic) {
        for (Integer p = scope.Start.Par; p <= scope.End.Par; ++p) {
            if (doc.IsParHidden(p)) continue;
            const TMemory& codes = doc.Par(p)->Codes;
            for (Integer i = 0; i < codes.Size(); ++i)
                if (codes.Data()[i] == ccShape) out.push_back({TDocRange{{p, i, 0, 0}, {p, i + 1, 0, 0}}, false});
        }
        return out;
    }
    for (TField* f : doc.ObjectList) {
        if (!Wanted(*f, type)) continue;
        const TDocRange range = doc.GetFieldRange(f);
        if (range.Start.Par < scope.Start.Par || range.Start.Par > scope.End.Par) continue;
        if (doc.IsParHidden(range.Start.Par)) continue;
        out.push_back({range, type == boBookmark});
    }
    return out;
}

bool SameRange(const TDocRange& a, const TDocRange& b) {
    return CompareDocPositions(a.Start, b.Start) == 0 && CompareDocPositions(a.End, b.End) == 0;
}

// Graphic, Field, Hyperlink, Bookmark, Footnote or Endnote: the nearest
// object of the kind before or after the caret, the one that is the
// selection passed over.
bool BrowseMarkedObject(TDoc& doc, Byte type, const TDocRange& scope, bool next) {
    const std::vector<TBrowseTarget> targets = CollectTargets(doc, type, scope);
    const TDocPosition caret = doc.Caret;
    const bool single = doc.HasSingleSelection();
    const TDocRange selected = single ? *doc.Selection->GetItem(0) : TDocRange{};
    const TBrowseTarget* found = nullptr;
    for (const TBrowseTarget& t : targets) {
        if (single && SameRange(t.Range, selected)) continue;
        const Integer order = CompareDocPositions(t.Range.Start, caret);
        if (next) {
            if (order > 0 || (order == 0 && !t.CaretOnly)) {
                found = &t;
                break;
            }
        } else if (order < 0) {
            found = &t;
        }
    }
    if (found == nullptr) return false;
    if (found->CaretOnly) PutCaret(doc, found->Range.Start);
    else SelectRange(doc, found->Range);
    return true;
}

// The kinds searched in the text of the caret's story (main text with
// notes); header and footer editing ends first.
bool BrowseInText(TDoc& doc, Byte type, bool next) {
    if (doc.EditedHeaderFooter) doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    doc.UpdateFieldIndex();
    TDocRange scope;
    doc.GetTextAndNotesRange(scope);
    const Integer story = doc.GetStoryOfPar(doc.Caret.Par);
    if ((type == boFootnote && story == stFootnotes) || (type == boEndnote && story == stEndnotes))
        return BrowseNoteTexts(doc, story, next);
    switch (type) {
        case boHeading: return BrowseHeading(doc, scope, next);
        case boSection: return BrowseSection(doc, next);
        case boPage: return BrowsePage(doc, next);
        case boTable: return BrowseTable(doc, scope, next);
        default: return BrowseMarkedObject(doc, type, scope, next);
    }
}

void BrowseObject(TCommandManager& manager, TDoc& doc, bool next) {
    manager.State |= TCommandManager::sbBrowsing;
    struct TClearBrowsing {
        TCommandManager& m;
        ~TClearBrowsing() { m.State &= ~TCommandManager::sbBrowsing; }
    } clear{manager};
    const Byte type = Options.Internal.NavObjType;
    switch (type) {
        case boFind:
            if (RunFindInDirection(!next)) doc.ResetSearchAnchor();
            else manager.Execute(cmFind);
            return;
        case boRepetition:
        case boOverlongSentence: BrowseOverusedWords(type == boOverlongSentence, next); return;
        default: break;
    }
    const bool moved = BrowseInText(doc, type, next);
    if (moved && type != boPage) doc.ScrollCaretIntoView(next ? ScrollShowingBelow : ScrollShowingAbove);
    doc.InvalidateWindow();
    RequestCommandUIUpdate();
}

// Scrolls so that the document's width is centred in the window.
void CentreWindow(TDoc& doc) {
    const SIZE client = doc.GetWindowClientSize();
    doc.SetScrollOrigin(POINT{(doc.DocumentExtent.cx - client.cx) / 2, doc.ScrollOrigin.y});
}

// Go to footnote or endnote, previous and next: the note of that kind
// before, at or after the caret (by its reference mark in the text, by its
// text inside the note story). Outside the story the previous and next
// commands go to the reference mark and the go-to commands into the note;
// inside it the other way round.
void NavigateNotes(TDoc& doc, Integer id) {
    const bool footnotes = id == cmGoToFootnote || id == cmPreviousFootnote || id == cmNextFootnote;
    const Integer story = footnotes ? stFootnotes : stEndnotes;
    TList<TField> notes;
    doc.ListStoryNotes(notes, story);
    if (notes.Count() == 0) return;
    const TDocPosition caret = doc.Caret;
    const bool inStory = doc.GetStoryOfPar(caret.Par) == story;
    auto referenceOf = [&](Integer i) {
        return notes[i]->Reference ? doc.GetFieldRange(notes[i]->Reference) : TDocRange{caret, caret};
    };
    const bool goTo = id == cmGoToFootnote || id == cmGoToEndnote;
    const Integer last = notes.Count() - 1;
    Integer previous = 0, current = last, next = last;
    if (!inStory) {
        Integer at = -1, after = -1;
        for (Integer i = 0; i <= last; ++i) {
            const Integer order = CompareDocPositions(referenceOf(i).Start, caret);
            if (order < 0) previous = i;
            if (order == 0 && at < 0) at = i;
            if (order > 0 && after < 0) after = i;
        }
        next = after >= 0 ? after : last;
        current = at >= 0 ? at : next;
        // A caret just behind a reference mark means that note.
        if (goTo && at < 0 && current > 0 && CompareDocPositions(referenceOf(current).Start, caret) > 0 &&
            CompareDocPositions(referenceOf(current - 1).End, caret) == 0)
            --current;
    } else {
        current = 0;
        for (Integer i = 0; i <= last; ++i)
            if (CompareDocPositions(doc.GetFieldRange(notes[i]).Start, caret) <= 0) current = i;
        previous = std::max<Integer>(current - 1, 0);
        next = std::min(current + 1, last);
    }
    const Integer chosen = goTo ? current : (id == cmPreviousFootnote || id == cmPreviousEndnote) ? previous : next;
    const bool toReference = goTo == inStory;
    PutCaret(doc, toReference ? referenceOf(chosen).Start : doc.GetFieldRange(notes[chosen]).Start);
    doc.ScrollCaretIntoView(0);
}

// Between a note and its reference mark: the selection's first note of the
// kind. In split view the pane that shows the other end is taken.
void SwitchNoteAndReference(TDoc& doc, Integer id) {
    doc.CollectSelectionFields(AnyFieldType);
    const TList<TField>& notes = doc.SelectionFieldLists[id == cmSwitchFootnote ? sflFootnotes : sflEndnotes];
    if (notes.Count() == 0) return;
    TField* note = notes[0];
    const Integer story = id == cmSwitchFootnote ? stFootnotes : stEndnotes;
    const bool inStory = doc.GetStoryOfPar(doc.Caret.Par) == story;
    if (inStory && note->Reference == nullptr) return;
    const TDocPosition target = doc.GetFieldRange(inStory ? note->Reference : note).Start;
    if (doc.Window) doc.Window->SwitchPaneBeforeJump(target);
    PutCaret(doc, target);
    doc.ScrollCaretIntoView(0);
}

// Collapse and expand: the selected headings (5810, 5811) or every one
// (5812, 5813) that has a body to hide and is not in that state already.
// The pages are laid out again from the first heading changed; the caret
// leaves text that is hidden now for its heading.
void CollapseHeadings(TDoc& doc, Integer id) {
    const bool collapse = id == cmCollapseHeading || id == cmCollapseAllHeadings;
    std::vector<Integer> candidates;
    if (id == cmCollapseHeading || id == cmExpandHeading) {
        doc.CollectSelectionFields(AnyFieldType);
        candidates = doc.SelectionHeadingPars;
    } else {
        for (Integer p = 0; p < doc.ParCount(); ++p) candidates.push_back(p);
    }
    bool changed = false;
    Integer fromPage = -1;
    for (const Integer p : candidates) {
        if (p < 0 || p >= doc.ParCount() || !doc.HasCollapsibleBody(p)) continue;
        Integer& slot = doc.Par(p)->Format[psCollapsed];
        if ((slot != 0) == collapse) continue;
        slot = collapse ? 1 : 0;
        changed = true;
        const Integer page = doc.GetParPage(p);
        if (page >= 0 && (fromPage < 0 || page < fromPage)) fromPage = page;
    }
    if (!changed) return;
    doc.UpdateCollapsedRanges();
    // What the selection took in before text went out of sight comes back.
    doc.Selection->Assign(*doc.FullSelection());
    doc.SelectionChanged();
    if (fromPage >= 0) doc.Paginate(std::max<Integer>(fromPage - 1, 0), 0x7FFFFFFF);
    Integer first = -1, last = -1;
    doc.FindCollapsedRange(doc.Caret.Par, first, last);
    if (first > 0) {
        const TStateFlagScope noScroll(doc, sfNoScrollToCaret);
        doc.SetCaretAt(first - 1, 0, -1, 0);
    }
    doc.InvalidateWindow();
    doc.RecreateCaret();
    RequestCommandUIUpdate();
}

// The floating bar of the browse-object kinds, beside the browse button of
// the document window's vertical scroll bar, which shows pressed meanwhile.
void ShowBrowseObjectBar(TDoc& doc) {
    TProgramToolbars* toolbars = ProgramToolbarsOf(GetMainForm());
    if (toolbars == nullptr || doc.Window == nullptr) return;
    TScrollBarEx* scroll = doc.Window->VertScrollBar();
    if (scroll == nullptr || !scroll->HandleAllocated()) return;
    constexpr Byte BrowseButtonPart = 5;
    const POINT corner = scroll->ClientToScreen(POINT{0, scroll->PartRect(BrowseButtonPart).top});
    toolbars->MakeFloatingToolbar().ShowBeside(corner.x, corner.y);
    scroll->SetHeldPart(BrowseButtonPart);
}

void HideBrowseObjectBar() {
    if (TProgramToolbars* toolbars = ProgramToolbarsOf(GetMainForm()))
        if (TFloatingToolbar* bar = toolbars->FloatingToolbar(); bar != nullptr && bar->Visible()) bar->HideBar(true);
}

}  // namespace

bool ExecuteNavigationCommand(TCommandManager& manager, TDoc& doc, Integer id) {
    if (id >= cmFirstBrowseObject && id <= cmLastBrowseObject) {
        Options.Internal.NavObjType = static_cast<Byte>(id - cmFirstBrowseObject);
        HideBrowseObjectBar();
        RequestCommandUIUpdate();
        return true;
    }
    switch (id) {
        case cmGoBack: doc.GoBack(); return true;
        case cmCentreWindow: CentreWindow(doc); return true;
        case cmBrowsePrevious:
        case cmBrowseNext: BrowseObject(manager, doc, id == cmBrowseNext); return true;
        case cmChooseBrowseObject: ShowBrowseObjectBar(doc); return true;
        case cmGoToFootnote:
        case cmGoToEndnote:
        case cmPreviousFootnote:
        case cmNextFootnote:
        case cmPreviousEndnote:
        case cmNextEndnote: NavigateNotes(doc, id); return true;
        case cmSwitchFootnote:
        case cmSwitchEndnote: SwitchNoteAndReference(doc, id); return true;
        case cmCollapseHeading:
        case cmExpandHeading:
        case cmCollapseAllHeadings:
        case cmExpandAllHeadings: CollapseHeadings(doc, id); return true;
        default: return false;
    }
}
