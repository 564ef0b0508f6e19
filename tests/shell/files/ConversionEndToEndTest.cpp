// The eBook and batch conversion commands tried as a person would, on a
// virtual display through the X server (xdotool). File > Save Special >
// Save As eBook on a document with three chapters, a file name typed, a
// title and an author typed into the dialog, Enter: the book epubcheck
// accepts holds the typed title and author, its navigation lists the
// chapters and pandoc reads the document's words in it. File > Save
// Special > Batch Conversion in a folder of the corpus's DOCX files and a
// broken one, DOCX checked, Enter: every file is written as RTF into the
// documents folder or could not be read (and was reported: the summary
// warns), and the originals are as they were; Esc pressed as the run
// starts stops it before the last file. The dialog lists the files the
// ticked types find, and a converted file already in the destination is
// replaced only when the person answers Yes. File > Save Special > Save As
// Web Page: the background preview shows the colour picked from the
// colour palette, and the page is written with that colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "formats/export/web/HTML.h"
#include "platform/registry/Registry.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"
#include "tests/document/layout/PrintTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/export/ZipTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"

using namespace qrv::test;

namespace {

// Starts the program on the file and waits until its document shows;
// empty when it does not.
std::string StartConversionProgram(const std::string& file, pid_t& running) {
    unsetenv("QRV_TEST_MODE");
    running = Spawn({ZqvPath(), file});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    if (main.empty() || !WaitForDocumentWindow(main)) return std::string();
    Xdo("windowfocus --sync " + main);
    Xdo("mousemove --window " + main + " 400 300 click 1");
    return main;
}

// Presses the keys until a window of that name shows; empty when none
// does in time.
std::string OpenWithKeys(const std::string& main, const std::string& keys, const std::string& name) {
    std::string dialog;
    WaitUntil([&] {
        Xdo("windowfocus --sync " + main);
        Xdo("key --delay 80 " + keys);
        dialog = WaitForWindow(name, 3s);
        return !dialog.empty();
    });
    if (!dialog.empty()) Xdo("windowfocus --sync " + dialog);
    return dialog;
}


TEST_F(TProgramFixture, SaveAsEbookWritesTheBookWithTheTypedTitleAndAuthor) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile(
        "chapters.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1\\outlinelevel0 heading 1;}}"
        "\\pard\\s1\\outlinelevel0\\f0\\fs32 First Chapter\\par\\pard\\fs24 Opening words of the tale.\\par"
        "\\pard\\s1\\outlinelevel0\\fs32 Second Chapter\\par\\pard\\fs24 Middle words follow here.\\par"
        "\\pard\\s1\\outlinelevel0\\fs32 Third Chapter\\par\\pard\\fs24 Closing words end it.\\par}");
    const std::string epub = SandboxFile("typed.epub");
    pid_t running = -1;
    const std::string main = StartConversionProgram(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    const std::string save = OpenWithKeys(main, "Escape alt+f l e", "Save Document As eBook...");
    ASSERT_FALSE(save.empty()) << "File > Save Special > Save As eBook showed no file dialog";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 20 " + Quote(epub));
    Xdo("key --delay 60 Return");
    ASSERT_TRUE(WaitForWindowGone(save));
    const std::string dialog = WaitForWindow("Save As eBook");
    ASSERT_FALSE(dialog.empty()) << "the eBook dialog did not show";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 80 alt+t ctrl+a");
    Xdo("type --delay 40 \"Typed Title\"");
    Xdo("key --delay 80 alt+a ctrl+a");
    Xdo("type --delay 40 \"Ada Writer\"");
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Enter did not close the dialog";
    ASSERT_TRUE(WaitUntil([&] { return !FileStamp(epub).empty(); })) << "the book was not written";
    // Without the MOBI converter the program offers to fetch it: No.
    const std::string offer = WaitForWindow("Confirm", 10s);
    ASSERT_FALSE(offer.empty()) << "no offer to download the MOBI converter";
    Xdo("windowfocus --sync " + offer);
    Xdo("key --delay 120 alt+n");
    ASSERT_TRUE(WaitForWindowGone(offer)) << "No did not close the offer";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    const std::string opf = ReadZipEntry(epub, "/Ops/content.opf", SandboxFile("unpacked"));
    EXPECT_NE(opf.find("<dc:title>Typed Title</dc:title>"), std::string::npos) << opf;
    EXPECT_NE(opf.find(">Ada Writer</dc:creator>"), std::string::npos) << opf;
    const std::string ncx = ReadZipEntry(epub, "/Ops/toc.ncx", SandboxFile("unpacked"));
    for (const char* heading : {"First Chapter", "Second Chapter", "Third Chapter"})
        EXPECT_NE(ncx.find(heading), std::string::npos) << heading << ncx;
    if (std::filesystem::exists("/usr/share/java/epubcheck.jar")) {
        const std::string report = RunAndRead("java -jar /usr/share/java/epubcheck.jar " + Quote(epub) + " 2>&1");
        EXPECT_NE(report.find("No errors or warnings detected"), std::string::npos) << report;
    }
    if (std::system("pandoc --version >/dev/null 2>&1") != 0) return;
    const std::string text = RunAndRead("pandoc -f epub -t plain " + Quote(epub) + " 2>/dev/null");
    for (const char* words : {"Opening words of the tale.", "Middle words follow here.", "Closing words end it."})
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
}

// Copies of the corpus's DOCX files and a broken one in a folder of the
// sandbox.
std::vector<std::string> CorpusDocxCopies(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> sources;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusPath("docx"))) {
        if (entry.path().extension() != ".docx") continue;
        const std::string copy = folder + "/" + entry.path().filename().string();
        std::filesystem::copy_file(entry.path(), copy);
        sources.push_back(copy);
    }
    sources.push_back(folder + "/broken.docx");
    WriteBytes(sources.back(), "PK\x03\x04 not a package");
    return sources;
}

// The folder the batch dialog offers as the destination: the program's
// documents folder, else the user's.
std::string BatchDestination() {
    const std::string personal = GetSpecialFolderPath(CSIDL_PERSONAL);
    return std::filesystem::is_directory(personal + "/Quorvane/Documents") ? personal + "/Quorvane/Documents"
                                                                            : personal;
}

// Starts the program as the person left it last in the folder (the
// settings' "InitDir", which the start makes the current folder and so
// the dialog's source) and runs the batch dialog with DOCX checked and
// the keys after Enter; the main window, or empty when a step failed.
std::string RunBatchDialog(const std::string& folder, const std::string& after, pid_t& running) {
    {
        TRegistry registry;
        if (!registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true)) return std::string();
        registry.WriteString("InitDir", folder + "/");
    }
    unsetenv("QRV_TEST_MODE");
    running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    if (main.empty()) return std::string();
    const std::string dialog = OpenWithKeys(main, "Escape alt+f l a", "Batch Conversion");
    if (dialog.empty()) return std::string();
    Xdo("key --delay 80 alt+x Return " + after);
    return WaitForWindowGone(dialog) ? main : std::string();
}

TEST_F(TProgramFixture, BatchConversionWritesEveryDocxAsRtfOrReportsIt) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string folder = SandboxFile("batch");
    const std::vector<std::string> sources = CorpusDocxCopies(folder);
    std::vector<std::string> before;
    for (const std::string& source : sources) before.push_back(ReadBytes(source));
    pid_t running = -1;
    const std::string main = RunBatchDialog(folder, "", running);
    ASSERT_FALSE(main.empty()) << "the batch dialog did not show or did not start the run";
    // One file cannot be read: the summary warns.
    const std::string summary = WaitForWindow("Warning", 600s);
    ASSERT_FALSE(summary.empty()) << "no summary after the run";
    Xdo("windowfocus --sync " + summary);
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(summary));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    const std::string dest = BatchDestination();
    TSaveDoc managers;
    Integer written = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string name = sources[i].substr(folder.size() + 1);
        const std::string target = dest + "/" + name.substr(0, name.size() - 5) + ".rtf";
        EXPECT_EQ(ReadBytes(sources[i]), before[i]) << name << " is as it was";
        if (std::filesystem::exists(target)) {
            ++written;
            EXPECT_EQ(ReadBytes(target).rfind("{\\rtf1", 0), 0u) << name;
            continue;
        }
        // Not written: the program cannot read it, so the run reported it.
        TDoc doc(true);
        TRecordedPrompts prompts;
        EXPECT_FALSE(LoadFile(doc, sources[i], prompts)) << name << " was neither written nor unreadable";
    }
    EXPECT_FALSE(std::filesystem::exists(dest + "/broken.rtf"));
    EXPECT_GE(written, Integer(sources.size()) - 5) << "most of the corpus converts";
}

TEST_F(TProgramFixture, EscStopsTheBatchConversionBetweenFiles) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::string folder = SandboxFile("stopped");
    const std::vector<std::string> sources = CorpusDocxCopies(folder);
    pid_t running = -1;
    const std::string main = RunBatchDialog(folder, "Escape", running);
    ASSERT_FALSE(main.empty()) << "the batch dialog did not show or did not start the run";
    std::string summary;
    ASSERT_TRUE(WaitUntil([&] {
        summary = WaitForWindow("Information", 1s);
        if (summary.empty()) summary = WaitForWindow("Warning", 1s);
        return !summary.empty();
    }, 600s)) << "no summary after the run";
    Xdo("windowfocus --sync " + summary);
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(summary));
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);
    Integer written = 0;
    const std::string dest = BatchDestination();
    for (const std::string& source : sources) {
        const std::string name = source.substr(folder.size() + 1);
        if (std::filesystem::exists(dest + "/" + name.substr(0, name.size() - 5) + ".rtf")) ++written;
    }
    EXPECT_LT(written, Integer(sources.size()) - 5) << "the run stopped early";
}

// The rows of text the batch dialog's file list shows: the bands of dark
// pixels inside the wide white box in the dialog's lower half (between a
// row's first and last white pixel, so that the box's frame is left out).
int ListedBatchRows(const QImage& shown) {
    int rows = 0;
    bool inText = false;
    for (int y = shown.height() / 2; y < shown.height(); ++y) {
        int white = 0, dark = 0, first = -1, last = -1;
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
                if (first < 0) first = x;
                last = x;
                ++white;
            }
        for (int x = first + 1; x < last; ++x)
            if (qGray(shown.pixel(x, y)) < 100) ++dark;
        const bool text = white > shown.width() * 3 / 4 && dark > 0;
        if (text && !inText) ++rows;
        inText = text;
    }
    return rows;
}

// Opens the batch dialog from the main window and presses Enter in it; the
// question about the existing targets, empty when none shows.
std::string AskBatchOfTheDialog(const std::string& main, std::string& dialog) {
    dialog = OpenWithKeys(main, "Escape alt+f l a", "Batch Conversion");
    if (dialog.empty()) return std::string();
    Xdo("key --delay 80 Return");
    return WaitForWindow("Confirm");
}

// Answers the summary of a finished run with Enter.
bool CloseBatchSummary(const std::string& main) {
    const std::string summary = WaitForWindow("Information", 300s);
    if (summary.empty()) return false;
    Xdo("windowfocus --sync " + summary);
    Xdo("key --delay 80 Return");
    if (!WaitForWindowGone(summary)) return false;
    Xdo("windowfocus --sync " + main);
    return true;
}

TEST_F(TProgramFixture, BatchConversionListsWhatItFindsAndReplacesConvertedFilesOnlyWhenTold) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string folder = SandboxFile("texts");
    std::filesystem::create_directories(folder + "/sub");
    WriteBytes(folder + "/a.txt", "Alpha words\n");
    WriteBytes(folder + "/sub/b.txt", "Beta words\n");
    WriteBytes(folder + "/c.rtf", "{\\rtf1\\ansi Gamma words\\par}");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quorvane Word Processor\\Internal", true));
        registry.WriteString("InitDir", folder + "/");
    }
    unsetenv("QRV_TEST_MODE");
    pid_t running = Spawn({ZqvPath()});
    setenv("QRV_TEST_MODE", "1", 1);
    const std::string main = WaitForWindow("Quorvane Word Processor");
    ASSERT_FALSE(main.empty()) << StartFailure(running);
    std::string dialog = OpenWithKeys(main, "Escape alt+f l a", "Batch Conversion");
    ASSERT_FALSE(dialog.empty()) << "File > Save Special > Batch Conversion showed no dialog";
    Xdo("key --delay 80 alt+t");
    EXPECT_FALSE(WaitForPixels(dialog, [](const QImage& shown) { return ListedBatchRows(shown) == 1; }).isNull())
        << "TXT ticked lists a.txt";
    Xdo("key --delay 80 alt+s");
    EXPECT_FALSE(WaitForPixels(dialog, [](const QImage& shown) { return ListedBatchRows(shown) == 2; }).isNull())
        << "with subfolders, sub/b.txt joins it";

    const std::string dest = BatchDestination();
    std::filesystem::create_directories(dest);
    WriteBytes(dest + "/a.rtf", "older target");
    Xdo("key --delay 80 Return");
    std::string question = WaitForWindow("Confirm");
    ASSERT_FALSE(question.empty()) << "no question about the existing a.rtf";
    Xdo("windowfocus --sync " + question);
    Xdo("key --delay 80 Escape");
    ASSERT_TRUE(WaitForWindowGone(question));
    EXPECT_NE(VisibleWindows("^Batch Conversion$").find(dialog), std::string::npos) << "Cancel goes back to the dialog";
    Xdo("windowfocus --sync " + dialog);
    Xdo("key --delay 80 Return");
    question = WaitForWindow("Confirm");
    ASSERT_FALSE(question.empty()) << "no question the second time";
    Xdo("windowfocus --sync " + question);
    Xdo("key --delay 80 alt+n");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "No starts the run";
    ASSERT_TRUE(CloseBatchSummary(main)) << "no summary after the run that kept a.rtf";
    EXPECT_EQ(ReadBytes(dest + "/a.rtf"), "older target") << "No keeps the existing file";
    EXPECT_EQ(ReadBytes(dest + "/sub/b.rtf").rfind("{\\rtf1", 0), 0u) << "the other file is converted";
    EXPECT_FALSE(std::filesystem::exists(dest + "/c.rtf")) << "RTF was not ticked";

    question = AskBatchOfTheDialog(main, dialog);
    ASSERT_FALSE(question.empty()) << "no question about a.rtf and sub/b.rtf";
    Xdo("windowfocus --sync " + question);
    Xdo("key --delay 80 alt+y");
    ASSERT_TRUE(WaitForWindowGone(dialog)) << "Yes starts the run";
    ASSERT_TRUE(CloseBatchSummary(main)) << "no summary after the run that replaced them";
    Xdo("key --delay 120 alt+F4");
    EXPECT_EQ(WaitFor(running, 90s), 0);

    TSaveDoc managers;
    TDoc doc(true);
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, dest + "/a.rtf", prompts)) << "Yes replaced a.rtf by the conversion";
    EXPECT_EQ(MainText(doc), "Alpha words\n");
}

// The colour (0xRRGGBB) a page's body tag names, -1 for none.
int PageBackColor(const std::string& html) {
    const std::size_t at = html.find("<body bgcolor=");
    if (at == std::string::npos) return -1;
    std::string value = html.substr(at + 14, html.find_first_of(" >", at + 14) - at - 14);
    if (!value.empty() && value[0] == '#') return static_cast<int>(std::stoul(value.substr(1), nullptr, 16));
    for (const THtmlColor& color : HtmlColors)
        if (value == color.Name)
            return ((color.Value & 0xFF) << 16) | (color.Value & 0xFF00) | ((color.Value >> 16) & 0xFF);
    return -1;
}

TEST_F(TProgramFixture, SaveAsWebPageShowsThePickedBackgroundInItsPreview) {
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    const std::string file = TextFile("web.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Words of the page.\\par}");
    const std::string page = SandboxFile("page.htm");
    pid_t running = -1;
    const std::string main = StartConversionProgram(file, running);
    ASSERT_FALSE(main.empty()) << "the document did not show";
    const std::string save = OpenWithKeys(main, "Escape alt+f l w", "Save Document As Web Page...");
    ASSERT_FALSE(save.empty()) << "File > Save Special > Save As Web Page showed no file dialog";
    Xdo("key --delay 60 ctrl+a");
    Xdo("type --delay 20 " + Quote(page));
    Xdo("key --delay 60 Return");
    ASSERT_TRUE(WaitForWindowGone(save));
    const std::string form = WaitForWindow("^Save As Web Page$");
    ASSERT_FALSE(form.empty()) << "the web page form did not show";
    Xdo("windowfocus --sync " + form);
    // A point of the preview right of its words and clear of the palette
    // that drops down from the colour box: the preview stands at the
    // form's lower right (262, 190, 148 x 81 of 420 x 330 design pixels).
    const auto previewColor = [](const QImage& shown) {
        const double scale = shown.width() / 420.0;
        return static_cast<int>(shown.pixel(static_cast<int>(404 * scale), static_cast<int>(230 * scale)) & 0xFFFFFF);
    };

    const int window = previewColor(WaitForPixels(form, [&](const QImage& shown) {
        return previewColor(shown) == 0xFFFFFF;
    }));
    EXPECT_EQ(window, 0xFFFFFF) << "no colour: the preview shows the window colour";
    Xdo("key --delay 80 alt+c alt+Down");
    const std::string palette = WaitForWindow("^Color palette$");
    ASSERT_FALSE(palette.empty()) << "the colour palette did not drop down";
    Xdo("key --delay 150 Right Right Return");
    ASSERT_TRUE(WaitForWindowGone(palette)) << "Enter did not pick a colour";
    const QImage picked = WaitForPixels(form, [&](const QImage& shown) { return previewColor(shown) != 0xFFFFFF; });
    ASSERT_FALSE(picked.isNull()) << "the colour picked does not show in the preview";
    const int shownColor = previewColor(picked);
    Xdo("windowfocus --sync " + form);
    Xdo("key --delay 80 Return");
    ASSERT_TRUE(WaitForWindowGone(form)) << "Save did not close the form";
    ASSERT_TRUE(WaitUntil([&] { return !FileStamp(page).empty(); })) << "the page was not written";
    Xdo("windowfocus --sync " + main);
    Xdo("key --delay 120 alt+F4");
    // The document was not changed: the program closes without a question.
    EXPECT_EQ(WaitFor(running, 90s), 0);
    EXPECT_EQ(PageBackColor(ReadBytes(page)), shownColor) << "the page has the colour the preview showed";
}

}  // namespace
