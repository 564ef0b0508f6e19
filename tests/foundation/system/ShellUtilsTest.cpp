// Shell and system helpers: URL parsing and resolving, the address tests,
// opening hyperlinks (recorded in the sandbox's shell log), the scheme beep,
// shortcuts and internet shortcuts, and the integer routines.

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/system/AppDataFolders.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/app/PathMacros.h"
#include "foundation/system/ShellUtils.h"
#include "platform/gui/TestHooks.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/ShellOpen.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

// One input and the value expected in each field of the parsed result.
struct TUrlCase {
    const char* Text;
    const char* Scheme;
    const char* NetLoc;
    const char* Path;
    const char* Params;
    const char* Query;
    const char* Fragment;
    bool Absolute;
    bool IsFile;
};

TEST(ParseURL, SplitsTheParts) {
    // The scheme is put in lower case and outer blanks are dropped. A drive letter alone reads as
    // a scheme and keeps its backslashes, but after "file:" the drive becomes the NetLoc and the
    // backslashes turn into slashes. Extra slashes before the host vanish, while the second one
    // after it stays in the path.
    const TUrlCase cases[] = {
        {"  HTTP://www.example.org/dir/page.htm;type=a?x=1&y=2#top ", "http", "www.example.org",
         "dir/page.htm", "type=a", "x=1&y=2", "top", true, false},
        {"c:\\docs\\letter.rtf", "c", "", "\\docs\\letter.rtf", "", "", "", false, false},
        {"file:///C:\\docs\\a b.rtf", "file", "C:", "docs/a b.rtf", "", "", "", true, true},
        {"mailto:someone@example.org", "mailto", "", "someone@example.org", "", "", "", false, false},
        {"page.htm#part", "", "", "page.htm", "", "", "part", false, false},
        {"http:////host//a", "http", "host", "/a", "", "", "", true, false},
        {"", "", "", "", "", "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TURLComponents url;
        // A leftover value shows whether parsing clears the fields that the text does not set.
        url.Query = "stale";
        ParseURL(c.Text, url);
        EXPECT_EQ(url.Scheme, c.Scheme);
        EXPECT_EQ(url.NetLoc, c.NetLoc);
        EXPECT_EQ(url.Path, c.Path);
        EXPECT_EQ(url.Params, c.Params);
        EXPECT_EQ(url.Query, c.Query);
        EXPECT_EQ(url.Fragment, c.Fragment);
        EXPECT_EQ(url.PathIsAbsolute, c.Absolute);
        EXPECT_EQ(url.IsFile, c.IsFile);
    }
}

TEST(ResolveRelativeURL, FollowsTheResolutionRules) {
    // The base has every part, so each case shows what survives. "?y" keeps the path and ";p",
    // ";x" also drops the query, and "#s" replaces only the fragment. From the folder /a/b/,
    // "../d.htm" climbs one level to /a/d.htm; steps above the root are ignored, so "../../../x"
    // ends at /x.
    const char* base = "http://host/a/b/c.htm;p?q#f";
    const struct {
        const char* Base;
        const char* Relative;
        const char* Text;
    } cases[] = {
        {base, "../d.htm", "http://host/a/d.htm"},
        {base, "./e.htm", "http://host/a/b/e.htm"},
        {base, "g", "http://host/a/b/g"},
        {base, "#s", "http://host/a/b/c.htm;p?q#s"},
        {base, "?y", "http://host/a/b/c.htm;p?y"},
        {base, ";x", "http://host/a/b/c.htm;x"},
        {base, "/abs/x.htm", "http://host/abs/x.htm"},
        {base, "//other/x", "http://other/x"},
        {base, "ftp://elsewhere/x", "ftp://elsewhere/x"},
        {base, "g/./h/../i", "http://host/a/b/g/i"},
        {base, "..", "http://host/a/"},
        {base, "../../../x", "http://host/x"},
        {base, "g/.", "http://host/a/b/g/"},
        {"", "x.htm", "x.htm"},
        {base, "", base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Relative);
        TURLComponents url;
        AnsiString text;
        ResolveRelativeURL(c.Base, c.Relative, url, text);
        EXPECT_EQ(text, c.Text);
    }
}

TEST(ResolveRelativeURL, EmptyRelativeGivesTheBaseComponents) {
    TURLComponents url;
    AnsiString text;
    // The components must be filled as well as the text, even though there is nothing to resolve.
    ResolveRelativeURL("http://host/a.htm", "", url, text);
    EXPECT_EQ(url.NetLoc, "host");
    EXPECT_EQ(url.Path, "a.htm");
}

TEST(AddressTests, TellWebAndMailAddressesFromOtherWords) {
    // In this table a text looks like an address if it has both a known start and a domain-like
    // dot, or a known ending, or an @ sign. So "ftp:x" and "1.2" fail alone, but "http:1.2"
    // passes. An ending counts in all lower or all upper case; "end.Com" is more likely two
    // sentences with a missing blank.
    const struct {
        const char* Text;
        bool Starts, DomainDot, KnownEnding, Looks;
    } cases[] = {
        {"www.example.xyz", true, true, false, true},
        {"WWW.example.xyz", true, true, false, true},
        {"someone@mail.example", false, true, false, true},
        {"example.com", false, true, true, true},
        {"example.COM", false, true, true, true},
        {"Sentence end.Com", false, true, false, false},
        {"letter.txt", false, true, false, false},
        {"1.2", false, true, false, false},
        {"http:1.2", true, true, false, true},
        {"ftp:x", true, false, false, false},
        {"end.", false, false, false, false},
        {"a.b", false, false, false, false},
        {"c:\\dir.com\\file", false, true, false, false},
        {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StartsLikeURL(c.Text), c.Starts);
        EXPECT_EQ(HasDomainLikeDot(c.Text), c.DomainDot);
        EXPECT_EQ(HasKnownDomainEnding(c.Text), c.KnownEnding);
        EXPECT_EQ(LooksLikeURL(c.Text), c.Looks);
    }
    EXPECT_EQ(AddHttpPrefix("example.com"), "http://example.com");
    EXPECT_EQ(AddHttpPrefix("https://example.com"), "https://example.com");
    EXPECT_EQ(AddHttpPrefix("www.example.com"), "www.example.com");
}

class OpenHyperlinkTest : public testing::Test {
protected:
    // Queued answers and the optional message's answer outlast a test, so each test starts and
    // ends with them reset.
    void SetUp() override {
        ClearModalAnswers();
        SetOptionalMessageAnswer(15, 0);
    }
    void TearDown() override {
        // As with ShellExecute, results above 32 mean success. 42 undoes the failure codes that a
        // test may have set.
        SetShellOpenResult(42);
        ClearModalAnswers();
        SetOptionalMessageAnswer(15, 0);
    }
};

TEST_F(OpenHyperlinkTest, OpensWebAndMailAddresses) {
    const struct {
        const char* Target;
        const char* Opened;
    } cases[] = {
        {" example.com ", "open http://example.com"},
        {"https://example.com/a@b", "open https://example.com/a@b"},
        {"someone@example.com", "open MAILTO:someone@example.com"},
        {"mailto:someone@example.com", "open mailto:someone@example.com"},
    };
    for (const auto& c : cases) OpenHyperlink(c.Target);
    std::vector<AnsiString> log = ReadShellLog();
    ASSERT_EQ(log.size(), std::size(cases));
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i], cases[i].Opened);
}

TEST_F(OpenHyperlinkTest, ReportsFailuresButNotAMissingWebTarget) {
    // 2 is the shell's code for a file that was not found.
    SetShellOpenResult(2);
    OpenHyperlink("example.com");
    EXPECT_FALSE(HasModalAnswer());
    SetShellOpenResult(5);
    // A message box uses up the queued answer. That it is gone afterwards proves that the failure
    // was reported.
    QueueModalAnswer(1);
    OpenHyperlink("example.com");
    EXPECT_FALSE(HasModalAnswer());
    QueueModalAnswer(1);
    OpenHyperlink("someone@example.com");
    EXPECT_FALSE(HasModalAnswer());
    // Failed attempts are logged too, so all three calls appear.
    EXPECT_EQ(ReadShellLog().size(), 3u);
}

TEST_F(OpenHyperlinkTest, AsksBeforeOpeningFilesThatAreNoPictures) {
    // 7 is the No button and 6 is Yes. After No, nothing may reach the shell.
    QueueModalAnswer(7);
    OpenHyperlink("/tmp/setup.sh");
    EXPECT_TRUE(ReadShellLog().empty());
    QueueModalAnswer(6);
    OpenHyperlink("/tmp/setup.sh");
    // No answer is queued for the picture, because it opens without a question.
    OpenHyperlink("/tmp/photo.png");
    std::vector<AnsiString> log = ReadShellLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "open /tmp/setup.sh");
    EXPECT_EQ(log[1], "open /tmp/photo.png");
    EXPECT_FALSE(HasModalAnswer());
}

TEST(SchemeMessageBeep, SoundsOnlyAssignedEvents) {
    // Assigns a sound as the default value of the event's .Current key, which is where Windows
    // keeps its sound scheme.
    auto assign = [](const char* event, const char* sound) {
        TRegistry r(HKEY_CURRENT_USER);
        ASSERT_TRUE(r.OpenKey(AnsiString("\\AppEvents\\Schemes\\Apps\\.Default\\") + event + "\\.Current", true));
        r.WriteString("", sound);
    };
    SchemeMessageBeep(0x20);  // nothing assigned
    SchemeMessageBeep(0x10);
    SchemeMessageBeep(0x99);  // no table entry: beeps as asked
    assign("Exclamation", "ding.wav");
    SchemeMessageBeep(0x20);  // question falls back to the exclamation
    SchemeMessageBeep(0x40);
    assign("Question", "ask.wav");
    SchemeMessageBeep(0x20);
    std::vector<AnsiString> log = ReadShellLog();
    // 0x99 is 153. The first question sound falls back to the exclamation, 0x30 or 48; once
    // "Question" has its own sound, 0x20 gives 32. The calls for events without a sound leave no
    // entry.
    std::vector<AnsiString> expected = {"beep 153", "beep 48", "beep 32"};
    EXPECT_EQ(log, expected);
}

TEST(Shortcuts, KeepTargetArgumentsAndPortablePaths) {
    // The extension is matched without regard to case, and only at the end of the path.
    EXPECT_TRUE(IsShortcutFile("/home/u/Desktop/Letter.Desktop"));
    EXPECT_FALSE(IsShortcutFile("/home/u/Desktop/Letter.lnk"));
    EXPECT_FALSE(IsShortcutFile("/home/u/a.desktop/file"));

    AnsiString link = SandboxFile("plain.desktop");
    // The blank in the program path must survive being written to the link and read back.
    CreateShellShortcut(link, "/opt/q w/zqv", std::nullopt, "/opt/q w", AnsiString("Word processor"));
    EXPECT_EQ(GetShortcutTarget(link), "/opt/q w/zqv");

    // Quotes, percent and dollar signs have special meaning in a desktop entry's Exec line, and
    // the stored path itself begins with a percent sign. All of them must come back unchanged.
    AnsiString stored = EncodePortablePath(GetAppFolder(4) + "My \"100%\" $doc.rtf");
    ASSERT_EQ(stored[0], '%');
    AnsiString docLink = SandboxFile("doc.desktop");
    CreateShellShortcut(docLink, "/opt/zqv", stored, "", std::nullopt);
    // With a document as argument, the target is that document with its folder decoded, not the
    // program.
    EXPECT_EQ(GetShortcutTarget(docLink), GetAppFolder(4) + "My \"100%\" $doc.rtf");

    AnsiString missing = SandboxFile("missing.desktop");
    // A link that cannot be read is returned as its own target.
    EXPECT_EQ(GetShortcutTarget(missing), missing);
    EXPECT_THROW(CreateShellShortcut(SandboxFile("no/such/folder/x.desktop"), "/x", std::nullopt, "", std::nullopt),
                 EFCreateError);
}

TEST(Shortcuts, ReadsForeignDesktopEntries) {
    AnsiString app = SandboxFile("app.desktop");
    // The Exec line of the action section comes first and must be skipped. Of the right one only
    // the program is kept, without "--new" and the %F placeholder.
    std::ofstream(app) << "[Desktop Action x]\nExec=/wrong\n[Desktop Entry]\nType=Application\n"
                          "Exec=/usr/bin/editor --new %F\n";
    EXPECT_EQ(GetShortcutTarget(app), "/usr/bin/editor");
    AnsiString link = SandboxFile("link.desktop");
    std::ofstream(link) << "[Desktop Entry]\nType=Link\nURL=https://example.org/\n";
    EXPECT_EQ(GetShortcutTarget(link), "https://example.org/");
}

TEST(GetInternetShortcutURL, TakesTheFirstUrlLine) {
    AnsiString file = SandboxFile("site.url");
    // Lines end in CR LF, so the carriage return must not stay on the address.
    std::ofstream(file) << "[InternetShortcut]\r\nURL=http://a.example/\r\nURL=http://b.example/\r\n";
    EXPECT_EQ(GetInternetShortcutURL(file, std::nullopt), "http://a.example/");
    // Text passed as the second argument is searched in place of a file.
    EXPECT_EQ(GetInternetShortcutURL("", AnsiString("x\r\nURL=ftp://c/")), "ftp://c/");
    // Passed text without a URL line comes back whole, whereas a file without one gives an empty
    // string.
    EXPECT_EQ(GetInternetShortcutURL("", AnsiString("no url here")), "no url here");
    std::ofstream(SandboxFile("empty.url")) << "[InternetShortcut]\r\n";
    EXPECT_EQ(GetInternetShortcutURL(SandboxFile("empty.url"), std::nullopt), "");
    EXPECT_THROW(GetInternetShortcutURL(SandboxFile("none.url"), std::nullopt), EFOpenError);
}

TEST(IntegerRoutines, FillMoveAndPercent) {
    // 7 * 50 / 100 is 3.5 and becomes 4, and -3.5 becomes -4, so the half is not cut off.
    EXPECT_EQ(PercentOf(7, 50), 4);
    EXPECT_EQ(PercentOf(-7, 50), -4);
    EXPECT_EQ(PercentOf(200, 150), 300);
    Integer a[6] = {1, 2, 3, 4, 5, 6};
    // The source comes first. The ranges overlap: a plain forward copy would read a[2] after
    // overwriting it and leave 1 instead of 3 in a[4].
    MoveInts(a, a + 2, 3);
    EXPECT_EQ((std::vector<Integer>(a, a + 6)), (std::vector<Integer>{1, 2, 1, 2, 3, 6}));
    // The same overlap in the other direction, where copying from the end would do the damage.
    MoveInts(a + 2, a, 4);
    EXPECT_EQ((std::vector<Integer>(a, a + 6)), (std::vector<Integer>{1, 2, 3, 6, 3, 6}));
    FillIntegers(a, 2, 9);
    // The mark for undefined is 0x80000000, the smallest 32-bit integer, so that value cannot
    // serve as ordinary data.
    FillUndefined(a + 4, 2);
    EXPECT_EQ((std::vector<Integer>(a, a + 6)),
              (std::vector<Integer>{9, 9, 3, 6, Integer(0x80000000u), Integer(0x80000000u)}));
    EXPECT_GT(GetPhysicalMemorySize(), 0);
}

}  // namespace
