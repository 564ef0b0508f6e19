// The document window's side of the clip-name popup: the asterisks and
// name typed before the caret looked up in the clip library, the popup's
// keys, and the insertion of the chosen clip in place of what was typed.

#include <algorithm>

#include "dialogs/CommandRunner.h"
#include "dialogs/HotKeyRunner.h"
#include "dialogs/clips/ClipNamePopup.h"
#include "dialogs/clips/OrganizeClipLibFrm.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "panels/board/ClipLibPage.h"
#include "panels/board/ControlBoard.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/clips/ClipNameTrigger.h"
#include "platform/gui/User.h"
#include "shell/docwindow/DocForm.h"

namespace {

constexpr Integer cmInsertClipByName = 5200;
// "&Smart Cut && Paste" in the "Edit" flags.
constexpr Integer efClipNameSmartSpaces = 0x20;

// The Clip Library page while the board shows it, else nullptr.
TClipLibPanel* ShownClipPage() {
    TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips);
    return page && page->Visible() && Options.View.ControlBoard ? page : nullptr;
}

// The folder whose clips three asterisks list: the page's, else the recent
// clip's.
const TClipLibFolder* CurrentClipFolder() {
    if (TClipLibPanel* page = BoardPageObject<TClipLibPanel>(board::pgClips))
        if (page->CurrentFolder()) return page->CurrentFolder();
    return GetClipLibrary().FolderOfClip(Options.ClipLib.RecentClip);
}

// A setting changed for one step and put back after it.
template <class T>
class TSettingScope {
public:
    TSettingScope(T& setting, T value) : setting_(setting), saved_(setting) { setting_ = value; }
    ~TSettingScope() { setting_ = saved_; }
    TSettingScope(const TSettingScope&) = delete;
    TSettingScope& operator=(const TSettingScope&) = delete;

private:
    T& setting_;
    T saved_;
};

}  // namespace

void TDocForm::UpdateClipNamePopup() {
    if ((Options.ClipLib.Flags & ClipLibReplaceNamesFlag) == 0 || !Doc || Doc->HasSelection() || !HandleAllocated()) {
        HideClipNamePopup();
        return;
    }
    TDoc& doc = *Doc;
    const TDocPosition caret = doc.Caret;
    if (caret.Par < 0 || caret.Par >= doc.ParCount()) return HideClipNamePopup();
    // The characters before the caret, back to a format tag or the look-back.
    const TMemory& codes = doc.Par(caret.Par)->Codes;
    const Byte* c = codes.Data();
    Integer start = std::min<Integer>(caret.Offset, static_cast<Integer>(codes.Size()));
    while (start > 0 && caret.Offset - start < static_cast<Integer>(ClipNameLookBack) && c[start - 1] >= 32) --start;
    const AnsiString bytes(reinterpret_cast<const char*>(c) + start, std::size_t(caret.Offset - start));
    const AnsiString text = WideToUtf8(AnsiToWideCP(bytes, 1252));
    const std::optional<TClipNameTrigger> trigger = FindClipNameTrigger(text);
    if (!trigger) return HideClipNamePopup();
    TClipLibrary& library = GetClipLibrary();
    if (!ShownClipPage() || !library.Root()) library.Rescan();
    if (!library.Root()) return HideClipNamePopup();
    std::vector<TClipMatch> found;
    library.Root()->FindByPrefix(trigger->Name, trigger->Mode, CurrentClipFolder(), found);
    std::vector<AnsiString> entries;
    for (const TClipMatch& match : found) entries.push_back(match.Path);
    if (entries.empty()) return HideClipNamePopup();
    clipTokenStart_ = TDocPosition{caret.Par, start + static_cast<Integer>(Utf8ToWide(text.substr(0, trigger->Start)).size()), 0, 0};
    ShowClipNameEntries(std::move(entries));
}

void TDocForm::ShowClipNameEntries(std::vector<AnsiString> entries) {
    POINT caret;
    POINT below;
    CaretPopupPlace(caret, below);
    if (!clipNamePopup_) {
        clipNamePopup_ = std::make_unique<TClipNamePopup>();
        // A double click on a row does what Enter does.
        clipNamePopup_->OnChoose = [this] { ClipNameKey(VK_RETURN, false); };
    }
    clipNamePopup_->ShowAt(below, caret.y, std::move(entries));
}

void TDocForm::HideClipNamePopup() {
    if (clipNamePopup_ && clipNamePopup_->Shown() && !clipNamePopup_->LargePreviewOpen()) clipNamePopup_->Hide();
}

bool TDocForm::ClipNameKey(Integer vk, bool modifier) {
    if (!clipNamePopup_ || !clipNamePopup_->Shown() || !Doc) return false;
    const TKeyShiftState shift = CurrentShiftState();
    const bool plain = !shift.Shift && !shift.Ctrl && !shift.Alt;
    if (plain && clipNamePopup_->MoveKey(vk)) return true;
    if (plain && vk == VK_ESCAPE) {
        HideClipNamePopup();
        return true;
    }
    if (!plain || vk != VK_RETURN) {
        if (!modifier) HideClipNamePopup();
        return false;
    }
    const AnsiString chosen = clipNamePopup_->Highlighted();
    if (!chosen.empty() && chosen.back() == PathDelim) {
        // A folder: its clips are listed instead.
        const TClipLibFolder* folder = GetClipLibrary().Root() ? GetClipLibrary().Root()->FindFolder(chosen) : nullptr;
        if (!folder || folder->Files.empty()) {
            HideClipNamePopup();
            ShowInfoMessage("Sorry but this folder is empty.");
            return true;
        }
        std::vector<AnsiString> clips;
        for (const TClipFile& file : folder->Files) clips.push_back(folder->FilePath(file));
        ShowClipNameEntries(std::move(clips));
        return true;
    }
    HideClipNamePopup();
    TDoc& doc = *Doc;
    const Integer before = doc.UndoIndex;
    if (clipTokenStart_.Par == doc.Caret.Par && clipTokenStart_.Offset < doc.Caret.Offset) {
        TDocPosition start = clipTokenStart_;
        TDocPosition end = doc.Caret;
        Word flags = 0;
        doc.PerformOperation(otDeleteRanges, {nullptr, &start, &end, &flags});
    }
    const Integer deletion = doc.UndoIndex;
    const bool deleted = deletion > before;
    {
        const TSettingScope<AnsiString> recent(Options.ClipLib.RecentClip, chosen);
        const TSettingScope<Integer> smart(Options.Edit.Flags, Options.Edit.Flags & ~efClipNameSmartSpaces);
        CommandRunner().Execute(cmInsertClipByName);
    }
    // The insertion undoes with the deletion of the typed name.
    if (deleted)
        for (Integer i = deletion + 1; i <= doc.UndoIndex; ++i) doc.UndoHistory[i]->Chained = 1;
    clipTokenStart_ = TDocPosition{-1, 0, 0, 0};
    return true;
}
