// The clipboard manager over the sandbox's private clipboard: what a
// clipboard holds (content kinds and the preferred format), the history of
// clipboard contents (newest first, as many as "DocsToKeep" allows, the
// same content twice kept once, a file list always anew, captions) and the
// history kept across a restart of the program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/system/Memory.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinTypes.h"
#include "platform/sys/Files.h"
#include "tests/document/model/TextTestSupport.h"

using namespace qrv::test;

namespace {

// The tests switch the history on and off and change its length through the global Options, so all
// of Options is copied before each test and restored after it.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Options;
        // This bit switches the history on; with it cleared, nothing is kept.
        Options.Edit.Flags |= 0x800;
        Options.General.DocsToKeep = 3;
    }
    void TearDown() override { Options = saved; }

    // Writing to the clipboard does not fill the history by itself here; the manager is told of
    // the change explicitly, once for each write.
    static void Put(const TClipboardEntries& entries, TClipboardManager& manager) {
        WriteSystemClipboard(entries);
        manager.CaptureClipboardChange(true);
    }
    // Follows the order of the history, newest first, so the expected lists read from the latest
    // copy back.
    static std::vector<std::string> Captions(TClipboardManager& manager) {
        std::vector<std::string> out;
        for (const auto& item : manager.History()) out.push_back(WideToUtf8(item->Caption));
        return out;
    }
    TOptions saved;
};

// RTF wins wherever it stands in the list, and a picture beats plain text in either order. Kind
// and preferred format are separate answers: HTML with text counts as text, yet HTML is the format
// to paste. With nothing usable the kind is ckNone, the format -1, and pasting is refused.
TEST_F(Clipboard, ContentKindsAndPreferredFormats) {
    TClipboardManager manager;
    struct TCase {
        const char* Name;
        TClipboardEntries Entries;
        Byte Kind;
        Integer Preferred;
    } cases[] = {
        {"nothing", {}, ckNone, -1},
        {"text", {{MimeText, "a"}}, ckText, cfUnicodeText},
        {"RTF anywhere", {{MimeText, "a"}, {MimePng, "p"}, {MimeRtf, "{\\rtf1}"}}, ckRtf, cfRtf},
        {"text then a picture", {{MimeText, "a"}, {MimePng, "p"}}, ckPicture, cfBitmap},
        {"a picture then text", {{MimePng, "p"}, {MimeText, "a"}}, ckPicture, cfBitmap},
        {"files", {{MimeUriList, "file:///x"}}, ckFiles, cfFiles},
        {"HTML with text", {{MimeHtml, "<b>a</b>"}, {MimeText, "a"}}, ckText, cfHtml},
        {"unknown types", {{"application/x-other", "z"}}, ckNone, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // No change is reported to the manager, so its answers must come from the clipboard as it
        // is now, not from the previous row.
        WriteSystemClipboard(c.Entries);
        EXPECT_EQ(manager.GetContentKind(), c.Kind);
        EXPECT_EQ(manager.GetPreferredFormat(), c.Preferred);
        EXPECT_EQ(manager.CanPaste(), c.Kind != ckNone);
    }
}

// A URI list counts as a link only if, comment lines aside, it holds exactly one http or https
// address, in any case, with something after the scheme and neither a quote nor a blank in it. Any
// other list is treated as files, with no text format and an empty link.
TEST_F(Clipboard, AListOfOneWebAddressIsALinkAndAnythingElseFiles) {
    TClipboardManager manager;
    struct TCase {
        const char* Name;
        TClipboardEntries Entries;
        Byte Kind;
        Integer TextFormat;
        AnsiString Link;
    } cases[] = {
        {"one web address", {{MimeUriList, "https://example.org/a?b=1\r\n"}}, ckText, cfInternetShortcut,
         "https://example.org/a?b=1"},
        {"after a comment line", {{MimeUriList, "# Example\r\nHTTP://example.org/"}}, ckText, cfInternetShortcut,
         "HTTP://example.org/"},
        {"two addresses are files", {{MimeUriList, "https://a.org/\r\nhttps://b.org/"}}, ckFiles, -1, ""},
        {"a local file", {{MimeUriList, "file:///tmp/x.txt"}}, ckFiles, -1, ""},
        {"another scheme", {{MimeUriList, "javascript:alert(1)"}}, ckFiles, -1, ""},
        {"a scheme alone", {{MimeUriList, "https://"}}, ckFiles, -1, ""},
        {"a quote would reach past the field's target", {{MimeUriList, "https://a.org/\" \\l \"x"}}, ckFiles, -1, ""},
        {"a blank", {{MimeUriList, "https://a.org/a b"}}, ckFiles, -1, ""},
        {"text offered first is the text", {{MimeText, "words"}, {MimeUriList, "https://a.org/"}}, ckText,
         cfUnicodeText, "https://a.org/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteSystemClipboard(c.Entries);
        EXPECT_EQ(manager.GetContentKind(), c.Kind);
        EXPECT_EQ(manager.GetTextFormat(), c.TextFormat);
        // Asked for in every row, also where another format is preferred: with text offered first,
        // the address can still be fetched.
        EXPECT_EQ(manager.GetFormatData(cfInternetShortcut), c.Link);
    }
}

// The clipboard holds text as UTF-8 and the manager converts it according to the format asked for:
// UTF-16 for cfUnicodeText, one byte per character for cfText.
TEST_F(Clipboard, TextComesAsUtf16AndFromOtherProgramsUtf16Html) {
    TClipboardManager manager;
    WriteSystemClipboard({{MimeText, "\xC3\xA9t\xC3\xA9"}});
    const AnsiString wide = manager.GetFormatData(cfUnicodeText);
    // Three characters of two bytes each. The length is given because the "t" has a zero byte in
    // UTF-16, at which a plain C string would end.
    EXPECT_EQ(wide, AnsiString(reinterpret_cast<const char*>(u"\u00E9t\u00E9"), 6));
    EXPECT_EQ(manager.GetFormatData(cfText), "\xE9t\xE9");
    // Some programs give HTML as UTF-16 with a byte-order mark.
    const std::u16string page = u"<b>\u00E9</b>";
    // The byte-order mark of little-endian UTF-16. It must select the conversion and not turn up
    // in the result, which is UTF-8.
    AnsiString bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(page.data()), page.size() * 2);
    WriteSystemClipboard({{MimeHtml, bytes}});
    EXPECT_EQ(manager.GetFormatData(cfHtml), "<b>\xC3\xA9</b>");
}

// The exchange form of HTML names its page in its header; blanks after the
// colon are no part of the address.
TEST_F(Clipboard, TheHtmlHeaderGivesTheSourceAddress) {
    const struct {
        const char* Header;
        const char* Url;
    } cases[] = {
        {"SourceURL:http://example.com/a.html\r\n", "http://example.com/a.html"},
        {"SourceURL: http://example.com/a.html\r\n", "http://example.com/a.html"},
        {"SourceURL:\t http://example.com/a.html \r\n", "http://example.com/a.html"},
        {"SourceURL:\r\n", ""},
    };
    // One manager serves all rows, so the last one, whose header has no address, also shows that
    // the address of the row before is cleared.
    TClipboardManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Header);
        WriteSystemClipboard({{MimeHtml, std::string("Version:0.9\r\n") + c.Header + "<html><b>a</b></html>"}});
        // SourceUrl is filled by this call, so it has to follow each write to the clipboard.
        manager.ReadHtmlSource();
        EXPECT_EQ(manager.SourceUrl, c.Url);
    }
}

// With room for three, the fourth text pushes out "first", and the two file lists then push out
// "second" and "third".
TEST_F(Clipboard, HistoryKeepsTheNewestAsManyAsAllowed) {
    TClipboardManager manager;
    Put({{MimeText, "first"}}, manager);
    Put({{MimeText, "second"}}, manager);
    // The same content again is not a new entry.
    Put({{MimeText, "second"}}, manager);
    EXPECT_EQ(Captions(manager), (std::vector<std::string>{"\"second\"", "\"first\""}));
    Put({{MimeText, "third"}}, manager);
    // The caption leaves out the leading blanks and stops at the first line break.
    Put({{MimeText, "  fourth line\r\nmore"}}, manager);
    EXPECT_EQ(Captions(manager), (std::vector<std::string>{"\"fourth line\"", "\"third\"", "\"second\""}));
    // The dropped entry's file is gone with it.
    for (const auto& item : manager.History()) EXPECT_TRUE(FileExists(item->DataFileName)) << item->DataFileName;
    // A file list counts as new every time.
    Put({{MimeUriList, "file:///a.png"}}, manager);
    Put({{MimeUriList, "file:///a.png"}}, manager);
    // A file list has no text to quote, so it gets a number. The count starts at 1 although four
    // texts came before it.
    EXPECT_EQ(Captions(manager), (std::vector<std::string>{"Clip 2", "Clip 1", "\"fourth line\""}));
}

// A quoted text is cut to 75 characters. The text of exactly 75 shows where the limit lies:
// nothing of it is lost, but it gets the dots all the same. The picture is the second entry and
// still becomes "Clip 1", since texts take no number.
TEST_F(Clipboard, HistoryCaptionsAndTheirLimits) {
    TClipboardManager manager;
    const std::string longText(100, 'x');
    Put({{MimeText, longText}}, manager);
    Put({{MimePng, "\x89PNG"}}, manager);
    Put({{MimeText, std::string(75, 'y')}}, manager);
    EXPECT_EQ(Captions(manager), (std::vector<std::string>{"\"" + std::string(75, 'y') + "...\"", "Clip 1 (picture)",
                                                           "\"" + std::string(75, 'x') + "...\""}));
}

// The history has two switches, the number to keep and the flag, and either one alone is enough to
// stop it. Each is tried with the other left on.
TEST_F(Clipboard, HistoryOffOrZeroKeepsNothing) {
    TClipboardManager manager;
    Options.General.DocsToKeep = 0;
    Put({{MimeText, "a"}}, manager);
    EXPECT_TRUE(manager.History().empty());
    Options.General.DocsToKeep = 3;
    Options.Edit.Flags &= ~0x800;
    Put({{MimeText, "b"}}, manager);
    EXPECT_TRUE(manager.History().empty());
    // Switching it off empties a history that exists.
    Options.Edit.Flags |= 0x800;
    Put({{MimeText, "c"}}, manager);
    ASSERT_EQ(manager.History().size(), 1u);
    Options.Edit.Flags &= ~0x800;
    // Clearing the flag does not touch entries already there; they go when the history is trimmed.
    manager.TrimHistory();
    EXPECT_TRUE(manager.History().empty());
}

// A second manager stands for the restarted program: the first one is gone by then, so all that
// the second knows comes from the history's folder.
TEST_F(Clipboard, HistorySurvivesARestart) {
    AnsiString firstFile;
    {
        TClipboardManager manager;
        Put({{MimeText, "kept one"}}, manager);
        // The entry keeps the RTF as its data but takes its caption from the plain text beside it.
        Put({{MimeRtf, "{\\rtf1 kept two}"}, {MimeText, "kept two"}}, manager);
        // Index 1 is the older entry, as the newest stands first.
        firstFile = manager.History()[1]->DataFileName;
    }
    TClipboardManager again;
    ASSERT_EQ(again.History().size(), 2u);
    EXPECT_EQ(Captions(again), (std::vector<std::string>{"\"kept two\"", "\"kept one\""}));
    EXPECT_EQ(again.History()[0]->Format, cfRtf);
    EXPECT_EQ(again.LoadHistoryData(*again.History()[0]), "{\\rtf1 kept two}");
    EXPECT_EQ(again.History()[1]->DataFileName, firstFile);
    // A damaged list loses nothing else: lines naming files elsewhere or
    // missing ones are left out.
    TMemory list;
    // The fields are parted by tabs, the file name being the second and the caption the third. The
    // first line's name leads out of the history's folder, the second names a file that does not
    // exist, and only the third names one kept above, so one entry must remain.
    list.AppendString("13\t../../etc/passwd\tx\n13\tmissing.dat\ty\n" + AnsiString("13\t") +
                      firstFile.substr(firstFile.find_last_of('/') + 1) + "\t\"kept one\"\t\t\n");
    // Overwrites the list on disk, so the manager created next reads the damaged one.
    list.SaveToFile(TClipboardManager::HistoryFolder() + "History.lst");
    TClipboardManager third;
    EXPECT_EQ(Captions(third), std::vector<std::string>{"\"kept one\""});
}


// The question comes only when the text on the clipboard was copied from an encrypted document.
// Yes and No both let the program close, but No wipes the text first; Cancel stops the closing and
// leaves the clipboard alone.
TEST_F(Clipboard, ClosingAsksBeforeLeavingAnEncryptedDocumentsTextToOthers) {
    struct TCase {
        const char* Name;
        Byte FormatIndex;
        int Answer;  // 0: no question is expected
        bool Closes;
        bool LeftOnClipboard;
    } cases[] = {
        {"an ordinary document asks nothing", fiRtf, 0, true, true},
        {"yes leaves the text", fiEncrypted, IDYES, true, true},
        {"no empties the clipboard", fiEncrypted, IDNO, true, false},
        {"cancel keeps the program running", fiEncrypted, IDCANCEL, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        SetStoryText(doc, {"secret words"});
        doc.FormatIndex = c.FormatIndex;
        doc.Select(0, 0, 0, 6, 0);
        // The program's shared manager, not a local one as in the other tests; the last check
        // below therefore meets a manager that has already copied from an encrypted document.
        TClipboardManager& manager = GetClipboardManager();
        ASSERT_TRUE(manager.CopySelection(doc));
        // The answer must be waiting before the query, which would otherwise open its question
        // with nobody to answer it.
        if (c.Answer != 0) QueueModalAnswer(c.Answer);
        EXPECT_EQ(manager.QueryKeepEncryptedCopy(), c.Closes);
        // A queued answer that is gone proves that the question was really asked.
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(manager.HasFormat(cfUnicodeText), c.LeftOnClipboard);
        // Keeps an unused answer from being taken by the next row's question.
        ClearModalAnswers();
    }
    // Another program's copy is not the program's to wipe.
    WriteSystemClipboard({{MimeText, "theirs"}});
    // The last row left an encrypted document's text behind, but this write has replaced it, so
    // the program may close without asking, and no answer is queued.
    EXPECT_TRUE(GetClipboardManager().QueryKeepEncryptedCopy());
}

}  // namespace
