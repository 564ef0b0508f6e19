/*
 * Starts real programs, some to be waited for and one left to run on its own, and reads the
 * outcome from exit codes and from files those programs leave in the sandbox.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sys/Files.h"
#include "platform/sys/Processes.h"
#include "platform/sys/Ticks.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

TEST(Processes, WaitingGivesTheExitCode) {
    // A program ended by a signal gives 128 plus the signal number, as a shell does: the shell
    // that kills itself with signal 9 gives 137. What cannot be started at all, an empty argument
    // list included, gives -1.
    struct Case {
        std::vector<AnsiString> args;
        int code;
    } cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"/bin/sh", "-c", "exit 7"}, 7},
        {{"/bin/sh", "-c", "kill -9 $$"}, 128 + 9},
        {{"qrv-no-such-program"}, -1},
        {{"/nonexistent/program"}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_EQ(RunProgramAndWait(c.args), c.code);
    }
}

TEST(Processes, ArgumentsArriveAsTheyAreInTheWorkFolder) {
    // Shell syntax in an argument is plain text to the program.
    const AnsiString name = "a b;$(echo x)*'\"";
    // If the name were split at its blank, touch would make a file "a", which is checked below.
    ASSERT_EQ(RunProgramAndWait({"touch", name}, SandboxFile("")), 0);
    EXPECT_TRUE(FileExists(SandboxFile(name)));
    EXPECT_FALSE(FileExists(SandboxFile("a")));
    // The program exists, so the -1 comes from the work folder.
    EXPECT_EQ(RunProgramAndWait({"true"}, SandboxFile("missing-folder")), -1);
}

TEST(Processes, DetachedProgramRunsOnItsOwn) {
    const AnsiString marker = SandboxFile("started");
    // With sh -c, the argument after the script becomes $0, so the marker's path reaches the
    // script without being pasted into its text.
    ASSERT_TRUE(StartProgram({"/bin/sh", "-c", "echo $PPID > \"$0\"", marker}));
    // The size is -1 before the marker exists and 0 until the shell has written, so the loop waits
    // for more than 0, for ten seconds at most. The unsigned difference stays right if the tick
    // count wraps.
    const Cardinal start = GetTickCount();
    while (GetFileSize(marker) <= 0 && GetTickCount() - start < 10000) Sleep(10);
    EXPECT_GT(GetFileSize(marker), 0);
    EXPECT_FALSE(StartProgram({"qrv-no-such-program"}));
}
