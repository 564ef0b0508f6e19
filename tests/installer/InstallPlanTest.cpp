// What an installation writes: the file plan with its logged and unlogged
// files, the update log's blocks, the registry values, the desktop entry,
// and the worker that writes the queues and reports through its status.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "installer/AttachFiles.h"
#include "installer/InstallLog.h"
#include "installer/InstallPlan.h"
#include "installer/InstallThread.h"
#include "foundation/text/CodePages.h"
#include "language/SpellcheckManager.h"
#include "installer/MainDlg.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/TestHooks.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/PathParts.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"
#include "tests/installer/PayloadRecords.h"
#include "tests/formats/export/SaveTestSupport.h"

namespace {

using qrv::test::ReadWholeFile;
using qrv::test::SandboxFile;
using qrv::test::SandboxPath;

// A date the plan's files carry.
constexpr double PlanDate = 43000.5;

// Gives each record the same fixed date, so the tests here differ in names and bytes alone.
std::string PlanRecord(const std::string& name, const std::string& bytes) {
    return qrv::test::Record(name, bytes, PlanDate);
}

// Builds twelve records. The first five hold 7, 12, 4, 7 and 4 bytes, 34 together, a total one
// test relies on; the other seven hold 4 bytes each. Changing a text here changes the sizes
// expected further down.
std::vector<Byte> PlanPayload() {
    std::string s =
        PlanRecord("zqv", "program") + PlanRecord("qrvgui.so", "window layer") + PlanRecord("quorvane.png", "icon") +
        PlanRecord("License.txt", "licence") + PlanRecord("wweb32.so", "thes");
    for (const char* name : {"Spellcheck\\English (United States).qsc", "Spellcheck\\en_US.dic",
                             "Spellcheck\\american.zlx", "Spellcheck\\English (United States).cache",
                             "Templates\\Letters\\Letter.rtf", "Basic.qsn", "Hyphenation.dat"})
        s += PlanRecord(name, "data");
    return std::vector<Byte>(s.begin(), s.end());
}

// Component 0 is switched on after the fill, so passing false means the program alone and not an
// empty installation. The destination lies in the sandbox and is not created here.
TInstallChoices PlanChoices(bool all) {
    TInstallChoices c;
    c.DestDir = SandboxFile("opt/quorvane");
    c.Components.fill(all);
    c.Components[0] = true;
    return c;
}

// Reads the log through the string list class, so the tests compare whole lines and need not care
// about line ends.
std::vector<std::string> UpdateLogLines(const std::string& path) {
    TStringList list;
    list.LoadFromFile(path);
    std::vector<std::string> lines;
    for (Integer i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

TEST(InstallPlanTest, ThePlanLogsProgramFilesAndMarksCopiesOnlyWhenAbsent) {
    TAttachedFiles files(PlanPayload());
    // The plan works on the payload object it is given: BuildFileList fills the queues and the
    // update list of files, and the checks read them there.
    TInstallPlan plan(files, PlanChoices(true));
    plan.BuildFileList();
    // The program, its window layer module, its icon, its licence and the
    // thesaurus library beside it.
    ASSERT_EQ(files.Queue(0).size(), 5u);
    for (const TFileToInstall& f : files.Queue(0)) EXPECT_TRUE(f.Logged) << f.DestPath;
    // The positions follow the order in which the plan queues its files, so reordering the plan
    // breaks these checks even if the same files are installed.
    EXPECT_EQ(files.Queue(0)[1].DestPath, plan.GetDestPath("qrvgui.so"));
    EXPECT_EQ(files.Queue(0)[2].DestPath, plan.GetDestPath("quorvane.png"));
    EXPECT_EQ(files.Queue(0)[4].DestPath, plan.GetDestPath("wweb32.so"));
    // The spellcheckers go to the shared spellcheck folder, where the word
    // processor looks for them, under their own names.
    ASSERT_EQ(files.Queue(1).size(), 4u);
    // These files are shared with whatever else uses that folder, so they must stay out of the
    // install log.
    for (const TFileToInstall& f : files.Queue(1)) EXPECT_FALSE(f.Logged) << f.DestPath;
    EXPECT_EQ(files.Queue(1)[0].DestPath, plan.GetFolder(4) + "English (United States).qsc");
    EXPECT_EQ(files.Queue(1)[3].DestPath, plan.GetFolder(4) + "English (United States).cache");
    EXPECT_EQ(plan.GetFolder(4), SharedSpellcheckFolder()) << "where the word processor looks";
    // The queue number is the component number; each of these two components has one file in the
    // payload.
    EXPECT_EQ(files.Queue(3).size(), 1u);
    EXPECT_EQ(files.Queue(5).size(), 1u);
    int marked = 0;
    // The mark is a tab and an exclamation mark at the end of the entry. The size test keeps
    // substr within the string and asks for something in front of the mark.
    for (Integer i = 0; i < files.UpdateList.Count(); ++i)
        if (files.UpdateList[i].size() > 2 && files.UpdateList[i].substr(files.UpdateList[i].size() - 2) == "\t!")
            ++marked;
    // The descriptor, the completion cache and the template.
    EXPECT_EQ(marked, 3);
    // Three of the six entries therefore carry no mark.
    EXPECT_EQ(files.UpdateList.Count(), 6);
    // WriteUpdateLog has not been called here, so the stamp file must already be written by the
    // time the file list is built.
    EXPECT_EQ(ReadWholeFile(plan.GetFolder(1) + "install_stamp").size(), 8u);
}

TEST(InstallPlanTest, OnlyTheProgramWritesNoUpdateLog) {
    TAttachedFiles files(PlanPayload());
    TInstallPlan plan(files, PlanChoices(false));
    plan.BuildFileList();
    // The program, its window layer module, its icon, its licence and the
    // thesaurus.
    EXPECT_EQ(files.GetTotalSize(), 34);
    plan.WriteUpdateLog();
    // With nothing to list, WriteUpdateLog must not leave an empty log behind.
    EXPECT_FALSE(FileExists(plan.GetFolder(0) + "Update.log"));
}

TEST(InstallPlanTest, ASecondInstallationReplacesTheFirstBlock) {
    TAttachedFiles files(PlanPayload());
    TInstallChoices c = PlanChoices(false);
    // Component 5 brings in one file that goes to the update log, so a block is one heading line
    // and one path.
    c.Components[5] = true;
    TInstallPlan first(files, c);
    first.BuildFileList();
    first.WriteUpdateLog();
    const std::string log = first.GetFolder(0) + "Update.log";
    ASSERT_EQ(UpdateLogLines(log).size(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a later stamp
    // The second plan shares files with the first, so the entries queued for the first
    // installation must not turn up again in its log.
    TInstallPlan second(files, c);
    second.BuildFileList();
    second.WriteUpdateLog();
    const std::vector<std::string> lines = UpdateLogLines(log);
    // Still two lines: a block added after the old one would give four.
    ASSERT_EQ(lines.size(), 2u);
    // The heading is an asterisk followed by 16 characters.
    EXPECT_EQ(lines[0].size(), 17u);
    EXPECT_EQ(lines[0][0], '*');
    EXPECT_EQ(lines[1], second.GetFolder(2) + "Basic.qsn");
}

TEST(InstallPlanTest, SettingsAndTheUninstallEntryGoToTheRegistry) {
    TAttachedFiles files(PlanPayload());
    TInstallChoices c = PlanChoices(false);
    c.Components[2] = true;
    c.AssocLetters = "AD";
    TInstallPlan plan(files, c);
    // The settings depend on the choices alone, so no file list is built first.
    plan.SaveSettings();
    TRegistry r(HKEY_CURRENT_USER);
    ASSERT_TRUE(r.OpenKey(InstallKey, false));
    EXPECT_EQ(r.ReadString("MAINDIR").value_or(""), c.DestDir);
    // Each optional component is one bit, and component 2 gives 1 << 2 = 4. Component 0 is chosen
    // as well but not recorded, or the value would be 5. The fallback of -1 tells a missing value
    // from a stored 0.
    EXPECT_EQ(r.ReadInteger("COMPS (1.6.6.2)").value_or(-1), 4);
    EXPECT_EQ(r.ReadString("EXTENSIONS").value_or(""), "AD");
    TRegistry m(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(m.OpenKey(UninstallKey, false));
    // The quotes keep a folder name with spaces together as one program path, with the switch
    // outside them.
    EXPECT_EQ(m.ReadString("UninstallString").value_or(""), "\"" + c.DestDir + "/zqv\" -ui");
}

TEST(InstallPlanTest, TheDesktopEntryQuotesAFolderNameOnlyWhenItNeedsIt) {
    TAttachedFiles files(PlanPayload());
    // The shell returns 0 when the validator is installed. Without it the text comparisons still
    // run and just the outside check is left out.
    const bool validator = std::system("command -v desktop-file-validate >/dev/null") == 0;
    struct TCase {
        const char* Folder;
        const char* Exec;
    };
    // A percent sign is doubled because % introduces a field code. Inside quotes, a dollar sign,
    // quote or backtick gets a backslash, and that backslash is doubled again by the file's own
    // string escaping. So $HOME stands as \\$HOME in the entry, which this source has to spell
    // with four backslashes.
    const TCase cases[] = {
        // Plain, so that xdg-mime and xdg-open can find the program.
        {"/opt/quorvane", "Exec=/opt/quorvane/zqv %F"},
        {"/opt/100%", "Exec=/opt/100%%/zqv %F"},
        {"/home/a b/100% $HOME", "Exec=\"/home/a b/100%% \\\\$HOME/zqv\" %F"},
        {"/x/\"q\"/`b`", "Exec=\"/x/\\\\\"q\\\\\"/\\\\`b\\\\`/zqv\" %F"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Folder);
        TInstallChoices choices;
        choices.DestDir = c.Folder;
        // The plan is asked for the text alone and writes nothing, so folders outside the sandbox
        // can be used as examples.
        const AnsiString text = TInstallPlan(files, choices).DesktopEntryText();
        // The line end is part of the search, so extra text after %F would not pass.
        EXPECT_NE(text.find(AnsiString(c.Exec) + "\n"), AnsiString::npos) << text;
        // Icon takes the folder name as it is, without the quotes and doubled signs that Exec
        // needs.
        EXPECT_NE(text.find("\nIcon=" + AnsiString(c.Folder) + "/quorvane.png\n"), AnsiString::npos) << text;
        if (!validator) continue;
        const std::string path = SandboxFile("entry.desktop");
        qrv::test::WriteWholeFile(path, text);
        EXPECT_EQ(std::system(("desktop-file-validate '" + path + "'").c_str()), 0) << text;
    }
}

TEST(InstallThreadTest, TheWorkerWritesEveryQueueAndAsksAboutWriteErrors) {
    InstallLog::Reset();
    TAttachedFiles files(PlanPayload());
    // This runs on the worker's thread. The question is handed over and answered where
    // ServeWorkerMessage is called, in the loop below.
    files.AskWriteError = [](const AnsiString& m) { return ShowMessageFromThread(m, 1, 0); };
    const AnsiString dest = SandboxFile("dest");
    files.AddFiles("zqv", dest, 0, cmAlways);
    files.AddFiles("Basic.qsn", dest, 5, cmAlways);
    {
        // The log flag is settled when a file is queued, not when it is written: the pause is over
        // before the worker starts, and the file still stays out of the log.
        TInstallLogPause pause;
        files.AddFiles("Spellcheck\\american.zlx", dest, 1, cmAlways);
    }
    // A folder stands where the licence should go: the worker asks, the
    // answer Ignore skips it.
    ASSERT_TRUE(CreateDirectory(dest) && CreateDirectory(dest + "/License.txt"));
    files.AddFiles("License.txt", dest, 0, cmAlways);
    ResetInstallStatus();
    // The state and the answer are both set before the worker exists, so it cannot ask before an
    // answer is waiting.
    InstallStatus().State = 1;
    QueueModalAnswer(5);
    {
        TInstallThread worker(files);
        bool asked = false;
        // Polls for at least 20 seconds in all, so a stuck worker fails the test and does not hang
        // it. State 3 means the worker has finished.
        for (int i = 0; i < 20000 && InstallStatus().State != 3; ++i) {
            // The call stands on the left of the ||, so messages are still served after asked has
            // become true.
            asked = ServeWorkerMessage() || asked;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(asked);
        ASSERT_EQ(InstallStatus().State.load(), 3);
    }
    // The skipped licence still counts towards the position; otherwise the progress would stop 7
    // bytes short of the total of 22.
    EXPECT_EQ(InstallStatus().Position.load(), files.GetTotalSize());
    // The three files were put in queues 0, 5 and 1, so this shows that the worker went beyond the
    // first queue.
    EXPECT_TRUE(FileExists(dest + "/zqv") && FileExists(dest + "/Basic.qsn") &&
                FileExists(dest + "/Spellcheck/american.zlx"));
    // The unlogged file is not in the log.
    const AnsiString text = InstallLog::Lines().Text();
    EXPECT_NE(text.find("File Copy: " + dest + "/Basic.qsn"), AnsiString::npos);
    EXPECT_EQ(text.find("american.zlx"), AnsiString::npos);
    // A file passed over after an error must not be logged as copied.
    EXPECT_EQ(text.find("License.txt"), AnsiString::npos);
}

TEST(MainDlgTest, TheWizardInstallsAndShowsTheWorkersProgress) {
    InstallLog::Reset();
    TAttachedFiles files(PlanPayload());
    const AnsiString dest = SandboxFile("opt/quorvane");
    // The -d argument sets the destination, which keeps the whole installation inside the sandbox.
    TMainDlgForm wizard(files, "-d" + dest);
    // Steps through the pages in order, as a user would; arriving at page 5 starts the
    // installation.
    for (int page = 0; page < 5; ++page) wizard.GoToPage(page, page + 1);
    ASSERT_EQ(wizard.CurrentPage(), 5);
    EXPECT_NE(wizard.LicenseMemo.Text().find("licence"), AnsiString::npos);
    // PollWorker moves the wizard on once the worker is done, so leaving page 5 ends the wait. The
    // count bounds it as in the worker test.
    for (int i = 0; i < 20000 && wizard.CurrentPage() == 5; ++i) {
        wizard.PollWorker();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(wizard.CurrentPage(), 6);
    EXPECT_EQ(wizard.InstallingProgressBar.Max(), files.GetTotalSize());
    EXPECT_EQ(wizard.InstallingProgressBar.Position(), wizard.InstallingProgressBar.Max());
    EXPECT_TRUE(FileExists(dest + "/zqv") && FileExists(dest + "/Install.log"));

    // What the worker reports while it runs reaches the Installing page.
    wizard.InstallingProgressBar.SetMax(1000);
    ResetInstallStatus();
    // The worker has finished, so the test plays its part and fills in the shared status by hand
    // before one poll.
    InstallStatus().State = 1;
    InstallStatus().Component = 3;
    InstallStatus().Position = 400;
    wizard.PollWorker();
    EXPECT_EQ(wizard.InstallingProgressBar.Position(), 400);
    EXPECT_EQ(wizard.InstallingLbl2.Caption(), "Document templates");
    // The status is shared by the whole process, so the made-up values are cleared for the tests
    // that follow.
    ResetInstallStatus();
}

// The licence the installer carries reads in even lines: the box wraps its
// paragraphs once, so no line stops where the next line's first word
// would still have fitted on it.
TEST(MainDlgTest, TheLicenceShowsInLinesTheBoxFilled) {
    const std::string licence = ReadWholeFile(qrv::test::SourcePath("installer/payload/License.txt"));
    ASSERT_FALSE(licence.empty());
    std::string payload = PlanRecord("zqv", "program") + PlanRecord("License.txt", licence);
    TAttachedFiles files(std::vector<Byte>(payload.begin(), payload.end()));
    TMainDlgForm wizard(files, "-d" + SandboxFile("opt/quorvane"));
    // The text is looked at after the move to the licence page, once the box has its content.
    wizard.GoToPage(0, 1);
    ASSERT_EQ(wizard.CurrentPage(), 1);
    const std::vector<WideString> lines = wizard.LicenseMemo.ShownLines();
    // With fewer lines there would be too little wrapping to judge.
    ASSERT_GT(lines.size(), 3u);
    HDC dc = CreateCompatibleDC(0);
    // Widths depend on the font, so the text is measured with the one the box uses; a font of 0
    // means the dialog's own.
    SelectObject(dc, wizard.LicenseMemo.TextFont != 0 ? wizard.LicenseMemo.TextFont : GetDialogFont());
    int widest = 0;
    // The widest line shown is a width the box is known to have room for, so it serves as the
    // limit without asking for the box's size.
    for (const WideString& line : lines) widest = std::max(widest, TextWidthW(dc, line));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        WideString line = lines[i];
        while (!line.empty() && line.back() == u' ') line.pop_back();
        // When the next line is a single word, find gives npos and substr returns the whole line.
        const WideString next = lines[i + 1].substr(0, lines[i + 1].find(u' '));
        // Empty lines part the paragraphs. The short last line of a paragraph is passed over
        // because the line after it is empty.
        if (line.empty() || next.empty()) continue;
        // If the widest line is 300 and a line of 250 is followed by a word that brings it to 290,
        // the word would have fitted and the check fails.
        EXPECT_GT(TextWidthW(dc, line + u" " + next), widest)
            << "\"" << WideToUtf8(line) << "\" stops before \"" << WideToUtf8(next) << "\"";
    }
    DeleteDC(dc);
}

TEST(MainDlgTest, TheFolderListAndTheDriveBoxChooseTheDestination) {
    TAttachedFiles files(PlanPayload());
    const AnsiString base = SandboxFile("opt");
    // The folder "quorvane" is left out on purpose, so the wizard has to fall back to its parent.
    ASSERT_TRUE(CreateDirectory(base) && CreateDirectory(base + "/Apps") && CreateDirectory(base + "/Work"));
    TMainDlgForm wizard(files, "-d" + base + "/quorvane");
    // The list opens at the deepest part of the destination that exists,
    // on the drive the drive box shows.
    EXPECT_EQ(wizard.SelectedDrive(), PathWithoutFolderEnd(GetDriveRoot(base)));
    EXPECT_EQ(wizard.DestDirLstBx.OpenFolder(), base);
    // Chooses a row by its path and opens it. A failed ASSERT inside the lambda leaves the lambda
    // alone, so the checks after the call still run.
    const auto open = [&wizard](const AnsiString& folder) {
        const auto& rows = wizard.DestDirLstBx.Folders();
        const auto at = std::find(rows.begin(), rows.end(), folder);
        ASSERT_NE(at, rows.end()) << folder;
        wizard.DestDirLstBx.SetItemIndex(static_cast<int>(at - rows.begin()));
        wizard.DestDirLstBx.OpenSelected();
    };
    // A row chosen names its folder and leaves the list as it is; a row
    // opened lists what it holds.
    const auto& rows = wizard.DestDirLstBx.Folders();
    wizard.DestDirLstBx.SetItemIndex(static_cast<int>(std::find(rows.begin(), rows.end(), base + "/Apps") - rows.begin()));
    // The test calls the change handler itself after setting the row, which is the path of a
    // single click; open() takes the path of a double click.
    wizard.DestDirLstBxChange();
    EXPECT_EQ(wizard.DestDirEdt.Text(), base + "/Apps");
    EXPECT_EQ(wizard.DestDirLstBx.OpenFolder(), base);
    open(base + "/Work");
    EXPECT_EQ(wizard.DestDirEdt.Text(), base + "/Work");
    EXPECT_EQ(wizard.DestDirLstBx.OpenFolder(), base + "/Work");
    // The drive's root gets a folder of ours.
    open(wizard.DestDirLstBx.Folders().front());
    // The first row is the root. Installing straight into it would mix the program with other
    // folders, so a folder name is added.
    EXPECT_EQ(wizard.DestDirEdt.Text(), "/quorvane");

    // A drive plugged in is chosen, its root opened and named.
    const AnsiString stick = SandboxFile("media/stick");
    ASSERT_TRUE(ForceDirectories(stick + "/Docs"));
    // The variable makes the sandbox folder count as a removable drive; RefreshDrives then has to
    // notice it.
    setenv("QRV_REMOVABLE_DRIVE", stick.c_str(), 1);
    wizard.RefreshDrives();
    EXPECT_EQ(wizard.SelectedDrive(), stick);
    // The root comes first, followed by the folders directly below it.
    EXPECT_EQ(wizard.DestDirLstBx.Folders(), (std::vector<AnsiString>{stick, stick + "/Docs"}));
    EXPECT_EQ(wizard.DestDirEdt.Text(), stick + "/quorvane");
    // A folder typed without its place goes on the chosen drive.
    const struct {
        const char* Typed;
        AnsiString Normalized;
    } typed[] = {
        {" Tools/ ", stick + "/Tools"},
        {"", stick + "/quorvane"},
    };
    for (const auto& t : typed) {
        wizard.DestDirEdt.SetText(t.Typed);
        wizard.NormalizeDestDir();
        EXPECT_EQ(wizard.DestDirEdt.Text(), t.Normalized) << "typed \"" << t.Typed << "\"";
    }

    // When it goes, the box shows the programs folder's drive again and the
    // edit keeps what it holds; there a typed name goes to the programs folder.
    unsetenv("QRV_REMOVABLE_DRIVE");
    // The drive box has to leave a drive that is gone, but the typed destination is not touched,
    // even though it still names that drive.
    wizard.RefreshDrives();
    EXPECT_EQ(wizard.SelectedDrive(), PathWithoutFolderEnd(GetDriveRoot(GetSpecialFolderPath(CSIDL_PROGRAM_FILES))));
    EXPECT_EQ(wizard.DestDirEdt.Text(), stick + "/quorvane");
    wizard.DestDirEdt.SetText("Tools");
    wizard.NormalizeDestDir();
    // The same bare name is now placed below the programs folder and not in the root of its drive,
    // unlike on the removable one.
    EXPECT_EQ(wizard.DestDirEdt.Text(), GetSpecialFolderPath(CSIDL_PROGRAM_FILES) + "/Tools");
}

TEST(InstallThreadTest, AWorkerLeftWaitingOnAQuestionStopsWhenTheWizardEnds) {
    TAttachedFiles files(PlanPayload());
    files.AskWriteError = [](const AnsiString& m) { return ShowMessageFromThread(m, 1, 0); };
    const AnsiString dest = SandboxFile("dest");
    // A folder stands where the first queued file should go, so the worker meets an error and asks
    // before it reaches the licence.
    ASSERT_TRUE(CreateDirectory(dest) && CreateDirectory(dest + "/zqv"));
    files.AddFiles("zqv", dest, 0, cmAlways);
    files.AddFiles("License.txt", dest, 0, cmAlways);
    ResetInstallStatus();
    InstallStatus().State = 1;
    {
        TInstallThread worker(files);
        // Nothing serves the message here, so the worker stays in state 5, waiting for its answer,
        // until the block ends.
        for (int i = 0; i < 20000 && InstallStatus().State != 5; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(InstallStatus().State.load(), 5);
    }
    // Destroying the worker while it waits has to end it as stopped, state 4, and not as finished,
    // state 3.
    EXPECT_EQ(InstallStatus().State.load(), 4);
    // The licence was queued after the blocked file; had the worker gone on after the question, it
    // would exist.
    EXPECT_FALSE(FileExists(dest + "/License.txt"));
    ResetInstallStatus();
}

TEST(MainDlgTest, DiskSizesReadAsTheComponentPageShowsThem) {
    // An exact 3 x 1048576 bytes reads as 3 MB, while one byte more is given in KB, cut to 3072.
    // The larger 20000000 is 19.07 MB and shows as 19, so fractions are dropped there too. Zero
    // stays in KB, and thousands are parted by a space.
    const std::pair<Int64, const char*> rows[] = {
        {3145728, "3 MB"}, {3145729, "3 072 KB"}, {20000000, "19 MB"}, {0, "0 KB"}, {1048576000, "1 000 MB"},
    };
    for (const auto& [bytes, text] : rows) EXPECT_EQ(FormatDiskSize(bytes), text) << bytes;
}

}  // namespace
