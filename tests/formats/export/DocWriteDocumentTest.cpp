// The save driver: what a save to the document's file and to memory leaves
// behind, failed and killed saves, the formats it refuses, and the question
// before a poorer format.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "document/model/Document.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SafeFileStream.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

using qrv::test::FileBytes;
using qrv::test::SandboxFile;
using qrv::test::TSaveDoc;

// The numbers are the results a Windows message box gives for its buttons, so a value passed to
// QueueModalAnswer stands for the user's click.
constexpr int kRetry = 4;
constexpr int kCancel = 2;
constexpr int kOK = 1;
constexpr int kYes = 6;
constexpr int kNo = 7;

// Writes straight to the path without going through a document, so a test knows the exact bytes
// that lie there before a save runs.
void PutFile(const std::string& path, const std::string& bytes) {
    TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
}

// The files of the sandbox folder that are the document or a temporary
// file made for it.
std::vector<std::string> SandboxNames() {
    // The list stays empty when the folder cannot be opened, and that fails a comparison with
    // {"letter.rtf"}. Names come in the order the folder gives them, unsorted; the comparisons
    // below expect a single name, so the order does not matter to them.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(qrv::test::SandboxPath().c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name).find("letter") != std::string::npos) names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// A document of count paragraphs, modified, named after a file in the
// sandbox that holds "old contents".
class SaveDriver : public testing::Test {
protected:
    // Paragraphs are numbered from 0, so Build(3) ends with "Paragraph 2". The document is left
    // untitled and modified with old bytes on disk, which lets a test see each of these change, or
    // stay, after a save. No handle is opened here: a test that needs doc->File opens it itself.
    void Build(Integer count) {
        for (Integer i = 0; i < count; ++i) {
            d.NewPar();
            d.Text("Paragraph " + std::to_string(i) + " with some text in it.").End();
        }
        d.doc->FileName = path;
        d.doc->SetFlag(sfUntitled, true);
        d.doc->SetModified(true);
        PutFile(path, "old contents");
    }
    // The request keeps its default target, which writes to doc->FileName. The result is 0 for a
    // written file; the failures tested below give 2.
    Integer SaveToFile(Integer format = fiRtf, Byte options = 0) {
        TDocSavingOptions request;
        request.Format = format;
        request.Options = options;
        d.doc->GetMainTextRange(request.Range);
        return d.doc->WriteDocument(request);
    }
    // The queue of answers is shared by the whole process, so an answer left from before would
    // reply to this test's first question.
    void SetUp() override { ClearModalAnswers(); }
    // An answer still in the queue means that a question was not asked. The queue is emptied after
    // the check so that one failure does not spread to the next test.
    void TearDown() override {
        EXPECT_FALSE(HasModalAnswer()) << "a question the test expected was not asked";
        ClearModalAnswers();
    }

    TSaveDoc d;
    std::string path = SandboxFile("letter.rtf");
};

TEST_F(SaveDriver, SavingReplacesTheFileAndMarksTheDocumentSaved) {
    Build(3);
    Options.General.DocsToKeep = 5;
    // The document holds a handle on the old file before the save starts. Without it the checks of
    // the kept handle at the end would have nothing to compare.
    d.doc->File = std::make_unique<TFileStream>(path, fmOpenReadWrite | fmShareDenyWrite);
    ASSERT_EQ(SaveToFile(), 0);
    const std::string saved = FileBytes(path);
    // rfind with start 0 can match only at position 0, so this is a test for the beginning of the
    // text that does not search the rest.
    EXPECT_EQ(saved.rfind("{\\rtf1\\ansi", 0), 0u);
    EXPECT_NE(saved.find("Paragraph 2 with some text in it.\\par"), std::string::npos);
    EXPECT_EQ(saved.back(), '}');
    EXPECT_FALSE(d.doc->Modified);
    EXPECT_FALSE(d.doc->Flag(sfUntitled));
    // The undo position of the last save must be the present one, since the document has just
    // become the same as its file.
    EXPECT_EQ(d.doc->SavedUndoIndex, d.doc->UndoIndex);
    EXPECT_NE(d.doc->Props.ModificationTime, 0);
    const auto& recent = GetOptionsHolder().RecentDocs.Names;
    EXPECT_EQ(recent.empty() ? std::string() : recent.front(), path);
    // The kept handle is open on the new file, and no temporary file is
    // left.
    ASSERT_NE(d.doc->File, nullptr);
    // A replaced file has another inode than the one it replaces. Equal inode numbers by name and
    // by handle show that the handle was moved to the new file and does not still hold the old
    // one.
    struct stat byName {}, byHandle {};
    ::stat(path.c_str(), &byName);
    ::fstat(d.doc->File->Handle(), &byHandle);
    EXPECT_EQ(byName.st_ino, byHandle.st_ino);
    EXPECT_EQ(SandboxNames(), std::vector<std::string>{"letter.rtf"});
}

TEST_F(SaveDriver, MemoryTargetsAndCopiesLeaveTheSavedStateAlone) {
    Build(2);
    TMemory memory;
    // Bytes already in the block must still stand in front of the RTF text afterwards.
    memory.AppendString("before:");
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    d.doc->GetMainTextRange(request.Range);
    ASSERT_EQ(d.doc->WriteDocument(request), 0);
    const std::string text(reinterpret_cast<const char*>(memory.Data()), std::size_t(memory.Size()));
    EXPECT_EQ(text.rfind("before:{\\rtf1", 0), 0u) << "the writer appends to the block";
    EXPECT_TRUE(d.doc->Modified);
    EXPECT_EQ(FileBytes(path), "old contents");

    // With soCopy the file does change, but the modified flag, the untitled flag and the
    // modification time keep the values they had before.
    ASSERT_EQ(SaveToFile(fiRtf, soCopy), 0);
    EXPECT_NE(FileBytes(path), "old contents");
    EXPECT_TRUE(d.doc->Modified) << "a copy leaves the document modified";
    EXPECT_TRUE(d.doc->Flag(sfUntitled));
    EXPECT_EQ(d.doc->Props.ModificationTime, 0);
}

// Saved from the print preview, the file keeps the zoom the document is
// edited at, and the preview goes on at its own.
TEST_F(SaveDriver, APreviewSavesTheDocumentsOwnZoomAndKeepsShowingItsOwn) {
    Build(1);
    // In a preview the document carries two zooms: ZoomPercent and ZoomMode are what the preview
    // shows, SavedZoomPercent and SavedZoomMode belong to editing. The values differ in both
    // parts, so the written text tells which pair was used.
    d.doc->PrintPreview = true;
    d.doc->SavedZoomPercent = 140;
    d.doc->SavedZoomMode = zmPercent;
    d.doc->ZoomPercent = 55;
    d.doc->ZoomMode = zmWholePage;
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    d.doc->GetMainTextRange(request.Range);
    ASSERT_EQ(d.doc->WriteDocument(request), 0);
    const std::string text(reinterpret_cast<const char*>(memory.Data()), std::size_t(memory.Size()));
    EXPECT_NE(text.find("\\viewscale140"), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(text.find("\\viewzk"), std::string::npos) << "the own zoom is a percentage";
    // The writer may swap the zooms while it works, but both pairs must hold their former values
    // when it returns.
    EXPECT_EQ(d.doc->ZoomPercent, 55);
    EXPECT_EQ(d.doc->ZoomMode, zmWholePage);
    EXPECT_EQ(d.doc->SavedZoomPercent, 140);
    d.doc->PrintPreview = false;
}

// Writes fail with EFBIG beyond limit bytes while the object lives.
class TFileSizeLimit {
public:
    // The limit holds for every file the process writes, so an object of this class should live
    // just as long as the save under test.
    explicit TFileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored the write returns an error instead, which the save can handle.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        // Lowering the soft limit alone leaves the hard limit as it was, so the destructor may
        // raise the soft one again without special rights.
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The old limit comes back before the old signal handler, so no write can meet the small limit
    // with the default handler in place.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(SaveDriver, AFullDiskLeavesTheOldFileAndTheDocumentModified) {
    // Each paragraph has at least 33 characters of text, so 3000 of them need over 99000 bytes and
    // cannot fit under the limit of 70000.
    Build(3000);
    d.doc->File = std::make_unique<TFileStream>(path, fmOpenReadWrite | fmShareDenyWrite);
    const struct {
        const char* name;
        // One answer for each failed write: two retries and a cancel mean that the write fails
        // three times.
        std::vector<int> answers;
    } cases[] = {
        {"cancel at once", {kCancel}},
        {"retry, then cancel", {kRetry, kRetry, kCancel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int answer : c.answers) QueueModalAnswer(answer);
        Integer result = 0;
        {
            // The inner block ends the limit before the checks, which read files and may print,
            // and before the next case.
            TFileSizeLimit limit(70000);
            result = SaveToFile();
        }
        EXPECT_EQ(result, 2);
        EXPECT_FALSE(HasModalAnswer()) << "every failed write asks again";
        EXPECT_EQ(FileBytes(path), "old contents");
        EXPECT_TRUE(d.doc->Modified);
        EXPECT_TRUE(d.doc->Flag(sfUntitled));
        EXPECT_EQ(d.doc->Props.ModificationTime, 0) << "the document was not saved";
        ASSERT_NE(d.doc->File, nullptr) << "the kept handle stays open";
        EXPECT_EQ(SandboxNames(), std::vector<std::string>{"letter.rtf"}) << "the temporary file is removed";
    }
    // With room again the same document saves.
    ASSERT_EQ(SaveToFile(), 0);
    EXPECT_FALSE(d.doc->Modified);
}

TEST_F(SaveDriver, AFileThatCannotBeWrittenIsReported) {
    Build(1);
    // The folders in this path do not exist, so the save fails when it creates its file and shows
    // one message, which kOK closes.
    d.doc->FileName = SandboxFile("no/such/folder/letter.rtf");
    QueueModalAnswer(kOK);
    EXPECT_EQ(SaveToFile(), 2);
    EXPECT_TRUE(d.doc->Modified);
    EXPECT_TRUE(d.doc->Flag(sfUntitled));
}

// A save killed at any moment leaves the old file or the whole new one.
TEST_F(SaveDriver, AKilledSaveLeavesTheOldOrTheNewFile) {
    Build(20000);
    // The save runs in a child process, killed before, during and after
    // the time a whole save takes there.
    const auto saveInChild = [&]() {
        // The child works on its own copy of the document. The parent's document therefore stays
        // modified and unsaved, and each attempt starts from the same state.
        const pid_t child = ::fork();
        if (child == 0) {
            // Nobody can answer a question in the child, so message boxes are turned off there.
            // The child leaves with _exit, which skips destructors and the test framework's own
            // exit work.
            MessageBoxesSuppressed = true;
            ::_exit(SaveToFile() == 0 ? 0 : 1);
        }
        return child;
    };
    // The first save runs to its end and gives the time scale for the kills, with the cost of the
    // fork included.
    const auto started = std::chrono::steady_clock::now();
    const pid_t first = saveInChild();
    ASSERT_GE(first, 0);
    int firstStatus = 0;
    ::waitpid(first, &firstStatus, 0);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    int sawOld = 0;
    int sawNew = 0;
    // The wait grows by a fifth of the measured time: none at attempt 0, the whole time at attempt
    // 5 and 1.8 times at attempt 9. A child that has already ended can still be signalled, because
    // its number is not free until waitpid.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // An earlier attempt may have put the new file in place, so the old contents are written
        // again.
        PutFile(path, "old contents");
        const pid_t child = saveInChild();
        ASSERT_GE(child, 0);
        ::usleep(static_cast<useconds_t>(took.count() * attempt / 5));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The file is read after waitpid, when the child can no longer change it.
        const std::string bytes = FileBytes(path);
        if (bytes == "old contents") {
            ++sawOld;
            continue;
        }
        ++sawNew;
        EXPECT_EQ(bytes.rfind("{\\rtf1\\ansi", 0), 0u) << "attempt " << attempt;
        // The last paragraph followed by the closing brace shows that the end of the text was
        // written, not just its start.
        EXPECT_NE(bytes.find("Paragraph 19999 with some text in it.\\par\r\n}"), std::string::npos)
            << "attempt " << attempt << ": a cut file of " << bytes.size() << " bytes";
    }
    // How many kills hit each side depends on the machine, so the counts are printed and not
    // tested.
    std::printf("killed saves: %d left the old file, %d the new one\n", sawOld, sawNew);
}

TEST_F(SaveDriver, FormatsWithoutAWriterFailWithAMessage) {
    Build(1);
    // An encrypted document without a password is never written.
    for (Integer format : {Integer(fiEncrypted)}) {
        SCOPED_TRACE(format);
        QueueModalAnswer(kOK);
        EXPECT_EQ(SaveToFile(format), 2);
        EXPECT_FALSE(HasModalAnswer());
        EXPECT_EQ(FileBytes(path), "old contents");
    }
    // HTML is written whatever the format says.
    ASSERT_EQ(SaveToFile(fiRtf, soHtml), 0);
    EXPECT_EQ(FileBytes(path).rfind("<html>\r\n", 0), 0u);
    // Documents read from ODT and Windows Write are written as RTF.
    for (Integer format : {Integer(fiOdt), Integer(fiWrite)}) {
        // A format that can be read but has no writer of its own still gives 0 and replaces the
        // file, here the HTML from the save before.
        ASSERT_EQ(SaveToFile(format), 0);
        EXPECT_EQ(FileBytes(path).rfind("{\\rtf1", 0), 0u);
    }
}

TEST_F(SaveDriver, NotesAreFoundInTheWrittenRangeOnly) {
    d.NewPar();
    d.Text("first").End();
    d.NewPar();
    d.Text("second");
    d.Note(nkEndnote, "an endnote");
    d.End();
    TDocRange range;
    d.doc->GetMainTextRange(range);
    // The endnote stands in the second paragraph. The whole text gives \fet1, the first paragraph
    // alone gives \fet0, and a range that starts inside the first paragraph and runs to the end of
    // the second gives \fet1 again.
    EXPECT_NE(qrv::test::WriteRtfToMemory(*d.doc, &range).find("\\fet1"), std::string::npos);
    MakeDocRange(0, 0, 0, d.doc->GetParLength(0), range);
    EXPECT_NE(qrv::test::WriteRtfToMemory(*d.doc, &range).find("\\fet0"), std::string::npos);
    MakeDocRange(0, 2, 1, d.doc->GetParLength(1), range);
    EXPECT_NE(qrv::test::WriteRtfToMemory(*d.doc, &range).find("\\fet1"), std::string::npos);
}

TEST_F(SaveDriver, FormatLossIsAskedOncePerDocument) {
    Build(2);
    // Nothing to lose: no question.
    EXPECT_FALSE(d.doc->ConfirmFormatLoss(nullptr, fiText));
    // A null range stands for the whole document. False means that the save may go on, true that
    // it must not.
    EXPECT_FALSE(d.doc->ConfirmFormatLoss(nullptr, fiRtf));
    // Formats that cannot be written are refused with a message.
    QueueModalAnswer(kOK);
    EXPECT_TRUE(d.doc->ConfirmFormatLoss(nullptr, fiOdt));
    // Bold text is lost in plain text.
    d.doc->Par(0)->Content.Clear();
    d.doc->Par(0)->Codes.Clear();
    d.doc->Par(0)->Flags = 0;
    // Content holds tags and text, Codes one byte per character. The bold tag is no character and
    // adds nothing to Codes, while the paragraph end needs a tag in one and a byte in the other.
    AppendContentTag(d.doc->Par(0)->Content, csBold, 1);
    d.doc->Par(0)->Content.AppendString("bold");
    d.doc->Par(0)->Codes.AppendString("bold");
    AppendContentTag(d.doc->Par(0)->Content, tcSpecialChar, ccParEnd);
    d.doc->Par(0)->Codes.AppendByte(ccParEnd);
    QueueModalAnswer(kNo);
    EXPECT_TRUE(d.doc->ConfirmFormatLoss(nullptr, fiText)) << "No: choose another format";
    // Yes is remembered for the document, so the call after it returns false with no answer in the
    // queue. No was not remembered, or this answer would be left over.
    QueueModalAnswer(kYes);
    EXPECT_FALSE(d.doc->ConfirmFormatLoss(nullptr, fiText));
    EXPECT_FALSE(d.doc->ConfirmFormatLoss(nullptr, fiText)) << "asked once per document";
    EXPECT_FALSE(HasModalAnswer());
}

TEST_F(SaveDriver, ASelectionSaveAsksEachTime) {
    Build(2);
    TPar* par = d.doc->Par(1);
    par->Content.Clear();
    par->Codes.Clear();
    par->Flags = 0;
    AppendContentTag(par->Content, tcWideChar, 0x4E2D);
    par->Codes.AppendByte(ccWideChar);
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    TDocRange range;
    // The range holds just the one character 0x4E2D, which plain text would lose. A Yes for a
    // selection is not remembered, so both rounds use up an answer.
    MakeDocRange(1, 0, 1, 1, range);
    for (int round = 0; round < 2; ++round) {
        QueueModalAnswer(kYes);
        EXPECT_FALSE(d.doc->ConfirmFormatLoss(&range, fiText));
        EXPECT_FALSE(HasModalAnswer()) << "round " << round;
    }
}

}  // namespace

// Tables take the text width of the first section before they are written:
// unset cell edges are spread evenly, a relative width scales the rows.
TEST(SaveDriverTables, RowsAreFittedToTheTextWidthBeforeTheyAreWritten) {
    const Integer unset = UnsetCellEdge;
    struct Case {
        const char* name;
        // Right edges of the cells, measured from the left like the 9000 of text width set below.
        std::vector<Integer> edges;
        Integer preferred;  // 1/50 %
        Integer format;
        bool startInsideTable;
        std::vector<Integer> expected;
    };
    // The text width is 9000 and a preferred width of 5000 means 100 %. Three unset edges become
    // 9000 / 3 apart; 2500 gives a table of 4500, so the edge at 6000 moves to 3000; and an edge
    // at 9002 is near enough to 9000 to stay.
    const Case cases[] = {
        {"unset edges spread evenly", {unset, unset, unset}, 5000, fiRtf, false, {3000, 6000, 9000}},
        {"one unset edge resets the row", {1000, unset, 8000}, 0, fiRtf, false, {3000, 6000, 9000}},
        {"half the width", {3000, 6000, 9000}, 2500, fiRtf, false, {1500, 3000, 4500}},
        {"small moves stay", {3000, 6000, 9002}, 5000, fiRtf, false, {3000, 6000, 9002}},
        {"fixed widths stay", {1000, 2000}, 0, fiRtf, false, {1000, 2000}},
        {"plain text is not fitted", {unset, unset, unset}, 5000, fiText, false, {unset, unset, unset}},
        {"a range from inside the table", {unset, unset, unset}, 5000, fiRtf, true, {unset, unset, unset}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDoc d;
        TPageParams& page = d.doc->Sections[0]->PageParams;
        page.PageWidth = 12240;
        // 12240 less two margins of 1620 leaves the 9000 stored as TextWidth, so the page values
        // agree with each other.
        page.LeftMargin = page.RightMargin = 1620;
        page.TextWidth = 9000;
        TTableRow* row = d.Row(c.edges);
        row->Record.PreferredWidth = c.preferred;
        for (std::size_t i = 0; i < c.edges.size(); ++i) {
            d.NewPar();
            d.Text("cell").EndCell();
        }
        d.NewPar();
        d.EndRow(row);
        d.NewPar();
        d.Text("after").End();
        TDocRange range;
        d.doc->GetMainTextRange(range);
        // Paragraph 1 is the second cell, so this range begins behind the start of the table.
        if (c.startInsideTable) MakeDocRange(1, 0, range.End.Par, range.End.Offset, range);
        TMemory memory;
        TDocSavingOptions request;
        request.Target = svMemory;
        request.Memory = &memory;
        request.Range = range;
        request.Format = c.format;
        ASSERT_EQ(d.doc->WriteDocument(request), 0);
        std::vector<Integer> edges;
        // The edges are read from the document's own row, since fitting changes the model and not
        // just the output.
        for (Integer i = 0; i < row->Record.UsedCells(); ++i) edges.push_back(row->Record.Cells[i].Right);
        EXPECT_EQ(edges, c.expected);
        if (c.format == fiRtf && !c.startInsideTable) {
            const std::string rtf(reinterpret_cast<const char*>(memory.Data()), std::size_t(memory.Size()));
            EXPECT_NE(rtf.find("\\cellx" + std::to_string(c.expected.back())), std::string::npos) << rtf;
        }
    }
}
