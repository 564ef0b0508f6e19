// Downloads into a file against a small HTTP server on the loopback
// interface that the test runs: an answer that breaks off at half resumes
// after Retry, a server that ignores the byte range has the file started
// again, redirects are followed, and a server that never answers gives the
// retry question after the time-out and leaves nothing at the target; a
// proxy that gives no connection is passed by for a direct one; a paused
// download writes nothing until it goes on.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/forms/MessageDlg.h"
#include "platform/gui/TestHooks.h"
#include "shell/files/HttpDownload.h"
#include "tests/common/Sandbox.h"
#include "tests/shell/downloads/TestHttpServer.h"

using qrv::test::SandboxFile;
using qrv::test::OkAnswer;
using qrv::test::Send;
using qrv::test::TTestHttpServer;

namespace {

constexpr int AnswerOk = 1;
constexpr int AnswerAbort = 3;
constexpr int AnswerRetry = 4;

std::string Body() {
    std::string body;
    for (int i = 0; body.size() < 20000; ++i) body += std::to_string(i) + ",";
    return body.substr(0, 20000);
}

std::string DownloadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TDownloadFixture : ::testing::Test {
    void SetUp() override { ClearModalAnswers(); }
    void TearDown() override {
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    // Nothing but the target (when written) in its folder: no partial file.
    void ExpectOnlyTargetLeft(bool targetThere) {
        std::size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path())) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, targetThere ? 1u : 0u);
    }
    std::string target = (std::filesystem::path(SandboxFile("downloads")) / "file.bin").string();
    TDownloadFixture() { std::filesystem::create_directories(SandboxFile("downloads")); }
};

TEST_F(TDownloadFixture, AnAnswerBrokenOffAtHalfResumesAfterRetry) {
    const std::string body = Body();
    TTestHttpServer server([&](int fd, const std::string& head, int index) {
        if (index == 0) {
            // The length of the whole, then half of it, then the end.
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + body.substr(0, 10000));
        } else if (head.find("Range: bytes=10000-") != std::string::npos) {
            Send(fd, "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 10000-19999/20000\r\nContent-Length: "
                     "10000\r\n\r\n" +
                         body.substr(10000));
        } else {
            Send(fd, OkAnswer(body));
        }
        return true;
    });
    QueueModalAnswer(AnswerRetry);
    ASSERT_TRUE(DownloadFileWithRetries(server.Url("/file.bin"), target, 0, 20000));
    EXPECT_EQ(DownloadText(target), body);
    const std::vector<std::string> heads = server.Heads();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_NE(heads[1].find("Range: bytes=10000-"), std::string::npos) << heads[1];
    ExpectOnlyTargetLeft(true);
}

TEST_F(TDownloadFixture, WholeAnswersAndRedirectsEndWithTheWholeFile) {
    const std::string body = Body();
    struct TCase {
        const char* Why;
        std::function<bool(int, const std::string&, int)> Serve;
        int Retries;
    } cases[] = {
        {"one whole answer",
         [&](int fd, const std::string&, int) {
             Send(fd, OkAnswer(body));
             return true;
         },
         0},
        {"a redirect to another path",
         [&](int fd, const std::string& head, int) {
             if (head.rfind("GET /moved", 0) == 0) Send(fd, OkAnswer(body));
             else Send(fd, "HTTP/1.1 302 Found\r\nLocation: /moved\r\nContent-Length: 0\r\n\r\n");
             return true;
         },
         0},
        {"a server that ignores the range sends the whole again",
         [&](int fd, const std::string&, int index) {
             Send(fd, index == 0 ? "HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + body.substr(0, 7000)
                                 : OkAnswer(body));
             return true;
         },
         1},
    };
    for (const TCase& c : cases) {
        std::filesystem::remove(target);
        TTestHttpServer server(c.Serve);
        for (int i = 0; i < c.Retries; ++i) QueueModalAnswer(AnswerRetry);
        EXPECT_TRUE(DownloadFileWithRetries(server.Url("/file.bin"), target, 0, 20000)) << c.Why;
        EXPECT_EQ(DownloadText(target), body) << c.Why;
        EXPECT_FALSE(HasModalAnswer()) << c.Why;
        ExpectOnlyTargetLeft(true);
    }
}

TEST_F(TDownloadFixture, APausedDownloadWritesNothingUntilItGoesOn) {
    const std::string body = Body();
    std::atomic<bool> pause{false}, firstPartIn{false}, allSent{false};
    TTestHttpServer server([&](int fd, const std::string&, int) {
        Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + body.substr(0, 5000));
        while (!firstPartIn.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Send(fd, body.substr(5000));
        allSent = true;
        return true;
    });
    // The first part written raises the pause, as the window does when it
    // asks whether to abort.
    const auto progress = [&](const TFileDownloadProgress& p) {
        if (p.Done < 5000 || firstPartIn.load()) return;
        pause = true;
        firstPartIn = true;
    };
    bool done = false;
    std::thread worker([&] {
        done = DownloadFileWithRetries(server.Url("/file.bin"), target, dlQuiet, 20000, progress, nullptr, {}, &pause);
    });
    const std::string part = target + ".~download";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!allSent.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(allSent.load());
    // Everything is on its way, but nothing more reaches the file while the
    // pause lasts (a while longer than a transfer of this size takes).
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(std::filesystem::file_size(part), 5000u);
    pause = false;
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(DownloadText(target), body);
    ExpectOnlyTargetLeft(true);
}

TEST_F(TDownloadFixture, AServerThatNeverAnswersAsksAfterTheTimeOutAndLeavesTheTargetAlone) {
    std::ofstream(target, std::ios::binary) << "older";
    // Takes the request and keeps the connection without a word.
    TTestHttpServer server([](int, const std::string&, int) { return false; });
    QueueModalAnswer(AnswerAbort);
    QueueModalAnswer(AnswerOk);  // the note that updating was cancelled
    EXPECT_FALSE(DownloadFileWithRetries(server.Url("/file.bin"), target, 0, 1000));
    EXPECT_EQ(DownloadText(target), "older");
    ExpectOnlyTargetLeft(true);
}

TEST_F(TDownloadFixture, AQuietDownloadOfAClosedPortFailsWithoutAWord) {
    int port = 0;
    {
        TTestHttpServer gone([](int, const std::string&, int) { return true; });
        port = std::stoi(gone.Url("").substr(std::string("http://127.0.0.1:").size()));
    }
    EXPECT_FALSE(DownloadFileWithRetries("http://127.0.0.1:" + std::to_string(port) + "/f", target, dlQuiet, 1000));
    ExpectOnlyTargetLeft(false);
}

// The system's proxy (the environment's) gives no connection: a direct
// one is tried at once, without a question, and brings the whole file.
TEST_F(TDownloadFixture, AProxyThatGivesNoConnectionFallsBackToADirectOneWithoutAsking) {
    const std::string body = Body();
    TTestHttpServer server([&](int fd, const std::string&, int) {
        Send(fd, OkAnswer(body));
        return true;
    });
    {
        TDeadProxyScope proxy;
        EXPECT_TRUE(DownloadFileWithRetries(server.Url("/file.bin"), target, 0, 1000));
    }
    EXPECT_EQ(DownloadText(target), body);
    ExpectOnlyTargetLeft(true);
}

}  // namespace
