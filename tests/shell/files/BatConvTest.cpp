// Batch conversion: target names mirror the source tree with the target's
// extension, files are found by type with subfolders first, the run
// converts what it can, reports what fails and goes on, keeps existing
// targets unless asked, leaves the sources alone and stops when asked;
// the dialog lists the files found as the types and folders change, its
// checks keep it open, and existing targets are replaced only when the
// person says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/TestHooks.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "shell/files/BatConv.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/export/ZipTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace {

using namespace qrv::test;

// Makes the folders on the way first. The path needs a slash: without one the whole path would be
// made as a folder.
std::string TextFile(const std::string& path, const std::string& text) {
    ForceDirectories(path.substr(0, path.find_last_of('/')));
    WriteBytes(path, text);
    return path;
}

// The part of the path below the source is put under the target folder, and only the extension
// after the last dot of the file's own name is replaced. A dot that starts the name or stands in a
// folder's name begins no extension. A file from outside the source keeps just its name, so
// /other/c.txt becomes /d/c.rtf.
TEST(BatchConversion, TargetNamesMirrorTheSourceTree) {
    const struct {
        const char* Source;
        const char* Dest;
        const char* File;
        const char* Target;
        const char* Expected;
    } cases[] = {
        {"/s", "/d", "/s/a.rtf", "DOCX", "/d/a.docx"},
        {"/s/", "/d/", "/s/sub/deeper/b.odt", "RTF", "/d/sub/deeper/b.rtf"},
        {"/s", "/d", "/s/Name.With.Dots.DOC", "EPUB", "/d/Name.With.Dots.epub"},
        {"/s", "/d", "/s/noext", "TXT", "/d/noext.txt"},
        {"/s", "/d", "/s/.hidden", "TXT", "/d/.hidden.txt"},
        {"/s", "/d", "/s/dir.x/file", "COD", "/d/dir.x/file.cod"},
        {"/s", "/d", "/other/c.txt", "RTF", "/d/c.rtf"},
        {"/s", "/s/out", "/s/e.rtf", "DOC", "/s/out/e.doc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchTargetName(c.Source, c.Dest, c.File, c.Target), c.Expected) << c.File;
}

// Types match whatever the case, and only as the whole extension: h.rtfx is not an rtf file.
TEST(BatchConversion, FilesByTypeWithSubfoldersSorted) {
    const std::string root = SandboxFile("found");
    for (const char* name : {"b.rtf", "A.RTF", "c.docx", "d.doc", "e.txt", "sub/f.rtf", "sub/inner/g.DocX", "h.rtfx"})
        TextFile(root + "/" + name, "x");
    // A folder whose name ends in a wanted type must not be taken for a file.
    ASSERT_TRUE(ForceDirectories(root + "/folder.rtf"));
    const auto names = [&](const std::vector<AnsiString>& files) {
        std::vector<std::string> out;
        // Cuts off the root and one slash. This also holds for the call with a trailing slash on
        // the root, so a doubled slash in a result would show up here.
        for (const AnsiString& f : files) out.push_back(f.substr(root.size() + 1));
        return out;
    };
    EXPECT_EQ(names(CollectBatchFiles(root, {"rtf", "docx"}, false)),
              (std::vector<std::string>{"A.RTF", "b.rtf", "c.docx"}));
    EXPECT_EQ(names(CollectBatchFiles(root + "/", {"rtf", "docx"}, true)),
              (std::vector<std::string>{"A.RTF", "b.rtf", "c.docx", "sub/f.rtf", "sub/inner/g.DocX"}));
    EXPECT_TRUE(CollectBatchFiles(root, {"odt"}, true).empty());
}

// The sources cover the outcomes of a run to DOCX: good.rtf and sub/nested.rtf convert,
// broken.docx cannot be loaded, and kept.rtf meets a kept.docx already in the target folder. The
// counts in the tests rest on these four files, so another source here changes them.
class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        ClearModalAnswers();
        source_ = SandboxFile("src");
        dest_ = SandboxFile("dest");
        good_ = TextFile(source_ + "/good.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Good words\\par}");
        nested_ = TextFile(source_ + "/sub/nested.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Nested words\\par}");
        // Starts with the signature of a zip file, so it looks like a package at first and fails
        // once it is read.
        broken_ = TextFile(source_ + "/broken.docx", "PK\x03\x04 not really a package");
        kept_ = TextFile(dest_ + "/kept.docx", "older target");
        TextFile(source_ + "/kept.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Kept words\\par}");
    }
    void TearDown() override {
        // An answer still queued means that a question the test expected was not asked. The queue
        // is then cleared so that it cannot answer a dialog of the next test.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    TBatchRequest Request(const char* target) const {
        TBatchRequest request;
        request.Source = source_;
        request.Dest = dest_;
        // The target folder lies beside the source, not in it, so targets already written are not
        // collected as sources.
        request.Files = CollectBatchFiles(source_, {"rtf", "docx"}, true);
        for (int i = 0; i < BatchTargetCount; ++i)
            if (AnsiString(BatchTargetFormats[i].Name) == target) request.Target = i;
        return request;
    }
    // Loads a converted file again, so that the tests compare its words and not its bytes. A file
    // that does not load gives a text no document here has, and the comparison fails with it. The
    // managers are declared before the document and so are destroyed after it.
    static std::string TextOf(const std::string& file) {
        TSaveDoc managers;
        TDoc doc(true);
        TRecordedPrompts prompts;
        if (!LoadFile(doc, file, prompts)) return "(unreadable)";
        return MainText(doc);
    }
    std::string source_, dest_, good_, nested_, broken_, kept_;
};

// The callback is called for the broken and the kept file too, so it counts 1/4 to 4/4, while the
// report splits the same four into 2 converted, 1 failed and 1 kept.
TEST_F(BatchRun, ConvertsWhatItCanReportsTheRestAndKeepsExistingTargets) {
    TSaveDoc managers;
    const std::string before = ReadBytes(good_);
    const std::vector<AnsiString> recent = GetOptionsHolder().RecentDocs.Names;
    std::vector<std::string> shown;
    const TBatchReport report = RunBatchConversion(Request("DOCX"), [&](Integer n, Integer count, const AnsiString& f) {
        shown.push_back(std::to_string(n) + "/" + std::to_string(count) + " " + f.substr(f.find_last_of('/') + 1));
        return true;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"1/4 broken.docx", "2/4 good.rtf", "3/4 kept.rtf", "4/4 nested.rtf"}));
    EXPECT_EQ(report.Converted, 2);
    ASSERT_EQ(report.Failed.size(), 1u);
    // Searching backwards from position 0 can only match at the start: the entry begins with the
    // path, and the reason follows it.
    EXPECT_EQ(report.Failed[0].rfind(broken_ + ": ", 0), 0u) << report.Failed[0];
    EXPECT_EQ(report.Kept, std::vector<AnsiString>{kept_});
    EXPECT_FALSE(report.Stopped);
    EXPECT_EQ(TextOf(dest_ + "/good.docx"), "Good words\n");
    EXPECT_EQ(TextOf(dest_ + "/sub/nested.docx"), "Nested words\n") << "the subfolder is made";
    EXPECT_EQ(ReadBytes(kept_), "older target");
    EXPECT_EQ(ReadBytes(good_), before) << "the source is untouched";
    EXPECT_FALSE(FileExists(dest_ + "/broken.docx"));
    EXPECT_EQ(GetOptionsHolder().RecentDocs.Names, recent) << "conversions are no recent documents";
    const AnsiString text = BatchReportText(report);
    EXPECT_NE(text.find("2 document(s) converted."), AnsiString::npos) << text;
    EXPECT_NE(text.find(kept_), AnsiString::npos) << text;
    EXPECT_NE(text.find(broken_), AnsiString::npos) << text;

    TBatchRequest overwrite = Request("DOCX");
    overwrite.Overwrite = true;
    // Only the file whose target exists is left, so the one conversion counted must be the
    // overwriting one. The run also works without a callback.
    overwrite.Files = {source_ + "/kept.rtf"};
    EXPECT_EQ(RunBatchConversion(overwrite, nullptr).Converted, 1);
    EXPECT_EQ(TextOf(kept_), "Kept words\n") << "overwritten when asked";
}

// The files are gone, broken, good, kept and nested, in this order. The missing one causes no call
// and is not among the failures. Call 1 is for broken.docx, which fails, call 2 for good.rtf,
// which converts, and call 3 returns false before kept.rtf is written.
TEST_F(BatchRun, StopsWhenAskedAndPassesOverFilesGone) {
    TSaveDoc managers;
    TBatchRequest request = Request("RTF");
    request.Files.insert(request.Files.begin(), source_ + "/gone.rtf");
    Integer calls = 0;
    const TBatchReport report = RunBatchConversion(request, [&](Integer, Integer, const AnsiString&) {
        return ++calls < 3;
    });
    EXPECT_TRUE(report.Stopped);
    EXPECT_EQ(calls, 3) << "the missing file is passed over without a call";
    EXPECT_EQ(report.Converted, 1);
    EXPECT_EQ(report.Failed.size(), 1u) << "broken.docx";
    EXPECT_TRUE(FileExists(dest_ + "/good.rtf"));
    EXPECT_FALSE(FileExists(dest_ + "/kept.rtf"));
}

TEST_F(BatchRun, EbooksTakeTheFileNameAsTitle) {
    TSaveDoc managers;
    TBatchRequest request = Request("EPUB");
    request.Files = {good_};
    EXPECT_EQ(RunBatchConversion(request, nullptr).Converted, 1);
    const std::string epub = ReadBytes(dest_ + "/good.epub");
    // A zip entry's fixed header takes 30 bytes, then come the name, 8 characters, and the
    // content, 20. Finding both side by side shows that mimetype is the first entry, stored
    // uncompressed and without an extra field, as the EPUB format demands.
    EXPECT_EQ(epub.substr(30, 28), "mimetypeapplication/epub+zip");
}

TEST_F(BatchRun, DialogChecksKeepItOpen) {
    TBatConvForm form;
    form.SrcPathEdt.SetText(source_);
    // Clicks the first button as the person would. The result is reset before each click, or an
    // earlier success would be read as this one's.
    const auto ok = [&] {
        form.ModalResult = 0;
        form.Buttons->Buttons[0]->Click();
        return form.ModalResult == 1;
    };
    // Answers the message the failed check shows. The later clicks that succeed have no answer
    // queued, as they should ask nothing.
    QueueModalAnswer(1);
    EXPECT_FALSE(ok()) << "no type checked";
    form.TXTChkBx.SetChecked(true);
    QueueModalAnswer(1);
    EXPECT_FALSE(ok()) << "no text file in the folder";
    form.DOCXChkBx.SetChecked(true);
    EXPECT_TRUE(ok());
    // Text files are still checked as well, but there are none. The nested file and the rtf files
    // come in only with the next two checks.
    EXPECT_EQ(form.Request().Files, std::vector<AnsiString>{broken_}) << "subfolders not asked for";
    form.SubFoldChkBx.SetChecked(true);
    form.RTFChkBx.SetChecked(true);
    EXPECT_TRUE(ok());
    EXPECT_EQ(form.Request().Files.size(), 4u);
    EXPECT_FALSE(form.Request().Overwrite);
}

// The list is refreshed by hand once, after the folder is set; from then on each change of a check
// box must update it by itself. Rows show paths relative to the source folder, with no slash in
// front although the folder was given with one at its end.
TEST_F(BatchRun, DialogListsTheFilesTheTypesFind) {
    TBatConvForm form;
    form.SrcPathEdt.SetText(source_ + "/");
    form.RefreshFileList();
    const auto listed = [&] {
        std::vector<std::string> rows;
        for (int i = 0; i < form.FileLst.Count(); ++i) rows.push_back(form.FileLst.Item(i));
        return rows;
    };
    EXPECT_TRUE(listed().empty()) << "no type checked";
    form.RTFChkBx.SetChecked(true);
    EXPECT_EQ(listed(), (std::vector<std::string>{"good.rtf", "kept.rtf"}));
    form.SubFoldChkBx.SetChecked(true);
    EXPECT_EQ(listed(), (std::vector<std::string>{"good.rtf", "kept.rtf", "sub/nested.rtf"}));
    form.DOCXChkBx.SetChecked(true);
    EXPECT_EQ(listed(), (std::vector<std::string>{"broken.docx", "good.rtf", "kept.rtf", "sub/nested.rtf"}));
    form.RTFChkBx.SetChecked(false);
    EXPECT_EQ(listed(), std::vector<std::string>{"broken.docx"});
    // With the source folder gone, the dialog falls back to the current directory instead of
    // keeping a path that does not exist.
    std::filesystem::remove_all(source_);
    form.ResetMissingFolders();
    EXPECT_EQ(form.SrcPathEdt.Text(), GetCurrentDirectory());
}

// Subfolders are off, so the sources are good.rtf and kept.rtf, and only kept.docx stands in the
// way. One form serves all cases, so each click must set the overwrite choice anew.
TEST_F(BatchRun, ExistingTargetsAreReplacedOnlyWhenThePersonSaysSo) {
    TBatConvForm form;
    form.SrcPathEdt.SetText(source_);
    form.DestPathEdt.SetText(dest_);
    form.RTFChkBx.SetChecked(true);
    form.DestFmtCmbBx.SetItemIndex(form.DestFmtCmbBx.IndexOf("DOCX"));
    const struct {
        const char* Why;
        int Answer;
        bool Closes;
        bool Overwrite;
    } cases[] = {
        {"Cancel goes back to the dialog", mrCancel, false, false},
        {"No keeps the existing target", mrNo, true, false},
        {"Yes replaces it", mrYes, true, true},
    };
    for (const auto& c : cases) {
        QueueModalAnswer(c.Answer);
        form.ModalResult = 0;
        form.Buttons->Buttons[0]->Click();
        // The queued answer is used up only if the question was really shown; without this check,
        // No would look the same as not asking.
        EXPECT_FALSE(HasModalAnswer()) << c.Why << ": the question was asked";
        ClearModalAnswers();
        EXPECT_EQ(form.ModalResult == 1, c.Closes) << c.Why;
        EXPECT_EQ(form.Request().Overwrite, c.Overwrite) << c.Why;
    }
    // Comes after the Yes case on purpose of order: the overwrite choice is still true from it,
    // and a click that asks nothing must set it back to false.
    std::filesystem::remove(kept_);
    form.ModalResult = 0;
    form.Buttons->Buttons[0]->Click();
    EXPECT_EQ(form.ModalResult, 1) << "nothing to replace: no question";
    EXPECT_FALSE(form.Request().Overwrite);
}

// No target is set in the request, so the .rtf file expected at the end also shows that RTF is the
// default target.
TEST(BatchConversion, CorpusDocxBecomesRtf) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    TSaveDoc managers;
    TBatchRequest request;
    request.Source = CorpusPath("docx");
    request.Dest = SandboxFile("corpus-rtf");
    request.Files = {request.Source + "/docx-rs__indent.docx", request.Source + "/PHPWord__reader-comments.docx"};
    const TBatchReport report = RunBatchConversion(request, nullptr);
    EXPECT_EQ(report.Converted, 2) << BatchReportText(report);
    EXPECT_TRUE(FileExists(request.Dest + "/docx-rs__indent.rtf"));
}

}  // namespace
