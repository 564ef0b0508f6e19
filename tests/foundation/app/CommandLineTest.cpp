/*
 * Feeds argument lists to SetCommandLineParams, runs ParseCommandLine and compares the globals it
 * fills: the file list, the switches as text and as separate arguments, and the start mode. The
 * parameters have to be set before each parse, and a parse replaces the results of the one before.
 * Whether a relative name is turned into a full path depends on the current folder, so the fixture
 * moves into the sandbox first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/app/CommandLine.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemInfo.h"
#include "tests/common/Sandbox.h"

namespace {

// Runs each case from inside the sandbox, where "a.rtf", "doc.rtf" and
// "my doc.rtf" exist.
class CommandLineTest : public testing::Test {
protected:
    // The folder is changed before the files are written, because their names are relative. The
    // old folder is saved first so that TearDown can return to it.
    void SetUp() override {
        PushCurrentFolder();
        SetCurrentDirectory(qrv::test::SandboxPath());
        for (const char* name : {"a.rtf", "doc.rtf", "my doc.rtf", "my.ini"}) std::ofstream(name) << "x";
    }
    void TearDown() override {
        PopCurrentFolder();
        SetCommandLineParams("zqv", {});
    }
    static std::string InSandbox(const std::string& name) { return qrv::test::SandboxFile(name); }
};

std::vector<std::string> Entries(const TStrings& list) {
    std::vector<std::string> out;
    for (Integer i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

struct TParseCase {
    std::vector<std::string> Args;
    std::vector<std::string> Files;  // relative ones lie in the sandbox
    // Each switch is preceded by a blank, and a value belonging to a switch follows it in quotes.
    std::string Switches;
    // 0 without files, 1 with files, 2 when a print switch comes with files; a print switch alone
    // stays at 0.
    int Mode;
};

TEST_F(CommandLineTest, SplitsFilesSwitchesAndStartMode) {
    // Some switches consume what follows: -sfn takes my.ini, so it is no file, and -pt takes the
    // three words after its document and is itself left out of the switch text. An unknown name is
    // kept as a switch after a dash, as with -zz, but read as a file after a slash.
    const TParseCase cases[] = {
        {{}, {}, "", 0},
        {{"a.rtf"}, {"a.rtf"}, "", 1},
        {{"my doc.rtf"}, {"my doc.rtf"}, "", 1},
        {{"-p", "a.rtf", "doc.rtf"}, {"a.rtf", "doc.rtf"}, " -p", 2},
        {{"/Print", "a.rtf"}, {"a.rtf"}, " /Print", 2},
        {{"-p"}, {}, " -p", 0},
        {{"-pt", "doc.rtf", "printer", "driver", "port"}, {"doc.rtf"}, "", 2},
        {{"-sfn"}, {}, " -sfn", 0},
        {{"-sfn", "my.ini", "a.rtf"}, {"a.rtf"}, " -sfn \"my.ini\"", 1},
        {{"a.rtf", "/assoc", ".rtf .doc"}, {"a.rtf"}, " /assoc \".rtf .doc\"", 1},
        {{"-dls", "-zz", "a.rtf", "-DSS"}, {"a.rtf"}, " -dls -zz -DSS", 1},
        {{"/LSI", "/zz"}, {"/zz"}, " /LSI", 1},  // "/zz" names no switch: a file

    };
    for (const TParseCase& c : cases) {
        SetCommandLineParams("zqv", c.Args);
        ParseCommandLine();
        std::vector<std::string> expected;
        for (const std::string& f : c.Files) expected.push_back(f[0] == '/' ? f : InSandbox(f));
        std::string label = c.Args.empty() ? "(none)" : c.Args.front();
        EXPECT_EQ(Entries(CommandLineFiles), expected) << label;
        EXPECT_EQ(CommandLineSwitches, c.Switches) << label;
        EXPECT_EQ(StartMode, c.Mode) << label;
    }
}

// Here each value stays a separate element, without added quotes, so one that contains quotes
// itself comes through unchanged.
TEST_F(CommandLineTest, SwitchArgumentsKeepValuesAsPassed) {
    SetCommandLineParams("zqv", {"-lsi", "-sfn", "my \"odd\" settings.ini", "-ssr", "-sd"});
    ParseCommandLine();
    EXPECT_EQ(CommandLineSwitchArgs,
              (std::vector<std::string>{"-lsi", "-sfn", "my \"odd\" settings.ini", "-ssr", "-sd"}));
    EXPECT_EQ(CommandLineFiles.Count(), 0);
}

// On this platform a full path begins with a slash, as a switch may. What follows the slash
// decides: p names a switch, a path does not.
TEST_F(CommandLineTest, AbsolutePathsAreFilesNotSwitches) {
    SetCommandLineParams("zqv", {InSandbox("a.rtf"), "/p", InSandbox("my doc.rtf")});
    ParseCommandLine();
    EXPECT_EQ(Entries(CommandLineFiles), (std::vector<std::string>{InSandbox("a.rtf"), InSandbox("my doc.rtf")}));
    EXPECT_EQ(CommandLineSwitches, " /p");
    EXPECT_EQ(StartMode, 2);
}

// Only an existing file gets its full path. This name was not created by the fixture, yet it still
// counts as a file for the start mode.
TEST_F(CommandLineTest, MissingFileIsKeptAsGiven) {
    SetCommandLineParams("zqv", {"new.rtf"});
    ParseCommandLine();
    EXPECT_EQ(Entries(CommandLineFiles), (std::vector<std::string>{"new.rtf"}));
    EXPECT_EQ(StartMode, 1);
}

TEST_F(CommandLineTest, WideScreenRaisesStatusBarDefaults) {
    // The test screen is 1280 pixels wide at 96 pixels per inch.
    SetCommandLineParams("zqv", {});
    ParseCommandLine();
    // The second value adds three bits that the first does not contain, giving 0x7C27F.
    EXPECT_EQ(StatusBarDefaultMask, 0x7C075u | 0x20Au);
    EXPECT_EQ(RecentPathWidth, 640);
}

// The count of 3 includes the program, so two parameters remain. An index outside 0 to 2 gives an
// empty string.
TEST_F(CommandLineTest, ParamsGiveProgramAndArguments) {
    const char* argv[] = {"/opt/q/zqv", "one", "two words"};
    SetCommandLineParams(3, argv);
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(0), GetProgramFilePath());  // the program file, not argv[0]
    EXPECT_EQ(ParamStr(2), "two words");
    EXPECT_EQ(ParamStr(3), "");
    EXPECT_EQ(ParamStr(-1), "");
}

}  // namespace
