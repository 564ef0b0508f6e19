// The file and tools commands run through the command manager as the File
// and Tools menus run them, on documents of the dispatcher: what each
// leaves behind in the open documents, the active document, the files on
// disk, the options and the undo history.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "dialogs/DocPropFrm.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/FileList.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/StringList.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/dispatcher/DocProject.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/mainwindow/Main.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/formats/export/SaveTestSupport.h"

using namespace qrv::test;

namespace {

// One document the user has open at the start of a case: its file name in
// the sandbox, whether it holds unsaved changes, whether its file exists.
struct TDocSpec {
    // Joined to the case folder by CaseFile and also written into the document's text, so "A.rtf"
    // holds "Some text of A.rtf" and a saved copy can be recognized by its content.
    std::string Name;
    // Applied after the save that OnDisk asks for, so setting both gives a document with unsaved
    // changes whose file exists.
    bool Modified = false;
    // When false, the document still has a file name and is not untitled; only the file itself is
    // absent, which lets a case prove that a command did not write it.
    bool OnDisk = false;
};

// The dispatcher's documents of a case, without windows; everything a case
// changed is put back afterwards.
// Each case keeps its files in a folder of its own.
std::string CaseFolder;

// Plain concatenation, so CaseFolder must be empty or end in a slash: "case3/" and "A.rtf" give
// case3/A.rtf inside the sandbox. The result depends on the fixture alive at the time of the call,
// so call it only after the fixture is constructed.
std::string CaseFile(const std::string& name) {
    return SandboxFile(CaseFolder + name);
}

// Only one fixture may live at a time, because CaseFolder, Options, the dispatcher and the command
// manager are shared by the whole program. The destructor restores that state but deletes no
// files, so cases that check for files need separate folders.
struct TFileCommandsFixture {
    // The initializers copy the options and the backup folder before the body overwrites parts of
    // them; the destructor relies on these untouched copies.
    explicit TFileCommandsFixture(const std::string& folder = "")
        : savedOptions(Options), savedBackupFolder(GetOptionsHolder().BackupFolder) {
        CaseFolder = folder;
        // Needs CaseFolder to be set already. The folder has to exist before a document is saved
        // or a project file is written into it.
        CreateFolderPath(SandboxFile(CaseFolder));
        // Backups go below the case's own folder, so a test that counts backup files sees only its
        // own.
        GetOptionsHolder().BackupFolder = SandboxFile(CaseFolder + "Backups/");
        GetDocDispatcher().WindowClient = nullptr;
        Options.General.DocsToKeep = 10;
        // An answer left over from an earlier test would otherwise be given to the first dialog of
        // this one and shift all later answers by one.
        ClearModalAnswers();
    }
    ~TFileCommandsFixture() {
        // The selection refers to the open documents, so it is emptied before CloseAll takes them
        // away.
        GetDocDispatcher().SelectedDocuments.Clear();
        GetDocDispatcher().CloseAll();
        CurrentDocProject.reset();
        ClearModalAnswers();
        // The command manager outlives the fixture. A case such as the one ending in mmVadeDovu
        // would otherwise start the next case with that mouse tool, or with a brush still holding
        // a format.
        GetCommandManager().MouseMode = mmEditing;
        GetCommandManager().FormatBrush.CharFormat = UndefinedCharFormat;
        GetCommandManager().FormatBrushHoldsFormat = false;
        ParFormatClipboard.HasFormat = false;
        // Restored after the documents are closed, so closing still runs under the options of the
        // case.
        Options = savedOptions;
        GetOptionsHolder().BackupFolder = savedBackupFolder;
    }
    // Adds the document through the dispatcher, which makes it the active one; after several calls
    // the last opened is active and Docs keeps the order of the calls. The returned pointer is
    // good only until the document is closed, at the latest by the fixture's destructor.
    TDoc* Open(const TDocSpec& spec) {
        EXPECT_TRUE(GetDocDispatcher().NewDocument());
        TDoc* doc = GetDocDispatcher().ActiveDoc;
        SetStoryText(*doc, {"Some text of " + spec.Name});
        // Replaces the numbered name that a new document gets. The name and the cleared untitled
        // flag together make it look like a document that was opened from or saved to this path.
        doc->FileName = CaseFile(spec.Name);
        doc->SetFlag(sfUntitled, false);
        // An open document keeps its undo history as one in a window does.
        doc->SetFlag(sfHeadless, false);
        if (spec.OnDisk) {
            // The save must follow the lines above, because it writes the text just set to the
            // name just set. A result of 0 is expected for success.
            doc->SetModified(true);
            EXPECT_EQ(doc->Save(), 0);
        }
        // Comes last so that the requested state wins over whatever setting the text or saving
        // left behind.
        doc->SetModified(spec.Modified);
        return doc;
    }
    TOptions savedOptions;
    AnsiString savedBackupFolder;
};

std::string FileNameOnly(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // returned. "case3/A.rtf" gives "A.rtf". Only the forward slash counts as a separator.
    return path.substr(path.find_last_of('/') + 1);
}

// The file names of the open documents; a new document's numbered name
// ("Document<n>.doc") shows as "(new).doc".
std::vector<std::string> OpenFileNames() {
    std::vector<std::string> names;
    for (TDoc* doc : GetDocDispatcher().Docs) {
        std::string name = FileNameOnly(doc->FileName);
        // rfind with position 0 tests for a prefix only, and the name is cut at its first dot:
        // "Document7.docx" becomes "(new).docx". A name such as "Docs.rtf" would also become
        // "(new).rtf", so the documents of a case should not have names starting with "Doc".
        if (name.rfind("Doc", 0) == 0 && name.find('.') != std::string::npos) name = "(new)" + name.substr(name.find('.'));
        names.push_back(name);
    }
    return names;
}

using TNames = std::vector<std::string>;

// A table of cases, each run from a fresh fixture by the loop at the end. The table is built
// before any fixture exists, so the name lists hold bare file names, and CaseFile is called only
// inside the lambdas, which run once the case folder is known.
TEST(FileCommands, EachCommandLeavesTheDocumentsFilesAndOptionsAsTheUserExpects) {
    struct TCase {
        const char* Name;
        std::vector<TDocSpec> Docs;        // open before the command, the last one active
        // Runs after the documents are open, so it may close or select them. Queued answers are
        // used up in the order in which they are queued.
        std::function<void()> Prepare;     // further state and the answers of the dialogs
        std::vector<Integer> Ids;          // run in this order
        // Compared as a whole, so the order and the number of the documents matter too.
        TNames OpenAfter;                  // the file names of the open documents after it
        // Checked for presence only and looked up in the case folder. That a file was not written,
        // or was written elsewhere, has to be tested in Check.
        TNames FilesAfter;                 // sandbox files that exist afterwards
        // May be nullptr when the lists say enough; it may also run further commands, such as
        // undo.
        std::function<void()> Check;       // what else changed
    } cases[] = {
        {"New opens an empty document of the default format", {}, [] { Options.General.DefDocTemplates.DefDocFmt = fiDoc; },
         {cmNewDocument}, {"(new).doc"}, {},
         [] { EXPECT_EQ(GetDocDispatcher().ActiveDoc->FormatIndex, fiDoc); }},
        {"New of a format opens a document of that format", {{"A.rtf"}}, nullptr, {1002}, {"A.rtf", "(new).docx"},
         {}, [] { EXPECT_EQ(GetDocDispatcher().ActiveDoc->FormatIndex, fiDocx); }},
        {"New of a format that cannot be saved falls back to the default", {}, nullptr, {1003}, {"(new).rtf"}, {},
         [] { EXPECT_EQ(GetDocDispatcher().ActiveDoc->FormatIndex, fiRtf); }},
        {"New from template starts a copy of the chosen template and remembers it", {},
         [] { QueueFileDialogAnswer(GetDocDispatcher().GetTemplatesFolder() + "Plain.rtf"); }, {105}, {"(new).rtf"},
         {}, [] { EXPECT_EQ(Options.Internal.LastUsedDocTemplate, "Plain.rtf"); }},
        {"New goes through the template chooser when the option asks for it", {},
         [] {
             // Replaces the whole flag word. The command is the same as in the first row, but with
             // this option set no new document may appear.
             Options.General.Flags = 0x02;
             QueueFileDialogAnswer("");
         },
         {cmNewDocument}, {}, {}, nullptr},
        {"Document templates opens the template file itself", {},
         [] {
             GetDocDispatcher().InstallTemplates();
             // The file chosen is the same as for New from template, but there the result is
             // "(new).rtf"; here the open document must carry the template's own path.
             QueueFileDialogAnswer(GetDocDispatcher().GetTemplatesFolder() + "Plain.rtf");
         },
         {125}, {"Plain.rtf"},
         {}, [] { EXPECT_EQ(GetDocDispatcher().ActiveDoc->FileName, GetDocDispatcher().GetTemplatesFolder() + "Plain.rtf"); }},
        {"Open document project opens its documents", {{"A.rtf", false, true}, {"B.rtf", false, true}},
         [] {
             // The documents were opened only to put their files on disk. They are closed again so
             // that the project command has to load them itself.
             GetDocDispatcher().CloseAll();
             // A project file lists one document per line, relative to the project's folder, with
             // a star before the active one. Here B.rtf must become active.
             SaveStringToFile(CaseFile("Book.qdpr"), "A.rtf\r\n*B.rtf");
             QueueFileDialogAnswer(CaseFile("Book.qdpr"));
         },
         {1312}, {"A.rtf", "B.rtf"}, {},
         [] {
             ASSERT_NE(CurrentDocProject, nullptr);
             EXPECT_EQ(FileNameOnly(GetDocDispatcher().ActiveDoc->FileName), "B.rtf");
         }},
        {"View Backups shows the backup folder on the desktop", {}, nullptr, {122}, {}, {},
         [] {
             AnsiString folder;
             GetBackupFolder(folder);
             EXPECT_TRUE(DirectoryExists(folder));
             const std::vector<AnsiString> log = ReadShellLog();
             // back() on an empty vector is undefined, hence the assertion first. The last entry
             // is taken because the log may also hold earlier ones.
             ASSERT_FALSE(log.empty());
             EXPECT_EQ(log.back(), "open " + folder);
         }},
        {"Open opens the chosen file and makes it active", {{"A.rtf"}, {"B.rtf", false, true}},
         [] {
             // Docs[1] is B.rtf. Closing it leaves its file on disk and A.rtf as the only open
             // document, so the command has a real file to open.
             GetDocDispatcher().CloseDocument(GetDocDispatcher().Docs[1], true);
             QueueFileDialogAnswer(CaseFile("B.rtf"));
         },
         {cmOpenDocument}, {"A.rtf", "B.rtf"}, {"B.rtf"},
         [] { EXPECT_EQ(FileNameOnly(GetDocDispatcher().ActiveDoc->FileName), "B.rtf"); }},
        {"Open cancelled opens nothing", {{"A.rtf"}}, [] { QueueFileDialogAnswer(""); }, {cmOpenDocument}, {"A.rtf"}, {},
         nullptr},
        {"Close All closes every unchanged document", {{"A.rtf"}, {"B.rtf"}}, nullptr, {cmCloseAll}, {}, {}, nullptr},
        {"Close All stops at the first Cancel and closes nothing", {{"A.rtf"}, {"B.rtf", true}, {"C.rtf", true}},
         [] { QueueModalAnswer(mrCancel); }, {cmCloseAll}, {"A.rtf", "B.rtf", "C.rtf"}, {}, nullptr},
        {"Close All asks every changed document before it closes any", {{"A.rtf", true}, {"B.rtf", true}},
         [] {
             // The questions follow the order of the documents: Yes goes to A.rtf, which is saved,
             // and No to B.rtf, whose changes are dropped. Both are then closed.
             QueueModalAnswer(mrYes);
             QueueModalAnswer(mrNo);
         },
         {cmCloseAll}, {}, {"A.rtf"}, nullptr},
        {"Close All with a project offers to close the project too", {{"A.rtf"}},
         [] {
             // A.rtf is unchanged and brings no question, so both answers below belong to the
             // project.
             CurrentDocProject = std::make_unique<TDocProject>();
             CurrentDocProject->ProjectFileName = CaseFile("Book.qdpr");
             QueueModalAnswer(mrYes);  // close the project?
             QueueModalAnswer(mrNo);   // save it first?
         },
         {cmCloseAll}, {}, {}, [] { EXPECT_EQ(CurrentDocProject, nullptr); }},
        {"Save All writes every changed document", {{"A.rtf", true}, {"B.rtf"}, {"C.rtf", true}}, nullptr, {cmSaveAll},
         {"A.rtf", "B.rtf", "C.rtf"}, {"A.rtf", "C.rtf"},
         [] {
             for (TDoc* doc : GetDocDispatcher().Docs) EXPECT_FALSE(doc->Modified);
             EXPECT_FALSE(FileExists(CaseFile("B.rtf"))) << "an unchanged document is not written";
         }},
        {"Save All also writes the open project", {{"A.rtf", true}},
         [] {
             // Set up directly instead of through the New project command, so no file dialog has
             // to be answered.
             CurrentDocProject = std::make_unique<TDocProject>();
             CurrentDocProject->ProjectFileName = CaseFile("Book.qdpr");
         },
         {cmSaveAll}, {"A.rtf"}, {"A.rtf", "Book.qdpr"}, nullptr},
        {"Save Copy As writes the copy and keeps the document's own name", {{"A.rtf", true}},
         [] { QueueFileDialogAnswer(CaseFile("Copy.rtf")); }, {203}, {"A.rtf"}, {"Copy.rtf"},
         [] {
             // Still being modified, and still having no file of its own, shows that only the copy
             // was written.
             EXPECT_TRUE(GetDocDispatcher().ActiveDoc->Modified);
             EXPECT_FALSE(FileExists(CaseFile("A.rtf")));
         }},
        {"Save As Template writes into the templates folder", {{"A.rtf", true}},
         [] { QueueFileDialogAnswer(GetDocDispatcher().GetTemplatesFolder() + "Memo.rtf"); }, {205}, {"A.rtf"}, {},
         [] {
             // Tested here because FilesAfter looks only into the case folder. The templates
             // folder already ends in a separator, so the name is simply appended.
             EXPECT_TRUE(FileExists(GetDocDispatcher().GetTemplatesFolder() + "Memo.rtf"));
             EXPECT_EQ(FileNameOnly(GetDocDispatcher().ActiveDoc->FileName), "A.rtf");
         }},
        {"Document properties accepted become one undoable change", {{"A.rtf"}},
         [] {
             // The hook runs on the dialog's window and fills in the title; the queued OK then
             // accepts it. The assertion leaves only this lambda, so the case goes on to its other
             // checks if the form is of another type.
             OnNextModalForm([](HWND wnd) {
                 auto* form = dynamic_cast<TDocPropertiesForm*>(TWinControl::FromHandle(wnd));
                 ASSERT_NE(form, nullptr);
                 form->TitleEdt.SetWideText(u"The Title");
             });
             QueueModalAnswer(mrOK);
         },
         {240}, {"A.rtf"}, {},
         [] {
             TDoc* doc = GetDocDispatcher().ActiveDoc;
             EXPECT_EQ(doc->Props.Title, u"The Title");
             // A single undo must take the title back, which shows that accepting the dialog made
             // one step of the history.
             GetCommandManager().Execute(3840);
             EXPECT_NE(doc->Props.Title, u"The Title");
         }},
        {"Document properties cancelled change nothing", {{"A.rtf"}}, [] { QueueModalAnswer(mrCancel); }, {240},
         {"A.rtf"}, {},
         [] {
             EXPECT_FALSE(GetDocDispatcher().ActiveDoc->Modified);
         }},
        {"Remove All empties the recent documents", {},
         [] {
             GetDocDispatcher().RecentDocuments().AddRecent(CaseFile("Gone.rtf"));
             // Cleared after the list is filled, so that the flag found set in Check can only come
             // from the command itself.
             GetCommandManager().State &= ~TCommandManager::sbRecentChanged;
         },
         {cmRemoveAllRecent}, {}, {},
         [] {
             EXPECT_EQ(GetDocDispatcher().RecentDocuments().Names.size(), 0u);
             EXPECT_NE(GetCommandManager().State & TCommandManager::sbRecentChanged, 0u);
         }},
        {"Remove Obsolete keeps the recent documents that exist", {{"Here.rtf", false, true}},
         [] {
             // The check compares the whole list with a single entry, so names left from earlier
             // work have to go first. Gone.rtf is never created, while Here.rtf is on disk.
             GetDocDispatcher().RecentDocuments().TrimToCount(0);
             GetDocDispatcher().RecentDocuments().AddRecent(CaseFile("Gone.rtf"));
             GetDocDispatcher().RecentDocuments().AddRecent(CaseFile("Here.rtf"));
         },
         {cmRemoveObsoleteRecent}, {"Here.rtf"}, {"Here.rtf"},
         [] {
             EXPECT_EQ(GetDocDispatcher().RecentDocuments().Names, std::vector<AnsiString>{CaseFile("Here.rtf")});
         }},
        {"Remove All of the inserted files and pictures", {{"A.rtf"}},
         [] {
             GetDocDispatcher().RecentInsertedDocuments().AddRecent(CaseFile("Part.rtf"));
             GetDocDispatcher().RecentInsertedPictures().AddRecent(CaseFile("Pic.png"));
         },
         {346, 350}, {"A.rtf"}, {},
         [] {
             EXPECT_EQ(GetDocDispatcher().RecentInsertedDocuments().Names.size(), 0u);
             EXPECT_EQ(GetDocDispatcher().RecentInsertedPictures().Names.size(), 0u);
         }},
        {"New project names the project and writes nothing yet", {{"A.rtf"}},
         [] { QueueFileDialogAnswer(CaseFile("Book.qdpr")); }, {1311}, {"A.rtf"}, {},
         [] {
             // Guards the dereference on the next line. The project exists in memory with its
             // name, but its file must not.
             ASSERT_NE(CurrentDocProject, nullptr);
             EXPECT_EQ(CurrentDocProject->ProjectFileName, CaseFile("Book.qdpr"));
             EXPECT_FALSE(FileExists(CaseFile("Book.qdpr")));
         }},
        {"Save project saves the documents and writes the project", {{"A.rtf", true}, {"B.rtf", true}},
         [] {
             CurrentDocProject = std::make_unique<TDocProject>();
             CurrentDocProject->ProjectFileName = CaseFile("Book.qdpr");
         },
         {cmSaveProject}, {"A.rtf", "B.rtf"}, {"A.rtf", "B.rtf", "Book.qdpr"},
         [] {
             const std::string text = ReadWholeFile(CaseFile("Book.qdpr"));
             EXPECT_NE(text.find("A.rtf"), std::string::npos);
             EXPECT_NE(text.find("*"), std::string::npos) << "the active document is starred";
         }},
        {"Save project as under a new name writes the new file", {{"A.rtf"}},
         [] {
             CurrentDocProject = std::make_unique<TDocProject>();
             CurrentDocProject->ProjectFileName = CaseFile("Book.qdpr");
             QueueFileDialogAnswer(CaseFile("Other.qdpr"));
         },
         {1314}, {"A.rtf"}, {"Other.qdpr"},
         [] {
             // The project itself takes the new name; the old file, never written in this case,
             // must not appear either.
             EXPECT_EQ(CurrentDocProject->ProjectFileName, CaseFile("Other.qdpr"));
             EXPECT_FALSE(FileExists(CaseFile("Book.qdpr")));
         }},
        {"Close project but keep the documents", {{"A.rtf"}, {"B.rtf"}},
         [] {
             CurrentDocProject = std::make_unique<TDocProject>();
             CurrentDocProject->ProjectFileName = CaseFile("Book.qdpr");
             QueueModalAnswer(mrNo);
         },
         {cmCloseProjectKeepDocs}, {"A.rtf", "B.rtf"}, {}, [] { EXPECT_EQ(CurrentDocProject, nullptr); }},
        {"Select All Documents and close the selection", {{"A.rtf"}, {"B.rtf"}}, nullptr, {1420, 1427}, {}, {},
         [] { EXPECT_EQ(GetDocDispatcher().SelectedDocuments.Count(), 0); }},
        {"Closing the selected documents leaves the others open", {{"A.rtf"}, {"B.rtf"}, {"C.rtf"}},
         [] {
             TDocDispatcher& d = GetDocDispatcher();
             // A.rtf and C.rtf are selected, so B.rtf must be the one left.
             d.SelectedDocuments.Add(d.Docs[0]);
             d.SelectedDocuments.Add(d.Docs[2]);
         },
         {1427}, {"B.rtf"}, {}, nullptr},
        {"Deselect All Documents", {{"A.rtf"}, {"B.rtf"}}, nullptr, {1420, 1421}, {"A.rtf", "B.rtf"}, {},
         [] { EXPECT_EQ(GetDocDispatcher().SelectedDocuments.Count(), 0); }},
        {"A project of the selected documents lists the saved ones", {{"A.rtf", false, true}, {"B.rtf"}, {"C.rtf", false, true}},
         [] {
             TDocDispatcher& d = GetDocDispatcher();
             d.SelectedDocuments.Add(d.Docs[0]);
             d.SelectedDocuments.Add(d.Docs[1]);
             // The active document C.rtf is selected last. B.rtf has no file and is skipped, so
             // the star is expected at the start of a later line, as in "\r\n*C.rtf", and not on
             // the first.
             d.SelectedDocuments.Add(d.Docs[2]);
             QueueFileDialogAnswer(CaseFile("Sel.qdpr"));
         },
         {1428}, {"A.rtf", "B.rtf", "C.rtf"}, {"A.rtf", "C.rtf", "Sel.qdpr"},
         [] {
             const std::string text = ReadWholeFile(CaseFile("Sel.qdpr"));
             EXPECT_EQ(text.find("B.rtf"), std::string::npos) << "a document without a file is left out";
             EXPECT_NE(text.find("\r\n*"), std::string::npos) << "the active one, last, is starred";
             EXPECT_EQ(CurrentDocProject, nullptr) << "no project opens";
         }},
        {"Save all as Zip puts every document into the archive, changed ones as they are now",
         {{"A.rtf", false, true}, {"B.rtf", true}},
         [] { QueueFileDialogAnswer(CaseFile("All.zip")); }, {225}, {"A.rtf", "B.rtf"}, {"All.zip", "A.rtf"},
         [] {
             // A zip archive stores entry names uncompressed in its headers, so they can be found
             // by searching the raw bytes even though the contents may be packed.
             const std::string zip = ReadWholeFile(CaseFile("All.zip"));
             EXPECT_NE(zip.find("A.rtf"), std::string::npos);
             EXPECT_NE(zip.find("B.rtf"), std::string::npos);
             EXPECT_FALSE(FileExists(CaseFile("B.rtf"))) << "the document itself stays unsaved";
             // The unsaved B.rtf goes into the archive by way of a copy in the temporary folder,
             // which must be removed afterwards without marking the document as saved.
             EXPECT_FALSE(FileExists(GetTempFolder() + "B.rtf")) << "the copy is gone";
             EXPECT_TRUE(GetDocDispatcher().Docs[1]->Modified);
         }},
        {"Save as Zip cancelled writes nothing", {{"A.rtf", true}}, [] { QueueFileDialogAnswer(""); }, {202}, {"A.rtf"},
         {}, [] { EXPECT_FALSE(FileExists(CaseFile("A.zip"))); }},
        {"Zip of one document proposes its name with \".zip\"", {{"Letter.doc", true}},
         [] { QueueFileDialogAnswer(""); }, {202}, {"Letter.doc"}, {},
         [] { EXPECT_EQ(GetMainDialogs().SaveAsZipDlg.FileName, "Letter.zip"); }},
        {"Zip of three documents proposes a name with their number", {{"A.rtf"}, {"B.rtf"}, {"C.rtf"}},
         [] { QueueFileDialogAnswer(""); }, {225}, {"A.rtf", "B.rtf", "C.rtf"}, {},
         [] { EXPECT_EQ(GetMainDialogs().SaveAsZipDlg.FileName, "3_Documents.zip"); }},
        {"New project proposes \"New project\" in the documents folder", {{"A.rtf"}},
         [] { QueueFileDialogAnswer(""); }, {1311}, {"A.rtf"}, {},
         [] {
             // The dialog object keeps the name proposed to it, so it can be read after the
             // command has ended. No project may have been created.
             EXPECT_EQ(GetMainDialogs().SaveDocProjectDlg.FileName, GetDefaultDocFolder(Options) + "New project");
             EXPECT_EQ(CurrentDocProject, nullptr);
         }},
        {"Word count shows the report", {{"A.rtf"}}, [] { QueueModalAnswer(mrOK); }, {600}, {"A.rtf"}, {}, nullptr},
        {"Options accepted as they open change nothing", {{"A.rtf"}}, [] { QueueModalAnswer(mrOK); }, {640},
         {"A.rtf"}, {}, nullptr},
        {"The Format Brush picks up the caret's format, again switches it off", {{"A.rtf"}}, nullptr, {702},
         {"A.rtf"}, {},
         [] {
             // The row has already run 702 once, which switched the brush on. From here 704 leaves
             // the brush on but without a highlight in its format, and the second 702 switches it
             // off.
             TCommandManager& m = GetCommandManager();
             EXPECT_EQ(m.MouseMode, mmFormatBrush);
             EXPECT_TRUE(m.FormatBrushHoldsFormat);
             EXPECT_NE(m.FormatBrush.CharFormat[csSize], UndefinedAttr);
             m.Execute(704);
             EXPECT_EQ(m.MouseMode, mmFormatBrush) << "Highlight keeps the brush";
             EXPECT_EQ(m.FormatBrush.CharFormat[csHighlight], UndefinedAttr);
             m.Execute(702);
             EXPECT_EQ(m.MouseMode, mmEditing);
         }},
        {"Another mouse tool takes the Highlight tool's place", {{"A.rtf"}}, nullptr, {704, 701}, {"A.rtf"}, {},
         [] { EXPECT_EQ(GetCommandManager().MouseMode, mmVadeDovu); }},
        {"Underline Misspellings toggles its option", {{"A.rtf"}}, [] { Options.SpellFlags = 0x80; }, {828}, {"A.rtf"},
         {}, [] { EXPECT_EQ(Options.SpellFlags, 0x180); }},
        {"Spelling as you type off asks about Zariz Araz; No keeps both", {{"A.rtf"}},
         [] {
             // Spelling as you type is on and the Zariz Araz mark is set, so switching off brings
             // up a question. After No both flag words must be exactly as set here.
             Options.SpellFlags = 0x80;
             Options.Edit.Flags = 0x1000;
             QueueModalAnswer(mrNo);
         },
         {825}, {"A.rtf"}, {},
         [] {
             EXPECT_EQ(Options.SpellFlags, 0x80);
             EXPECT_EQ(Options.Edit.Flags, 0x1000);
         }},
        {"Spelling as you type off and on brings Zariz Araz back", {{"A.rtf"}},
         [] {
             // The two runs end in the same flags they started from, so the values alone would not
             // show that anything happened. The loop's check that no answer is left proves that
             // both questions were asked.
             Options.SpellFlags = 0x80;
             Options.Edit.Flags = 0x1000;
             QueueModalAnswer(mrYes);  // disable it with Zariz Araz
             QueueModalAnswer(mrYes);  // enable Zariz Araz again
         },
         {825, 825}, {"A.rtf"}, {},
         [] {
             EXPECT_EQ(Options.SpellFlags, 0x80);
             EXPECT_EQ(Options.Edit.Flags, 0x1000);
         }},
        {"Spelling as you type on without the mark asks nothing", {{"A.rtf"}}, [] {
             // With both words at 0 the command sets 0x80 and finds no mark to ask about; no
             // answer is queued, so none is expected to be needed.
             Options.SpellFlags = 0;
             Options.Edit.Flags = 0;
         },
         {825},
         {"A.rtf"}, {}, [] { EXPECT_EQ(Options.SpellFlags, 0x80); }},
    };
    // The elements are taken by reference because the row number is worked out from their
    // addresses.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The pointer difference is the row's index, so the fourth row works in "case3/". A folder
        // for each row keeps a file left by one from satisfying the check of another. The fixture
        // ends with each pass and restores the shared state before the next.
        TFileCommandsFixture fixture("case" + std::to_string(&c - cases) + "/");
        for (const TDocSpec& spec : c.Docs) fixture.Open(spec);
        // A row with nullptr gives an empty std::function, and calling that would throw.
        if (c.Prepare) c.Prepare();
        for (Integer id : c.Ids) GetCommandManager().Execute(id);
        // An answer still queued means that an expected dialog never came up. This has to be
        // tested before the fixture's destructor clears the queue.
        EXPECT_FALSE(HasModalAnswer()) << "every queued answer was asked for";
        EXPECT_EQ(OpenFileNames(), c.OpenAfter);
        for (const std::string& file : c.FilesAfter) EXPECT_TRUE(FileExists(CaseFile(file))) << file;
        // Comes last because some checks execute more commands, which would change the documents
        // compared above.
        if (c.Check) c.Check();
    }
}

// The page of the caret's section turns; undo turns it back.
TEST(FileCommands, ChangePageOrientationTurnsTheCaretSectionAndUndoes) {
    TFileCommandsFixture fixture;
    TDoc* doc = fixture.Open({"A.rtf"});
    // Brings the sections up to date before Sections[0] is read.
    doc->UpdateSectionRanges();
    // A copy, not a reference, so it keeps the original values while the commands change the
    // section.
    const TPageParams before = doc->Sections[0]->PageParams;
    // The page must start out upright. With equal sides the swapped width and height would match
    // even if nothing had turned.
    ASSERT_LT(before.PageWidth, before.PageHeight);
    GetCommandManager().Execute(265);
    const TPageParams& after = doc->Sections[0]->PageParams;
    EXPECT_EQ(after.Landscape, 1);
    EXPECT_EQ(after.PageWidth, before.PageHeight);
    EXPECT_EQ(after.PageHeight, before.PageWidth);
    GetCommandManager().Execute(3840);
    // The section is looked up again after the undo instead of going through the earlier
    // reference.
    EXPECT_EQ(doc->Sections[0]->PageParams.Landscape, 0);
    EXPECT_EQ(doc->Sections[0]->PageParams.PageWidth, before.PageWidth);
    // The undo has left the page upright, so the first of these turns it to landscape and the
    // second back again.
    GetCommandManager().Execute(265);
    GetCommandManager().Execute(265);
    EXPECT_EQ(doc->Sections[0]->PageParams.Landscape, 0) << "twice turns it back";
    EXPECT_EQ(doc->Sections[0]->PageParams.PageWidth, before.PageWidth);
}

// Page settings accepted as the dialog opens keep the page as it was.
TEST(FileCommands, PageSettingsAcceptedUnchangedKeepThePage) {
    TFileCommandsFixture fixture;
    TDoc* doc = fixture.Open({"A.rtf"});
    doc->UpdateSectionRanges();
    // Copied by value before the dialog runs, since the comparison below reads the live section.
    const TPageParams before = doc->Sections[0]->PageParams;
    QueueModalAnswer(mrOK);  // the Page Settings dialog, OK as it opens
    GetCommandManager().Execute(260);
    const TPageParams& after = doc->Sections[0]->PageParams;
    EXPECT_EQ(after.PageWidth, before.PageWidth);
    EXPECT_EQ(after.LeftMargin, before.LeftMargin);
    EXPECT_EQ(after.Landscape, before.Landscape);
}

// Save to Backups puts a copy of the document as it is now into the backup
// folder, even with backups switched off.
TEST(FileCommands, SaveToBackupsCopiesTheDocumentIntoTheBackupFolder) {
    TFileCommandsFixture fixture;
    // Changed and without a file, so the text found in the backup can only come from the open
    // document.
    TDoc* doc = fixture.Open({"Report.rtf", true});
    Options.LoadSave.Flags = 0;
    Options.LoadSave.BackupMaxFiles = 9;
    Options.LoadSave.BackupMaxAmount = 100;
    GetCommandManager().Execute(235);
    AnsiString folder;
    GetBackupFolder(folder);
    TStringList files;
    // The asterisk allows for anything the backup's name adds between "Report" and ".rtf", so the
    // test does not depend on how copies are named.
    FindFilesInTree(folder, "Report*.rtf", files, false);
    // Exactly one copy is expected, and files[0] below is valid only if this holds.
    ASSERT_EQ(files.Count(), 1);
    EXPECT_NE(ReadWholeFile(files[0]).find("Some text of Report.rtf"), std::string::npos);
    EXPECT_TRUE(doc->Modified) << "the document itself is not saved";
    EXPECT_FALSE(FileExists(doc->FileName));
}

}  // namespace

namespace {

// The main window's caption names the open project while there is one.
TEST(FileCommands, TheMainWindowCaptionNamesTheOpenProject) {
    // Declared before the form, so it is destroyed after it and closes the documents when the form
    // is already gone.
    TFileCommandsFixture fixture;
    fixture.Open({"A.rtf"});
    TMainForm main;
    SetMainForm(&main);
    // The base text from which the caption is built; it has to be set before the first project
    // command. Creating Book.qdpr appends " - [Project "Book"]", without folder or extension.
    main.MainCaption = "Quorvane Word Processor";
    QueueFileDialogAnswer(CaseFile("Book.qdpr"));
    GetCommandManager().Execute(1311);
    EXPECT_EQ(main.Caption(), "Quorvane Word Processor - [Project \"Book\"]");
    QueueFileDialogAnswer(CaseFile("Novel.qdpr"));
    // Saving under another name renames the open project, so the caption must follow to "Novel"
    // without keeping the earlier suffix.
    GetCommandManager().Execute(1314);
    EXPECT_EQ(main.Caption(), "Quorvane Word Processor - [Project \"Novel\"]");
    QueueModalAnswer(mrNo);
    GetCommandManager().Execute(1316);
    // Once the project is closed the suffix disappears and the base text alone remains.
    EXPECT_EQ(main.Caption(), "Quorvane Word Processor");
    EXPECT_FALSE(HasModalAnswer());
    // The form is a local variable, so the global pointer to it must be cleared before it goes out
    // of scope. The checks above use EXPECT, which does not return early; an ASSERT there could
    // skip this line.
    SetMainForm(nullptr);
}

}  // namespace
