/*
 * Shows a report on the formatting at the caret, in the selection or in the whole document, and
 * carries out what the links in it ask for. Fill builds report_ and gives its text to the box; a
 * link comes back as an action id and an argument, which for many actions is an index into
 * report_.Fragments. LinkClicked dispatches on that pair, changes options, board state or
 * document, and then asks for a UI update. Hovering previews the fragments a link would select.
 * The handlers rely on doc_, state_ and report_ as the last Fill left them, until Forget clears
 * the two pointers.
 */
#include "panels/board/RevealPage.h"

#include <algorithm>
#include <set>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/app/App.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatDescription.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardShell.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

// Unscaled heights; Layout passes them through ScaleByDpi.
constexpr int TitleHeight = 20;
constexpr int ScopeBoxHeight = 21;
// Links 0 to 7 stand for report categories, and the id is also the category's bit in
// Options.Internal.RevealCategories, which is handled as one byte, so there is no room for an
// eighth id.
constexpr Integer CategoryLinkLast = 7;
constexpr Integer ChooseStyleLink = 70;
constexpr Integer ChooseRangeStyleLink = 71;
constexpr Integer FragmentLink = 200;
constexpr Integer RangeLink = 8000;
// The object and field bases each own the thousand ids from their value up, 1000 to 1999 and 3000
// to 3999, so a new single link must stay out of both ranges.
constexpr Integer FirstObjectLink = 1000;
constexpr Integer FirstFieldLink = 3000;
constexpr Integer FontFormatLink = 4900;
constexpr Integer FragmentFontLink = 5000;
constexpr Integer RangeFontLink = 9000;
constexpr Integer ParagraphFormatLink = 6250;
constexpr Integer FragmentParagraphLink = 6350;
constexpr Integer RangeParagraphLink = 10100;
constexpr Integer UnfoldLink = 7000;
constexpr Integer FoldLink = 7001;
constexpr Integer LanguageLink = 11000;
constexpr Integer FragmentLanguageLink = 12000;
constexpr Integer RangeLanguageLink = 13000;
constexpr Integer DirectModeLink = 50;
constexpr Integer EditStyleLink = 60;
constexpr Integer EditUnusedStyleLink = 61;
// The top of the range 60 to 63 that LinkHint and LinkClicked test as a whole. It has to equal the
// highest style-editing id, and the deleting links 65 and 66 must stay above it.
constexpr Integer EditLastStyleLink = 63;
// The style links of a font group's and of a paragraph group's line.
constexpr Integer FontStyleLink = 62;
constexpr Integer ParagraphStyleLink = 63;
constexpr Integer DeleteStyleLink = 65;
constexpr Integer DeleteUnusedStylesLink = 66;
constexpr Integer StyleParagraphsLink = 10500;
constexpr Integer StyleFontLink = 5100;
constexpr Integer StyleParagraphFormatLink = 6400;
constexpr Integer RemoveFontLink = 6000;
constexpr Integer RemoveParagraphLink = 6100;
constexpr Integer RemoveRangeFontLink = 10000;
constexpr Integer RemoveRangeParagraphLink = 10200;
constexpr Integer IncludeFontLink = 6200;
constexpr Integer IncludeParagraphLink = 6220;
// These are command ids, not link ids: this one is sent through BoardExecute, and the two below
// arrive in BoxCommand.
constexpr Integer StyleCommand = 9300;
constexpr Integer ExpandReportCommand = 6590;
constexpr Integer CollapseReportCommand = 6591;

// Ids from 2000 to 2999 belong to neither range and give false.
bool IsObjectLink(Integer action) {
    return (action >= FirstObjectLink && action < FirstObjectLink + 1000) ||
           (action >= FirstFieldLink && action < FirstFieldLink + 1000);
}

// The links that select (or, with Ctrl, lock) their fragments.
bool IsSelectingLink(Integer action) {
    return action == FragmentLink || action == RangeLink || action == StyleParagraphsLink || IsObjectLink(action);
}

// RemoveDirectFormatting later splits these four into the two font links and, as the remaining
// case, the two paragraph links.
bool IsRemoveLink(Integer action) {
    return action == RemoveFontLink || action == RemoveParagraphLink || action == RemoveRangeFontLink ||
           action == RemoveRangeParagraphLink;
}

// EditFormats asks IsParagraphLink first, then this, and takes what is left as a language link, so
// an id must not be in more than one of these groups.
bool IsFontLink(Integer action) {
    return action == FontFormatLink || action == FragmentFontLink || action == RangeFontLink || action == StyleFontLink;
}

bool IsParagraphLink(Integer action) {
    return action == ParagraphFormatLink || action == FragmentParagraphLink || action == RangeParagraphLink ||
           action == StyleParagraphFormatLink;
}

bool IsLanguageLink(Integer action) {
    return action == LanguageLink || action == FragmentLanguageLink || action == RangeLanguageLink;
}

// Replaces the fragment's contents. The count is set first because the copy writes straight
// through the pointer to item 0. The callers pass ranges that FragmentOf has found, so the vector
// is not empty here.
void AssignRanges(TCompoundFragment& fragment, const std::vector<TDocRange>& ranges) {
    fragment.SetCount(static_cast<Integer>(ranges.size()));
    std::copy(ranges.begin(), ranges.end(), fragment.GetItem(0));
}
// The comparison links have no fragment index: the first two ignore their argument, and the third
// takes 1 or 2 for the recorded fragment that gives its formats.
constexpr Integer RecordFragmentLink = 20000;
constexpr Integer EndComparisonLink = 20001;
constexpr Integer ApplyComparedLink = 20005;
// The kind of the operations that give one compared fragment the other's
// formats ("paste all formatting").
constexpr Byte PasteAllFormattingKind = 14;

// Copies the ranges by value, so they outlast the Deselect that follows in RecordComparedFragment.
std::vector<TDocRange> SelectedRanges(const TDoc& doc) {
    std::vector<TDocRange> ranges;
    for (Integer k = 0; k < doc.Selection->GetCount(); ++k) ranges.push_back(*doc.Selection->GetItem(k));
    return ranges;
}

// Scopes other than header and footer share the document caption; the constructor asks for it
// before there is a document to take a scope from.
const char* WholeScopeCaption(Byte scope) {
    switch (scope) {
        case rsHeader: return "of active header";
        case rsFooter: return "of active footer";
        default: return "of whole document";
    }
}

}  // namespace

TRevealPanel::TRevealPanel() : box_(std::make_unique<THyperBox>()), scopeBox_(std::make_unique<TComboBox>()) {
    scopeBox_->Style = TComboBoxStyle::csDropDownList;
    scopeBox_->SetParent(this);
    scopeBox_->AddItem("at current cursor position");
    scopeBox_->AddItem(WholeScopeCaption(rsDocument));
    scopeBox_->SetItemIndex((Options.Internal.Flags & RevealWholeDocumentFlag) != 0 ? 1 : 0);
    // Attached after the first SetItemIndex, so setting up the box cannot reach ScopeChosen; later
    // changes made by code are held off by updatingScope_.
    scopeBox_->OnChange = [this](TComboBox&) { ScopeChosen(); };
    box_->SetParent(this);
    box_->ApplyGuiColors();
    // GetKeyState sets the high bit of its signed result while a key is down, so a negative value
    // means Ctrl is held.
    box_->OnLinkClick = [this](THyperBox&, const THyperBoxHLink& link, POINT, bool) {
        LinkClicked(link.Id, link.SubId, GetKeyState(VK_CONTROL) < 0);
    };
    // Category links keep the arrow, so they do not look like links; other ids get the hand.
    box_->OnLinkCursor = [](Integer id) { return id >= 0 && id <= CategoryLinkLast ? THyperBox::ArrowCursor : THyperBox::HandCursor; };
    box_->OnLinkHint = [this](THintInfo& hint, Integer id, Integer argument) { hint.HintStr = LinkHint(id, argument); };
    box_->OnHoverChange = [this](THyperBox& box) { Hover(box.HoverLink); };
    box_->OnContextMenu = [](THyperBox&, POINT screen) {
        if (BoardShell().ShowMenu) BoardShell().ShowMenu("HYPERBOX", screen);
    };
}

// Unfolds or folds all categories at once: 0xFF sets the eight bits that LinkClicked flips one at
// a time, and 0 clears them. Other command ids are ignored.
void TRevealPanel::BoxCommand(Integer id) {
    if (id != ExpandReportCommand && id != CollapseReportCommand) return;
    Options.Internal.RevealCategories = id == ExpandReportCommand ? 0xFF : 0;
    BoardRequestUIUpdate();
}

// Gives null for an index out of range and also for an empty fragment, so a caller with a result
// may use front() and back() unchecked. The pointer leads into report_, which Fill rebuilds, so it
// must not be kept until a later Fill.
const std::vector<TDocRange>* TRevealPanel::FragmentOf(Integer argument) const {
    if (argument < 0 || argument >= static_cast<Integer>(report_.Fragments.size())) return nullptr;
    const std::vector<TDocRange>& ranges = report_.Fragments[std::size_t(argument)];
    return ranges.empty() ? nullptr : &ranges;
}

// Works in stages: fixed texts chosen by the action alone, then the edit links, whose argument is
// a style index, and last the texts that name the style of a fragment's paragraph. An action that
// fits none of them gets an empty hint.
WideString TRevealPanel::LinkHint(Integer action, Integer argument) const {
    const std::vector<TDocRange>* ranges = FragmentOf(argument);
    const bool many = ranges && ranges->size() > 1;
    const char* hint = nullptr;
    if (action == FragmentLink) hint = many ? "Click to select fragments in the document" : "Click to select fragment in the document";
    else if (action == RangeLink) hint = "Click to select fragment in the document";
    else if (IsObjectLink(action)) hint = many ? "Click to select objects in the document" : "Click to select object in the document";
    else if (action == FontFormatLink) hint = "Click to change the font format";
    else if (action == FragmentFontLink)
        hint = many ? "Click to change the font format of the fragments" : "Click to change the font format of the fragment";
    else if (action == RangeFontLink) hint = "Click to change the font format of the fragment";
    else if (action == ParagraphFormatLink) hint = "Click to change the paragraph format";
    else if (action == FragmentParagraphLink)
        hint = many ? "Click to change the paragraph format of the fragments"
                    : "Click to change the paragraph format of the fragment";
    else if (action == RangeParagraphLink) hint = "Click to change the paragraph format of the fragment";
    else if (action == UnfoldLink) hint = "Click to expand fragments";
    else if (action == FoldLink) hint = "Click to collapse fragments";
    else if (action == LanguageLink) hint = "Click to change language";
    else if (action == FragmentLanguageLink)
        hint = many ? "Click to change language of the fragments" : "Click to change language of the fragment";
    else if (action == RangeLanguageLink) hint = "Click to change language of the fragment";
    else if (action == ChooseStyleLink || action == ChooseRangeStyleLink) hint = "Click to choose a different style";
    else if (IsRemoveLink(action)) hint = "Click to remove direct formatting";
    else if (action == DeleteStyleLink) hint = "Click to delete the style";
    if (hint) return Utf8ToWide(hint);
    // Here the argument counts styles, not fragments, so it is checked against the style list and
    // the ranges looked up above play no part.
    if (action >= EditStyleLink && action <= EditLastStyleLink && doc_ && doc_->Styles && argument >= 0 &&
        argument < doc_->Styles->Count()) {
        const TStyle& style = *doc_->Styles->Get(argument);
        if (action == EditUnusedStyleLink)
            return Utf8ToWide(style.GetDescription(true) + "\r\rClick to edit the style's default formatting.");
        // What a paragraph of the style has: the character attributes that
        // differ from the defaults (its font and size always) and the
        // paragraph attributes that do; a font group's link the first, a
        // paragraph group's the second alone.
        TCharFormat chars = DefaultCharFormat;
        // Both formats start from the defaults and are then overlaid by the style. What the link
        // should not mention is set to UndefinedAttr: link 60 keeps both kinds, 62 loses the
        // paragraph attributes and 63 the character ones.
        TParFormat pars = DefaultParFormat;
        style.GetEffectiveFormats(&chars, &pars, efKeepLanguage);
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (action == ParagraphStyleLink || (slot != csFont && slot != csSize && chars[slot] == DefaultCharFormat[slot]))
                chars[slot] = UndefinedAttr;
        for (int slot = 0; slot < ParFormatSlotCount; ++slot)
            if (action == FontStyleLink || slot == psStyle || pars[slot] == DefaultParFormat[slot]) pars[slot] = UndefinedAttr;
        AnsiString description;
        DescribeFormatting(chars, pars, ", ", description, 0, &doc_->Objects);
        // With nothing to describe there is no hint at all, rather than a sentence with a gap in
        // it.
        if (description.empty()) return {};
        return Utf8ToWide(Format("Default formatting of the \"%s\" style:\r\r%s.\r\rClick to edit the style's "
                                 "default formatting.",
                                 style.DisplayName.c_str(), description.c_str()));
    }
    // The style of the paragraph where the fragment's last range starts.
    const char* styled = action == StyleParagraphsLink ? "Click to select the \"%s\" paragraphs"
                         : action == IncludeFontLink || action == IncludeParagraphLink
                             ? "Click to include this direct formatting into the default formatting of the \"%s\" style"
                         : action == StyleFontLink     ? "Click to change the font format of the \"%s\" paragraphs"
                         : action == StyleParagraphFormatLink
                             ? "Click to change the paragraph format of the \"%s\" paragraphs"
                             : nullptr;
    if (!styled || !ranges || !doc_ || !doc_->Styles) return {};
    // RemoveDirectFormatting and IncludeInStyle look the style up in the same way, so the hint
    // names the style a click will use; the lookups have to change together.
    const Integer style = doc_->Par(ranges->back().Start.Par)->Format[psStyle];
    if (style < 0 || style >= doc_->Styles->Count()) return {};
    return Utf8ToWide(Format(styled, doc_->Styles->Get(style)->DisplayName.c_str()));
}

// Called with null when the pointer is on no link. The ranges belong to doc_, so nothing is done
// while another document is the active one.
void TRevealPanel::Hover(const THyperBoxHLink* link) {
    TDoc* doc = BoardActiveDoc();
    if (!doc || doc != doc_) return;
    const std::vector<TDocRange>* ranges = link && IsSelectingLink(link->Id) ? FragmentOf(link->SubId) : nullptr;
    // Reached on leaving a link, over a link that selects nothing, and with hover previews off;
    // each case ends a preview that is still showing.
    if (!ranges || !HoverPreviewsWanted()) {
        if (doc->PreviewActive) doc->CancelSelectionPreview();
        return;
    }
    TPooledFragment fragment;
    AssignRanges(*fragment, *ranges);
    // Special characters show in the spotlight: alone they are too small
    // to be seen selected.
    const bool spotlight =
        link->Id >= FirstObjectLink && link->Id <= FirstObjectLink + RevealLastSpecialCharacter;
    doc->BeginSelectionPreview(fragment.get(), ranges->front(), spotlight);
}

TRevealPanel::~TRevealPanel() = default;

// Clearing doc_ is enough to make the next Fill see another document and pass its change flag as
// true. doc_ and state_ are cleared together because Layout takes a set state_ as proof that doc_
// is set too.
void TRevealPanel::Forget() {
    doc_ = nullptr;
    state_ = nullptr;
    lastUndoIndex_ = -2;
}

// Compares addresses, so the end of another document's state leaves this page alone, while the end
// of its own drops the pointers before they can dangle.
void TRevealPanel::StateGone(const TBoardDocState& state) {
    if (&state == state_) Forget();
}

// Brings the two captions, the chosen entry and the box's visibility into line with the document.
// The flag around the changes keeps ScopeChosen from taking them for a choice by the user.
void TRevealPanel::UpdateScopeBox(TDoc& doc) {
    updatingScope_ = true;
    const char* const items[2] = {doc.HasSelection() ? "of current selection" : "at current cursor position",
                                  WholeScopeCaption(RevealWholeScope(doc))};
    bool changed = false;
    for (int i = 0; i < 2; ++i) {
        if (scopeBox_->Item(i) == items[i]) continue;
        changed = true;
    }
    const int chosen = (Options.Internal.Flags & RevealWholeDocumentFlag) != 0 ? 1 : 0;
    // The list is refilled just when a caption differs, so a routine update does not disturb the
    // box.
    if (changed) {
        scopeBox_->Clear();
        for (const char* item : items) scopeBox_->AddItem(item);
    }
    // A refilled list has lost its choice, so the index is set again even where the option has not
    // changed.
    if (changed || scopeBox_->ItemIndex() != chosen) scopeBox_->SetItemIndex(chosen);
    updatingScope_ = false;
    const bool comparing = BoardStateOf(doc).CompareState != 0;
    // Paint draws another heading while a comparison runs, so the page is redrawn when that state
    // flips, not on each update.
    if (comparing != comparing_) {
        comparing_ = comparing;
        scopeBox_->SetVisible(!comparing);
        Invalidate();
    }
}

// The choice is kept as a flag in Options, not with the document, so it holds for other documents
// as well. An index below 0 means nothing is chosen and leaves the flag as it was.
void TRevealPanel::ScopeChosen() {
    if (updatingScope_ || scopeBox_->ItemIndex() < 0) return;
    if (scopeBox_->ItemIndex() == 1) Options.Internal.Flags |= RevealWholeDocumentFlag;
    else Options.Internal.Flags &= ~RevealWholeDocumentFlag;
    BoardRequestUIUpdate();
}

// Stacks title, scope box and report. Where scaling changes nothing, the report starts at 20 + 21
// + 2 = 43 and ends 2 above the bottom edge. The max calls keep a very small page from producing
// negative sizes.
void TRevealPanel::Layout() {
    const int m = ScaleByDpi(2);
    const int title = ScaleByDpi(TitleHeight);
    scopeBox_->SetBounds(m, title, std::max(0, Width() - 2 * m), ScaleByDpi(ScopeBoxHeight));
    const int top = title + ScaleByDpi(ScopeBoxHeight) + m;
    box_->SetBounds(m, top, std::max(0, Width() - 2 * m), std::max(0, Height() - top - m));
    // Before the first Fill, and after Forget, state_ is null and the text is laid out without a
    // remembered top line.
    if (box_->Width() > 0) box_->LayoutText(0, state_ ? &BoardStateOf(*doc_).RevealTopLine : nullptr);
}

void TRevealPanel::ApplyColors() {
    box_->ApplyGuiColors();
    TBoardPage::ApplyColors();
}

// Builds the report afresh on each call, since the caret or selection can move without any
// operation. The change flag tells BuildRevealReport whether the document differs from last time:
// another document, a new last operation, or another undo index.
void TRevealPanel::Fill(TDoc& doc) {
    const bool otherDocument = doc_ != &doc;
    doc_ = &doc;
    TBoardDocState& state = BoardStateOf(doc);
    state_ = &state;
    const Cardinal operation = doc.GetLastOperationId();
    const bool changed = otherDocument || operation != lastOperation_ || doc.UndoIndex != lastUndoIndex_;
    lastOperation_ = operation;
    lastUndoIndex_ = doc.UndoIndex;
    BuildRevealReport(doc, changed, report_);
    UpdateScopeBox(doc);
    // Equal text for the same document needs no new layout, yet report_ already holds the new
    // ranges for the links. Another document is laid out even with equal text, because its
    // RevealTopLine is its own.
    if (report_.Text == box_->Text && !otherDocument) return;
    box_->Text = report_.Text;
    box_->LayoutText(0, &state.RevealTopLine);
}

// The order of the branches matters: actions whose argument is no fragment index, or that need no
// fragment, come before the test for null ranges, and those after it may use the ranges freely. A
// branch that returns skips the window activation and the update at the end.
void TRevealPanel::LinkClicked(Integer action, Integer argument, bool withCtrl) {
    if (!doc_) return;
    TDoc& doc = *doc_;
    const std::vector<TDocRange>* ranges = FragmentOf(argument);
    if (action >= 0 && action <= CategoryLinkLast) {
        // Flips one category's bit: link 3 toggles 1 << 3 = 8. The cast is needed because the
        // arithmetic is done in int.
        Options.Internal.RevealCategories = static_cast<Byte>(Options.Internal.RevealCategories ^ (1 << action));
    } else if (action == DirectModeLink) {
        // Every document is looked at again in the other mode.
        Options.Internal.Flags ^= RevealDirectOnlyFlag;
        doc.ClearInspectionCache();
        // Switching the mode is no operation, so Fill would see the same operation and undo index;
        // -2 is there to make the comparison fail and have the report treated as changed.
        lastUndoIndex_ = -2;
    } else if (action == RecordFragmentLink) {
        // When nothing was recorded the page and the document stay as they are.
        if (!RecordComparedFragment(doc)) return;
    } else if (action == EndComparisonLink) {
        // Nothing else is reset here; UpdateScopeBox brings the scope box back when it next sees
        // 0.
        BoardStateOf(doc).CompareState = 0;
    } else if (action == ApplyComparedLink) {
        ApplyComparedFormats(doc, argument);
    } else if (action == FontFormatLink || action == ParagraphFormatLink || action == LanguageLink) {
        EditScopeFormat(doc, action);
    } else if ((action == UnfoldLink || action == FoldLink) && argument >= 0 &&
               argument < static_cast<Integer>(report_.Keys.size())) {
        // Unfolded entries are remembered per document by key, not by index, so they are found
        // again when a new report numbers its fragments differently.
        std::set<WideString>& keys = BoardStateOf(doc).RevealExpandedKeys;
        if (action == UnfoldLink) keys.insert(report_.Keys[std::size_t(argument)]);
        else keys.erase(report_.Keys[std::size_t(argument)]);
    } else if (action >= EditStyleLink && action <= EditLastStyleLink) {
        if (doc.PreviewActive) doc.CancelSelectionPreview();
        if (BoardShell().EditStyle && doc.Styles && argument >= 0 && argument < doc.Styles->Count())
            BoardShell().EditStyle(doc, argument);
    } else if (action == DeleteStyleLink || action == DeleteUnusedStylesLink) {
        // The default style is never deleted.
        std::vector<AnsiString> names;
        // A single delete also goes through the unused styles, so a style the report does not list
        // as unused is not deleted from here. All names are gathered before the one call to the
        // shell.
        for (Integer style : report_.UnusedStyles)
            if (style > 0 && (action == DeleteUnusedStylesLink || style == argument) && doc.Styles &&
                style < doc.Styles->Count())
                names.push_back(doc.Styles->Get(style)->DisplayName);
        if (!names.empty() && BoardShell().DeleteStyles) BoardShell().DeleteStyles(doc, names);
    } else if (!ranges) {
        return;
    } else if (IsSelectingLink(action)) {
        SelectFragments(doc, *ranges, withCtrl);
    } else if (IsFontLink(action) || IsParagraphLink(action) || IsLanguageLink(action)) {
        EditFragmentFormat(doc, action, *ranges);
    } else if (action == ChooseStyleLink || action == ChooseRangeStyleLink) {
        ChooseStyle(doc, *ranges);
    } else if (IsRemoveLink(action)) {
        // The index is passed instead of the ranges because DirectSlots is read at the same
        // position; FragmentOf has checked it against Fragments alone, so the two lists must run
        // in parallel.
        RemoveDirectFormatting(doc, action, argument);
    } else if (action == IncludeFontLink || action == IncludeParagraphLink) {
        IncludeInStyle(doc, action, argument);
    } else {
        return;
    }
    // Also reached when a dialog was cancelled or a shell hook was not set.
    doc.ActivateWindow();
    BoardRequestUIUpdate();
}

// A plain click selects the ranges; with Ctrl it locks them, or unlocks them when each one is
// already locked.
void TRevealPanel::SelectFragments(TDoc& doc, const std::vector<TDocRange>& ranges, bool withCtrl) {
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    TPooledFragment fragment;
    AssignRanges(*fragment, ranges);
    if (withCtrl) {
        // Ranges that are all locked already are unlocked again.
        doc.UpdateFieldIndex();
        TList<TField> unlock;
        bool allLocked = true;
        for (const TDocRange& range : ranges) {
            bool found = false;
            // A range counts as locked when a marker covers exactly the same range; an overlap is
            // not enough. With two of three ranges locked, allLocked ends false and the click
            // locks instead of unlocking.
            for (TField* marker : doc.LockMarkerList) {
                if (!SameDocRanges(doc.GetFieldRange(marker), range)) continue;
                unlock.Add(marker);
                found = true;
            }
            allLocked = allLocked && found;
        }
        if (allLocked && unlock.Count() > 0) {
            // Given a list of markers, the operation unlocks those; given null, as below, it locks
            // the current selection.
            doc.PerformOperation(otLockSelection, {&unlock});
            doc.InvalidateWindow();
            return;
        }
        // Locked as a passing selection; the person's selection stays.
        TPooledFragment saved;
        saved->Assign(*doc.Selection);
        const TDocPosition caret = doc.Caret;
        // The lock operation is given no target, so the ranges have to be the selection while it
        // runs. SelectionChanged follows each direct assignment to Selection, and the caret is
        // restored after the last of them.
        doc.Selection->Assign(*fragment);
        doc.SelectionChanged();
        doc.PerformOperation(otLockSelection, {nullptr});
        doc.Selection->Assign(*saved);
        doc.SelectionChanged();
        doc.Caret = caret;
        doc.InvalidateWindow();
        return;
    }
    SelectRanges(doc, *fragment);
}

// Direct formatting is removed by setting each listed attribute to the value the paragraph's style
// gives it. The action decides whether the slots are read as character or as paragraph attributes.
void TRevealPanel::RemoveDirectFormatting(TDoc& doc, Integer action, Integer argument) {
    const std::vector<TDocRange>& ranges = report_.Fragments[std::size_t(argument)];
    const std::vector<Integer>& slots = report_.DirectSlots[std::size_t(argument)];
    if (slots.empty() || !doc.Styles) return;
    // One style serves the whole fragment: that of the paragraph where its last range starts.
    const Integer style = doc.Par(ranges.back().Start.Par)->Format[psStyle];
    if (style < 0 || style >= doc.Styles->Count()) return;
    TCharFormat styleChars = DefaultCharFormat;
    TParFormat stylePars = DefaultParFormat;
    doc.Styles->Get(style)->GetEffectiveFormats(&styleChars, &stylePars, 0);
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    TPooledFragment target;
    AssignRanges(*target, ranges);
    if (action == RemoveFontLink || action == RemoveRangeFontLink) {
        // Starts wholly undefined, so that slots not listed stay untouched: with csSize alone in
        // the list, just the size is changed. The language is left out, and a list holding nothing
        // else performs no operation.
        TCharFormat change = UndefinedCharFormat;
        for (Integer slot : slots)
            if (slot != csLanguage) change[slot] = styleChars[slot];
        Byte flags = 0;
        if (!IsCharFormatUndefined(change)) doc.PerformOperation(otFormatFont, {target.get(), nullptr, &change, &flags});
    } else {
        TParFormat change = UndefinedParFormat;
        // The style slot is skipped because the paragraphs are to keep their style.
        for (Integer slot : slots)
            if (slot != psStyle) change[slot] = stylePars[slot];
        if (!IsParFormatUndefined(change)) doc.PerformOperation(otFormatParagraphs, {target.get(), nullptr, &change});
    }
    // The selection is dropped and the caret goes to the start of the first range, even if nothing
    // had to be changed.
    doc.Deselect(0);
    doc.SetCaretAt(ranges.front().Start.Par, ranges.front().Start.Offset, -1, 0);
    doc.ScrollCaretIntoView(1);
}

// The opposite of RemoveDirectFormatting: the values found in the fragment are written into the
// style through the shell, and no operation on the fragment itself is performed here. The slots
// are copied because companions may be added to them, and report_ must stay as it is.
void TRevealPanel::IncludeInStyle(TDoc& doc, Integer action, Integer argument) {
    const std::vector<TDocRange>& ranges = report_.Fragments[std::size_t(argument)];
    std::vector<Integer> slots = report_.DirectSlots[std::size_t(argument)];
    if (slots.empty() || !doc.Styles || !BoardShell().SetStyleFormats) return;
    const Integer style = doc.Par(ranges.back().Start.Par)->Format[psStyle];
    if (style < 0 || style >= doc.Styles->Count()) return;
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    TPooledFragment fragment;
    AssignRanges(*fragment, ranges);
    if (action == IncludeFontLink) {
        TCharFormat found;
        doc.GetFragmentCharFormat(fragment.get(), ranges.front(), found);
        // Just the listed slots are taken from what was found, so other attributes of the style
        // are not passed on as changes; the language is left out here too.
        TCharFormat change = UndefinedCharFormat;
        for (Integer slot : slots)
            if (slot != csLanguage) change[slot] = found[slot];
        BoardShell().SetStyleFormats(doc, style, &change, nullptr);
        return;
    }
    // The indents and the line spacing go with their companions.
    const auto with = [&slots](Integer slot, Integer companion) {
        if (std::find(slots.begin(), slots.end(), slot) != slots.end() &&
            std::find(slots.begin(), slots.end(), companion) == slots.end())
            slots.push_back(companion);
    };
    // The calls go both ways, so either half of a pair brings in the other. A list with
    // psLeftIndent alone gains psFirstIndent here, and the next call then finds both and adds
    // nothing.
    with(psLeftIndent, psFirstIndent);
    with(psFirstIndent, psLeftIndent);
    with(psLineSpacing, psLineSpacingMode);
    with(psLineSpacingMode, psLineSpacing);
    TParFormat found;
    doc.GetFragmentParFormat(fragment.get(), ranges.front(), found);
    TParFormat change = UndefinedParFormat;
    for (Integer slot : slots)
        if (slot != psStyle) change[slot] = found[slot];
    BoardShell().SetStyleFormats(doc, style, nullptr, &change);
}

// The style command is not told which ranges to work on, so they are made the selection for the
// time it runs, with the caret at their start, and the user's selection and caret are put back
// afterwards.
void TRevealPanel::ChooseStyle(TDoc& doc, const std::vector<TDocRange>& ranges) {
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    TPooledFragment saved;
    saved->Assign(*doc.Selection);
    const TDocPosition caret = doc.Caret;
    TPooledFragment fragment;
    AssignRanges(*fragment, ranges);
    doc.Selection->Assign(*fragment);
    doc.SelectionChanged();
    doc.Caret = ranges.front().Start;
    // The old selection returns right after this call, so the command has to finish its work
    // before it returns.
    BoardExecute(StyleCommand);
    doc.Selection->Assign(*saved);
    doc.SelectionChanged();
    doc.Caret = caret;
    doc.InvalidateWindow();
}

// CompareState is 0 with no comparison, 1 while waiting for the first selection, 2 for the second
// and 3 once both are recorded. Each success stores one selection and moves the state on by one;
// false means nothing was stored.
bool TRevealPanel::RecordComparedFragment(TDoc& doc) {
    TBoardDocState& state = BoardStateOf(doc);
    if ((state.CompareState != 1 && state.CompareState != 2) || !doc.HasSelection()) return false;
    const std::vector<TDocRange> selected = SelectedRanges(doc);
    const auto same = [](const TDocRange& a, const TDocRange& b) {
        return CompareDocPositions(a.Start, b.Start) == 0 && CompareDocPositions(a.End, b.End) == 0;
    };
    // The second selection is refused when it has the same number of ranges as the first and all
    // of them match at both ends; one differing range is enough to accept it.
    if (state.CompareState == 2 &&
        std::equal(selected.begin(), selected.end(), state.Compared[0].begin(), state.Compared[0].end(), same)) {
        ShowInfoMessage("Please make a selection different from the first recorded selection.");
        return false;
    }
    // State 1 fills entry 0 and state 2 entry 1, so the index must be used before the state is
    // raised.
    state.Compared[state.CompareState - 1] = selected;
    ++state.CompareState;
    doc.Deselect(0);
    doc.SetCaretAt(selected.front().Start.Par, selected.front().Start.Offset, -1, 0);
    doc.InvalidateWindow();
    return true;
}

// Gives one recorded fragment the formats of the other; it does nothing until both are recorded.
void TRevealPanel::ApplyComparedFormats(TDoc& doc, Integer source) {
    TBoardDocState& state = BoardStateOf(doc);
    if (state.CompareState != 3 || (source != 1 && source != 2)) return;
    const std::vector<TDocRange>& from = state.Compared[source - 1];
    // The entry that is not the source: source 1 reads entry 0 and writes to entry 2 - 1 = 1,
    // source 2 reads entry 1 and writes to entry 0.
    const std::vector<TDocRange>& to = state.Compared[2 - source];
    if (from.empty() || to.empty()) return;
    TCharFormat chars;
    TParFormat pars;
    ComparedFormats(doc, from, chars, pars);
    // The paragraphs keep their style.
    pars[psStyle] = UndefinedAttr;
    TPooledFragment target;
    target->SetCount(static_cast<Integer>(to.size()));
    std::copy(to.begin(), to.end(), target->GetItem(0));
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    // The last operation id is read before, between and after the two steps, to tell whether each
    // really added an operation. They are chained just when both did, since otherwise the second
    // would be tied to something older.
    const Cardinal before = doc.GetLastOperationId();
    if (!IsCharFormatUndefined(chars)) {
        Byte flags = 0;
        doc.NextOperationKind = PasteAllFormattingKind;
        doc.PerformOperation(otFormatFont, {target.get(), nullptr, &chars, &flags});
    }
    const Cardinal afterFont = doc.GetLastOperationId();
    if (!IsParFormatUndefined(pars)) {
        // Set afresh directly before each of the two operations, so that both carry the kind.
        doc.NextOperationKind = PasteAllFormattingKind;
        doc.PerformOperation(otFormatParagraphs, {target.get(), nullptr, &pars});
        // Both steps undo together.
        if (afterFont != before && doc.GetLastOperationId() != afterFont) doc.ChainFollowUp();
    }
    doc.SetCaretAt(to.front().Start.Par, to.front().Start.Offset, -1, 0);
}

void TRevealPanel::EditScopeFormat(TDoc& doc, Integer action) {
    // The whole document's (or the edited header's) formats go to what the
    // report covers, the others to the selection (at the caret: what a
    // format command there changes).
    TPooledFragment target;
    // Relies on the order of the scope values: those below rsSelection are the wide ones that
    // RevealScopeFragment can fill in.
    if (const Byte scope = RevealScope(doc); scope < rsSelection) {
        RevealScopeFragment(doc, scope, *target);
    } else if (action == ParagraphFormatLink) {
        // With no selection a paragraph format still has the caret's paragraph as its target,
        // while font and language take the selection as it is, even when empty.
        const TPooledFragment pars(doc.GetSelectionOrCaretPar());
        target->Assign(*pars);
    } else {
        target->Assign(*doc.Selection);
    }
    // The dialog starts from the common formats already gathered for the report. The result is not
    // used, so selection and caret stay where they are, unlike in EditFragmentFormat.
    EditFormats(doc, action, *target, report_.CommonChar, report_.CommonPar);
}

// The starting formats are read from the fragment itself, since the report's common ones cover its
// whole scope.
void TRevealPanel::EditFragmentFormat(TDoc& doc, Integer action, const std::vector<TDocRange>& ranges) {
    TPooledFragment target;
    AssignRanges(*target, ranges);
    TCharFormat chars;
    TParFormat pars;
    doc.GetFragmentCharFormat(target.get(), ranges.front(), chars);
    doc.GetFragmentParFormat(target.get(), ranges.front(), pars);
    // After a cancelled or empty edit the user's selection is left alone; it is dropped, and the
    // caret moved to the fragment, just when the document was changed.
    if (!EditFormats(doc, action, *target, chars, pars)) return;
    doc.Deselect(0);
    doc.SetCaretAt(ranges.front().Start.Par, ranges.front().Start.Offset, -1, 0);
    doc.ScrollCaretIntoView(1);
}

// Lets the shell's dialog edit a copy of the formats and applies what differs from the values it
// was shown. Returns true when the document got a new operation, so false covers cancelling, a
// hook that is not set and an edit without effect.
bool TRevealPanel::EditFormats(TDoc& doc, Integer action, const TCompoundFragment& target, const TCharFormat& chars,
                               const TParFormat& pars) {
    const TBoardShell& shell = BoardShell();
    if (doc.PreviewActive) doc.CancelSelectionPreview();
    TPooledFragment to;
    to->Assign(target);
    const Cardinal before = doc.GetLastOperationId();
    if (IsParagraphLink(action)) {
        TParFormat change = pars;
        change[psStyle] = UndefinedAttr;
        // Kept for comparison, because the dialog edits change in place. If it turns a size of 10
        // into 12 and leaves the rest, clearing the equal attributes leaves the size alone to be
        // applied, and ranges with mixed fonts keep them.
        const TParFormat shown = change;
        if (!shell.EditParFormat || !shell.EditParFormat(doc, change)) return false;
        ClearParAttrsEqualTo(change, shown);
        if (!IsParFormatUndefined(change)) doc.PerformOperation(otFormatParagraphs, {to.get(), nullptr, &change});
        return doc.GetLastOperationId() != before;
    }
    TCharFormat change = UndefinedCharFormat;
    if (IsFontLink(action)) {
        change = chars;
        // The language has its own link, so it is hidden from the font dialog and cleared again
        // afterwards in case the dialog has set it.
        change[csLanguage] = UndefinedAttr;
        const TCharFormat shown = change;
        if (!shell.EditCharFormat || !shell.EditCharFormat(doc, change)) return false;
        ClearCharAttrsEqualTo(change, shown);
        change[csLanguage] = UndefinedAttr;
    } else {
        Integer language = chars[csLanguage];
        // Choosing the language already in place counts as no edit and performs no operation.
        if (!shell.ChooseLanguage || !shell.ChooseLanguage(language) || language == chars[csLanguage]) return false;
        change[csLanguage] = language;
    }
    Byte flags = 0;
    if (!IsCharFormatUndefined(change)) doc.PerformOperation(otFormatFont, {to.get(), nullptr, &change, &flags});
    return doc.GetLastOperationId() != before;
}

// Fills the whole page background first; the controls cover the rest, so just the strip above them
// needs text.
void TRevealPanel::Paint(HDC dc) {
    FillRectColor(dc, ClientRect(), GuiColors().PanelFace);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GuiColors().Text);
    // The title over the scope box; while comparing, the comparison's label
    // centred above the report.
    if (comparing_) {
        SelectObject(dc, GetBoldDialogFont());
        const AnsiString label = "Comparing formatting:";
        TEXTMETRIC tm;
        GetTextMetrics(dc, tm);
        // Centres the bold label in the strip above the report: with the box at 43 and text 13
        // high it starts at (43 - 13) / 2 = 15. A font taller than the strip starts at 0.
        ExtTextOut(dc, ScaleByDpi(2), std::max(0, (box_->Top() - tm.tmHeight) / 2), 0, nullptr, label.data(),
                   static_cast<int>(label.size()), nullptr);
        return;
    }
    const AnsiString title = "Reveal formatting";
    ExtTextOut(dc, ScaleByDpi(2), ScaleByDpi(3), 0, nullptr, title.data(), static_cast<int>(title.size()), nullptr);
}

void TRevealPanel::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintMessage(message, [this](HDC dc) { Paint(dc); });
            return;
        // The base class handles the new size first, and Layout then places the controls by the
        // page's Width and Height.
        case WM_SIZE:
            TBoardPage::WndProc(message);
            Layout();
            return;
        default:
            break;
    }
    TBoardPage::WndProc(message);
}
