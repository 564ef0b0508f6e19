/*
 * Checks how a second copy of the program passes its command line to one already running.
 * RunSender forks a child that parses the arguments, tries the hand-off and reports over a pipe,
 * while the parent answers requests through the server on a thread. Each request ends up in
 * TTestReceiver, whose Log the tests compare with the expected sequence of messages. The fixture
 * publishes the server before the test body runs, so the child has an instance to find.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/app/CommandLine.h"
#include "foundation/app/SingleInstance.h"
#include "platform/instance/InstanceAtoms.h"
#include "platform/instance/InstanceServer.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

// Stands in for the main window of the running instance.
class TTestReceiver : public IInstanceReceiver {
public:
    std::intptr_t InstanceMessageReceived(unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam) override {
        // A log entry is the message number, followed by the bare file name if an atom came with
        // it: "1" or "2 a.rtf". Dropping the folder keeps the expected logs independent of where
        // the sandbox lies.
        std::string request = std::to_string(wParam);
        if (lParam != 0) {
            std::string path = GetAtomName(static_cast<Word>(lParam));
            request += " " + path.substr(path.rfind('/') + 1);
            // The failed attempt is logged before 0 is returned, so a test can tell a file that
            // was refused from one that was never offered.
            if (FailingFiles.count(path.substr(path.rfind('/') + 1))) {
                Log.push_back(request);
                return 0;
            }
        }
        Log.push_back(request);
        switch (wParam) {
            case 1: return CanAccept;
            case 2:
            case 3: return 1;
            case 4: return Minimized;
            default: return 0;
        }
    }
    std::vector<std::string> Log;
    // Only the presence of a key counts; the mapped number is not looked at.
    std::map<std::string, int> FailingFiles;
    int CanAccept = 1;
    int Minimized = 0;
};

struct TSenderResult {
    bool Forwarded = false;
    std::vector<std::string> LeftToOpen;  // file names without folders
};

// Starts a second instance with the arguments in a child process: it parses
// its command line and tries the hand-off; the receiver is served on a
// thread meanwhile.
TSenderResult RunSender(TInstanceServer* server, const std::vector<std::string>& args) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    // The fork comes before the serving thread starts, so the child cannot inherit a lock held by
    // that thread.
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The arguments are bare file names, so the child has to stand in the sandbox folder
        // before it parses them.
        SetCurrentDirectory(qrv::test::SandboxPath());
        SetCommandLineParams("zqv", args);
        ParseCommandLine();
        // The file list is read only after the hand-off attempt, because it then holds what the
        // sender must still open. With b.rtf left over the report is "0\nb.rtf".
        std::string report = ForwardToRunningInstance() ? "1" : "0";
        for (Integer i = 0; i < CommandLineFiles.Count(); ++i) {
            std::string f = CommandLineFiles[i];
            report += "\n" + f.substr(f.rfind('/') + 1);
        }
        ssize_t ignored = write(out[1], report.data(), report.size());
        (void)ignored;
        // Leaves without running the exit handlers and static destructors copied from the test
        // process, and keeps the child from going on with the remaining tests.
        _exit(0);
    }
    // The parent's copy of the write end has to go, or the read loop below would never see the end
    // of the data.
    close(out[1]);
    std::atomic<bool> done{false};
    std::thread serving([&] {
        while (!done)
            if (server != nullptr) server->ServeRequests(10);
    });
    std::string report;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    // Serving stops only once the child has exited, since until then it may be waiting for an
    // answer.
    done = true;
    serving.join();

    TSenderResult result;
    // An empty report, as from a child that died early, counts as not forwarded.
    result.Forwarded = !report.empty() && report[0] == '1';
    std::size_t at = report.find('\n');
    while (at != std::string::npos) {
        std::size_t next = report.find('\n', at + 1);
        // For "0\na.rtf\nb.rtf" the breaks are at 1 and 7, so the first name is 5 characters from
        // position 2. The last name has no break after it, and npos as the length takes the rest.
        result.LeftToOpen.push_back(report.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    return result;
}

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.rtf", "b.rtf", "set.qdpr"}) std::ofstream(SandboxFile(name)) << "x";
        ASSERT_TRUE(server.Publish());
    }
    TTestReceiver receiver;
    // Declared after the receiver it points to, so it is destroyed first.
    TInstanceServer server{&receiver};
};

using Strings = std::vector<std::string>;

TEST_F(SingleInstanceTest, SenderHandsItsFilesOverAndQuits) {
    TSenderResult r = RunSender(&server, {"a.rtf", "b.rtf"});
    EXPECT_TRUE(r.Forwarded);
    EXPECT_TRUE(r.LeftToOpen.empty());
    EXPECT_EQ(receiver.Log, (Strings{"1", "4", "0", "2 a.rtf", "2 b.rtf"}));
}

// One refused file is enough to make the whole hand-off report false, but a.rtf, which was
// accepted, is not opened a second time.
TEST_F(SingleInstanceTest, FilesTheReceiverFailedToOpenAreOpenedBySender) {
    receiver.FailingFiles["b.rtf"] = 1;
    TSenderResult r = RunSender(&server, {"a.rtf", "b.rtf"});
    EXPECT_FALSE(r.Forwarded);
    EXPECT_EQ(r.LeftToOpen, (Strings{"b.rtf"}));
    EXPECT_EQ(receiver.Log, (Strings{"1", "4", "0", "2 a.rtf", "2 b.rtf"}));
}

// Answering 0 to message 1 ends the exchange at once: no file is offered and both stay with the
// sender.
TEST_F(SingleInstanceTest, BusyReceiverIsPassedOver) {
    receiver.CanAccept = 0;
    TSenderResult r = RunSender(&server, {"a.rtf", "b.rtf"});
    EXPECT_FALSE(r.Forwarded);
    EXPECT_EQ(r.LeftToOpen, (Strings{"a.rtf", "b.rtf"}));
    EXPECT_EQ(receiver.Log, (Strings{"1"}));
}

// Printing sends the file with message 3 instead of 2. As message 4 was answered with 1, a closing
// message 5 follows.
TEST_F(SingleInstanceTest, PrintingMinimisedReceiverIsMinimisedAgain) {
    receiver.Minimized = 1;
    TSenderResult r = RunSender(&server, {"-p", "a.rtf"});
    EXPECT_TRUE(r.Forwarded);
    EXPECT_EQ(receiver.Log, (Strings{"1", "4", "0", "3 a.rtf", "5"}));
}

// The receiver would accept, so a refusal here comes from the command line itself. The log gathers
// over all cases and must stay empty, which shows that not even message 1 was sent. "SET.QDPR"
// checks that the extension matches in capitals too.
TEST_F(SingleInstanceTest, SomeCommandLinesAreNeverForwarded) {
    const Strings cases[] = {
        {"a.rtf", "b.rtf", "set.qdpr"},
        {"-p", "a.rtf", "SET.QDPR"},
        {"-pt", "a.rtf", "printer"},
        {"-p", "-npd", "a.rtf"},
        {},
        {"-dls"},
    };
    for (const Strings& args : cases) {
        TSenderResult r = RunSender(&server, args);
        EXPECT_FALSE(r.Forwarded) << (args.empty() ? "" : args[0]);
    }
    EXPECT_TRUE(receiver.Log.empty());
}

// A plain TEST, so the fixture publishes no server and the file has to be created here.
TEST(SingleInstance, NoRunningInstanceMeansNoHandOff) {
    std::ofstream(SandboxFile("a.rtf")) << "x";
    TSenderResult r = RunSender(nullptr, {"a.rtf"});
    EXPECT_FALSE(r.Forwarded);
    EXPECT_EQ(r.LeftToOpen, (Strings{"a.rtf"}));
}

TEST_F(SingleInstanceTest, FindRunningInstanceByMode) {
    receiver.CanAccept = 0;
    // The child reports through its exit code, because a failed expectation inside it would not
    // reach the parent's test results.
    pid_t child = fork();
    if (child == 0) {
        // Mode 0 takes any instance; mode 1 needs one that accepts.
        bool ok = FindRunningInstance(0) == server.Address() && FindRunningInstance(1).empty() &&
                  FindRunningInstance(3).empty();
        _exit(ok ? 0 : 1);
    }
    std::atomic<bool> done{false};
    std::thread serving([&] {
        while (!done) server.ServeRequests(10);
    });
    int status = -1;
    waitpid(child, &status, 0);
    done = true;
    serving.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
