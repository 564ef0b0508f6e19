// The desktop's list of recently used documents: entries added once per
// file at the end, other programs' entries kept, a broken list started
// afresh, and a list that an XML reader accepts.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sys/Files.h"
#include "platform/sys/RecentDocuments.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxPath;

namespace {

// Gives an empty string when the file cannot be opened, so a missing list shows up as failed
// expectations in the tests and not as an exception.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Moves on by one character after a hit, so overlapping occurrences would be counted too.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(RecentDocuments, EachFileIsListedOnceNewestLastBesideOtherProgramsEntries) {
    const std::string file = RecentDocumentsFile();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // path begins with the sandbox. This comes before the first write, though a mismatch is
    // reported without stopping the test.
    EXPECT_EQ(file.rfind(SandboxPath(), 0), 0u) << "the list of a test lies in its sandbox: " << file;
    // "/recently-used.xbel" has 19 characters.
    EXPECT_EQ(file.substr(file.size() - 19), "/recently-used.xbel");
    // An ofstream makes no folders, so the list's folder must exist before the list is written by
    // hand.
    ASSERT_TRUE(ForceDirectories(file.substr(0, file.rfind('/'))));
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
           "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
           "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <bookmark href=\"file:///other/Photo.png\" added=\"2020-01-01T00:00:00Z\"/>\n</xbel>\n";

    // The first document is added again after the second. Its old entry must go and a new one
    // stand at the end, which leaves the order Photo.png, Report.docx, My Letter.rtf.
    ASSERT_TRUE(AddToRecentDocuments("/docs/My Letter.rtf"));
    ASSERT_TRUE(AddToRecentDocuments("/docs/Report.docx"));
    ASSERT_TRUE(AddToRecentDocuments("/docs/My Letter.rtf"));
    const std::string list = ReadAll(file);
    // The blank of the path is written as %20 in the address, so the search uses that form.
    EXPECT_EQ(Count(list, "file:///docs/My%20Letter.rtf"), 1u) << list;
    EXPECT_LT(list.find("Report.docx"), list.find("My%20Letter.rtf")) << "reported again: the newest";
    EXPECT_NE(list.find("file:///other/Photo.png"), std::string::npos) << "another program's entry stays";
    EXPECT_NE(list.find("type=\"application/rtf\""), std::string::npos);
    EXPECT_NE(list.find("<bookmark:application name=\"zqv\""), std::string::npos);
    EXPECT_FALSE(FileExists(file + ".tmp-" + std::to_string(::getpid()))) << "the temporary file was renamed";
    // The XML reader is optional: without xmllint on the path this check is left out and the test
    // still passes.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0) << list;
    }
}

TEST(RecentDocuments, ABrokenOrMissingListIsStartedAfreshAndRelativePathsAreRefused) {
    const std::string file = RecentDocumentsFile();
    // This has to come before the first successful call, because the next line shows that a
    // refused path makes no list.
    EXPECT_FALSE(AddToRecentDocuments("relative/name.rtf"));
    EXPECT_FALSE(FileExists(file));
    ASSERT_TRUE(AddToRecentDocuments("/docs/a.txt")) << "no list yet: the folder is made";
    // Replaces the good list with one cut off inside an attribute, so it cannot be read as XML.
    std::ofstream(file, std::ios::binary) << "<xbel version=\"1.0\">\n  <bookmark href=\"file:///cut";
    ASSERT_TRUE(AddToRecentDocuments("/docs/b.txt"));
    const std::string list = ReadAll(file);
    // The cut text held a "<bookmark href=" of its own, so a count of 1 shows that the remains
    // were dropped and not carried along before the new entry.
    EXPECT_EQ(Count(list, "<bookmark href="), 1u) << list;
    EXPECT_NE(list.find("file:///docs/b.txt"), std::string::npos);
    EXPECT_NE(list.find("type=\"text/plain\""), std::string::npos);
}

}  // namespace
