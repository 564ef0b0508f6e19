// The Check for Updates dialog against a small HTTP server the test runs:
// Continue lists the releases newer than the running one, newest first, or
// says there is none (or offers the beta page), a small window naming the
// host while it waits; Update downloads the setup
// and its signature on a thread of its own (its Retry questions shown by
// the form), and only a setup signed with
// the publisher's key is queued, on OK; closing during the download asks,
// and stopping leaves nothing behind.

#include "shell/files/CheckUpdateForm.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "tests/shell/downloads/TestHttpServer.h"
#include "tests/shell/downloads/TestSigningKey.h"

using qrv::test::OkAnswer;
using qrv::test::Send;
using qrv::test::TSigningKey;
using qrv::test::TTestHttpServer;

namespace {

std::string Description(const std::vector<std::string>& versions, const std::string& beta = "") {
    std::string text = "[General]\r\nUpdate_Count=" + std::to_string(versions.size()) +
                       "\r\nUpdate_URL=/setup.bin\r\nBeta_Version=" + beta + "\r\nBeta_URL=http://127.0.0.1:1/beta\r\n";
    for (std::size_t i = 0; i < versions.size(); ++i)
        text += "[Update_" + std::to_string(i + 1) + "]\r\nVersion=" + versions[i] +
                "\r\nRelease_Date=20270115\r\nDetails=Changes of " + versions[i] + "||second line\r\n";
    return text;
}

struct TCheckUpdateFormTest : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        saved_ = Options;
        QueuedProgramPath.clear();
        QueuedProgramParams.clear();
    }
    void TearDown() override {
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
        Options = saved_;
        QueuedProgramPath.clear();
        QueuedProgramParams.clear();
    }
    // The server's answers: the description, the setup and its signature.
    TTestHttpServer::THandler Serving(const std::string& description, const std::string& setup = "",
                                      const std::string& signature = "") {
        return [=](int fd, const std::string& head, int) {
            if (head.find("GET /update_quorvane_en.txt ") == 0) Send(fd, OkAnswer(description));
            else if (head.find("GET /setup.bin.sig ") == 0) Send(fd, OkAnswer(signature));
            else if (head.find("GET /setup.bin ") == 0) Send(fd, OkAnswer(setup));
            else Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            return true;
        };
    }
    // Runs the form's timer until the download has been dealt with.
    static bool WaitForDownload(TCheckUpdateForm& form) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (form.DownloadState() != TCheckUpdateForm::TDownload::Idle) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            form.TimerTick();
        }
        return true;
    }
    TOptions saved_;
};

TEST_F(TCheckUpdateFormTest, ContinueListsTheNewerReleasesNewestFirst) {
    struct TCase {
        const char* Why;
        std::vector<std::string> Versions;
        std::string Named;
        std::vector<std::string> Listed;
    };
    const TCase cases[] = {
        {"an older release is left out", {"4.0.2.1", "4.0.3.0"}, "4.0.3.0", {"4.0.3.0"}},
        {"once a newer one is met the rest follow", {"4.0.3.0", "4.0.2.9"}, "4.0.2.9", {"4.0.2.9", "4.0.3.0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TTestHttpServer server(Serving(Description(c.Versions)));
        TCheckUpdateForm form(server.Url("/"));
        form.ContinueBtnClick();
        EXPECT_EQ(form.ModalResult, 0);
        EXPECT_NE(form.NewVerFoundLbl.Caption().find("Version " + c.Named + " of Quorvane is available."),
                  std::string::npos)
            << form.NewVerFoundLbl.Caption();
        EXPECT_TRUE(form.UpdtBtn.Visible());
        EXPECT_TRUE(form.MoreDetailsBtn.Visible());
        EXPECT_FALSE(form.ContinueBtn.Visible());
        EXPECT_FALSE(form.IntroLbl.Visible());
        EXPECT_EQ(form.CloseBtn.Caption(), "Cancel");
        const std::string details = WideToUtf8(form.DetailsMemo.WideText());
        std::size_t at = 0;
        for (const std::string& v : c.Listed) {
            const std::size_t found = details.find("Version " + v + " (released on ", at);
            ASSERT_NE(found, std::string::npos) << v << " in " << details;
            EXPECT_NE(details.find("Changes of " + v + "\r\nsecond line", found), std::string::npos) << details;
            at = found + 1;
        }
        EXPECT_EQ(details.find("Version 4.0.2.1"), std::string::npos);
    }
}

// Whether a shown window of the check's caption says which host is being
// contacted. Asked from the server's thread while the form's thread waits
// for the answer.
bool ContactingWindowShown() {
    bool found = false;
    EnumWindows([&](HWND window) {
        if (IsWindowVisible(window) && GetWindowText(window) == "Check for Updates")
            for (HWND child = GetWindow(window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
                const AnsiString text = GetWindowText(child);
                found = found || (text.rfind("Contacting remote host 127.0.0.1", 0) == 0 &&
                                  text.find(". Please wait...") != AnsiString::npos);
            }
        return !found;
    });
    return found;
}

// While the description comes, a small window names the host; it is gone
// once the answer is in.
// The update picture stands at the window's left, as tall as its place
// and as wide as its proportions make it, drawn in its own colours.
TEST_F(TCheckUpdateFormTest, TheLogoStandsAtTheLeftInItsProportions) {
    TCheckUpdateForm form("http://127.0.0.1:9/");
    const int width = form.LogoImg.Width(), height = form.LogoImg.Height();
    ASSERT_GT(height, 0);
    EXPECT_NEAR(width, height * 90 / 260, 1);
    EXPECT_LT(form.LogoImg.Left() + width, form.Frame.Left()) << "beside the frame, not under it";
    TBitmap shown;
    shown.SetSize(width, height);
    ASSERT_TRUE(form.LogoImg.OnPaint);
    form.LogoImg.OnPaint(form.LogoImg, shown.Canvas().Handle(), RECT{0, 0, width, height});
    // The panel is blue at its top and bottom; the arrow in its middle
    // white.
    const auto pixel = [&](int x, int y) {
        const Byte* p = static_cast<const Byte*>(shown.ScanLine(y)) + 4 * x;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    for (const int y : {height / 20, height * 19 / 20}) {
        const std::array<int, 3> panel = pixel(width / 2, y);
        EXPECT_GT(panel[2], panel[0] + 40) << "y " << y;
    }
    const std::array<int, 3> arrow = pixel(width / 2, height * 60 / 100);
    EXPECT_GT(arrow[0] + arrow[1] + arrow[2], 3 * 230);
}

TEST_F(TCheckUpdateFormTest, AWindowNamesTheHostWhileItIsContacted) {
    std::atomic<bool> shownWhileWaiting{false};
    const TTestHttpServer::THandler serving = Serving(Description({"4.0.3.0"}));
    TTestHttpServer server([&](int fd, const std::string& head, int index) {
        if (head.find("GET /update_quorvane_en.txt ") == 0) shownWhileWaiting = ContactingWindowShown();
        return serving(fd, head, index);
    });
    TCheckUpdateForm form(server.Url("/"));
    form.ContinueBtnClick();
    EXPECT_TRUE(shownWhileWaiting.load());
    EXPECT_FALSE(ContactingWindowShown());
    EXPECT_TRUE(form.UpdtBtn.Visible());
}

// No newer release: a note, or with a newer beta the question about its
// page; either way the form closes.
TEST_F(TCheckUpdateFormTest, WithNothingNewerTheFormSaysSoAndCloses) {
    for (const char* beta : {"", "4.0.2.2", "4.0.2.3"}) {
        SCOPED_TRACE(beta);
        TTestHttpServer server(Serving(Description({"4.0.2.1"}, beta)));
        TCheckUpdateForm form(server.Url("/"));
        // The note's OK or the question's No (the beta page is not opened).
        QueueModalAnswer(std::string(beta) == "4.0.2.3" ? IDNO : IDOK);
        form.ContinueBtnClick();
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(form.ModalResult, 2);
        EXPECT_FALSE(form.UpdtBtn.Visible());
    }
}

// A host that cannot be reached: the retry question (Abort), the note
// about cancelling, and the form closes.
TEST_F(TCheckUpdateFormTest, AnUnreachableHostClosesTheFormAfterTheRetryQuestion) {
    int port = 0;
    {
        TTestHttpServer gone([](int, const std::string&, int) { return true; });
        port = std::stoi(gone.Url("").substr(std::string("http://127.0.0.1:").size()));
    }
    TCheckUpdateForm form("http://127.0.0.1:" + std::to_string(port) + "/");
    QueueModalAnswer(MessageDlgButtonResult(3));  // Abort
    QueueModalAnswer(IDOK);
    form.ContinueBtnClick();
    EXPECT_EQ(form.ModalResult, 2);
}

// The setup signed with the publisher's key: OK queues it to install into
// the program's folder, Cancel keeps the file and queues nothing. Signed
// with another key it is deleted with a word and nothing is queued.
TEST_F(TCheckUpdateFormTest, OnlyASetupSignedByThePublisherIsQueuedAndOnlyOnOk) {
    const TSigningKey publisher, other;
    ASSERT_TRUE(publisher.key && other.key);
    Options.Internal.PublisherKey = publisher.PublicBase64();
    const std::string setup(200000, 'S');
    struct TCase {
        const char* Why;
        const TSigningKey& Signer;
        int Answer;
        bool Queued, Kept;
    };
    const TCase cases[] = {
        {"OK", publisher, IDOK, true, true},
        {"Cancel", publisher, IDCANCEL, false, true},
        {"another key", other, IDOK, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        QueuedProgramPath.clear();
        TTestHttpServer server(Serving(Description({"4.0.3.0"}), setup, c.Signer.Sign(setup)));
        TCheckUpdateForm form(server.Url("/"));
        form.ContinueBtnClick();
        ASSERT_TRUE(form.UpdtBtn.Visible());
        form.UpdtBtnClick();
        EXPECT_FALSE(form.UpdtBtn.Enabled());
        EXPECT_TRUE(form.PreparingLbl.Visible());
        QueueModalAnswer(c.Answer);
        ASSERT_TRUE(WaitForDownload(form));
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(form.ModalResult, 2);
        EXPECT_EQ(!QueuedProgramPath.empty(), c.Queued);
        if (c.Queued) {
            EXPECT_EQ(QueuedProgramPath, form.SetupFile());
            EXPECT_EQ(QueuedProgramParams, (std::vector<AnsiString>{"-d", AppExeFolder()}));
        }
        EXPECT_EQ(std::filesystem::exists(form.SetupFile()), c.Kept);
        EXPECT_TRUE(form.CloseQuery());
        const std::string file = form.SetupFile();
        std::filesystem::remove(file);
        std::filesystem::remove(file + ".sig");
    }
}

// The setup's answer breaks off at half: the download's thread has the
// Retry question shown by the form's timer, and Retry resumes it to the
// whole setup.
TEST_F(TCheckUpdateFormTest, ABrokenOffSetupDownloadAsksThroughTheFormAndRetryResumesIt) {
    const TSigningKey publisher;
    ASSERT_TRUE(publisher.key);
    Options.Internal.PublisherKey = publisher.PublicBase64();
    const std::string setup(100000, 'S');
    const TTestHttpServer::THandler serving = Serving(Description({"4.0.3.0"}), setup, publisher.Sign(setup));
    std::atomic<int> setupRequests{0};
    TTestHttpServer server([&](int fd, const std::string& head, int index) {
        if (head.find("GET /setup.bin ") == 0 && setupRequests++ == 0) {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + setup.substr(0, 50000));
            return true;
        }
        if (head.find("GET /setup.bin ") == 0 && head.find("Range: bytes=50000-") != std::string::npos) {
            Send(fd, "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 50000-99999/100000\r\nContent-Length: "
                     "50000\r\n\r\n" + setup.substr(50000));
            return true;
        }
        return serving(fd, head, index);
    });
    TCheckUpdateForm form(server.Url("/"));
    form.ContinueBtnClick();
    form.UpdtBtnClick();
    QueueModalAnswer(4);     // Retry
    QueueModalAnswer(IDOK);  // the program closes for the update
    ASSERT_TRUE(WaitForDownload(form));
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(setupRequests.load(), 2);
    EXPECT_EQ(QueuedProgramPath, form.SetupFile());
    std::ifstream in(form.SetupFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), setup);
    std::filesystem::remove(form.SetupFile());
    std::filesystem::remove(form.SetupFile() + ".sig");
}

// The setup comes in half and then stalls: closing asks; No keeps the
// download running, Yes stops it and leaves no file.
TEST_F(TCheckUpdateFormTest, ClosingDuringTheDownloadAsksAndStoppingLeavesNothing) {
    const std::string half(50000, 'H');
    std::atomic<bool> served{false};
    TTestHttpServer server([&](int fd, const std::string& head, int) {
        if (head.find("GET /update_quorvane_en.txt ") == 0) {
            Send(fd, OkAnswer(Description({"4.0.3.0"})));
            return true;
        }
        Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + half);
        served = true;
        return false;  // kept open, silent, until the server stops
    });
    TCheckUpdateForm form(server.Url("/"));
    form.ContinueBtnClick();
    form.UpdtBtnClick();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!served && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(served);
    QueueModalAnswer(IDNO);
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(form.DownloadState(), TCheckUpdateForm::TDownload::Running);
    QueueModalAnswer(IDYES);
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(form.DownloadState(), TCheckUpdateForm::TDownload::Idle);
    const std::filesystem::path folder = std::filesystem::path(form.SetupFile()).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find("Quorvane Word Processor Setup"), std::string::npos)
            << entry.path();
}

}  // namespace
