// Downloading missing spellcheckers: the languages the spell-check manager
// meets without a spellchecker of their own are queued once each with the
// package that serves them, and offered against a small HTTP server the
// test runs: No goes on to the next, a package whose signature does not
// verify under the publisher's key is deleted and never queued, Cancel
// keeps nothing, OK queues the verified setup to install into the
// program's folder; a language offered once is not offered again.

#include "shell/files/SpellcheckDownload.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "language/SpellcheckManager.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"
#include "tests/language/SpellTestSupport.h"
#include "tests/shell/downloads/TestHttpServer.h"
#include "tests/shell/downloads/TestSigningKey.h"

namespace {

using qrv::test::Send;
using qrv::test::TSigningKey;
using qrv::test::TTestHttpServer;

TEST(SpellcheckDownload, LanguagesWithoutTheirSpellcheckerAreQueuedOnceWithTheirPackage) {
    struct TCase {
        LANGID Language;
        const char* Code;  // null: none can be downloaded
    } cases[] = {
        {1040, "it"}, {2064, "it"},         {1044, "no_bokmal"}, {2068, "no_nynorsk"}, {20, nullptr},
        {1031, "de_new"}, {3079, "de_new"}, {1081, nullptr},     {2057, "en"},         {1050, "sr"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Language);
        const Integer row = FindDownloadableSpellchecker(c.Language);
        if (c.Code == nullptr) {
            EXPECT_EQ(row, -1);
        } else {
            ASSERT_GE(row, 0);
            EXPECT_STREQ(DownloadableSpellchecker(row).Code, c.Code);
        }
    }
    EXPECT_EQ(SpellcheckerPackagePath("de_new"), "download/spellcheck/quorvane_spellcheck_de_new");

    qrv::test::InstallOwn("us", 1033, {"test"});
    TSpellcheckManager manager;
    manager.Folders = {qrv::test::SandboxPath() + "/"};
    manager.LoadSpellcheckers();
    EXPECT_EQ(manager.GetSpellchecker(1040, false), nullptr);
    // English (Canada) is checked with the American spellchecker meanwhile,
    // and the British one it falls back to is offered.
    EXPECT_NE(manager.GetSpellchecker(4105, false), nullptr);
    EXPECT_EQ(manager.GetSpellchecker(1081, false), nullptr);
    EXPECT_EQ(manager.GetSpellchecker(1040, false), nullptr);
    EXPECT_NE(manager.GetSpellchecker(1033, false), nullptr);
    EXPECT_EQ(manager.DownloadQueue, (std::vector<LANGID>{1040, 2057}));
    EXPECT_TRUE(manager.HasDownloadsToOffer());
}

TEST(SpellcheckDownload, OnlyAPackageSignedByThePublisherIsQueuedToInstall) {
    ClearModalAnswers();
    QueuedProgramPath.clear();
    QueuedProgramParams.clear();
    const TSigningKey publisher;
    const TSigningKey stranger;
    const AnsiString savedKey = Options.Internal.PublisherKey;
    Options.Internal.PublisherKey = publisher.PublicBase64();
    const std::string package = "#!/bin/sh\necho setup\n";
    const std::string prefix = "GET /download/spellcheck/quorvane_spellcheck_";
    std::mutex lock;
    std::vector<std::string> asked;
    TTestHttpServer server([&](int fd, const std::string& head, int) {
        const std::string what = head.substr(0, head.find(' ', 4));
        {
            std::lock_guard<std::mutex> guard(lock);
            asked.push_back(what);
        }
        std::string body;
        if (what == prefix + "ru" || what == prefix + "pl" || what == prefix + "cz") body = package;
        else if (what == prefix + "ru.sig") body = stranger.Sign(package);
        else if (what == prefix + "pl.sig" || what == prefix + "cz.sig") body = publisher.Sign(package);
        if (body.empty()) {
            Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
        }
        return true;
    });
    // The packages come from the host the settings name.
    const AnsiString savedHost = Options.Internal.DownloadHost;
    Options.Internal.DownloadHost = server.Url("/");
    const AnsiString setup = GetTempFolder() + "Quorvane Word Processor Setup";
    DeleteFile(setup);

    TSpellcheckManager manager;
    manager.DownloadQueue = {1040, 1049, 1045};
    QueueModalAnswer(7);  // No to Italian
    QueueModalAnswer(6);  // Yes to Russian
    QueueModalAnswer(1);  // the message that its package does not verify
    QueueModalAnswer(6);  // Yes to Polish
    QueueModalAnswer(2);  // Cancel to the program closing
    EXPECT_FALSE(OfferSpellcheckerDownloads(manager));
    EXPECT_FALSE(HasModalAnswer()) << "every question was asked";
    EXPECT_EQ(manager.DownloadsOffered, 3u);
    EXPECT_TRUE(QueuedProgramPath.empty());
    EXPECT_FALSE(FileExists(setup)) << "a forged package and one declined are deleted";
    EXPECT_FALSE(FileExists(setup + ".sig"));
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(asked, (std::vector<std::string>{prefix + "ru", prefix + "ru.sig", prefix + "pl", prefix + "pl.sig"}))
            << "nothing is fetched for a No";
    }

    // Offered once a run: nothing is asked again.
    EXPECT_FALSE(OfferSpellcheckerDownloads(manager));
    EXPECT_FALSE(manager.HasDownloadsToOffer());

    manager.DownloadQueue.push_back(1029);
    QueueModalAnswer(6);  // Yes to Czech
    QueueModalAnswer(1);  // OK to the program closing
    EXPECT_TRUE(OfferSpellcheckerDownloads(manager));
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(QueuedProgramPath, setup);
    EXPECT_EQ(QueuedProgramParams, (std::vector<AnsiString>{"-d", AppExeFolder()}));
    EXPECT_EQ(qrv::test::ReadText(setup), package);

    // With a setup queued nothing more is offered.
    manager.DownloadQueue.push_back(1038);
    EXPECT_FALSE(OfferSpellcheckerDownloads(manager));
    EXPECT_TRUE(manager.HasDownloadsToOffer());

    DeleteFile(setup);
    DeleteFile(setup + ".sig");
    QueuedProgramPath.clear();
    QueuedProgramParams.clear();
    Options.Internal.PublisherKey = savedKey;
    Options.Internal.DownloadHost = savedHost;
    ClearModalAnswers();
}

// A package the host does not have is told in an error box naming the
// address it was asked at (the host the settings name), and the next
// language is offered all the same.
TEST(SpellcheckDownload, ADownloadThatFailsIsToldWithItsAddress) {
    ClearModalAnswers();
    QueuedProgramPath.clear();
    TTestHttpServer server([&](int fd, const std::string&, int) {
        Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return true;
    });
    const AnsiString savedHost = Options.Internal.DownloadHost;
    Options.Internal.DownloadHost = server.Url("/");
    TSpellcheckManager manager;
    manager.DownloadQueue = {1040};
    QueueModalAnswer(6);  // Yes to Italian
    QueueModalAnswer(1);  // OK to the error
    MessageDlgInfo.Text.clear();
    EXPECT_FALSE(OfferSpellcheckerDownloads(manager));
    EXPECT_FALSE(HasModalAnswer()) << "every question was asked";
    EXPECT_EQ(MessageDlgInfo.Text, "The spellchecker for language \"Italian (Italy)\" could not be downloaded from " +
                                       server.Url("/") + "download/spellcheck/quorvane_spellcheck_it.");
    // The next language is offered all the same.
    manager.DownloadQueue.push_back(1049);
    QueueModalAnswer(7);  // No to Russian
    EXPECT_FALSE(OfferSpellcheckerDownloads(manager));
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_TRUE(QueuedProgramPath.empty());
    Options.Internal.DownloadHost = savedHost;
    ClearModalAnswers();
}

}  // namespace
