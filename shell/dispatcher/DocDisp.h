#pragma once
// The document dispatcher: the single owner of the open documents and of
// their windows. It creates new documents, opens document files (and
// pictures) into new windows, closes documents, finds an open document by
// its file name, keeps the limit of open documents and runs the start-up
// opening (safe copies of a crashed run, command-line files, the first
// empty document).

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/List.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"
#include "shell/docwindow/DocForm.h"
#include "shell/dispatcher/NavigationSlots.h"

class TDoc;
struct TDragData;
class TFileList;
class TStrings;
struct TLinkedDocument;
struct TTemplateDoc;

// How far each next document window moves right and down from the one
// before, in pixels, as new windows are placed and as windows cascade.
constexpr int CascadeStep = 24;

// Flags of TDocDispatcher::OpenDocument.
enum : Word {
    odRestoredCopy = 0x2,  // a safe copy of a crashed run: no limit check
    odKeepRecent = 0x4,    // the recent lists stay as they are
};

// Bits of TDocDispatcher::DispatcherFlags.
enum : Word {
    dfStartSession = 0x1,
    dfLoading = 0x2,
    dfReopening = 0x4,
    dfReadOnly = 0x8,  // the documents being opened open read-only
    dfBusy = 0x10,
    dfLoadingTemplate = 0x20,
    dfInternalInsertion = 0x80,  // a document is being inserted into another
    dfOpeningProject = 0x400,
    dfSideBySide = 0x800,
};

class TDocDispatcher {
public:
    TDocDispatcher();
    ~TDocDispatcher();
    TDocDispatcher(const TDocDispatcher&) = delete;
    TDocDispatcher& operator=(const TDocDispatcher&) = delete;

    // The most documents open together.
    static constexpr Integer MaxDocuments = 100;

    // The open documents in their order (observed: the dispatcher's
    // ownership is kept apart) and their windows (owned).
    TList<TDoc> Docs;
    TObjectList<TDocForm> Windows;
    TDoc* ActiveDoc = nullptr;
    // The documents selected together on the document bar; never exactly
    // one (a selection left with one is emptied).
    TList<TDoc> SelectedDocuments;
    // The documents shown side by side, and whether they scroll together
    // (while shown, when the option asks for it).
    TDoc* SideBySide[2] = {nullptr, nullptr};
    bool SyncScrolling = false;
    // What side-by-side viewing changed, put back when it ends.
    struct TSavedPlacement {
        Byte WindowState = 0;  // TDocForm::WindowState: 0 normal, 1 minimised, 2 maximised
        RECT NormalBounds{0, 0, 0, 0};
        Integer Zoom = 100;
        Byte ZoomMode = 0;
    };
    bool SideBySidePlacementSaved = false;
    TSavedPlacement SideBySideSaved[2];
    // The pair a cascade or tile ended, shown side by side again later.
    TDoc* RememberedPair[2] = {nullptr, nullptr};
    Word Flags = 0;
    // The fast-navigation slots and the way back of a jump.
    TNavigationSlots Navigation;
    // Jumps to the slot (0..9); false when it is free.
    bool GoToNavigationSlot(Integer slot) { return Navigation.Jump(slot, Docs, ActiveDoc); }
    // Documents created or opened since the start.
    Integer DocumentCount = 0;
    // Another templates folder than the data folder's "Templates/" (with
    // a trailing delimiter); empty for the data folder's.
    AnsiString TemplatesFolder;
    // Safe copies found at the start (FindSafeCopies .. StartSession).
    TStringList SafeCopyFiles;
    // The file whose document is activated when the start-up opening ends
    // (kept with the settings as "ReloadDoc_ToActivate").
    AnsiString& DocToActivate() const;

    // The recently used lists: recently opened documents (the File menu
    // lists them), the folders of the Open and Save As dialogs, recently
    // inserted documents and pictures and the picture folders. The
    // settings load and save them (sections "RecentDocs", "OpenDoc_Files",
    // "SaveDocAs_Files", "InsertDoc_Files", "InsertPicture_Folders",
    // "InsertPicture_Files"); each keeps at most "DocsToKeep" entries.
    TFileList& RecentDocuments() const;
    TFileList& OpenFolders() const;
    TFileList& SaveFolders() const;
    TFileList& RecentInsertedDocuments() const;
    TFileList& PictureFolders() const;
    TFileList& RecentInsertedPictures() const;
    // Puts the path at the top of the recent documents and its folder at
    // the top of the Open folders, and marks the recent-documents menu for
    // rebuilding.
    void AddRecentDocument(const AnsiString& path);
    // Opens entry index of the recent documents; false when there is no
    // such entry or nothing new was opened.
    bool OpenRecentDocument(Integer index);
    // At the end of the program, when the option to reopen the documents
    // of the last exit is on: notes the open document project, or else the
    // files of the open documents, and the active one, for the settings
    // ("DocsToReload", "ReloadDoc_ToActivate"); clears both otherwise.
    void RememberSession();
    // Reopens what RememberSession noted (part of the start-up opening)
    // and activates the document that was active.
    void ReopenLastSession();

    // Hides the typing popups (word completion, clip names) of every
    // document window: a command run from a menu or a bar ends them as a
    // click into the text does.
    void HideTypingPopups();
    // True when an open document has the path.
    bool IsFileOpen(const AnsiString& path) const;
    // Templates (DocTemplates.cpp). The folder, with a trailing delimiter.
    AnsiString GetTemplatesFolder() const;
    // Creates the folder when missing; true when it can be made the
    // current folder (the current folder stays as it was).
    bool EnsureTemplatesFolder() const;
    // True when the path lies in the templates folder (or below it).
    bool IsTemplatePath(const AnsiString& path) const;
    // True when the path is the templates folder's "Normal.rtf" or
    // "Plain.rtf" (letter case ignored).
    bool IsBuiltInTemplatePath(const AnsiString& path) const;
    // The template document of a name relative to the templates folder
    // (empty: "Normal.rtf"): an open document of that name, else the file
    // loaded without a window, else the built-in template (a missing
    // template that is not built in is reported first).
    TTemplateDoc OpenTemplate(const AnsiString& name);
    // Loads the built-in template that the path's file name names from the
    // program's resources into the document, which takes the path as its
    // name; false when it is not a built-in template or cannot be read.
    bool LoadBuiltInTemplate(const AnsiString& path, TDoc& doc) const;
    // Every document file of the templates folder tree and the two built-in
    // template paths; with the open documents' names added.
    void ListTemplates(TStrings& list) const;
    void ListTemplatesAndOpenDocuments(TStrings& list) const;
    // Makes a formatting dialog's settings the default: asks with the
    // message, then applies them to the default format's template, which is
    // saved unless it is open in a window.
    void ChangeDefaultTemplate(const AnsiString& message, const std::function<void(TDoc&)>& apply);
    // The hyperlink dialog's other document: chosen in the Open Document
    // dialog from startFile (its proposed name put back afterwards), taken
    // from the open documents or else loaded without a window; no document
    // when it cannot be read.
    TLinkedDocument ChooseLinkedDocument(const AnsiString& startFile);
    // Writes the missing built-in templates into the templates folder.
    void InstallTemplates() const;
    // Takes every reference to the document out.
    void Forget(const TDoc* doc);

    // Dropped files (DocDispDrops.cpp). What they are dropped for: to be
    // opened, to have their contents inserted, to have links to them
    // inserted.
    enum TDropMode : Byte { dmOpen, dmContents, dmLinks };
    // The local files of a drag's "text/uri-list" (none for web
    // addresses), desktop links among them taken for what they point to
    // (as the mode wants it); links that cannot be read are left out.
    static std::vector<AnsiString> GetDroppedFileNames(const TDragData& data, TDropMode mode);
    // dmOpen opens each file (pictures and projects too) until no more
    // documents may open; dmContents inserts each file's content at the
    // caret of the command target (the active document unless one is
    // pushed), a picture file as its picture; dmLinks inserts a hyperlink
    // to each file showing its name, the links separated by blanks. All
    // the insertions of one drop are one undo step.
    void OpenDroppedFiles(const TDragData& data, TDropMode mode);

    // True while fewer than MaxDocuments are open; otherwise shows the
    // limit message and answers false.
    bool CanOpenMoreDocuments() const;
    // The open document of that file name (compared without regard to
    // case; made absolute first when asked), newest first; nullptr.
    TDoc* FindDocByFileName(const AnsiString& path, bool expand) const;
    // Ends the find highlighting of every open document (the Find/Replace
    // page finds its matches again under the changed pattern) and asks for
    // the interface to be refreshed.
    void RestartFindHighlights();
    // A new document in a window of its own, copied from a template: the
    // template of the format (-1: the default format of new
    // documents) unless the user chose the template by its name. False when
    // refused or the template could not be copied.
    bool NewDocument(const AnsiString& templateName = AnsiString(), Integer format = -1, bool chosen = false);
    // Opens a document file (format fiDetect detects it) in a new window;
    // false when nothing new was opened (refused, failed, or the file was
    // open already and is now active).
    bool OpenDocument(const AnsiString& path, Integer format, Word flags);
    // Opens whatever the file is: a document project, a picture (as a new
    // document holding it) or a document.
    bool OpenFile(const AnsiString& path);
    // A new document holding the picture of the file, centred, unmodified,
    // named after the picture with the document format's extension (unless
    // an open document has that name); false when refused or the picture
    // cannot be read.
    bool OpenPictureAsDocument(const AnsiString& path);
    // Opens a document project: the other documents close (each may ask to
    // save its changes first) and the listed ones open, the starred one
    // active. A project moved with its documents finds them at the new
    // place. False when nothing was opened.
    bool OpenProject(const AnsiString& path);
    // Asks to save the changes of a modified document; false when the user
    // cancelled or the save failed.
    bool QueryCloseDocument(TDoc* doc);
    // Removes and frees the document (and its window). Forced: its close
    // questions are skipped. The Rizuda Zida's window is hidden instead
    // (its clipboard manager keeps and saves it, without asking).
    void CloseDocument(TDoc* doc, bool forced);
    // Closes every document, last to first.
    void CloseAll();
    // For an end that nobody can answer questions at (the session ends):
    // each document with unsaved changes writes its safe copy and leaves
    // it behind when it closes, so that the next start offers it back; the
    // Rizuda Zida is saved.
    void KeepSafeCopiesOfChanges();
    // Makes the document the active one and shows its window in front (an
    // open document, or the Rizuda Zida while its window shows).
    void Activate(TDoc* doc);
    // With a first document: shows the pair side by side in the two halves
    // of the document area (beside each other, or stacked with the option
    // "Internal" 0x80000), in the first one's view mode and at the
    // side-by-side zoom; the windows' placements and zooms are saved once.
    // With none: ends it and puts the placements and zooms back.
    void ViewSideBySide(TDoc* first, TDoc* second);
    // Exchanges the two documents of the pair with their places and what
    // will be restored.
    void SwapSideBySide();
    bool IsSideBySide() const { return (Flags & dfSideBySide) != 0; }

    // Zip archives of documents (DocDispZip.cpp). One file per document
    // holding it as it is now: its own file when that is up to date, else
    // a copy in the temporary folder (object 1 in the list); false when a
    // copy cannot be written.
    bool PrepareFilesForSending(const std::vector<TDoc*>& docs, TStringList& files) const;
    // Deletes the copies of the list (object 1).
    static void DeleteTemporaryCopies(const TStringList& files);
    // Writes the documents into the archive, each under its file name;
    // false (and no archive left) when one could not be written.
    bool SaveDocumentsAsZip(const std::vector<TDoc*>& docs, const AnsiString& archive) const;

    // Whether the document is a restored safe copy of a crashed run.
    bool IsRestoredCopy(const TDoc* doc) const;

    // Start-up: looks for the safe copies a crashed run left in the
    // temporary folder (ones another running instance holds are left
    // alone, empty ones deleted); true when there are some.
    bool FindSafeCopies();
    // The start-up opening: offers the safe copies, opens the files of the
    // command line, and creates the first empty document when nothing
    // else was opened.
    void StartSession();

    // Where new document windows go: the main window's client area, or
    // none (headless).
    TWinControl* WindowClient = nullptr;
    // Places the document's new window in the client area (cascaded) and
    // activates it.
    void ShowDocWindow(TDoc* doc);

private:
    TDoc* Adopt(std::unique_ptr<TDoc> doc);
    bool CopyTemplate(TDoc& doc, const AnsiString& templateName, Integer format, bool chosen);
    std::vector<std::unique_ptr<TDoc>> owned_;
    TList<TDoc> restored_;
    Integer windowsPlaced_ = 0;
};

TDocDispatcher& GetDocDispatcher();
TDoc* GetActiveDoc();
// The document's bookmarks (by name or in text order, as the lists of
// bookmarks are sorted) in the string-list popup at the screen point; the
// one chosen is gone to, when its document is still open. Show Bookmarks
// and a right click on the status bar's caret sections open it.
void ShowBookmarkList(TDoc& doc, POINT at);
// The file name made absolute (relative to the current folder).
AnsiString ExpandFileName(const AnsiString& path);
