#include "shell/dispatcher/DocDisp.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dialogs/fields/LinkedDocumentHook.h"
#include "dialogs/format/DefaultTemplateHook.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/shapes/PictureFactory.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/app/CommandLine.h"
#include "foundation/app/PathMacros.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FileStream.h"
#include "platform/gui/User.h"
#include "platform/rtl/PathParts.h"
#include "platform/sys/Files.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/encryption/EncPswdForSaving.h"
#include "formats/export/encryption/Encrypt.h"
#include "foundation/system/Memory.h"
#include "panels/ClipboardManager.h"
#include "shell/mainwindow/ClippyBankWindow.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dispatcher/DocProject.h"
#include "shell/dispatcher/DocTemplates.h"
#include "shell/docwindow/DocForm.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"

namespace {

constexpr const char* LimitMessage =
    "In order to spare your system resources and to ensure that editing in Quorvane remains fluid, no more than "
    "%d documents can be opened together. Please close some of the presently opened documents before opening or "
    "creating any new document.";
constexpr Byte RevertQuestion = 1;
constexpr Byte SafeCopiesQuestion = 4;
constexpr Byte SaveChangesQuestion = 6;
constexpr Byte CreateNewDocAtStartup = 0x01;
// The start mode that prints the command-line documents.
constexpr Byte PrintStartMode = 2;

}  // namespace

AnsiString ExpandFileName(const AnsiString& path) {
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return absolute.lexically_normal().string();
}

TDocDispatcher::TDocDispatcher() {
    // The "Default..." buttons of the format dialogs change the template
    // through the dispatcher.
    ChangeDefaultTemplateHook = [this](const AnsiString& question, const std::function<void(TDoc&)>& apply) {
        ChangeDefaultTemplate(question, apply);
    };
    ChooseLinkedDocumentHook = [this](const AnsiString& startFile) { return ChooseLinkedDocument(startFile); };
    // The settings keep the orientation of the active document's split.
    GetOptionsHolder().ActiveSplitView = [this]() -> std::optional<bool> {
        if (ActiveDoc == nullptr || !ActiveDoc->IsSplitView()) return std::nullopt;
        return ActiveDoc->Window->SplitSideBySide;
    };
}

TDocDispatcher::~TDocDispatcher() {
    ChangeDefaultTemplateHook = nullptr;
    ChooseLinkedDocumentHook = nullptr;
    GetOptionsHolder().ActiveSplitView = nullptr;
    CloseAll();
}

void TDocDispatcher::HideTypingPopups() {
    for (Integer i = 0; i < Windows.Count(); ++i) Windows[i]->HideTypingPopups();
}

bool TDocDispatcher::IsFileOpen(const AnsiString& path) const {
    return !path.empty() && FindDocByFileName(path, true) != nullptr;
}

void TDocDispatcher::Forget(const TDoc* doc) {
    Docs.Remove(doc);
    restored_.Remove(doc);
    SelectedDocuments.Remove(doc);
    if (SelectedDocuments.Count() == 1) SelectedDocuments.Clear();
    // The document bar lets go of the document's button at once.
    if (TMainForm* main = GetMainForm(); main != nullptr && main->DocBar() != nullptr) {
        TDocBar& bar = *main->DocBar();
        bar.RemoveButton(bar.FindButton(doc));
        bar.Invalidate();
    }
    if (TMainForm* main = GetMainForm(); main != nullptr && main->StatusBar() != nullptr)
        main->StatusBar()->ForgetDocument(doc);
    if (ActiveDoc == doc) ActiveDoc = nullptr;
    Navigation.Forget(doc);
    for (TDoc*& d : SideBySide) {
        if (d == doc) d = nullptr;
    }
    for (TDoc*& d : RememberedPair) {
        if (d == doc) d = nullptr;
    }
}

bool TDocDispatcher::CanOpenMoreDocuments() const {
    if (Docs.Count() < MaxDocuments) return true;
    ShowInfoMessage(Format(LimitMessage, MaxDocuments));
    return false;
}

TDoc* TDocDispatcher::FindDocByFileName(const AnsiString& path, bool expand) const {
    const AnsiString name = expand ? ExpandFileName(path) : path;
    for (Integer i = Docs.Count() - 1; i >= 0; --i) {
        if (SameTextNoCase(Docs[i]->FileName, name)) return Docs[i];
    }
    return nullptr;
}

void TDocDispatcher::RestartFindHighlights() {
    for (Integer i = Docs.Count() - 1; i >= 0; --i) Docs[i]->ClearFindHighlights();
    if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
}

bool TDocDispatcher::IsRestoredCopy(const TDoc* doc) const {
    return restored_.IndexOf(doc) >= 0;
}

TDoc* TDocDispatcher::Adopt(std::unique_ptr<TDoc> doc) {
    TDoc* d = doc.get();
    owned_.push_back(std::move(doc));
    Docs.Add(d);
    return d;
}

void TDocDispatcher::ShowDocWindow(TDoc* doc) {
    if (doc->Window == nullptr || WindowClient == nullptr) {
        ActiveDoc = doc;
        return;
    }
    const RECT area = WindowClient->ClientRect();
    const int width = std::max<int>(200, (area.right - area.left) * 3 / 4);
    const int height = std::max<int>(150, (area.bottom - area.top) * 3 / 4);
    const int steps = std::max(1, std::min((area.right - width) / CascadeStep, (area.bottom - height) / CascadeStep));
    const int offset = (windowsPlaced_++ % (steps + 1)) * CascadeStep;
    doc->Window->Embed(WindowClient, RECT{offset, offset, offset + width, offset + height});
    doc->Window->UpdateWindowIcon();
    const bool maximise = Options.Internal.NewDocMaximize && ActiveDoc == nullptr;
    Activate(doc);
    if (maximise) doc->Window->Maximized = true;
    doc->ArrangeWindowControls();
}

void TDocDispatcher::Activate(TDoc* doc) {
    if (Docs.IndexOf(doc) < 0 && !(GetClipboardManager().IsClippyBankDoc(doc) && doc->Window != nullptr)) return;
    if (ActiveDoc != nullptr && ActiveDoc != doc && ActiveDoc->Window != nullptr) {
        ActiveDoc->Window->Active = false;
        ActiveDoc->Window->InvalidateView();
    }
    ActiveDoc = doc;
    if (TDocForm* window = doc->Window) {
        window->Active = true;
        // A minimised window comes back when it is activated.
        if (window->Minimized) window->SetWindowState(window->Maximized ? 2 : 0);
        if (window->HandleAllocated()) {
            // Another maximised window hands the area over to this one.
            for (TDoc* other : Docs) {
                if (other != doc && other->Window != nullptr && other->Window->Maximized) {
                    other->Window->Maximized = false;
                    window->Maximized = true;
                }
            }
            BringWindowToTop(window->Handle());
            // Keys go to the active document's window.
            if (window->Visible()) window->SetFocus();
        }
        window->InvalidateView();
    }
    doc->ArrangeWindowControls();
    doc->RequestUIUpdate();
}

bool TDocDispatcher::NewDocument(const AnsiString& templateName, Integer format, bool chosen) {
    if (!CanOpenMoreDocuments()) return false;
    if (format < 0) format = DefaultNewDocFormat();
    auto made = std::make_unique<TDoc>(WindowClient == nullptr);
    made->ViewMode = Options.Internal.NewDocViewMode;
    if (!CopyTemplate(*made, chosen ? templateName : GetTemplateNameForFormat(format), format, chosen)) return false;
    if (made->FormatIndex == fiEncrypted) {
        // An encrypted document gets the password it will be saved with.
        AnsiString password;
        if (!AskPasswordForSaving(password)) return false;
        made->ObscuredPassword = GetEncryptionManager().ObscureString(password);
    }
    made->FileName = made->MakeNewDocumentName();
    made->InitNewDocument();
    made->ClearUndo();
    made->SetModified(false);
    TDoc* doc = Adopt(std::move(made));
    ShowDocWindow(doc);
    ++DocumentCount;
    PlayEventSound(seNewDoc);
    return true;
}

// The template's main text, written as RTF into memory and read into the
// new document, which takes the format asked for (a template the user chose
// gives its own format when that can be saved).
bool TDocDispatcher::CopyTemplate(TDoc& doc, const AnsiString& templateName, Integer format, bool chosen) {
    TTemplateDoc source = OpenTemplate(templateName);
    if (!source) return false;
    TMemory copy;
    TDocSavingOptions saving;
    saving.Target = svMemory;
    saving.Memory = &copy;
    source.Doc->GetMainTextRange(saving.Range);
    saving.Format = fiRtf;
    if (source.Doc->WriteDocument(saving) != 0) return false;
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    opening.Data = copy.Data();
    opening.DataSize = static_cast<Cardinal>(copy.Size());
    if (!doc.Load(opening)) return false;
    const bool own = chosen && DefaultNewDocFormat(source.Doc->FormatIndex) == source.Doc->FormatIndex;
    doc.FormatIndex = static_cast<Byte>(own ? Integer(source.Doc->FormatIndex) : format);
    return true;
}

TLinkedDocument TDocDispatcher::ChooseLinkedDocument(const AnsiString& startFile) {
    TLinkedDocument chosen;
    TExOpenDialog& dialog = GetMainDialogs().OpenDocDlg;
    const AnsiString previous = dialog.FileName;
    const bool several = dialog.AllowMultiSelect;
    dialog.FileName = startFile;
    dialog.AllowMultiSelect = false;
    const bool picked = dialog.Execute();
    const AnsiString file = dialog.FileName;
    dialog.FileName = previous;
    dialog.AllowMultiSelect = several;
    if (!picked || file.empty()) return chosen;
    chosen.FileName = file;
    if (TDoc* open = FindDocByFileName(file, true)) {
        chosen.Doc = open;
        return chosen;
    }
    // Read without a window and without asking anything: a file that
    // cannot be read gives no document.
    auto loaded = std::make_unique<TDoc>(true);
    AnsiString message;
    TDocOpeningOptions opening;
    opening.FileName = file;
    try {
        if (!loaded->Load(opening, SilentLoadPrompts(message))) return chosen;
    } catch (const Exception&) {
        return chosen;
    }
    loaded->CloseFile();
    chosen.Loaded = std::move(loaded);
    chosen.Doc = chosen.Loaded.get();
    return chosen;
}

bool TDocDispatcher::OpenDocument(const AnsiString& given, Integer format, Word flags) {
    const AnsiString path = ExpandFileName(given);
    if (TDoc* open = FindDocByFileName(path, false)) {
        Activate(open);
        const bool fresh = !open->Modified && !open->Flag(sfUntitled) && !IsRestoredCopy(open);
        bool revert = false;
        if ((Flags & dfStartSession) == 0 && !fresh) {
            const AnsiString question = Format(OptionalMessageTable[RevertQuestion].Text, path, path);
            revert = ShowOptionalMessageDlg(question, mtConfirmation, RevertQuestion) == IDYES;
        }
        if (!revert) {
            if ((flags & odKeepRecent) == 0) AddRecentDocument(path);
            return false;
        }
        CloseDocument(open, true);
    }
    if ((flags & odRestoredCopy) == 0 && !CanOpenMoreDocuments()) return false;

    auto made = std::make_unique<TDoc>(WindowClient == nullptr);
    made->ViewMode = Options.Internal.NewDocViewMode;
    TDocOpeningOptions opening;
    opening.Source = dsFile;
    opening.Format = format;
    opening.FileName = path;
    // A safe copy names the file it was made for: the restored document
    // takes that name, so that saving it writes there and not into the
    // temporary folder (whose "~Qrv" files go when the program ends).
    opening.RestoringSafeCopy = (flags & odRestoredCopy) != 0;
    Flags |= dfLoading;
    // A built-in template whose file was deleted opens from the resources.
    const bool read = !FileExists(path) && IsBuiltInTemplatePath(path) ? LoadBuiltInTemplate(path, *made)
                                                                        : made->Load(opening);
    Flags &= static_cast<Word>(~dfLoading);
    if (!read) return false;
    // The writing time kept for the file in earlier runs goes on.
    made->WritingTime.Load(made->FileName, GetOptionsHolder().WritingData);
    // What a restored copy holds is saved nowhere else yet. The copy stays
    // the document's own safe copy (held against other instances): saving
    // or closing the document removes it, a later safe copy replaces it.
    if ((flags & odRestoredCopy) != 0) {
        made->SetModified(true);
        made->SafeCopyFileName = path;
        made->SafeCopyUndoIndex = made->UndoIndex;
        made->SetFlag(sfOwnsSafeCopy, true);
        try {
            made->SafeCopyFile = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
        } catch (const EFileError&) {
            made->SafeCopyFile.reset();
        }
    }
    if ((Flags & dfReadOnly) != 0) made->OpenedReadOnly = true;

    if ((flags & (odRestoredCopy | odKeepRecent)) == 0) AddRecentDocument(path);
    const Integer before = DocumentCount;
    TDoc* doc = Adopt(std::move(made));
    if ((flags & odRestoredCopy) != 0) restored_.Add(doc);
    TDoc* first = Docs.Count() > 1 ? Docs[0] : nullptr;
    ShowDocWindow(doc);
    // The untouched empty document of the start is replaced by the first
    // document opened.
    if (before == 1 && first != nullptr && (Options.General.Flags & CreateNewDocAtStartup) != 0 &&
        first->Flag(sfUntitled) && !first->Modified && !first->CanUndo()) {
        CloseDocument(first, true);
    }
    ++DocumentCount;
    PlayEventSound(seOpenDoc);
    return true;
}

bool TDocDispatcher::OpenFile(const AnsiString& given) {
    if (IsDocumentProjectFile(given)) return OpenProject(given);
    if (!CanOpenMoreDocuments()) return false;
    AnsiString path = given;
    if (IsPortableMode()) RetargetToProgramDrive(path);
    if (GetPictureTypeByExtension(path) != pkUnknown) return OpenPictureAsDocument(path);
    return OpenDocument(path, fiDetect, (Flags & dfReopening) != 0 ? odKeepRecent : 0);
}

namespace {

// Operation kinds that need no save question when they are all that
// changed: the header and footer objects the first header or footer
// editing creates, locking a selection and a fast-navigation mark.
constexpr Byte HeaderFooterKind = 51;
constexpr Byte LockSelectionKind = 65;
constexpr Byte FastNavigationKind = 67;

bool ChangesNeedSaving(const TDoc& doc) {
    if (!doc.Modified) return false;
    if (doc.UndoHistory.Count() == 1 && doc.UndoIndex == 0 && doc.UndoHistory[0]->Kind == HeaderFooterKind)
        return false;
    if (doc.UndoIndex == doc.SavedUndoIndex + 1 && doc.UndoIndex >= 0) {
        const Byte kind = doc.UndoHistory[doc.UndoIndex]->Kind;
        if (kind == LockSelectionKind || kind == FastNavigationKind) return false;
    }
    return true;
}

}  // namespace

bool TDocDispatcher::QueryCloseDocument(TDoc* doc) {
    if (GetClipboardManager().IsClippyBankDoc(doc) || !ChangesNeedSaving(*doc)) return true;
    Activate(doc);
    const Word answer = ShowOptionalMessageDlg(Format(OptionalMessageTable[SaveChangesQuestion].Text, doc->FileName),
                                               mtConfirmation, SaveChangesQuestion);
    if (answer == IDCANCEL) return false;
    return answer != IDYES || doc->Save() == 0;
}

namespace {

// The file as it lies below the folder when the folder was moved with it:
// the shortest tail of the path's folders that exists there; empty when
// none does.
AnsiString FindBelowFolder(const AnsiString& path, const AnsiString& folder) {
    std::size_t at = path.size();
    while ((at = path.find_last_of('/', at == 0 ? 0 : at - 1)) != AnsiString::npos && at > 0) {
        const AnsiString candidate = folder + path.substr(at + 1);
        if (FileExists(candidate)) return candidate;
    }
    return AnsiString();
}

}  // namespace

bool TDocDispatcher::OpenProject(const AnsiString& given) {
    const AnsiString path = ExpandFileName(given);
    if ((Flags & dfOpeningProject) != 0) return false;
    if ((Flags & dfStartSession) != 0 && (CurrentDocProject || Docs.Count() > 0)) return false;
    if (CurrentDocProject && SameTextNoCase(CurrentDocProject->ProjectFileName, path)) return false;
    auto project = std::make_unique<TDocProject>();
    AnsiString text;
    if (!project->LoadFromFile(path, text) || !TDocProject::IsProjectText(text)) return false;
    for (Integer i = 0; i < Docs.Count(); ++i) {
        if (!QueryCloseDocument(Docs[i])) return false;
    }
    if (CurrentDocProject) {
        if (!CurrentDocProject->SaveToFile(CurrentDocProject->ProjectFileName)) return false;
        CurrentDocProject.reset();
    }
    CloseAll();
    CurrentDocProject = std::move(project);
    if (TMainForm* main = GetMainForm()) main->UpdateProjectCaption();

    // The entries: "*" marks the active one; a bare name lies in the
    // project's folder.
    const AnsiString folder = PathFolderWithSlash(path);
    struct TEntry {
        AnsiString Path;
        bool Active = false;
    };
    std::vector<TEntry> entries;
    std::size_t start = 0;
    Integer lines = 0;
    while (start <= text.size() && lines < MaxDocuments) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == AnsiString::npos) end = text.size();
        AnsiString line = text.substr(start, end - start);
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (line.empty()) continue;
        ++lines;
        TEntry entry;
        if (line[0] == '*') {
            entry.Active = true;
            line.erase(0, 1);
        }
        line = DecodePortablePath(line);
        if (line.empty()) continue;
        entry.Path = line.find('/') == AnsiString::npos ? folder + line : line;
        entries.push_back(entry);
    }
    // Moved together with its documents: when some are missing and every
    // one is found below the project's folder, they open from there.
    Integer missing = 0, moved = 0;
    std::vector<AnsiString> movedPaths;
    for (const TEntry& e : entries) {
        if (!FileExists(e.Path)) ++missing;
        const AnsiString there = FileExists(e.Path) && e.Path.rfind(folder, 0) == 0 ? e.Path : FindBelowFolder(e.Path, folder);
        if (!there.empty()) ++moved;
        movedPaths.push_back(there);
    }
    const bool useMoved = missing > 0 && moved == static_cast<Integer>(entries.size());
    Flags |= dfOpeningProject;
    AnsiString active;
    Integer opened = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const AnsiString entryPath = useMoved ? movedPaths[i] : entries[i].Path;
        if (entries[i].Active) active = entryPath;
        if (OpenFile(entryPath)) ++opened;
    }
    Flags &= static_cast<Word>(~dfOpeningProject);
    if ((Flags & dfStartSession) != 0) {
        if (opened == 0) {
            CurrentDocProject.reset();
            return false;
        }
        DocToActivate() = active;
        return true;
    }
    if (TDoc* doc = active.empty() ? nullptr : FindDocByFileName(active, true)) Activate(doc);
    return true;
}

void TDocDispatcher::CloseDocument(TDoc* doc, bool forced) {
    (void)forced;
    if (doc == nullptr) return;
    if (GetClipboardManager().IsClippyBankDoc(doc)) {
        ShowClippyBankWindow(false);
        return;
    }
    if (IsSideBySide() && (doc == SideBySide[0] || doc == SideBySide[1])) ViewSideBySide(nullptr, nullptr);
    const bool wasActive = ActiveDoc == doc;
    if (Docs.Count() == 1 && doc->Window != nullptr && !TDoc::IsApplicationShuttingDown())
        Options.Internal.NewDocMaximize = doc->Window->Maximized;
    Forget(doc);
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->get() != doc) continue;
        std::unique_ptr<TDoc> gone = std::move(*it);
        owned_.erase(it);
        gone.reset();
        break;
    }
    if (wasActive && Docs.Count() > 0) Activate(Docs[Docs.Count() - 1]);
    if (!TDoc::IsApplicationShuttingDown()) {
        // With the last document gone the main window takes the keys the
        // closed window had (its hot keys open or create the next one), and
        // its bars and board show that no document is open; the floating
        // tool windows go with it.
        if (TMainForm* main = GetMainForm(); main != nullptr && Docs.Count() == 0 && wasActive) main->SetFocus();
        if (TMainForm* main = GetMainForm(); main != nullptr && Docs.Count() == 0) main->HideFloatingForms();
        if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
        PlayEventSound(seCloseDoc);
    }
}

void TDocDispatcher::CloseAll() {
    while (Docs.Count() > 0) CloseDocument(Docs[Docs.Count() - 1], true);
    owned_.clear();
}

void TDocDispatcher::KeepSafeCopiesOfChanges() {
    for (Integer i = 0; i < Docs.Count(); ++i) {
        TDoc* doc = Docs[i];
        if (GetClipboardManager().IsClippyBankDoc(doc) || !ChangesNeedSaving(*doc)) continue;
        doc->SaveSafeCopy();
        if (!doc->Flag(sfOwnsSafeCopy)) continue;
        // Unowned, the copy outlives the document; unlocked, the next
        // start takes it for a copy of a run that ended.
        doc->SafeCopyFile.reset();
        doc->SetFlag(sfOwnsSafeCopy, false);
    }
    // The Rizuda Zida is saved as at every end, which asks nothing.
    GetClipboardManager().SaveClippyBank(false);
}

bool TDocDispatcher::FindSafeCopies() {
    SafeCopyFiles.Clear();
    const AnsiString folder = GetTempFolder();
    TSearchRec rec;
    if (FindFirst(folder + "*.qad", 0, rec)) {
        do {
            const AnsiString path = folder + rec.Name;
            bool inUse = false;
            try {
                // Another running instance holds its safe copies against
                // writers.
                TFileStream probe(path, fmOpenReadWrite | fmShareDenyWrite);
            } catch (...) {
                inUse = true;
            }
            if (inUse) continue;
            if (GetFileSize(path) > 0) SafeCopyFiles.Add(path);
            else DeleteFile(path);
        } while (FindNext(rec));
        FindClose(rec);
    }
    // The copies are offered in the order of their names, oldest first.
    SafeCopyFiles.Sort();
    return SafeCopyFiles.Count() > 0;
}

void TDocDispatcher::StartSession() {
    Flags |= dfStartSession;
    InstallTemplates();
    if (SafeCopyFiles.Count() > 0) {
        PlayEventSound(seSafeCopiesFound);
        const AnsiString question =
            Format(OptionalMessageTable[SafeCopiesQuestion].Text, SafeCopyFiles.Count());
        bool restore = false;
        {
            // The question's own sound would cover the one just heard.
            const TSoundsMuted quiet;
            restore = ShowOptionalMessageDlg(question, mtConfirmation, SafeCopiesQuestion) == IDYES;
        }
        bool lastOpened = false;
        for (Integer i = 0; i < SafeCopyFiles.Count(); ++i) {
            if (restore) lastOpened = OpenDocument(SafeCopyFiles.Strings(i), fiDetect, odRestoredCopy);
            else DeleteFile(SafeCopyFiles.Strings(i));
        }
        if (lastOpened) PlayEventSound(seSafeCopiesRestored);
    }
    SafeCopyFiles.Clear();
    if (StartMode != PrintStartMode) ReopenLastSession();
    for (Integer i = 0; i < CommandLineFiles.Count(); ++i) {
        const AnsiString path = ExpandFileName(CommandLineFiles.Strings(i));
        if (!OpenFile(path) && FindDocByFileName(path, false) == nullptr) break;
        DocToActivate() = path;
    }
    if (TDoc* doc = DocToActivate().empty() ? nullptr : FindDocByFileName(DocToActivate(), false)) Activate(doc);
    // The file dialogs start where the user was at the last end.
    if (DirectoryExists(Options.Internal.InitDir)) SetCurrentDirectory(Options.Internal.InitDir);
    if (TMainForm* main = GetMainForm()) main->UpdateDocumentCaptions();
    // A program started to print prints what it was given, never an empty
    // document in place of a file that could not be opened.
    if (Docs.Count() == 0 && StartMode != PrintStartMode && (Options.General.Flags & CreateNewDocAtStartup) != 0 &&
        !HasSwitch(swDontCreateNewDoc))
        NewDocument();
    Flags &= static_cast<Word>(~dfStartSession);
}

TDocDispatcher& GetDocDispatcher() {
    static TDocDispatcher dispatcher;
    return dispatcher;
}

TDoc* GetActiveDoc() {
    return GetDocDispatcher().ActiveDoc;
}
