/*
 * Sends requests to instances over Unix sockets in a private folder: a server publishes a socket,
 * a sender delivers a code and a path, and the receiver's return value travels back as the answer.
 * Publishing only makes a server reachable; requests are answered while ServeRequests runs, which
 * TServingThread does in the background.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/instance/InstanceAtoms.h"
#include "platform/instance/InstanceLink.h"
#include "platform/instance/InstanceServer.h"
#include "tests/common/Sandbox.h"

namespace {

// Stands in for the main window: records what arrives and answers with a
// value per request code.
class TRecordingReceiver : public IInstanceReceiver {
public:
    std::intptr_t InstanceMessageReceived(unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam) override {
        Messages.push_back(message);
        Codes.push_back(static_cast<int>(wParam));
        // lParam is an atom, with 0 for a request without a path. The text is fetched during the
        // call, while the atom still exists.
        Paths.push_back(lParam != 0 ? GetAtomName(static_cast<Word>(lParam)) : std::string());
        // Adding the code ties each answer to its request: with Answer at 100, code 2 gives 102.
        return Answer + static_cast<std::intptr_t>(wParam);
    }
    std::vector<unsigned> Messages;
    std::vector<int> Codes;
    std::vector<std::string> Paths;
    std::intptr_t Answer = 100;
};

// Serves on a thread until stopped.
class TServingThread {
public:
    explicit TServingThread(TInstanceServer& server)
        : thread_([this, &server] {
              while (!stop_) server.ServeRequests(20);
          }) {}
    ~TServingThread() {
        // The loop sees the flag only between two ServeRequests calls, and the join waits for
        // that. The server must outlive this object, so tests declare it first.
        stop_ = true;
        thread_.join();
    }

private:
    // Declared before thread_, since members are initialised in this order and the new thread
    // reads the flag at once.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A socket file whose process went away without removing it.
std::string MakeLeftoverSocket(const std::string& name) {
    std::string path = InstanceFolder() + "/" + name;
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // bind creates the socket file and closing the descriptor does not remove it, so the path
    // stays with nobody behind it.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    return path;
}

}  // namespace

TEST(InstanceLink, FolderIsPrivateAndBelowTheSandbox) {
    std::string folder = InstanceFolder();
    ASSERT_FALSE(folder.empty());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(folder.rfind(qrv::test::SandboxPath() + "/", 0), 0u);
    EXPECT_EQ(std::filesystem::path(folder).filename(), "1.x Vostrel");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(InstanceLink, FolderOpenToOthersIsRefused) {
    std::string base = qrv::test::SandboxFile("run");
    std::filesystem::create_directories(base);
    ::chmod(base.c_str(), 0777);
    // Refusal shows as an empty path, and Publish then has to fail as well.
    EXPECT_EQ(InstanceFolder(), "");
    TInstanceServer server(nullptr);
    EXPECT_FALSE(server.Publish());
}

TEST(InstanceLink, InstanceNamesSortInStartOrder) {
    using namespace qrv::instance;
    // The start value decides the order, not the pid: the later name carries the smaller pid 7 and
    // must still sort second.
    std::string early = MakeInstanceName(0x10, 999999);
    std::string late = MakeInstanceName(0x1000000000LL, 7);
    EXPECT_LT(early, late);
    EXPECT_EQ(InstancePidOf(early), 999999);
    EXPECT_EQ(InstancePidOf(late), 7);
    // Beyond the two short texts, each name breaks one part: a digit that is not hexadecimal, no
    // pid, a letter after the pid, a wrong separator.
    for (const char* bad : {"", "x", "000000000000001g-5", "0000000000000010-", "0000000000000010-5a",
                            "0000000000000010_5"})
        EXPECT_EQ(InstancePidOf(bad), -1) << bad;
}

TEST(InstanceLink, RequestReachesReceiverAsMessageWithAtomAndAnswerTravelsBack) {
    TRecordingReceiver receiver;
    TInstanceServer server(&receiver);
    ASSERT_TRUE(server.Publish());
    TServingThread serving(server);

    // A failed request also returns 0, so this flag is what tells an answer from none.
    bool answered = false;
    EXPECT_EQ(SendInstanceRequest(server.Address(), 2, "/docs/a b.rtf", 2000, &answered), 102);
    EXPECT_TRUE(answered);
    EXPECT_EQ(SendInstanceRequest(server.Address(), 4, "", 2000), 104);
    EXPECT_EQ(SendInstanceRequest(server.Address(), 3, "/docs/c.rtf", 2000), 103);

    // The serving thread filled these lists before it answered and no request is under way now, so
    // they are read without a lock.
    ASSERT_EQ(receiver.Codes, (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(receiver.Messages, (std::vector<unsigned>{2024, 2024, 2024}));
    EXPECT_EQ(receiver.Paths, (std::vector<std::string>{"/docs/a b.rtf", "", "/docs/c.rtf"}));
    // The atom lives only while the receiver handles the request.
    EXPECT_EQ(AddAtom("/docs/c.rtf"), AddAtom("/docs/c.rtf"));
}

TEST(InstanceLink, ListingGivesLiveInstancesInStartOrderAndRemovesLeftovers) {
    std::string leftover = MakeLeftoverSocket(qrv::instance::MakeInstanceName(1, 424242));
    TInstanceServer first(nullptr), second(nullptr);
    ASSERT_TRUE(first.Publish());
    ASSERT_TRUE(second.Publish());

    EXPECT_EQ(ListRunningInstances(true), (std::vector<std::string>{first.Address(), second.Address()}));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    // Both servers belong to this process, and false leaves the caller's own instances out.
    EXPECT_TRUE(ListRunningInstances(false).empty());

    first.Withdraw();
    EXPECT_EQ(ListRunningInstances(true), (std::vector<std::string>{second.Address()}));
}

TEST(InstanceLink, StuckInstanceTimesOutInsteadOfHanging) {
    TInstanceServer server(nullptr);
    ASSERT_TRUE(server.Publish());  // published, but nobody serves
    auto start = std::chrono::steady_clock::now();
    // Starts as true, so that a false afterwards must have been written by the call.
    bool answered = true;
    EXPECT_EQ(SendInstanceRequest(server.Address(), 1, "", 300, &answered), 0);
    EXPECT_FALSE(answered);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(InstanceLink, UndeliverableRequestsGiveNoAnswer) {
    TRecordingReceiver receiver;
    TInstanceServer server(&receiver);
    ASSERT_TRUE(server.Publish());
    TServingThread serving(server);
    bool answered = true;
    EXPECT_EQ(SendInstanceRequest(InstanceFolder() + "/missing", 1, "", 500, &answered), 0);
    EXPECT_FALSE(answered);
    // One character over the limit. The server is running, so the empty Codes below shows that the
    // request was stopped before the receiver.
    std::string tooLong(InstanceMaxPathLength + 1, 'a');
    EXPECT_EQ(SendInstanceRequest(server.Address(), 2, tooLong, 500, &answered), 0);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(receiver.Codes.empty());
}

TEST(InstanceLink, MalformedRequestIsDroppedWithoutReachingTheReceiver) {
    TRecordingReceiver receiver;
    TInstanceServer server(&receiver);
    ASSERT_TRUE(server.Publish());
    TServingThread serving(server);

    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, server.Address().c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const char garbage[] = "GET / HTTP/1.0\r\n\r\n";
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE that would end
    // the test process.
    ASSERT_GT(::send(fd, garbage, sizeof garbage - 1, MSG_NOSIGNAL), 0);
    char reply[4];
    // 0 is an orderly close; -1 covers a reset, which can come when the peer closes with bytes
    // unread.
    EXPECT_LE(::recv(fd, reply, sizeof reply, 0), 0);  // closed, no answer
    ::close(fd);

    // The server must go on serving after the bad request: 100 + 6 gives 106, and 6 is the only
    // code recorded.
    EXPECT_EQ(SendInstanceRequest(server.Address(), 6, "", 2000), 106);
    EXPECT_EQ(receiver.Codes, (std::vector<int>{6}));
}

TEST(InstanceLink, AnotherProcessFindsAndAsksThePublishedInstance) {
    TRecordingReceiver receiver;
    receiver.Answer = 40;
    TInstanceServer server(&receiver);
    ASSERT_TRUE(server.Publish());
    // The child is forked before the serving thread starts.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status and leaves by _exit; returning would run the
    // remaining tests and destroy its copy of the server.
    if (child == 0) {
        std::vector<std::string> found = ListRunningInstances();
        int status = 10;
        // The parent's Answer of 40 plus code 2 makes 42; any other outcome leaves the status at
        // 10.
        if (found.size() == 1 && SendInstanceRequest(found[0], 2, "/x/y.rtf", 2000) == 42) status = 0;
        ::_exit(status);
    }
    TServingThread serving(server);
    int status = -1;
    // Waiting for the child first means its request is over before Paths is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(receiver.Paths, (std::vector<std::string>{"/x/y.rtf"}));
}
