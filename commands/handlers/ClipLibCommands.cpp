// The clip library's commands on the recent clip (the one chosen on the
// Control Board's Clip Library page): insert it into the document, delete,
// edit or rename it, copy it to the clipboard; the Clip Library Options
// dialog and Quick Tables (the page opened on the "Tables" folder).

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "commands/handlers/NameChecks.h"
#include "dialogs/clips/OrganizeClipLibFrm.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/paste/PasteData.h"
#include "document/model/shapes/PictureFactory.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrEdit.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/FileFormats.h"
#include "panels/board/ClipLibPage.h"
#include "panels/board/ControlBoard.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/ClipboardManager.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/mainwindow/Main.h"

namespace {

// Acts on the file whose path is in Options.ClipLib.RecentClip, the state most of these commands
// share. Delete and rename also write that path, then mark the library changed and ask for a UI
// refresh. Insert and copy both read the file through PasteClipFile, one into the target document,
// the other into a scratch document that is then copied whole. ClipLibraryCommandEnabled tells
// whether a command can run, yet the handlers test the path again themselves.
constexpr Integer cmInsertClip = 5200;
constexpr Integer cmDeleteClip = 5205;
constexpr Integer cmEditClip = 5210;
constexpr Integer cmRenameClip = 5212;
constexpr Integer cmCopyClip = 5213;
constexpr Integer cmClipLibraryOptions = 5215;
constexpr Integer cmQuickTables = 5260;
constexpr Byte DeleteClipQuestion = 22;
constexpr Word ClipAnswerYes = 6;
// "&Smart Cut && Paste" in the "Edit" flags.
constexpr Integer efClipSmartSpaces = 0x20;

// The part after the last delimiter, or the whole path when it has none.
AnsiString NameOf(const AnsiString& path) {
    const std::size_t slash = path.find_last_of(PathDelim);
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// The Clip Library page, when it was shown.
TClipLibPanel* ClipPage() { return BoardPageObject<TClipLibPanel>(board::pgClips); }

// The flags of the dispatcher while a clip goes in, restored after.
class TClipInsertionScope {
public:
    explicit TClipInsertionScope(bool symbol)
        : flags_(GetDocDispatcher().Flags), savedFlags_(flags_), savedEdit_(Options.Edit.Flags) {
        flags_ |= dfInternalInsertion;
        // Smart spacing is switched off for symbols only, so that the paste adds no blanks around
        // them.
        if (symbol) Options.Edit.Flags &= ~efClipSmartSpaces;
    }
    // Puts back both values whole, not just the two bits changed, so any other change made to them
    // during the insertion is dropped too. As a destructor it also runs when the paste throws.
    ~TClipInsertionScope() {
        flags_ = savedFlags_;
        Options.Edit.Flags = savedEdit_;
    }
    TClipInsertionScope(const TClipInsertionScope&) = delete;
    TClipInsertionScope& operator=(const TClipInsertionScope&) = delete;

private:
    // A reference, so writes reach the dispatcher itself. It must stay declared before
    // savedFlags_, which is initialised through it.
    Word& flags_;
    Word savedFlags_;
    Integer savedEdit_;
};

// Pastes the clip file at the document's caret as one step; false when the
// file is damaged or cannot be read (nothing changes then).
bool PasteClipFile(TDoc& doc, const AnsiString& clip) {
    // The paste reports a bad file through this flag, not through a return value. It starts as
    // false, so a paste that never sets it counts as done.
    bool unreadable = false;
    TPasteData paste;
    paste.Source = psFile;
    paste.CommandId = pmPaste;
    paste.FileName = clip;
    paste.FileFormat = 7;
    paste.FileUnreadable = &unreadable;
    doc.PerformOperation(otPaste, {&paste});
    return !unreadable;
}

void InsertClip(TDoc& doc) {
    const AnsiString clip = Options.ClipLib.RecentClip;
    if (clip.empty() || !FileExists(clip)) return;
    const TClipLibFolder* folder = GetClipLibrary().FolderOfClip(clip);
    // A clip that no library folder holds gives a null folder and is treated as an ordinary clip,
    // not as a symbol.
    const TClipInsertionScope inserting(folder && folder->IsInSymbolsFolder());
    if (!PasteClipFile(doc, clip))
        ShowErrorMessage(Format("Unable to insert clip \"%s\": the file is damaged or cannot be read.", clip));
    if (doc.Window && doc.Window->HandleAllocated()) doc.Window->SetFocus();
}

void DeleteClip() {
    TClipLibPanel* page = ClipPage();
    const AnsiString clip = Options.ClipLib.RecentClip;
    if (!page || !page->HasSelectedClip() || clip.empty()) return;
    const AnsiString question =
        Format(OptionalMessageTable[DeleteClipQuestion].Text, ClipDisplayName(clip));
    if (ShowOptionalMessageDlg(question, mtConfirmation, DeleteClipQuestion) != ClipAnswerYes) return;
    // Asked while the clip still exists and is selected; after the deletion the page may no longer
    // know its place.
    const AnsiString neighbour = page->NeighbourClip();
    DeleteToRecycleBin(clip);
    // Success is judged by whether the file is gone. If it is still there, it stays the recent
    // clip; otherwise the neighbour takes over.
    if (FileExists(clip))
        ShowErrorMessage(
            Format("Unable to delete clip \"%s\". It is locked by Quorvane or by another application.", clip));
    else
        Options.ClipLib.RecentClip = neighbour;
    MarkClipLibraryChanged();
    RequestCommandUIUpdate();
}

void EditClip() {
    const AnsiString clip = Options.ClipLib.RecentClip;
    if (clip.empty()) return;
    // A clip that is already open gets its window brought forward instead of being opened a second
    // time.
    if (TDoc* open = GetDocDispatcher().FindDocByFileName(clip, true)) {
        open->ActivateWindow();
        return;
    }
    // The picture test comes first, so a picture file goes to the system's program even if its
    // extension also counts as a document's. ShellOpen's result follows the ShellExecute
    // convention, where values up to 32 are errors.
    if (GetPictureTypeByExtension(clip) == pkUnknown && HasDocumentExtension(clip)) GetDocDispatcher().OpenFile(clip);
    else if (ShellOpen(clip) <= 32)
        ShowErrorMessage(Format("Unable to launch editor for clip \"%s\".", clip));
}

void RenameClip() {
    TClipLibPanel* page = ClipPage();
    const AnsiString clip = Options.ClipLib.RecentClip;
    if (!page || !page->HasSelectedClip() || clip.empty()) return;
    AnsiString name = ClipDisplayName(clip);
    if (!ExecuteStrEditDialog(name, "Rename Clip", [](const AnsiString& text) { return ValidateClipName(text); }))
        return;
    // Keeps the closing delimiter: for "Clips\Sign.abc" the size is 14 and the name takes 8, which
    // leaves the 6 characters "Clips\".
    const AnsiString folder = clip.substr(0, clip.size() - NameOf(clip).size());
    // Relies on the display name being the start of the file name: "Sign" has 4 characters, so
    // "Sign.abc" leaves ".abc". The user edits only the name, and the extension is carried over.
    const AnsiString extension = NameOf(clip).substr(ClipDisplayName(clip).size());
    const AnsiString target = folder + name + extension;
    if (target == clip) return;
    // A change of letter case alone goes through a temporary name.
    const bool caseOnly = SameTextNoCase(target, clip);
    // Changing "sign.abc" to "Sign.abc" goes through "Sign.renaming.abc", since a file system that
    // ignores case sees both names as the same file. Any other rename goes straight to the target.
    const AnsiString step = caseOnly ? folder + name + ".renaming" + extension : target;
    if (!RenameFile(clip, step) || (caseOnly && !RenameFile(step, target))) return;
    // Reached only when each rename needed has succeeded, so the recent path does not move to a
    // name the file never got.
    Options.ClipLib.RecentClip = target;
    MarkClipLibraryChanged();
    RequestCommandUIUpdate();
}

// The clip's content on the clipboard, as if copied from a document that
// holds only it.
void CopyClip() {
    const AnsiString clip = Options.ClipLib.RecentClip;
    if (clip.empty() || !FileExists(clip)) return;
    TDoc scratch(true);
    if (!PasteClipFile(scratch, clip)) {
        ShowErrorMessage(Format("Unable to copy clip \"%s\": the file is damaged or cannot be read.", clip));
        return;
    }
    // CopySelection takes what is selected, so the whole pasted story has to be selected first.
    scratch.SelectStory();
    try {
        GetClipboardManager().CopySelection(scratch);
    } catch (const Exception&) {
        ShowErrorMessage("Error copying data to the clipboard. This error might be caused by lack of system resources.");
    }
}

void ShowQuickTables(TCommandManager& manager) {
    if (!ShowControlBoardOnPage(manager, board::pgClips)) return;
    // Looked up only after the board was shown on this page, because showing it is what makes the
    // page.
    if (TClipLibPanel* page = ClipPage()) {
        page->Refresh();
        TClipLibrary& library = GetClipLibrary();
        if (library.Root()) page->ShowFolder(library.Root()->FindFolder(TClipLibrary::RootPath() + "Tables"));
    }
    // Shown even when the library has no root or the page was not found; only a board that could
    // not be shown skips it.
    ShowInfoMessage(
        "Quick Tables are stored under the \"Tables\" folder of the Clip Library. They can be inserted directly from "
        "the Clip Library panel. Quick Tables can be also edited as any other clip of the Clip Library.");
}

}  // namespace

// Returns true for each id it knows, even when nothing was done, such as an insert without a
// document. The caller then stops looking for another handler.
bool ExecuteClipLibraryCommand(TCommandManager& manager, TDoc* doc, Integer id) {
    switch (id) {
        case cmInsertClip:
            if (doc) InsertClip(*doc);
            return true;
        case cmDeleteClip: DeleteClip(); return true;
        case cmEditClip: EditClip(); return true;
        case cmRenameClip: RenameClip(); return true;
        case cmCopyClip: CopyClip(); return true;
        case cmClipLibraryOptions:
            RunClipLibOptions();
            // The dialog's outcome is not looked at, so the refresh follows a cancelled dialog as
            // well.
            MarkClipLibraryChanged();
            RequestCommandUIUpdate();
            return true;
        case cmQuickTables: ShowQuickTables(manager); return true;
        default: return false;
    }
}

// Inserting depends on the document and the file alone, so it works with the page hidden. Other
// ids need the page visible with a clip selected; EditClip and CopyClip do not check that
// themselves.
bool ClipLibraryCommandEnabled(TDoc* doc, Integer id) {
    if (id == cmInsertClip) {
        const AnsiString& clip = Options.ClipLib.RecentClip;
        return doc && !clip.empty() && FileExists(clip);
    }
    const TClipLibPanel* page = ClipPage();
    return page && page->Visible() && page->HasSelectedClip();
}
