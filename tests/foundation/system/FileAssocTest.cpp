// File associations in the sandbox's class registry, and the uninstaller
// walking an install log.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/system/AppDataFolders.h"
#include "foundation/app/CommandLine.h"
#include "foundation/system/FileAssoc.h"
#include "platform/gui/TestHooks.h"
#include "platform/instance/InstanceServer.h"
#include "platform/registry/Registry.h"
#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;
using qrv::test::SandboxFile;

namespace {

// Gives each test a program file in the sandbox and makes it the running program's path, since the
// registered commands are built from that path. The static helpers read and write the registry
// directly, so results are checked without the code under test.
class FileAssocTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(SandboxFile("prog"));
        program = SandboxFile("prog/zqv");
        // Writing nothing still creates the file, which the uninstall tests later expect to be
        // deleted or kept.
        std::ofstream(program) << "";
        SetCommandLineParams(program, {});
        ClearModalAnswers();
    }
    void TearDown() override {
        // The command line belongs to the process, so it is put back for the tests that follow.
        SetCommandLineParams("zqv", {});
        ClearModalAnswers();
    }

    // No value means that the key or the name is missing, while an empty string is a value that is
    // there. The tests rely on the difference: an empty Quorvane_Save says that a type had no
    // opener before.
    static std::optional<AnsiString> Value(HKEY root, const AnsiString& key, const AnsiString& name) {
        TRegistry r(root);
        if (!r.OpenKey(key, false)) return std::nullopt;
        return r.ReadString(name);
    }
    // The ASSERT macro returns from the function it stands in, so this has to be void; a failure
    // ends Put but not the calling test.
    static void Put(const AnsiString& key, const AnsiString& name, const AnsiString& value) {
        TRegistry r(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(r.OpenKey(key, true));
        r.WriteString(name, value);
    }
    static std::optional<AnsiString> Classes(const AnsiString& key, const AnsiString& name = "") {
        return Value(HKEY_CLASSES_ROOT, key, name);
    }
    static std::optional<AnsiString> FileAssoc() {
        return Value(HKEY_CURRENT_USER, "\\Software\\Quorvane Word Processor\\Internal", "FileAssoc");
    }

    AnsiString program;
};

TEST_F(FileAssocTest, RegistersTheProgIds) {
    RegisterProgIds();
    // The commands quote the program's path so that spaces don't split it; the icon entry below
    // uses it unquoted, followed by the icon number.
    AnsiString q = "\"" + program + "\"";
    EXPECT_EQ(Classes("\\Quorvane.Document"), "Quorvane Document");
    EXPECT_EQ(Classes("\\Quorvane.EncryptedDocument"), "Quorvane Encrypted Document");
    EXPECT_EQ(Classes("\\Quorvane.DocumentProject"), "Quorvane Document Project");
    EXPECT_EQ(Classes("\\Quorvane.DocumentProject\\DefaultIcon"), program + ",1");
    EXPECT_EQ(Classes("\\Quorvane.Document\\shell\\open\\command"), q + " \"%1\"");
    EXPECT_EQ(Classes("\\Quorvane.Document\\shell\\print\\command"), q + " /p \"%1\"");
    EXPECT_EQ(Classes("\\Quorvane.Document\\shell\\printto\\command"), q + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
    // The program id is here the name of a value with empty data. It offers the program as one way
    // to open the type without making it the default.
    for (const char* ext : {".qdpr", ".cod", ".doc", ".docx", ".dot", ".rtf", ".txt", ".wri"})
        EXPECT_EQ(Classes(AnsiString("\\") + ext + "\\OpenWithProgIds", "Quorvane.Document"), "") << ext;
}

TEST_F(FileAssocTest, AssociatesTheAssocSwitchList) {
    // Names are separated by underscores, upper and lower case count the same, and the empty name
    // between two underscores is skipped.
    AssociateFileTypes("RTF_doc__cod");
    EXPECT_EQ(Classes("\\.rtf"), "Quorvane.Document");
    EXPECT_EQ(Classes("\\.rtf\\ShellNew", "FileName"), GetAppFolder(4) + "Templates/Normal.rtf");
    EXPECT_EQ(Classes("\\.doc"), "Quorvane.Document");
    EXPECT_EQ(Classes("\\.doc\\ShellNew", "FileName"), std::nullopt);
    EXPECT_EQ(Classes("\\.cod"), "Quorvane.EncryptedDocument");
    // Quorvane_Last notes what the program wrote and Quorvane_Save what was there before, here
    // nothing. Undoing an association needs both.
    EXPECT_EQ(Classes("\\.cod", "Quorvane_Last"), "Quorvane.EncryptedDocument");
    EXPECT_EQ(Classes("\\.cod", "Quorvane_Save"), "");
    EXPECT_EQ(FileAssoc(), ".rtf .doc .cod ");
    EXPECT_EQ(Classes("\\Quorvane.Document"), "Quorvane Document");

    // An empty list still associates the project type. It is added at the end of the stored list,
    // and the types already there are not repeated.
    AssociateFileTypes("");
    EXPECT_EQ(Classes("\\.qdpr"), "Quorvane.DocumentProject");
    EXPECT_EQ(FileAssoc(), ".rtf .doc .cod .qdpr ");
}

TEST_F(FileAssocTest, KeepsTheFirstPreviousOpenerAndRestoresIt) {
    Put("\\.doc", "", "Other.Doc");
    Put("\\.doc\\shell\\open\\command", "", "other \"%1\"");
    AssociateFileType("doc");
    Put("\\.doc", "", "Third.Doc");  // taken by someone else, then given back
    // The type is already listed, so the saved opener must not be replaced by Third.Doc, which
    // came later. The name is accepted with or without its dot and in either case.
    AssociateFileType(".DOC");
    EXPECT_EQ(FileAssoc(), ".doc ");
    EXPECT_EQ(Classes("\\.doc", "Quorvane_Save"), "Other.Doc");
    EXPECT_EQ(Classes("\\.doc\\shell\\open\\command", "Quorvane_Save"), "other \"%1\"");
    EXPECT_EQ(Classes("\\.doc\\shell\\open\\command"), "\"" + program + "\" \"%1\"");

    // Restoring puts back the type's opener and its open command, each from its own Quorvane_Save,
    // and then removes the notes.
    UnassociateExtension("DOC");
    EXPECT_EQ(Classes("\\.doc"), "Other.Doc");
    EXPECT_EQ(Classes("\\.doc", "Quorvane_Save"), std::nullopt);
    EXPECT_EQ(Classes("\\.doc", "Quorvane_Last"), std::nullopt);
    EXPECT_EQ(Classes("\\.doc\\shell\\open\\command"), "other \"%1\"");
    EXPECT_EQ(Classes("\\.doc\\shell\\open\\command", "Quorvane_Save"), std::nullopt);
    // With its last entry gone the stored list is removed, not left as an empty string.
    EXPECT_EQ(FileAssoc(), std::nullopt);
}

TEST_F(FileAssocTest, LeavesATypeThatAnotherProgramTook) {
    Put("\\.txt", "", "Editor.Text");
    AssociateFileType("txt");
    Put("\\.txt", "", "Newer.Text");
    // The type now names Newer.Text and no longer what Quorvane_Last holds, so the old opener is
    // not put back over the newer program's choice. The notes are removed all the same.
    UnassociateExtension(".txt");
    EXPECT_EQ(Classes("\\.txt"), "Newer.Text");
    EXPECT_EQ(Classes("\\.txt", "Quorvane_Save"), std::nullopt);
    EXPECT_EQ(Classes("\\.txt", "Quorvane_Last"), std::nullopt);
}

TEST_F(FileAssocTest, UnassociatesEverythingAndIgnoresShortNames) {
    Put("\\.wri", "", "Write.Document");
    AssociateFileTypes("wri_rtf_dot");
    // Names without at least one letter after the dot, or with only one character, must do
    // nothing; a plain text search for them would hit inside the stored list.
    UnassociateExtension("w");
    UnassociateExtension(".");
    EXPECT_EQ(FileAssoc(), ".wri .rtf .dot ");
    // .rt is the beginning of .rtf, so entries have to be compared whole; cutting out the matching
    // text would leave a stray f.
    UnassociateExtension(".rt");  // not listed: the list stays whole
    EXPECT_EQ(FileAssoc(), ".wri .rtf .dot ");
    UnassociateAll();
    EXPECT_EQ(FileAssoc(), std::nullopt);
    EXPECT_EQ(Classes("\\.wri"), "Write.Document");
    // This type had no opener before, so it goes back to an empty one.
    EXPECT_EQ(Classes("\\.rtf"), "");
    EXPECT_EQ(Classes("\\.dot", "Quorvane_Save"), std::nullopt);
}

// Adds an install log in the program's folder to the setup of FileAssocTest. The log has one
// action per line and the line ends are CR LF, so a reader has to drop the CR to get usable paths.
class UninstallTest : public FileAssocTest {
protected:
    void WriteLog(const std::vector<std::string>& lines) {
        std::ofstream log(SandboxFile("prog/Install.log"));
        for (const auto& l : lines) log << l << "\r\n";
    }
};

TEST_F(UninstallTest, RemovesWhatTheLogListsAndTheProgramFolderLast) {
    fs::create_directories(SandboxFile("prog/Dicts"));
    fs::create_directories(SandboxFile("prog/Kept"));
    std::ofstream(SandboxFile("prog/Dicts/en.dic")) << "x";
    std::ofstream(SandboxFile("prog/Kept/user.txt")) << "x";
    std::ofstream(SandboxFile("prog/readme.txt")) << "x";
    // The program's folder is logged first but can only be removed after its contents. The log
    // also holds a line of an unknown kind and a file that doesn't exist, and neither may stop the
    // run. Kept/user.txt is not listed and so has to survive.
    WriteLog({"Made Dir: " + SandboxFile("prog"), "File Copy: " + program, "File Copy: " + SandboxFile("prog/readme.txt"),
              "Made Dir: " + SandboxFile("prog/Dicts"), "File Copy: " + SandboxFile("prog/Dicts/en.dic"),
              "Some other line", "Made Dir: " + SandboxFile("prog/Kept"),
              "File Copy: " + SandboxFile("prog/missing.txt")});
    // Of the two data folders, the file in kind 0 goes with the program, while the letter in kind
    // 4 is the user's and stays.
    std::ofstream(GetAppFolder(0) + "shared.dat") << "x";
    std::ofstream(GetAppFolder(4) + "letter.rtf") << "x";
    AssociateFileTypes("doc");
    {
        // The braces close both registry objects before the uninstaller deletes these keys.
        TRegistry user(HKEY_CURRENT_USER);
        ASSERT_TRUE(user.OpenKey("\\Software\\Quorvane Word Processor\\Options", true));
        TRegistry machine(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvane Word Processor", true));
    }
    QueueModalAnswer(6);  // sure
    QueueModalAnswer(1);  // complete
    UninstallProgram();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_FALSE(fs::exists(SandboxFile("prog/Dicts")));
    EXPECT_TRUE(fs::exists(SandboxFile("prog/Kept/user.txt")));
    EXPECT_FALSE(fs::exists(program));
    EXPECT_FALSE(fs::exists(SandboxFile("prog/Install.log")));
    EXPECT_TRUE(fs::exists(SandboxFile("prog")));  // a kept file stays, and so does its folder
    EXPECT_FALSE(fs::exists(GetAppFolder(0) + "shared.dat"));
    EXPECT_TRUE(fs::exists(GetAppFolder(4) + "letter.rtf"));
    // Uninstalling also undoes the association made above; .doc had no opener before, so it is
    // empty again.
    EXPECT_EQ(Classes("\\.doc"), "");
    EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists("\\Software\\Quorvane Word Processor"));
    EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE)
                     .KeyExists("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvane Word Processor"));

    // With the unlisted file gone, a second run can empty the folder. The first run deleted the
    // program and the log, so both are written again, and this time the folder itself must go.
    fs::remove_all(SandboxFile("prog/Kept"));
    std::ofstream(program) << "";
    WriteLog({"File Copy: " + program, "Made Dir: " + SandboxFile("prog")});
    QueueModalAnswer(6);
    QueueModalAnswer(1);
    UninstallProgram();
    EXPECT_FALSE(fs::exists(SandboxFile("prog")));
}

TEST_F(UninstallTest, StopsWithoutConsentOrLog) {
    std::ofstream(SandboxFile("prog/readme.txt")) << "x";
    WriteLog({"File Copy: " + SandboxFile("prog/readme.txt")});
    // 7 is the No button. The files stay, and no closing message needs an answer.
    QueueModalAnswer(7);
    UninstallProgram();
    EXPECT_TRUE(fs::exists(SandboxFile("prog/readme.txt")));
    // Without a log the user is still asked first, and then told in a second message; nothing is
    // deleted.
    fs::remove(SandboxFile("prog/Install.log"));
    QueueModalAnswer(6);
    QueueModalAnswer(1);  // the log is missing
    UninstallProgram();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_TRUE(fs::exists(program));
}

TEST_F(UninstallTest, RefusesWhileAnInstanceRuns) {
    // Another process publishes an instance and stays until it is killed.
    int ready[2];
    // The pipe carries one byte from the child, which tells the parent that the instance is
    // published.
    ASSERT_EQ(pipe(ready), 0);
    // The instance has to live in another process, so that the uninstaller meets it as a second
    // running program.
    pid_t child = fork();
    if (child == 0) {
        struct TSilent : IInstanceReceiver {
            std::intptr_t InstanceMessageReceived(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
        } receiver;
        TInstanceServer running(&receiver);
        char ok = running.Publish() ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        // The child never returns into the test code, and the server object stays alive until the
        // signal ends the process.
        for (;;) pause();
    }
    char ok = 0;
    // Waits for the child's byte; without it the uninstaller could run before the instance is
    // there to be found.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    close(ready[1]);
    WriteLog({"File Copy: " + program});
    // The notice takes the first answer; the second would have said Yes to
    // the question and been taken by the closing message.
    QueueModalAnswer(6);
    QueueModalAnswer(1);
    UninstallProgram();
    // The child is ended and collected before the checks, because a failing ASSERT would return
    // early and leave it running.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(ok, 1);
    EXPECT_TRUE(HasModalAnswer());
    EXPECT_TRUE(fs::exists(program));
}

// The desktop's defaults: the associated types name the program's desktop
// entry in the user's mimeapps.list, and unassociating puts back the
// openers the type had before, leaving other types and sections alone.
TEST_F(FileAssocTest, AssociationsBecomeAndStopBeingTheDesktopsDefaults) {
    if (std::system("command -v xdg-mime >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdg-utils is not installed";
    const std::string list = SandboxFile("home/.config/mimeapps.list");
    fs::create_directories(SandboxFile("home/.config"));
    // The list starts with an opener for .doc files in two sections and with an unrelated type, so
    // the test can see what is restored and what is left untouched.
    std::ofstream(list) << "[Added Associations]\napplication/msword=other.desktop;\n"
                           "[Default Applications]\napplication/msword=other.desktop;\ntext/html=web.desktop;\n";
    AssociateFileTypes("rtf_doc");
    // Reads the file anew at each call, as it changes between the checks.
    auto text = [&] {
        std::ifstream in(list);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(text().find("application/rtf=quorvane.desktop"), std::string::npos) << text();
    UnassociateAll();
    EXPECT_EQ(text().find("quorvane.desktop"), std::string::npos) << text();
    // Matching the header and both lines as one piece also proves their order and that no line was
    // left between them.
    EXPECT_NE(text().find("[Default Applications]\napplication/msword=other.desktop;\ntext/html=web.desktop;"),
              std::string::npos)
        << text();
    EXPECT_NE(text().find("[Added Associations]\napplication/msword=other.desktop;"), std::string::npos) << text();
}

// The desktop learns the program's own types with the associations: its
// own tool names the type of a .cod and a .qdpr file by their patterns
// (xdg-mime asks the desktop's tool, gio on GNOME; its generic fallback
// reads no MIME database), and forgets them when the program is
// uninstalled.
TEST_F(UninstallTest, TheOwnMediaTypesAreKnownAfterAssociatingAndGoWithTheUninstall) {
    if (std::system("command -v xdg-mime >/dev/null && command -v update-mime-database >/dev/null && "
                    "command -v gio >/dev/null") != 0)
        GTEST_SKIP() << "xdg-utils, shared-mime-info or gio is not installed";
    const std::string home = SandboxFile("home");
    // Runs the query with the home and data folders set to the sandbox, so that types registered
    // there are found; /usr/share stays in the path for the system's own types. If the command
    // can't be started, the result is empty.
    const auto typeOf = [&](const std::string& file) {
        const std::string command = "env HOME='" + home + "' XDG_DATA_HOME='" + home + "/.local/share' XDG_DATA_DIRS='" +
                                    home + "/.local/share:/usr/share' XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype '" +
                                    file + "' 2>/dev/null";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
            pclose(p);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    const std::string encrypted = SandboxFile("letter.cod"), project = SandboxFile("work.qdpr");
    std::ofstream(encrypted) << "987D Ttcad and then what only a password opens";
    std::ofstream(project) << "letter.rtf\n";
    // What the system calls an unknown .qdpr file differs between machines, so the answer is
    // recorded first and compared again after the uninstall.
    const std::string plainProject = typeOf(project);
    EXPECT_NE(plainProject, "application/x-quorvane-project");

    AssociateFileTypes("");
    const std::string package = home + "/.local/share/mime/packages/quorvane.xml";
    ASSERT_TRUE(fs::exists(package));
    EXPECT_EQ(typeOf(encrypted), "application/x-quorvane-encrypted");
    EXPECT_EQ(typeOf(project), "application/x-quorvane-project");

    // The log names only the program file, so the media type package must be removed by the
    // uninstaller's own step and not through the log.
    WriteLog({"File Copy: " + program});
    QueueModalAnswer(6);  // sure
    QueueModalAnswer(1);  // complete
    UninstallProgram();
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(typeOf(project), plainProject);
}

}  // namespace
