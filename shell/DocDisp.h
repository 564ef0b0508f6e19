#pragma once
// The document dispatcher: the single owner of the open documents and of
// their windows. It creates new documents, opens document files (and
// pictures) into new windows, closes documents, finds an open document by
// its file name, keeps the limit of open documents and runs the start-up
// opening (safe copies of a crashed run, command-line files, the first
// empty document).

#include <memory>
#include <vector>

#include "platform/rtl/List.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"
#include "shell/DocForm.h"

class TDoc;
class TFileList;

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
    dfBusy = 0x10,
    dfOpeningProject = 0x400,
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
    // The documents shown side by side, and whether they scroll together.
    TDoc* SideBySide[2] = {nullptr, nullptr};
    bool SyncScrolling = false;
    Word Flags = 0;
    // Documents created or opened since the start.
    Integer DocumentCount = 0;
    // The templates folder, with a trailing delimiter.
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

    // True when an open document has the path.
    bool IsFileOpen(const AnsiString& path) const;
    // True when the path lies in the templates folder.
    bool IsTemplatePath(const AnsiString& path) const;
    // Takes every reference to the document out.
    void Forget(const TDoc* doc);

    // True while fewer than MaxDocuments are open; otherwise shows the
    // limit message and answers false.
    bool CanOpenMoreDocuments() const;
    // The open document of that file name (compared without regard to
    // case; made absolute first when asked), newest first; nullptr.
    TDoc* FindDocByFileName(const AnsiString& path, bool expand) const;
    // A new empty document in a window of its own; false when refused.
    bool NewDocument();
    // Opens a document file (format fiDetect detects it) in a new window;
    // false when nothing new was opened (refused, failed, or the file was
    // open already and is now active).
    bool OpenDocument(const AnsiString& path, Integer format, Word flags);
    // Opens whatever the file is: a document project, else a document.
    bool OpenFile(const AnsiString& path);
    // Opens a document project: the other documents close (each may ask to
    // save its changes first) and the listed ones open, the starred one
    // active. A project moved with its documents finds them at the new
    // place. False when nothing was opened.
    bool OpenProject(const AnsiString& path);
    // Asks to save the changes of a modified document; false when the user
    // cancelled or the save failed.
    bool QueryCloseDocument(TDoc* doc);
    // Removes and frees the document (and its window). Forced: its close
    // questions are skipped.
    void CloseDocument(TDoc* doc, bool forced);
    // Closes every document, last to first.
    void CloseAll();
    // Makes the document the active one and shows its window in front.
    void Activate(TDoc* doc);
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

private:
    TDoc* Adopt(std::unique_ptr<TDoc> doc);
    void ShowDocWindow(TDoc* doc);
    std::vector<std::unique_ptr<TDoc>> owned_;
    TList<TDoc> restored_;
    Integer windowsPlaced_ = 0;
};

TDocDispatcher& GetDocDispatcher();
TDoc* GetActiveDoc();
// The file name made absolute (relative to the current folder).
AnsiString ExpandFileName(const AnsiString& path);
