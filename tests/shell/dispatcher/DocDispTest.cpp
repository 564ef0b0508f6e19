#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/fields/LinkedDocumentHook.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/paste/PasteData.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/system/Memory.h"
#include "foundation/app/CommandLine.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/FilesAndSystem.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/instance/InstanceAtoms.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/mainwindow/Main.h"
#include "shell/statusbar/StatusBar.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"
#include "tests/formats/import/LoadTestSupport.h"

using qrv::test::MainText;
using qrv::test::SandboxFile;
using qrv::test::WriteWholeFile;

namespace {

// A headless dispatcher run: documents open without windows.
struct TDispatcherFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x25;
    }
    void TearDown() override {
        d.CloseAll();
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    std::string TextFile(const std::string& name, const std::string& text) {
        const std::string path = SandboxFile(name);
        WriteWholeFile(path, text);
        return path;
    }
    TDocDispatcher& d = GetDocDispatcher();
};

TEST_F(TDispatcherFixture, AHundredDocumentsOpenAndTheNextOneShowsTheLimit) {
    for (int i = 1; i <= TDocDispatcher::MaxDocuments; ++i) {
        ASSERT_TRUE(d.OpenDocument(TextFile("doc" + std::to_string(i) + ".txt", "Text " + std::to_string(i)),
                                   fiDetect, 0))
            << i;
    }
    EXPECT_EQ(d.Docs.Count(), 100);
    EXPECT_EQ(d.ActiveDoc, d.Docs[99]);
    // The limit message is an information box with OK.
    QueueModalAnswer(mrOK);
    EXPECT_FALSE(d.OpenDocument(TextFile("one-more.txt", "x"), fiDetect, 0));
    EXPECT_FALSE(HasModalAnswer());
    QueueModalAnswer(mrOK);
    EXPECT_FALSE(d.NewDocument());
    EXPECT_EQ(d.Docs.Count(), 100);
    // A restored safe copy is not held back by the limit.
    EXPECT_TRUE(d.OpenDocument(TextFile("copy.txt", "kept"), fiDetect, odRestoredCopy));
    EXPECT_EQ(d.Docs.Count(), 101);
}

TEST_F(TDispatcherFixture, OpeningAnOpenDocumentActivatesItAndAModifiedOneAsksToRevert) {
    const std::string a = TextFile("a.txt", "Saved text");
    const std::string b = TextFile("b.txt", "Other");
    ASSERT_TRUE(d.OpenDocument(a, fiDetect, 0));
    TDoc* first = d.Docs[0];
    ASSERT_TRUE(d.OpenDocument(b, fiDetect, 0));
    // Unmodified: activated, nothing asked, nothing new.
    EXPECT_FALSE(d.OpenDocument(a, fiDetect, 0));
    EXPECT_EQ(d.ActiveDoc, first);
    EXPECT_EQ(d.Docs.Count(), 2);
    // The path is found without regard to case and relative to the folder.
    EXPECT_EQ(d.FindDocByFileName(SandboxFile("A.TXT"), true), first);

    first->SetModified(true);
    QueueModalAnswer(mrNo);
    EXPECT_FALSE(d.OpenDocument(a, fiDetect, 0));
    EXPECT_EQ(d.Docs.Count(), 2);
    EXPECT_TRUE(d.Docs.IndexOf(first) >= 0);
    EXPECT_TRUE(first->Modified);
    EXPECT_EQ(d.ActiveDoc, first);

    WriteWholeFile(a, "Changed on disk");
    QueueModalAnswer(mrYes);
    EXPECT_TRUE(d.OpenDocument(a, fiDetect, 0));
    ASSERT_EQ(d.Docs.Count(), 2);
    TDoc* reloaded = d.FindDocByFileName(a, true);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_FALSE(reloaded->Modified);
    EXPECT_EQ(MainText(*reloaded), "Changed on disk");
    EXPECT_EQ(d.ActiveDoc, reloaded);

    // During the start-up opening nothing is asked.
    reloaded->SetModified(true);
    d.Flags |= dfStartSession;
    EXPECT_FALSE(d.OpenDocument(a, fiDetect, 0));
    d.Flags &= static_cast<Word>(~dfStartSession);
    EXPECT_TRUE(reloaded->Modified);
}

TEST_F(TDispatcherFixture, TheUntouchedStartDocumentIsReplacedByTheFirstOpened) {
    struct TCase {
        const char* Name;
        bool Touch;
        bool SecondNew;
        Byte GeneralFlags;
        bool Replaced;
    } cases[] = {
        {"untouched", false, false, 0x25, true},
        {"edited", true, false, 0x25, false},
        {"second new document", false, true, 0x25, false},
        {"no start document option", false, false, 0x24, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        d.CloseAll();
        d.DocumentCount = 0;
        Options.General.Flags = c.GeneralFlags;
        ASSERT_TRUE(d.NewDocument());
        TDoc* start = d.Docs[0];
        EXPECT_TRUE(start->Flag(sfUntitled));
        EXPECT_FALSE(start->Modified);
        if (c.Touch) start->SetModified(true);
        if (c.SecondNew) {
            ASSERT_TRUE(d.NewDocument());
        }
        const Integer before = d.Docs.Count();
        ASSERT_TRUE(d.OpenDocument(TextFile("opened.txt", "Opened"), fiDetect, 0));
        EXPECT_EQ(d.Docs.IndexOf(start) < 0, c.Replaced);
        EXPECT_EQ(d.Docs.Count(), c.Replaced ? 1 : before + 1);
        if (c.Touch) start->SetModified(false);
    }
}

TEST_F(TDispatcherFixture, AFileThatCannotBeReadOpensNothing) {
    QueueModalAnswer(mrOK);
    EXPECT_FALSE(d.OpenDocument(SandboxFile("missing.txt"), fiDetect, 0));
    EXPECT_EQ(d.Docs.Count(), 0);
    EXPECT_EQ(d.ActiveDoc, nullptr);
}

TEST_F(TDispatcherFixture, ClosingTheActiveDocumentActivatesTheLastOther) {
    ASSERT_TRUE(d.OpenDocument(TextFile("1.txt", "one"), fiDetect, 0));
    ASSERT_TRUE(d.OpenDocument(TextFile("2.txt", "two"), fiDetect, 0));
    ASSERT_TRUE(d.OpenDocument(TextFile("3.txt", "three"), fiDetect, 0));
    TDoc* second = d.Docs[1];
    TDoc* third = d.Docs[2];
    d.Activate(second);
    d.CloseDocument(second, true);
    EXPECT_EQ(d.ActiveDoc, third);
    EXPECT_EQ(d.Docs.Count(), 2);
    d.CloseDocument(d.Docs[0], true);
    d.CloseDocument(third, true);
    EXPECT_EQ(d.ActiveDoc, nullptr);
    EXPECT_EQ(d.Docs.Count(), 0);
}

// Safe copies in the temporary folder, and the sounds of their events (the
// sandbox's sound output writes "sound event <id>" to the shell log).
struct TSafeCopyFixture : TDispatcherFixture {
    void SetUp() override {
        TDispatcherFixture::SetUp();
        CreateSoundManager();
        std::vector<std::pair<std::string, std::string>> sounds;
        for (const char* name : {"AUTOSAVEDDOCSFOUND", "AUTOSAVEDDOCSRESTORED"})
            sounds.emplace_back(name, qrv::test::SilentWave(5));
        const std::string scheme = SandboxFile("safe copies.qsn");
        std::ofstream(scheme, std::ios::binary) << qrv::test::SchemeFileBytes(sounds);
        GetSoundManager()->Settings.SoundScheme = scheme;
        GetSoundManager()->LoadScheme();
    }
    void TearDown() override {
        FreeSoundManager();
        TDispatcherFixture::TearDown();
    }
    std::string SafeCopy(const std::string& name, const std::string& text) {
        const std::string path = GetTempFolder() + name;
        WriteWholeFile(path, text);
        return path;
    }
    static long SafeCopySounds(Integer event) {
        const std::vector<AnsiString> log = ReadShellLog();
        return std::count(log.begin(), log.end(), "sound event " + std::to_string(event));
    }
};

TEST_F(TSafeCopyFixture, FoundSafeCopiesAreRestoredOnYes) {
    const std::string one = SafeCopy("~Qrv1.qad", "First copy");
    const std::string two = SafeCopy("~Qrv2.qad", "Second copy");
    const std::string empty = SafeCopy("~Qrv3.qad", "");
    ASSERT_TRUE(d.FindSafeCopies());
    EXPECT_EQ(d.SafeCopyFiles.Count(), 2);
    EXPECT_FALSE(FileExists(empty));
    const long found = SafeCopySounds(2070), restored = SafeCopySounds(2075);
    QueueModalAnswer(mrYes);
    d.StartSession();
    // The copies found sound, and once the last one is open the restore.
    EXPECT_EQ(SafeCopySounds(2070), found + 1);
    EXPECT_EQ(SafeCopySounds(2075), restored + 1);
    ASSERT_EQ(d.Docs.Count(), 2);
    for (TDoc* doc : d.Docs) {
        EXPECT_TRUE(d.IsRestoredCopy(doc));
        TDocForm window(doc);
        EXPECT_NE(window.CaptionText().find("(restored)"), std::string::npos) << window.CaptionText();
    }
    EXPECT_EQ(MainText(*d.Docs[0]) + MainText(*d.Docs[1]), "First copySecond copy");
    EXPECT_EQ(d.SafeCopyFiles.Count(), 0);
}

TEST_F(TSafeCopyFixture, SafeCopiesAreDeletedOnNoAndOnesInUseAreLeftAlone) {
    const std::string one = SafeCopy("~Qrv1.qad", "First copy");
    const std::string two = SafeCopy("~Qrv2.qad", "Second copy");
    const std::string held = SafeCopy("~Qrv9.qad", "Another instance's copy");
    {
        // Another running instance keeps its safe copy open like this.
        TFileStream holder(held, fmOpenRead | fmShareDenyWrite);
        ASSERT_TRUE(d.FindSafeCopies());
        EXPECT_EQ(d.SafeCopyFiles.Count(), 2);
        const long restored = SafeCopySounds(2075);
        QueueModalAnswer(mrNo);
        d.StartSession();
        EXPECT_EQ(SafeCopySounds(2075), restored);
    }
    EXPECT_FALSE(FileExists(one));
    EXPECT_FALSE(FileExists(two));
    EXPECT_TRUE(FileExists(held));
    // Nothing restored: the empty first document is there.
    ASSERT_EQ(d.Docs.Count(), 1);
    EXPECT_TRUE(d.Docs[0]->Flag(sfUntitled));
    EXPECT_FALSE(d.IsRestoredCopy(d.Docs[0]));
}

// The start-up opening ends in the folder the file dialogs start in, the
// one of the last end ("InitDir"); one that is gone leaves the folder as it
// is. (The folder was kept at the end and never taken at the start.)
TEST_F(TDispatcherFixture, TheStartMakesTheFolderOfTheLastEndTheCurrentOne) {
    const AnsiString before = GetCurrentDirectory();
    const std::string folder = SandboxFile("last folder/");
    ::mkdir(folder.c_str(), 0700);
    const AnsiString savedInitDir = Options.Internal.InitDir;
    Options.Internal.InitDir = folder;
    d.StartSession();
    EXPECT_TRUE(std::filesystem::equivalent(GetCurrentDirectory(), folder)) << GetCurrentDirectory();
    d.CloseAll();
    SetCurrentDirectory(before);
    Options.Internal.InitDir = SandboxFile("gone/");
    d.StartSession();
    EXPECT_EQ(GetCurrentDirectory(), before);
    Options.Internal.InitDir = savedInitDir;
}

TEST_F(TDispatcherFixture, InstanceRequestsOpenFilesAndAreAnsweredZeroWhileEnding) {
    TMainForm main;
    const std::string path = TextFile("handed.txt", "Handed over");
    auto request = [&](Integer code, const std::string& file) {
        const Word atom = file.empty() ? 0 : AddAtom(file);
        const std::intptr_t answer = main.InstanceMessageReceived(2024, static_cast<std::uintptr_t>(code), atom);
        if (atom != 0) DeleteAtom(atom);
        return answer;
    };
    EXPECT_EQ(request(1, ""), 1);
    EXPECT_EQ(request(2, path), 1);
    ASSERT_EQ(d.Docs.Count(), 1);
    EXPECT_EQ(MainText(*d.Docs[0]), "Handed over");
    // Already open: still accepted.
    EXPECT_EQ(request(2, path), 1);
    EXPECT_EQ(d.Docs.Count(), 1);
    QueueModalAnswer(mrOK);
    EXPECT_EQ(request(2, SandboxFile("missing.txt")), 0);

    main.Terminating = true;
    for (Integer code = 0; code <= 6; ++code) {
        EXPECT_EQ(request(code, code == 2 || code == 3 ? path : ""), 0) << code;
    }
    main.Terminating = false;
    main.PrintMode = true;
    EXPECT_EQ(request(1, ""), 0);
}

// Status messages of their own nest: each restore brings back what its own
// save kept (a picture downloaded while another one's message shows).
TEST_F(TDispatcherFixture, StatusMessagesSavedInsideOneAnotherComeBackInTurn) {
    TMainForm main;
    main.SetBounds(0, 0, 800, 600);
    main.Show();
    main.ArrangeControls();
    TStatusBar* bar = main.StatusBar();
    ASSERT_NE(bar, nullptr);
    bar->SetMessage(1, "Opening");
    main.SaveStatusMessage();
    main.ShowStatusMessage("Downloading a.png");
    main.SaveStatusMessage();
    main.ShowStatusMessage("Downloading b.png");
    main.RestoreStatusMessage();
    EXPECT_EQ(bar->Message(), "Downloading a.png");
    main.RestoreStatusMessage();
    EXPECT_EQ(bar->Message(), "Opening");
    EXPECT_EQ(bar->Mode(), 1);
    // A restore without a save leaves the bar alone.
    main.RestoreStatusMessage();
    EXPECT_EQ(bar->Message(), "Opening");
}

// A paste or a drop ends the message that led to it (the drag's "Move to
// where?", a picture's download): the status bar shows its sections again.
TEST_F(TDispatcherFixture, APasteOrADropGivesTheStatusBarBackToItsSections) {
    TMainForm main;
    main.SetBounds(0, 0, 800, 600);
    main.Show();
    main.ArrangeControls();
    SetMainForm(&main);
    struct TUnset {
        ~TUnset() { SetMainForm(nullptr); }
    } unset;
    TStatusBar* bar = main.StatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(d.OpenDocument(TextFile("pasted.txt", "Text"), fiDetect, 0));
    TDoc& doc = *d.Docs[0];
    TMemory rtf;
    rtf.AppendString("{\\rtf1\\ansi pasted}");
    TPasteData data;
    data.Source = psRtfMemory;
    data.RtfData = &rtf;
    data.Flags = pfAtCaret;
    main.ShowStatusMessage("Retrieving \"a.png\" ...");
    doc.PerformOperation(otPaste, {&data});
    EXPECT_EQ(bar->Mode(), 0);
    EXPECT_EQ(bar->Message(), "");

    main.ShowStatusMessage("Copy to where?");
    TCompoundFragment* ranges = AcquireCompoundFragment();
    ranges->SetSingleRange(0, 0, 0, 2);
    TDocPosition start = ranges->GetItem(0)->Start, end = ranges->GetItem(0)->End, drop{0, 4};
    Word flags = 0;
    doc.PerformOperation(otMoveOrCopyFragment, {ranges, &start, &end, &drop, &flags});
    ReleaseCompoundFragment(ranges);
    EXPECT_EQ(bar->Mode(), 0);
    EXPECT_EQ(bar->Message(), "");
}

// After a message box the main window refreshes its menus and bars at the
// next idle pass, and an operation of the active document that was running
// behind the box re-creates its caret when it ends; a box outside any
// operation leaves the caret alone.
TEST_F(TDispatcherFixture, AMessageBoxAsksForARefreshAndACaretForTheRunningOperation) {
    TMainForm main;
    ASSERT_TRUE(d.OpenDocument(TextFile("letter.txt", "Dear reader"), fiDetect, 0));
    TDoc& doc = *d.ActiveDoc;
    main.UIUpdatePending = false;
    QueueModalAnswer(mrOK);
    ShowInfoMessage("outside");
    EXPECT_TRUE(main.UIUpdatePending);
    EXPECT_FALSE(doc.Flag(sfRecreateCaretAfterOperation));

    main.UIUpdatePending = false;
    doc.SetFlag(sfOperationRunning, true);
    QueueModalAnswer(mrOK);
    ShowInfoMessage("inside");
    doc.SetFlag(sfOperationRunning, false);
    EXPECT_TRUE(main.UIUpdatePending);
    EXPECT_TRUE(doc.Flag(sfRecreateCaretAfterOperation));
}

// A second start hands its documents over only to an instance that can take
// them: none while a modal dialog disables its main window, none with a
// hundred documents open.
TEST_F(TDispatcherFixture, AnInstanceWithADialogUpOrAHundredDocumentsOpenAcceptsNoDocuments) {
    TMainForm main;
    auto canAccept = [&] { return main.InstanceMessageReceived(2024, 1, 0); };
    EXPECT_EQ(canAccept(), 1);
    EnableWindow(main.Handle(), false);
    EXPECT_EQ(canAccept(), 0);
    EnableWindow(main.Handle(), true);
    EXPECT_EQ(canAccept(), 1);
    for (Integer i = 0; i < TDocDispatcher::MaxDocuments; ++i) ASSERT_TRUE(d.NewDocument()) << i;
    EXPECT_EQ(canAccept(), 0);
    d.CloseDocument(d.Docs[0], true);
    EXPECT_EQ(canAccept(), 1);
}

// The hyperlink dialog's other document: the file chosen in the Open
// Document dialog, an open document taken as it is, another read without a
// window; a file that cannot be read gives none. The dialog's proposed
// name comes back afterwards.
TEST_F(TDispatcherFixture, TheLinkedDocumentIsAnOpenOneOrOneReadForTheChoice) {
    ASSERT_TRUE(static_cast<bool>(ChooseLinkedDocumentHook));
    const std::string closed = TextFile("closed.rtf", "{\\rtf1\\ansi {\\*\\bkmkstart Here}Here{\\*\\bkmkend Here}\\par}");
    const std::string open = TextFile("open.txt", "Open text");
    ASSERT_TRUE(d.OpenDocument(open, fiDetect, 0));
    TDoc* opened = d.FindDocByFileName(open, true);
    ASSERT_NE(opened, nullptr);
    TExOpenDialog& dialog = GetMainDialogs().OpenDocDlg;
    dialog.FileName = "proposed.rtf";

    QueueFileDialogAnswer(closed);
    TLinkedDocument read = ChooseLinkedDocumentHook("");
    EXPECT_EQ(read.FileName, closed);
    ASSERT_NE(read.Doc, nullptr);
    EXPECT_EQ(read.Doc, read.Loaded.get()) << "read for the choice";
    read.Doc->UpdateFieldIndex();
    EXPECT_EQ(read.Doc->BookmarkNames.Count(), 1);
    EXPECT_EQ(dialog.FileName, "proposed.rtf");

    QueueFileDialogAnswer(open);
    const TLinkedDocument taken = ChooseLinkedDocumentHook(closed);
    EXPECT_EQ(taken.Doc, opened);
    EXPECT_EQ(taken.Loaded, nullptr);

    QueueFileDialogAnswer(SandboxFile("missing.rtf"));
    const TLinkedDocument missing = ChooseLinkedDocumentHook(closed);
    EXPECT_EQ(missing.Doc, nullptr);

    QueueFileDialogAnswer("");
    EXPECT_TRUE(ChooseLinkedDocumentHook(closed).FileName.empty()) << "cancelled";
}

}  // namespace
