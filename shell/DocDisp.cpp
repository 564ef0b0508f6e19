/*
 * Keeps the set of open documents: creates, loads, activates and closes them, and runs the start
 * of a session. owned_ holds the documents' lifetime, while Docs, restored_, ActiveDoc and
 * SideBySide are plain pointers to the same objects, so Adopt enters a document in both lists and
 * CloseDocument has Forget drop the pointers before the object dies. New and loaded documents take
 * the same path through Adopt and ShowDocWindow, which leads to Activate when there is a window.
 * FindSafeCopies has to run before StartSession, which offers the copies it collected and then
 * clears the list.
 */
#include "shell/DocDisp.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/model/Document.h"
#include "foundation/app/CommandLine.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "formats/import/DocOpeningOptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FileStream.h"
#include "platform/gui/User.h"
#include "platform/sys/Files.h"

namespace {

constexpr const char* LimitMessage =
    "In order to spare your system resources and to ensure that editing in Quorvane remains fluid, no more than "
    "%d documents can be opened together. Please close some of the presently opened documents before opening or "
    "creating any new document.";
// The question numbers serve both as index into OptionalMessageTable and as the id given to
// ShowOptionalMessageDlg.
constexpr Byte RevertQuestion = 1;
constexpr Byte SafeCopiesQuestion = 4;
constexpr Byte CreateNewDocAtStartup = 0x01;
// Where the first document window goes and how far each next one moves.
constexpr int CascadeStep = 24;

}  // namespace

// Makes the path absolute and resolves dots by text alone: "/home/a/../b.txt" becomes
// "/home/b.txt". Links are not followed, so two names of one file stay different. If no absolute
// path can be formed, the path comes back unchanged.
AnsiString ExpandFileName(const AnsiString& path) {
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return absolute.lexically_normal().string();
}

TDocDispatcher::TDocDispatcher() = default;

TDocDispatcher::~TDocDispatcher() {
    CloseAll();
}

bool TDocDispatcher::IsFileOpen(const AnsiString& path) const {
    return !path.empty() && FindDocByFileName(path, true) != nullptr;
}

// An empty TemplatesFolder would be a prefix of every path, so it matches nothing. The folder's
// own path does not count as a template either.
bool TDocDispatcher::IsTemplatePath(const AnsiString& path) const {
    return !TemplatesFolder.empty() && path.size() > TemplatesFolder.size() &&
           path.compare(0, TemplatesFolder.size(), TemplatesFolder) == 0;
}

// Removes the plain pointers to the document but does not destroy it; owned_ is left to the
// caller.
void TDocDispatcher::Forget(const TDoc* doc) {
    Docs.Remove(doc);
    restored_.Remove(doc);
    if (ActiveDoc == doc) ActiveDoc = nullptr;
    for (TDoc*& d : SideBySide) {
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
    // Searched from the end, so of two documents with the same name the one added later is found.
    // Case is ignored.
    for (Integer i = Docs.Count() - 1; i >= 0; --i) {
        if (SameTextNoCase(Docs[i]->FileName, name)) return Docs[i];
    }
    return nullptr;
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
    // In an area of 1000 by 800 a window is 750 by 600; 250 / 24 gives 10 steps across and 200 /
    // 24 gives 8 down, so 8 are used. Offsets run 0, 24 up to 192 and then start over; at 192 the
    // window ends at 792, still inside.
    const int steps = std::max(1, std::min((area.right - width) / CascadeStep, (area.bottom - height) / CascadeStep));
    const int offset = (windowsPlaced_++ % (steps + 1)) * CascadeStep;
    doc->Window->Embed(WindowClient, RECT{offset, offset, offset + width, offset + height});
    // Must be read before Activate, which sets ActiveDoc. When another document was active,
    // Activate passes on the maximised state itself.
    const bool maximise = Options.Internal.NewDocMaximize && ActiveDoc == nullptr;
    Activate(doc);
    if (maximise) doc->Window->Maximized = true;
    doc->ArrangeWindowControls();
}

void TDocDispatcher::Activate(TDoc* doc) {
    if (Docs.IndexOf(doc) < 0) return;
    if (ActiveDoc != nullptr && ActiveDoc != doc && ActiveDoc->Window != nullptr) {
        ActiveDoc->Window->Active = false;
        ActiveDoc->Window->InvalidateView();
    }
    ActiveDoc = doc;
    if (TDocForm* window = doc->Window) {
        window->Active = true;
        if (window->HandleAllocated()) {
            // Another maximised window hands the area over to this one.
            for (TDoc* other : Docs) {
                if (other != doc && other->Window != nullptr && other->Window->Maximized) {
                    other->Window->Maximized = false;
                    window->Maximized = true;
                }
            }
            BringWindowToTop(window->Handle());
        }
        window->InvalidateView();
    }
    doc->ArrangeWindowControls();
    doc->RequestUIUpdate();
}

bool TDocDispatcher::NewDocument() {
    if (!CanOpenMoreDocuments()) return false;
    auto made = std::make_unique<TDoc>(WindowClient == nullptr);
    made->ViewMode = Options.Internal.NewDocViewMode;
    made->FormatIndex = static_cast<Byte>(Options.General.DefDocTemplates.DefDocFmt);
    made->FileName = made->MakeNewDocumentName();
    made->InitNewDocument();
    // Setting the document up must not look like the user's work: OpenDocument replaces an
    // untitled start document when it is unmodified and has nothing to undo.
    made->ClearUndo();
    made->SetModified(false);
    TDoc* doc = Adopt(std::move(made));
    ShowDocWindow(doc);
    ++DocumentCount;
    return true;
}

bool TDocDispatcher::OpenDocument(const AnsiString& given, Integer format, Word flags) {
    const AnsiString path = ExpandFileName(given);
    if (TDoc* open = FindDocByFileName(path, false)) {
        Activate(open);
        const bool fresh = !open->Modified && !open->Flag(sfUntitled) && !IsRestoredCopy(open);
        // False here means that nothing was loaded, although the document is open and now active;
        // StartSession allows for that. A changed, untitled or restored document leads to the
        // question whether to load the file again.
        if ((Flags & dfStartSession) != 0 || fresh) return false;
        const AnsiString question =
            Format(OptionalMessageTable[RevertQuestion].Text, path, path);
        if (ShowOptionalMessageDlg(question, mtConfirmation, RevertQuestion) != IDYES) return false;
        CloseDocument(open, true);
    }
    if ((flags & odRestoredCopy) == 0 && !CanOpenMoreDocuments()) return false;

    auto made = std::make_unique<TDoc>(WindowClient == nullptr);
    made->ViewMode = Options.Internal.NewDocViewMode;
    TDocOpeningOptions opening;
    opening.Source = dsFile;
    opening.Format = format;
    opening.FileName = path;
    Flags |= dfLoading;
    const bool read = made->Load(opening);
    Flags &= static_cast<Word>(~dfLoading);
    if (!read) return false;

    const Integer before = DocumentCount;
    // Adopted before it is shown, because Activate ignores a document that is not in Docs.
    TDoc* doc = Adopt(std::move(made));
    if ((flags & odRestoredCopy) != 0) restored_.Add(doc);
    TDoc* first = Docs.Count() > 1 ? Docs[0] : nullptr;
    ShowDocWindow(doc);
    // The untouched empty document of the start is replaced by the first
    // document opened.
    if (before == 1 && first != nullptr && (Options.General.Flags & CreateNewDocAtStartup) != 0 &&
        first->Flag(sfUntitled) && !first->Modified && !first->CanUndo()) {
        // The new document is already the active one, so closing the first does not move the
        // activation.
        CloseDocument(first, true);
    }
    ++DocumentCount;
    return true;
}

bool TDocDispatcher::OpenFile(const AnsiString& path) {
    return OpenDocument(path, fiDetect, (Flags & dfReopening) != 0 ? odKeepRecent : 0);
}

void TDocDispatcher::CloseDocument(TDoc* doc, bool forced) {
    (void)forced;
    if (doc == nullptr) return;
    // Noted before Forget, which clears ActiveDoc.
    const bool wasActive = ActiveDoc == doc;
    if (Docs.Count() == 1 && doc->Window != nullptr && !TDoc::IsApplicationShuttingDown())
        Options.Internal.NewDocMaximize = doc->Window->Maximized;
    Forget(doc);
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->get() != doc) continue;
        // Taken out of owned_ before it is destroyed, so the list is consistent while the
        // destructor runs. The erase invalidates the iterator, hence the break.
        std::unique_ptr<TDoc> gone = std::move(*it);
        owned_.erase(it);
        gone.reset();
        break;
    }
    if (wasActive && Docs.Count() > 0) Activate(Docs[Docs.Count() - 1]);
}

void TDocDispatcher::CloseAll() {
    while (Docs.Count() > 0) CloseDocument(Docs[Docs.Count() - 1], true);
    owned_.clear();
}

bool TDocDispatcher::FindSafeCopies() {
    SafeCopyFiles.Clear();
    const AnsiString folder = GetTempFolder();
    TSearchRec rec;
    if (FindFirst(folder + "*.qad", 0, rec)) {
        do {
            const AnsiString path = folder + rec.Name;
            bool inUse = false;
            // The probe is closed again at the end of the block, before the file may be deleted
            // below. A failure to open for whatever reason counts as in use, and the file is left
            // alone.
            try {
                // Another running instance holds its safe copies against
                // writers.
                TFileStream probe(path, fmOpenReadWrite | fmShareDenyWrite);
            } catch (...) {
                inUse = true;
            }
            if (inUse) continue;
            // An empty copy has nothing to restore and is deleted at once.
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
    if (SafeCopyFiles.Count() > 0) {
        const AnsiString question =
            Format(OptionalMessageTable[SafeCopiesQuestion].Text, SafeCopyFiles.Count());
        const bool restore = ShowOptionalMessageDlg(question, mtConfirmation, SafeCopiesQuestion) == IDYES;
        for (Integer i = 0; i < SafeCopyFiles.Count(); ++i) {
            // Declining deletes the copies for good.
            if (restore) OpenDocument(SafeCopyFiles.Strings(i), fiDetect, odRestoredCopy);
            else DeleteFile(SafeCopyFiles.Strings(i));
        }
    }
    SafeCopyFiles.Clear();
    for (Integer i = 0; i < CommandLineFiles.Count(); ++i) {
        const AnsiString path = ExpandFileName(CommandLineFiles.Strings(i));
        // OpenFile also answers false for a file that is already open, so the loop ends only if no
        // document has that name afterwards. DocToActivate ends up as the last file that came
        // through.
        if (!OpenFile(path) && FindDocByFileName(path, false) == nullptr) break;
        DocToActivate = path;
    }
    if (TDoc* doc = DocToActivate.empty() ? nullptr : FindDocByFileName(DocToActivate, false)) Activate(doc);
    // The empty start document is made only when neither safe copies nor the command line produced
    // one.
    if (Docs.Count() == 0 && (Options.General.Flags & CreateNewDocAtStartup) != 0 && !HasSwitch(swDontCreateNewDoc))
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
