// TDoc: hyperlinks: inserting them around text, showing their targets in
// place of their text, following them (inside the document, into another
// document or to the desktop's opener) and finding those whose bookmark
// is gone.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/fields/InsDelFieldOperation.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/text/CodePages.h"

namespace {

// Editing option: blanks adjusted around cut and pasted text.
constexpr Integer SmartCutPasteFlag = 0x20;
// "One or several hyperlinks ... refer to bookmarks that no longer exist".
constexpr Byte BrokenLinksQuestion = 38;
constexpr Word YesResult = 6;

// Switches the smart cut and paste option off for its lifetime.
class TSmartSpacingOff {
public:
    // The whole flag word is saved, not just the one bit, so the destructor also puts back any
    // other edit flag that changed during the object's lifetime.
    TSmartSpacingOff() : saved_(Options.Edit.Flags) { Options.Edit.Flags &= ~SmartCutPasteFlag; }
    ~TSmartSpacingOff() { Options.Edit.Flags = saved_; }
    // A copy would write the saved flags back a second time, at the end of its own life, so
    // copying is ruled out.
    TSmartSpacingOff(const TSmartSpacingOff&) = delete;
    TSmartSpacingOff& operator=(const TSmartSpacingOff&) = delete;

private:
    Integer saved_;
};

// The text's UTF-16 units as typing takes them.
void WideBytes(const WideString& text, TMemory& bytes) {
    bytes.Clear();
    // The length is in bytes, not characters, and no terminator is added: three units of two bytes
    // append 6 bytes.
    bytes.AppendData(text.data(), static_cast<Integer>(text.size() * sizeof(WideChar)));
}

bool HasPrefix(const AnsiString& text, const AnsiString& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Works on each selected range, or on one empty range at the caret. The ranges are copied out
// before Deselect drops the selection, then handled from last to first, so that text and markers
// put in at one range do not shift the positions of those still to come.
void TDoc::InsertHyperlinkField(const WideString& instruction, const WideString& displayText) {
    std::vector<TDocRange> ranges;
    if (HasSelection()) {
        for (Integer n = 0; n < Selection->GetCount(); ++n) ranges.push_back(*Selection->GetItem(n));
    } else {
        ranges.push_back(TDocRange{Caret, Caret});
    }
    Deselect(slNoUIUpdate);
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        TDocRange range = *it;
        // Selected text with no display text given is kept and only wrapped in the link. In the
        // other cases the display text is typed first, over the selection if there is one.
        if (IsDocRangeEmpty(range) || !displayText.empty()) {
            TStateFlagScope keepObjects(*this, sfMarkersKeepExactObjects);
            TSmartSpacingOff smart;
            if (IsDocRangeEmpty(range)) {
                Deselect(slNoUIUpdate);
            } else {
                Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, slNoUIUpdate);
            }
            Caret = range.Start;
            UpdateTypingFormat(range.Start, false);
            TMemory typed;
            WideBytes(displayText, typed);
            InsertTypedText(typed, iptWideText);
            // The typed text ends where typing wants the caret, so the range now covers exactly
            // what the link must enclose. Five characters typed at offset 10 move the end to
            // offset 15.
            range.End = GetPostActions().CaretTarget;
            Caret = range.End;
            Deselect(slNoUIUpdate);
        }
        auto made = std::make_unique<TField>(fkField, ftHYPERLINK);
        made->Instruction = instruction;
        // The document takes over the field here; the plain pointer stays in use for the operation
        // that puts the markers into the text.
        TField* link = AddField(std::move(made));
        auto sub = std::make_unique<TInsDelFieldOperation>(this, link);
        sub->Present = 0;
        sub->Which = ifWholeObject;
        sub->StartPar = range.Start.Par;
        sub->StartOffset = range.Start.Offset;
        sub->StartTagIndex = AfterAllMarkers;
        sub->EndPar = range.End.Par;
        sub->EndOffset = range.End.Offset;
        sub->EndTagIndex = AfterAllMarkers;
        // Carried out first and handed over afterwards, because the move leaves sub empty.
        sub->Redo();
        AddSubOperation(std::move(sub));
        FormatFont(nullptr, &range, fnNoReselect, Options.Edit.HyperlinkFormat);
    }
    TPostActions& post = GetPostActions();
    post.CaretTarget = Caret;
    post.Selection->Clear();
}

// The links are copied from the shared selection list into a local one, then replaced from last to
// first, so that a changed text length does not move the links still waiting.
void TDoc::ShowHyperlinkTargets() {
    CollectSelectionFields(AnyFieldType);
    std::vector<TField*> links;
    for (TField* f : SelectionFieldLists[sflHyperlinks]) links.push_back(f);
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        TField* link = *it;
        AnsiString target, bookmark;
        WideString tip;
        ParseHyperlinkInstruction(link->Instruction, target, bookmark, tip);
        // Target "a.htm" with bookmark "top" shows as "a.htm#top"; a bookmark alone shows as
        // "#top".
        const WideString text = Utf8ToWide(bookmark.empty() ? target : target + "#" + bookmark);
        const TDocRange range = GetFieldRange(link);
        bool noteEnd = false;
        if (TField* note = FindInnermostField(range.End, nullptr, nullptr, AnyFieldType, fkNoteText)) {
            const TDocRange noteRange = GetFieldRange(note);
            // True when the link ends in the note's last paragraph at or after its final position:
            // with a paragraph length of 12, from offset 11 on. Such a link is skipped with a
            // message, and the loop goes on with the others.
            noteEnd = range.End.Par == noteRange.End.Par && range.End.Offset >= GetParLength(range.End.Par) - 1;
        }
        if (noteEnd) {
            ShowInfoMessage(
                "This operation is not possible when the selection includes the last paragraph mark of a "
                "footnote/endnote.");
            continue;
        }
        // A link that already shows its target is left alone, so repeating the command adds no
        // further edits.
        if (GetRangeTextAllW(range, 0) == text) continue;
        TStateFlagScope programTyping(*this, sfProgramTyping);
        TStateFlagScope keepObjects(*this, sfMarkersKeepExactObjects);
        TStateFlagScope keepLink(*this, sfReplaceKeepsHyperlink);
        TMemory replacement;
        WideBytes(text, replacement);
        ReplaceRangeWithText(range.Start, range.End, replacement, iptWideText);
    }
    TPostActions& post = GetPostActions();
    post.CaretTarget = Caret;
    post.Selection->Assign(*Selection);
}

// The sound of a followed link that leaves the document ("CLICK_URL").
constexpr Integer ClickUrlSound = 10140;

// A link with only a bookmark is followed inside this document, without the sound. Otherwise the
// target goes to OpenHyperlink as an address or to OpenLinkedFile as a path.
void TDoc::FollowHyperlink(TField* link) {
    AnsiString target, bookmark;
    WideString tip;
    ParseHyperlinkInstruction(link->Instruction, target, bookmark, tip);
    if (target.empty() && !bookmark.empty()) {
        GoToBookmark(bookmark, false, link);
        return;
    }
    PlayEventSound(ClickUrlSound);
    const bool fileLink = !LooksLikeURL(target) || target.find("file://") != AnsiString::npos;
    if (!fileLink) {
        OpenHyperlink(bookmark.empty() ? target : target + "#" + bookmark);
        return;
    }
    // A relative target is a file next to this document.
    AnsiString path = HasPrefix(target, "file://") ? target.substr(7) : target;
    const std::filesystem::path given(path);
    // With this document at /docs/a.rtf, the target ../b.rtf becomes /b.rtf. While the document
    // has no file name there is no folder to start from, and the path stays as given.
    if (given.is_relative() && !FileName.empty())
        path = (std::filesystem::path(FileName).parent_path() / given).lexically_normal().string();
    TDoc* opened = OpenLinkedFile(path);
    // The bookmark belongs to the opened document, so it is looked up there, and only if opening
    // gave one.
    if (opened && !bookmark.empty()) {
        opened->ActivateWindow();
        opened->GoToBookmark(bookmark, false, nullptr);
    }
}

std::vector<TField*> TDoc::FindBrokenHyperlinks() {
    UpdateFieldIndex();
    std::vector<TField*> broken;
    for (TField* f : ObjectList) {
        if (f->Kind != fkField || f->FieldType != ftHYPERLINK) continue;
        if (GetStoryOfPar(f->Range.Start.Par) == stHeadersFooters) continue;
        AnsiString target, bookmark;
        WideString tip;
        ParseHyperlinkInstruction(f->Instruction, target, bookmark, tip);
        // Only links without a target are judged, since a bookmark in another document cannot be
        // looked up in this one's names.
        if (target.empty() && !bookmark.empty() && SortedBookmarkNames.IndexOf(Utf8ToWide(bookmark)) < 0)
            broken.push_back(f);
    }
    return broken;
}

void TDoc::CheckBrokenHyperlinks() {
    const std::vector<TField*> broken = FindBrokenHyperlinks();
    if (broken.empty()) return;
    const Word answer = ShowOptionalMessageDlg(
        "One or several hyperlinks in this document are referring to bookmarks that no longer exist. Would you "
        "like Quorvane to select these hyperlinks?\r\rWhen they are selected, you can deactivate, or delete them "
        "all at one go.\r\rIf you want to deal with these hyperlinks one by one, do no forget to format the "
        "multiple selection in any suitable way first so that you do not lose track of the hyperlinks.",
        mtConfirmation, BrokenLinksQuestion);
    if (answer != YesResult) return;
    // The links found are never in headers or footers, so editing one of those ends before the
    // selection is made in the other text.
    if (EditedHeaderFooter) ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    TCompoundFragment* ranges = AcquireCompoundFragment();
    ranges->SetCount(static_cast<Integer>(broken.size()));
    for (std::size_t n = 0; n < broken.size(); ++n) *ranges->GetItem(static_cast<Integer>(n)) = GetFieldRange(broken[n]);
    // The ranges were filled in object list order, which need not be their order in the text, so
    // they are normalized before becoming the selection.
    NormalizeFragment(*ranges);
    Selection->Assign(*ranges);
    ReleaseCompoundFragment(ranges);
    SelectionChanged();
    {
        // The braces end this scope before ScrollCaretIntoView, so the flag covers only the
        // placing of the caret.
        TStateFlagScope storeScroll(*this, sfStoreScrollOnly);
        const TDocPosition start = Selection->GetItem(0)->Start;
        SetCaretAt(start.Par, start.Offset, 0, 0);
    }
    ScrollCaretIntoView(1);
    InvalidateWindow();
    RequestUIUpdate();
}
