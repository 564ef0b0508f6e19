// The built installer on a virtual display, driven by xdotool like a user:
// it installs into the sandbox, the installed program runs, the desktop
// entry validates, the chosen association reaches the desktop's MIME
// defaults, the install log lists every file written, and the uninstaller
// removes exactly those and leaves the user's own files. A running word
// processor and a cut installer are refused before anything is written.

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

#include "installer/WizardLayout.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/SaveTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"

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
        if (std::system("command -v xdg-mime >/dev/null && command -v desktop-file-validate >/dev/null") != 0)
            GTEST_SKIP() << "xdg-utils or desktop-file-utils is not installed";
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
    // The association runs in the installed program, started without waiting.
    EXPECT_TRUE(WaitUntil([] { return DefaultFor("application/rtf") == "quorvane.desktop"; }));
    // Only the chosen type became the program's; the others it merely opens.
    const std::string defaults = ReadWholeFile(home + "/.config/mimeapps.list");
    EXPECT_NE(defaults.find("application/rtf=quorvane.desktop"), std::string::npos) << defaults;
    EXPECT_EQ(defaults.find("application/msword="), std::string::npos) << defaults;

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
    std::set<std::string> expected = {program, dest + "/qrvgui.so", dest + "/License.txt", applications, desktop};
    // The hyphenation data goes in beside the program when the build made it.
    if (fs::exists(BuildPath("Hyphenation.dat"))) expected.insert(dest + "/Hyphenation.dat");
    // So does the thesaurus library.
    if (fs::exists(BuildPath("wweb32.so"))) expected.insert(dest + "/wweb32.so");
    // The sound scheme goes into the shared data folder.
    if (fs::exists(BuildPath("Basic.qsn"))) expected.insert(home + "/.local/share/Quorvane/Public/Basic.qsn");
    EXPECT_EQ(logged, expected);
    for (const std::string& f : written) {
        // Besides the logged files: the log itself, the install stamp and
        // the settings (registry hives, the MIME defaults).
        const bool own = logged.count(f) || f == log || f.find("/Quorvane/") != std::string::npos ||
                         f.find("/home/.config/") != std::string::npos || f.find("/tmp/") != std::string::npos;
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
