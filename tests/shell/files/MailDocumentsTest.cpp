// Sending documents by e-mail: what the mail helper is asked to run (the
// sandbox logs it instead of starting it), the attachments it gets and
// what is left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "document/model/DocOpeningOptions.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/ShellOpen.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/MailDocuments.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

// Checks the naming of attachments by itself, then mails documents opened through the real
// dispatcher. Open writes a file and opens it, MailDocuments prepares the attachments and issues
// the request, and MailRequests reads that request back from the shell log, so the tests can look
// at the attached files on disk. Message boxes are answered from a queue that is filled
// beforehand, and an answer left in it afterwards means that an expected message did not come.
constexpr int MailOk = 1;

// A file that cannot be opened gives an empty string, so the checks on its text fail in the
// ordinary way.
std::string MailFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The arguments of the logged mail requests, one list per request.
std::vector<std::vector<std::string>> MailRequests() {
    std::vector<std::vector<std::string>> out;
    for (const AnsiString& line : ReadShellLog()) {
        std::vector<std::string> args;
        std::stringstream parts(line);
        for (std::string part; std::getline(parts, part, '\t');) args.push_back(part);
        // A log line is split at its tabs, and the leading "email" is dropped: "email",
        // "--attach", "/a/One.rtf" leaves the last two. Lines for other commands are passed over.
        if (!args.empty() && args[0] == "email") out.emplace_back(args.begin() + 1, args.end());
    }
    return out;
}

struct TMailFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x25;
    }
    void TearDown() override {
        // The documents are closed first, so that an answer taken while closing is counted before
        // the check that none is left.
        d.CloseAll();
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    // Returns null if the document could not be opened, so callers assert on it first. The folder
    // is created beforehand because an output stream does not create one.
    TDoc* Open(const std::string& folder, const std::string& name, const std::string& text) {
        std::filesystem::create_directories(SandboxFile(folder));
        const std::string path = SandboxFile(folder + "/" + name);
        std::ofstream(path, std::ios::binary) << text;
        return d.OpenDocument(path, fiDetect, 0) ? d.ActiveDoc : nullptr;
    }
    // The dispatcher is shared by the whole program, so documents a test leaves open would still
    // be there in the next one.
    TDocDispatcher& d = GetDocDispatcher();
};

TEST(MailAttachmentNames, SharedNamesGetACounterBeforeTheExtension) {
    struct TCase {
        const char* Why;
        std::vector<AnsiString> Names;
        std::vector<AnsiString> Expected;
    } cases[] = {
        {"distinct names stay", {"/a/One.rtf", "/b/Two.rtf"}, {"One.rtf", "Two.rtf"}},
        {"two of one name", {"/a/Report.rtf", "/b/Report.rtf"}, {"Report.rtf", "Report (1).rtf"}},
        {"three of one name", {"/a/R.rtf", "/b/R.rtf", "/c/R.rtf"}, {"R.rtf", "R (1).rtf", "R (2).rtf"}},
        {"a counter name taken already", {"/a/R (1).rtf", "/b/R.rtf", "/c/R.rtf"}, {"R (1).rtf", "R.rtf", "R (2).rtf"}},
        {"no extension", {"/a/Notes", "/b/Notes"}, {"Notes", "Notes (1)"}},
    };
    // The results keep the order of the input, and the first file of a name keeps it unchanged. A
    // counter already in use is skipped: with "R (1).rtf" taken, the second "R.rtf" becomes "R
    // (2).rtf".
    for (const TCase& c : cases) EXPECT_EQ(UniqueAttachmentNames(c.Names), c.Expected) << c.Why;
}

TEST_F(TMailFixture, TwoReportsAreAttachedUnderDistinctNamesAndTheCopyOfAChangedOneGoes) {
    TDoc* first = Open("a", "Report.rtf", "{\\rtf1\\ansi First\\par}");
    TDoc* second = Open("b", "Report.rtf", "{\\rtf1\\ansi Second\\par}");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the flag is set, the text being the same as on disk; it is enough to have the document
    // written afresh instead of its file being taken.
    second->Modified = true;
    // Counts the entries directly in the temporary folder, so the mail subfolder adds one however
    // many files it holds.
    const auto tempBefore = std::distance(std::filesystem::directory_iterator(GetTempFolder()),
                                          std::filesystem::directory_iterator());

    ASSERT_TRUE(MailDocuments({first, second}, false));
    const auto requests = MailRequests();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<std::string>& args = requests[0];
    // Both documents travel in one request, each as a flag followed by its path.
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "--attach");
    EXPECT_EQ(args[2], "--attach");
    EXPECT_EQ(std::filesystem::path(args[1]).filename(), "Report.rtf");
    EXPECT_EQ(std::filesystem::path(args[3]).filename(), "Report (1).rtf");
    // Both in one subfolder of the temporary folder, left for the mail
    // program; the changed one was written afresh.
    EXPECT_EQ(std::filesystem::path(args[1]).parent_path(), std::filesystem::path(args[3]).parent_path());
    EXPECT_NE(MailFileText(args[1]).find("First"), std::string::npos);
    EXPECT_NE(MailFileText(args[3]).find("Second"), std::string::npos);
    // The temporary copy of the changed document is gone; only the mail
    // subfolder is new.
    const auto tempAfter = std::distance(std::filesystem::directory_iterator(GetTempFolder()),
                                         std::filesystem::directory_iterator());
    EXPECT_EQ(tempAfter, tempBefore + 1);
}

TEST_F(TMailFixture, ZippedDocumentsGoAsOneArchiveNamedAfterTheDocument) {
    TDoc* doc = Open("a", "Letter.rtf", "{\\rtf1\\ansi Dear\\par}");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(MailDocuments({doc}, true));
    const auto requests = MailRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].size(), 2u);
    EXPECT_EQ(std::filesystem::path(requests[0][1]).filename(), "Letter.zip");
    // A ZIP archive with entries starts with the letters PK; what is packed inside is not looked
    // at.
    EXPECT_EQ(MailFileText(requests[0][1]).substr(0, 2), "PK");
}

TEST_F(TMailFixture, AFileThatCannotBeCopiedSendsNothingAndSaysSo) {
    // Queued for the message about the failed copy; that it is gone after the call shows that the
    // message came up.
    QueueModalAnswer(MailOk);
    EXPECT_FALSE(SendFilesByEmail({"x.rtf"}, {SandboxFile("missing.rtf")}));
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_TRUE(MailRequests().empty());
}

}  // namespace
