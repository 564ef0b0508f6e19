// The built installer on a virtual display, driven by xdotool like a user:
// it installs into the sandbox, the installed program runs, the desktop
// entry validates and shows the installed icon, the chosen association
// reaches the desktop's MIME defaults, the desktop names the program's own
// file types, the install log lists every file written, and the
// uninstaller removes exactly those and leaves the user's own files. The
// templates and the clip library it installs reach the program: File > New
// makes a document from a template, and the Clip Library page shows and
// inserts a table and a picture. A running word processor and a cut
// installer are refused before anything is written.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/system/AppDataFolders.h"
#include "installer/WizardLayout.h"
#include "platform/registry/Registry.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/clips/ClipLibraryPageSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace qrv::test;
namespace fs = std::filesystem;
namespace layout = WizardLayout;

constexpr const char* SetupCaption = "Quorvane Word Processor - Setup";

std::string InstallerPath() { return BuildPath("quorvane4en"); }

// Waits (generously) until the condition holds.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

std::string FindWindow(const std::string& name) {
    std::string window;
    WaitUntil([&] {
        window = VisibleWindows("^" + name + "$");
        return !window.empty();
    });
    return window.substr(0, window.find('\n'));
}

// The wizard's window once it is placed and has its size, so that clicks
// land where its controls are.
std::string FindWizard() {
    const std::string wizard = FindWindow(SetupCaption);
    if (wizard.empty()) return wizard;
    const std::string size =
        "Geometry: " + std::to_string(layout::ClientWidth) + "x" + std::to_string(layout::ClientHeight);
    WaitUntil([&] { return Xdo("getwindowgeometry " + wizard).find(size) != std::string::npos; });
    Xdo("windowfocus --sync " + wizard);
    return wizard;
}

void Click(const std::string& window, int x, int y) {
    Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void ClickNext(const std::string& window) {
    Click(window, layout::NextLeft + layout::ButtonWidth / 2, layout::ButtonTop + layout::ButtonHeight / 2);
}

// Answers the message box of that caption with the key.
void AnswerMessage(const std::string& caption, const std::string& key) {
    const std::string box = FindWindow(caption);
    ASSERT_FALSE(box.empty()) << "no \"" << caption << "\" message among: " << Xdo("search --name . getwindowname %@");
    Xdo("windowfocus --sync " + box);
    Xdo("key " + key);
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows("^" + caption + "$").empty(); }))
        << "the \"" << caption << "\" message stayed";
}

// The variables a desktop tool needs to see the sandbox's folders.
std::string DesktopEnv() {
    const std::string home = SandboxPath() + "/home";
    return "env HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/.config' XDG_DATA_HOME='" + home +
           "/.local/share' ";
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string DefaultFor(const std::string& mediaType) {
    return Output(DesktopEnv() + "xdg-mime query default " + mediaType);
}

// The media type the desktop names for the file. xdg-mime asks the
// desktop's own tool (gio on GNOME, which reads the MIME database of the
// data folders); its generic fallback reads none.
std::string FileTypeOf(const std::string& file) {
    const std::string data = SandboxPath() + "/home/.local/share";
    return Output(DesktopEnv() + "XDG_DATA_DIRS='" + data + ":/usr/share' XDG_CURRENT_DESKTOP=GNOME " +
                  "xdg-mime query filetype '" + file + "'");
}

std::vector<std::string> LogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = ReadWholeFile(path), line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// Every regular file below the sandbox, except the program's own
// settings and temporary files.
std::set<std::string> SandboxFiles() {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(SandboxPath()))
        if (e.is_regular_file()) files.insert(e.path().string());
    return files;
}

struct TSetupFixture : TProgramFixture {
    void SetUp() override {
        TProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        if (std::system("command -v xdg-mime >/dev/null && command -v desktop-file-validate >/dev/null && "
                        "command -v update-mime-database >/dev/null && command -v gio >/dev/null") != 0)
            GTEST_SKIP() << "xdg-utils, desktop-file-utils, shared-mime-info or gio is not installed";
        // The programs show their windows and wait for input as for a user.
        unsetenv("QRV_TEST_MODE");
    }
    void TearDown() override {
        setenv("QRV_TEST_MODE", "1", 1);
        TProgramFixture::TearDown();
    }
};

TEST_F(TSetupFixture, InstallsThroughTheWizardAndUninstallsExactlyWhatItWrote) {
    const std::string home = SandboxPath() + "/home";
    // A folder name xdg-mime reads: it takes the first word of the desktop
    // entry's Exec line as the program and cannot read a quoted one.
    const std::string dest = SandboxPath() + "/opt/Programs/quorvane";
    const std::string applications = home + "/.local/share/applications/quorvane.desktop";
    const std::string desktop = home + "/Desktop/quorvane.desktop";
    const std::string log = dest + "/Install.log";
    const std::string document = TextFile("letter.rtf", "{\\rtf1\\ansi A letter.\\par}");
    const std::set<std::string> before = SandboxFiles();

    const pid_t setup = Spawn({InstallerPath()});
    const std::string wizard = FindWizard();
    ASSERT_FALSE(wizard.empty());
    ClickNext(wizard);  // the licence
    ClickNext(wizard);  // the destination, from the keyboard: Alt+F reaches
                        // the folder box its label names, Enter is Next
    Xdo("key --delay 40 alt+f ctrl+a BackSpace");
    Xdo("type --delay 40 \"" + dest + "\"");
    Xdo("key --delay 40 Return");  // the components: the spell checker unticked
    Click(wizard, layout::PageLeft + 8, layout::ComponentTop + layout::ComponentRowHeight + 10);
    ClickNext(wizard);  // ready
    ClickNext(wizard);  // installing
    // The install log is saved once every file is written, when the wizard
    // turns to the association page.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(log); })) << "the installation did not end; the sandbox holds:\n" << [] {
        std::string listing;
        for (const std::string& f : SandboxFiles()) listing += f + "\n";
        return listing;
    }();
    Click(wizard, layout::PageLeft + 8, layout::AssocBoxTop + 10);  // RTF ticked
    ClickNext(wizard);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(applications) && fs::exists(desktop); }));
    Click(wizard, layout::PageLeft + 8, layout::FinishBoxTop + 10);  // no launch
    ClickNext(wizard);                                             // Finish
    ASSERT_EQ(WaitFor(setup, 60s), 0);

    // The program is the built one, byte for byte, and runs from there.
    const std::string program = dest + "/zqv";
    // Compared as a whole, not printed: a difference of two programs shown
    // byte by byte takes gigabytes.
    ASSERT_TRUE(ReadWholeFile(program) == ReadWholeFile(ZqvPath()))
        << program << " differs from " << ZqvPath() << " (is the installer older than the program?)";
    const std::string shot = SandboxFile("installed.png");
    setenv("QRV_DUMP_WINDOW", shot.c_str(), 1);
    EXPECT_EQ(WaitFor(Spawn({program, document}), 60s), 0);
    unsetenv("QRV_DUMP_WINDOW");
    EXPECT_TRUE(fs::exists(shot));
    fs::remove(shot);

    EXPECT_EQ(std::system(("desktop-file-validate '" + applications + "'").c_str()), 0);
    EXPECT_NE(ReadWholeFile(applications).find("Exec=" + program + " %F"), std::string::npos);
    // The entry shows the icon installed beside the program.
    const std::string icon = dest + "/quorvane.png";
    EXPECT_NE(ReadWholeFile(applications).find("\nIcon=" + icon + "\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(icon).substr(0, 8), "\x89PNG\r\n\x1A\n");
    // The association runs in the installed program, started without waiting.
    EXPECT_TRUE(WaitUntil([] { return DefaultFor("application/rtf") == "quorvane.desktop"; }));
    // Only the chosen type became the program's; the others it merely opens.
    const std::string defaults = ReadWholeFile(home + "/.config/mimeapps.list");
    EXPECT_NE(defaults.find("application/rtf=quorvane.desktop"), std::string::npos) << defaults;
    EXPECT_EQ(defaults.find("application/msword="), std::string::npos) << defaults;
    // The desktop has learnt the program's own types.
    const std::string encrypted = SandboxFile("secret.cod"), project = SandboxFile("work.qdpr");
    WriteWholeFile(encrypted, "987D Ttcad");
    WriteWholeFile(project, document + "\n");
    EXPECT_TRUE(WaitUntil([&] { return FileTypeOf(encrypted) == "application/x-quorvane-encrypted"; }))
        << FileTypeOf(encrypted);
    EXPECT_EQ(FileTypeOf(project), "application/x-quorvane-project");

    // Every file the installation added is in the log, and the log names
    // nothing else.
    std::set<std::string> written, logged;
    for (const std::string& f : SandboxFiles())
        if (!before.count(f)) written.insert(f);
    for (const std::string& line : LogLines(log)) {
        if (line.rfind("File Copy: ", 0) == 0) {
            logged.insert(line.substr(11));
        } else if (line.rfind("Made Dir: ", 0) == 0) {
            EXPECT_TRUE(fs::is_directory(line.substr(10))) << line;
        }
    }
    std::set<std::string> expected = {program, dest + "/qrvgui.so", icon, dest + "/License.txt", applications, desktop};
    // The hyphenation data goes in beside the program when the build made it.
    if (fs::exists(BuildPath("Hyphenation.dat"))) expected.insert(dest + "/Hyphenation.dat");
    // So does the thesaurus library.
    if (fs::exists(BuildPath("wweb32.so"))) expected.insert(dest + "/wweb32.so");
    // The sound scheme goes into the shared data folder.
    if (fs::exists(BuildPath("Basic.qsn"))) expected.insert(home + "/.local/share/Quorvane/Public/Basic.qsn");
    EXPECT_EQ(logged, expected);
    for (const std::string& f : written) {
        // Besides the logged files: the log itself, the install stamp, the
        // shared data and the settings (registry hives, the MIME defaults,
        // the desktop's MIME database), and the test's own files.
        const bool own = logged.count(f) || f == log || f.find("/Quorvane/") != std::string::npos ||
                         f.find("/home/.config/") != std::string::npos || f.find("/tmp/") != std::string::npos ||
                         f.find("/home/.local/share/mime/") != std::string::npos || f == encrypted || f == project;
        EXPECT_TRUE(own) << f << " was written but is not in the log";
    }

    // A document the user keeps in the program's folder stays, and with it
    // that folder.
    const std::string kept = dest + "/notes.rtf";
    WriteWholeFile(kept, "{\\rtf1 notes\\par}");
    const pid_t uninstall = Spawn({program, "-ui"});
    AnswerMessage("Confirm", "Return");
    AnswerMessage("Information", "Return");
    ASSERT_EQ(WaitFor(uninstall, 60s), 0);
    for (const std::string& f : expected) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_FALSE(fs::exists(log));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(document));
    EXPECT_NE(DefaultFor("application/rtf"), "quorvane.desktop");
    EXPECT_EQ(ReadWholeFile(home + "/.config/mimeapps.list").find("quorvane.desktop"), std::string::npos);
    EXPECT_NE(FileTypeOf(project), "application/x-quorvane-project");
}

// Runs the wizard through with its proposals (every component, the
// destination given with "-d") but the launch at the end, and waits for it
// to end.
void InstallWithTheWizard(const std::string& dest) {
    const pid_t setup = Spawn({InstallerPath(), "-d" + dest});
    const std::string wizard = FindWizard();
    ASSERT_FALSE(wizard.empty());
    for (int page = 0; page < 5; ++page) ClickNext(wizard);  // licence, destination, components, ready, installing
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dest + "/Install.log"); }, 120s)) << "the installation did not end";
    ClickNext(wizard);  // the associations as proposed
    ASSERT_TRUE(WaitUntil([] { return fs::exists(SandboxPath() + "/home/.local/share/applications/quorvane.desktop"); }));
    Click(wizard, layout::PageLeft + 8, layout::FinishBoxTop + 10);  // no launch
    ClickNext(wizard);                                             // Finish
    ASSERT_EQ(WaitFor(setup, 60s), 0);
}

void CloseProgram(const std::string& main, pid_t running) {
    FocusWindow(main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
}

// The program's first start after the installation brings the shared
// templates and clip library into the user's data folder. File > New >
// Create From Template lists the template folders and makes a new document
// from a letter; the Clip Library page shows the installed library and a
// double click inserts one of its tables and one of its pictures, which
// the preview pane shows first.
TEST_F(TSetupFixture, TheTemplatesAndTheClipLibraryItInstallsServeTheProgram) {
    const std::string dest = SandboxPath() + "/opt/quorvane";
    InstallWithTheWizard(dest);
    if (HasFatalFailure()) return;
    const std::string shared = SandboxPath() + "/home/.local/share/Quorvane/Public/";
    ASSERT_TRUE(fs::exists(shared + "Templates/Letters/Business Letter.rtf"));
    ASSERT_TRUE(fs::exists(shared + "Clip Library/Images/Hearts/Red Heart.png"));
    // As many files as the installer's payload is described with: 19
    // templates and 242 files of the clip library, in its folders.
    const auto filesBelow = [](const std::string& folder) {
        int count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(filesBelow(shared + "Templates"), 19);
    EXPECT_EQ(filesBelow(shared + "Clip Library"), 242);
    for (const char* folder : {"Closings", "Greetings", "Headers & Footers", "Miscellaneous", "Phrases", "Salutations",
                               "Tables", "Images/Arrows", "Images/Bugs", "Images/Bullets", "Images/Clocks",
                               "Images/Flowers", "Images/Hearts", "Images/Leaves", "Images/Lines", "Images/Mail",
                               "Images/New", "Images/Phones", "Images/Signs", "Images/Smiles", "Images/Stars"})
        EXPECT_GT(filesBelow(shared + "Clip Library/" + folder), 0) << folder;
    const std::string program = dest + "/zqv";

    // The program shows the system's file dialog for the chooser, as for a
    // user (under test mode a file dialog takes only queued answers).
    const pid_t running = Spawn({program});
    std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << StartFailure(running);
    const std::string templates = GetAppFolder(4) + "Templates/";
    const std::string library = GetAppFolder(4) + "Clip Library/";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(templates + "Letters/Business Letter.rtf"); }))
        << "the templates did not reach the user's data folder";
    for (const char* folder : {"Faxes", "Letters", "Memos", "Stories", "TOCs"})
        EXPECT_TRUE(fs::is_directory(templates + folder)) << folder;
    // The letter's heading is in its own blue, which nothing shows before.
    const TWindowGeometry window = WindowGeometry(main);
    const auto showsTheLetter = [&](const QImage& screen) {
        for (int y = 150; y < window.Height - 60; ++y)
            for (int x = 60; x < window.Width - 40; ++x)
                if (ColorAt(screen, window, x, y) == 0x1F5FA8) return true;
        return false;
    };
    EXPECT_FALSE(showsTheLetter(GrabScreen()));
    // The chooser opens on the templates folder; the letter of its Letters
    // folder is named in it.
    FocusWindow(main);
    const std::string chooser =
        KeysUntilWindow("alt+f n c", "Create Document From Template", main, "Escape Escape Escape");
    ASSERT_FALSE(chooser.empty()) << "File > New > Create From Template showed no chooser";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 60 \"" + templates + "Letters/Business Letter.rtf\"");
    Xdo("key --delay 120 Return");
    ASSERT_TRUE(WaitForWindowGone(chooser));
    EXPECT_TRUE(WaitForScreen(showsTheLetter)) << "no new document from the letter shows";
    CloseProgram(main, running);

    // The page's tests run the program as the other window tests do.
    setenv("QRV_TEST_MODE", "1", 1);
    // A table of the "Tables" folder, then a picture, each chosen as the
    // recent clip and double-clicked on the page (as a list of names).
    struct TClipCase {
        const char* Clip;
        const char* Inserted;  // what the saved document then holds
    };
    const TClipCase cases[] = {{"Tables/Price List.rtf", "[Product]"}, {"Images/Hearts/Red Heart.png", "\\pict"}};
    for (const TClipCase& c : cases) {
        SCOPED_TRACE(c.Clip);
        const std::string clip = library + c.Clip;
        ASSERT_TRUE(fs::exists(clip));
        {
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\ClipLib", true));
            registry.WriteString("RecentClip", clip);
            registry.WriteInteger("Flags", 2);  // names, and the preview pane
        }
        const std::string file = SandboxFile("clips.rtf");
        WriteWholeFile(file, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24 Clips:\\par}");
        // The tree may have scrolled its chosen folder out of sight: the
        // clip's row is the last highlighted one.
        const pid_t again = StartOnTheClipLibraryPage(file, main, 1, program);
        ASSERT_FALSE(main.empty()) << StartFailure(again);
        const TWindowGeometry g = WindowGeometry(main);
        if (std::string(c.Clip).find(".png") != std::string::npos) {
            // The heart's red in the preview pane below the list.
            EXPECT_TRUE(WaitForScreen([&](const QImage& screen) {
                for (int y = 80; y < g.Height - 20; ++y)
                    for (int x = 8; x < 180; ++x)
                        if (ColorAt(screen, g, x, y) == 0xD32F2F) return true;
                return false;
            })) << "the picture does not show on the page";
        }
        const std::vector<TLitRow> rows = HighlightedRows(SettledClipScreen(), g);
        ASSERT_FALSE(rows.empty());
        const int y = (rows.back().Top + rows.back().Bottom) / 2;
        Xdo("mousemove --window " + main + " 60 " + std::to_string(y) + " click --repeat 2 1");
        EXPECT_TRUE(WaitUntil([&] {
            return SaveWithCtrlS(file, main) && ReadWholeFile(file).find(c.Inserted) != std::string::npos;
        }, 60s)) << "the clip did not go in: " << ReadWholeFile(file);
        CloseProgram(main, again);
    }
}

TEST_F(TSetupFixture, ARunningWordProcessorIsClosedFirst) {
    const pid_t running = Spawn({ZqvPath()});
    ASSERT_FALSE(FindWindow("Quorvane Word Processor").empty());
    const pid_t setup = Spawn({InstallerPath(), "-d" + SandboxPath() + "/opt/quorvane"});
    const std::string wizard = FindWizard();
    ASSERT_FALSE(wizard.empty());
    ClickNext(wizard);
    AnswerMessage("Information", "Return");
    // Still on the welcome page: nothing went to the temporary folder.
    const std::string temp = SandboxPath() + "/tmp";
    if (fs::exists(temp)) {
        for (const auto& e : fs::directory_iterator(temp))
            EXPECT_EQ(e.path().filename().string().rfind("~QuorvaneWordProcessorSetup", 0), std::string::npos);
    }
    kill(setup, SIGKILL);
    WaitFor(setup, 10s);
    kill(running, SIGTERM);
    WaitFor(running, 30s);
}

TEST_F(TSetupFixture, ACutInstallerSaysSoAndWritesNothing) {
    const std::string bytes = ReadWholeFile(InstallerPath());
    ASSERT_GT(bytes.size(), 200000u);
    const std::string cut = SandboxFile("cut-setup");
    WriteWholeFile(cut, bytes.substr(0, bytes.size() - 100 * 1024));
    ::chmod(cut.c_str(), 0755);
    const std::set<std::string> before = SandboxFiles();
    const std::string dest = SandboxPath() + "/opt/quorvane";
    const pid_t setup = Spawn({cut, "-d" + dest});
    AnswerMessage("Error", "Return");
    EXPECT_EQ(WaitFor(setup, 30s), 1);
    EXPECT_FALSE(fs::exists(dest));
    for (const std::string& f : SandboxFiles()) {
        EXPECT_TRUE(before.count(f) || f.find("/home/.config/") != std::string::npos) << f << " was written";
    }
}

}  // namespace
