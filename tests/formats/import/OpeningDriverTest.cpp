// The opening driver: questions, refusals, and what a load leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/model/Section.h"
#include "document/model/DocSavingOptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/FileStream.h"
#include "tests/formats/import/LoadTestSupport.h"
#include "tests/formats/import/WriBuilder.h"

using namespace qrv::test;

namespace {

// The program's temporary entries ("~Qrv...": copies, package folders).
std::vector<std::string> TempEntries() {
    std::vector<std::string> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(GetTempFolder(), error))
        if (entry.path().filename().string().rfind("~Qrv", 0) == 0) out.push_back(entry.path().string());
    return out;
}

bool Contains(const std::vector<std::string>& shown, const char* text) {
    for (const std::string& s : shown)
        if (s.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(OpeningDriver, EveryCorpusFileOpensOrIsRefusedWithAMessage) {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus";
    const std::vector<std::string> before = TempEntries();
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusPath(""))) {
        if (!entry.is_regular_file() || entry.path().filename() == "MANIFEST.md") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        {
            TDoc doc{true};
            TRecordedPrompts prompts;
            TDocOpeningOptions options;
            options.FileName = entry.path().string();
            const bool read = doc.Load(options, prompts.Prompts);
            if (!read) {
                EXPECT_FALSE(prompts.Shown.empty()) << "refused without a word";
                for (const std::string& s : prompts.Shown)
                    EXPECT_NE(s.find(options.FileName), std::string::npos) << s;
            }
        }
        // Pictures keep private files while their document lives; after
        // it only what was there before remains.
        EXPECT_EQ(TempEntries(), before) << "a temporary file or package folder outlived the load";
    }
    EXPECT_GT(files, 100);
}

TEST(OpeningDriver, CompoundFilesThatAreNoWordDocumentsAreOfferedAsText) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a compound file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
         "does not seem to be a valid text document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDoc doc{true};
        TRecordedPrompts prompts;
        const std::string path = WriteSandboxFile("file.bin", std::vector<Byte>(c.bytes.begin(), c.bytes.end()));
        EXPECT_FALSE(LoadFile(doc, path, prompts));
        EXPECT_TRUE(Contains(prompts.Shown, c.message));
    }
}

TEST(OpeningDriver, BinaryFilesAreOfferedAsTextAndNoRefuses) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    const std::string path = WriteSandboxFile("junk.bin", {0x01, 0x02, 'a', 'b', 0x00, 0x1F});
    TDocOpeningOptions options;
    options.FileName = path;
    EXPECT_FALSE(doc.Load(options, prompts.Prompts));
    EXPECT_EQ(options.Format, fiRefused);
    ASSERT_EQ(prompts.Shown.size(), 1u);
    EXPECT_TRUE(Contains(prompts.Shown, "does not seem to be a valid text document"));
}

TEST(OpeningDriver, ARequestedFormatThatDoesNotMatchAsksToDetect) {
    TWriFile wri;
    wri.Text = "Written\r\n";
    const std::vector<Byte> bytes = wri.Build();
    const std::string path = WriteSandboxFile("doc.rtf", bytes);
    {
        TDoc doc{true};
        TRecordedPrompts prompts;
        EXPECT_FALSE(LoadFile(doc, path, prompts, fiRtf));
        EXPECT_TRUE(Contains(prompts.Shown, "is not a valid file in format \"Rich Text Format\""));
    }
    {
        TDoc doc{true};
        TRecordedPrompts prompts;
        prompts.Prompts.YesNo = [](const AnsiString&, Byte) { return true; };
        TDocOpeningOptions options;
        options.FileName = path;
        options.Format = fiRtf;
        EXPECT_TRUE(doc.Load(options, prompts.Prompts));
        EXPECT_EQ(options.Format, fiWrite);
        EXPECT_EQ(MainText(doc), "Written\n");
    }
}

TEST(OpeningDriver, AMissingFileAsksToRetryAndLeavesTheFormat) {
    TDoc doc{true};
    TRecordedPrompts prompts;
    TDocOpeningOptions options;
    options.FileName = SandboxFile("missing.wri");
    options.Format = fiWrite;
    EXPECT_FALSE(doc.Load(options, prompts.Prompts));
    EXPECT_EQ(options.Format, fiWrite);
    EXPECT_TRUE(Contains(prompts.Shown, "Cannot open file"));
}

TEST(OpeningDriver, AFileInUseIsReadFromACopyThatGoesAfterwards) {
    TWriFile wri;
    wri.Text = "Shared\r\n";
    const std::string path = WriteSandboxFile("shared.wri", wri.Build());
    // Another program writes to the file: opening it denying writes fails.
    TFileStream writer(path, fmOpenReadWrite | fmShareDenyNone);
    const std::vector<std::string> before = TempEntries();
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        {
            TDoc doc{true};
            TRecordedPrompts prompts;
            prompts.Prompts.YesNo = [&](const AnsiString& text, Byte) {
                prompts.Shown.push_back(text);
                return copy;
            };
            EXPECT_EQ(LoadFile(doc, path, prompts), copy);
            EXPECT_TRUE(Contains(prompts.Shown, "is used by another program. Make a copy?"));
            if (copy) {
                EXPECT_EQ(MainText(doc), "Shared\n");
                EXPECT_EQ(doc.FileName, path);
                EXPECT_EQ(doc.File, nullptr);
                EXPECT_EQ(doc.Props.FileSize, 0);
            }
        }
        EXPECT_EQ(TempEntries(), before);
    }
}

TEST(OpeningDriver, AReadDocumentNamesItsFileAndEndsItsText) {
    TWriFile wri;
    wri.Text = "One\r\nTwo";
    const std::string path = WriteSandboxFile("two.wri", wri.Build());
    TDoc doc{false};
    TRecordedPrompts prompts;
    TDocOpeningOptions options;
    options.FileName = path;
    ASSERT_TRUE(doc.Load(options, prompts.Prompts));
    EXPECT_EQ(doc.FileName, path);
    EXPECT_EQ(doc.Props.FileSize, Integer(wri.Build().size()));
    // Write files store no creation date: the file's is taken.
    EXPECT_DOUBLE_EQ(doc.Props.CreationTime, GetFileCreationTime(path));
    // With a window the last paragraph gets its mark.
    EXPECT_EQ(MainText(doc), "One\nTwo\n");
    EXPECT_EQ(options.ParagraphCount, 2);
}

// The labels of the lists a reader made are there before the document is
// first shown, printed or written, whatever the format.
TEST(OpeningDriver, ReadListsAreNumberedBeforeTheFirstView) {
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
        "\\pard\\ls1\\fi-360\\li720 one\\par\\pard\\ls1\\fi-360\\li720 two\\par"
        "\\pard\\ls1\\fi-360\\li720 three\\par}";
    const std::string path = WriteSandboxFile("list.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window);
        TDoc doc{window};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, path, prompts));
        for (Integer p = 0; p < 3; ++p) {
            const TPar* label = doc.Par(p)->LabelPar;
            ASSERT_NE(label, nullptr) << p;
            // "1." and the tab after it.
            EXPECT_EQ(label->Codes.Size(), 3) << p;
            EXPECT_EQ(doc.Par(p)->ListNumber, p + 1);
        }
    }
}

// The caret a file stores is placed only with the option that keeps caret
// positions, inside the text (never on a paragraph mark past its end); the
// caret's formats are those of the text there, ready for typing.
TEST(OpeningDriver, TheStoredCaretIsPlacedInsideTheTextWhenTheOptionKeepsIt) {
    const struct {
        const char* Stored;
        bool Keep;
        Integer Par, Offset;
    } cases[] = {
        {"\\dskparnr1\\dskcharnr3", true, 1, 3},
        {"\\dskparnr1\\dskcharnr3", false, 0, 0},
        {"\\dskparnr9\\dskcharnr99", true, 1, 9},
        {"\\dskparnr-2\\dskcharnr-5", true, 0, 0},
    };
    const Word saved = Options.LoadSave.Flags;
    for (const auto& c : cases) {
        for (const bool window : {false, true}) {
            SCOPED_TRACE(std::string(c.Stored) + (c.Keep ? " kept" : " not kept") + (window ? " window" : " headless"));
            Options.LoadSave.Flags = c.Keep ? kLoadSaveKeepCaret : 0;
            const std::string rtf = std::string("{\\rtf1\\ansi{\\info") + c.Stored +
                                    "}\\pard\\fs20 one\\par\\pard\\fs32 two words\\par}";
            const std::string path = WriteSandboxFile("caret.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
            TDoc doc{!window};
            TRecordedPrompts prompts;
            ASSERT_TRUE(LoadFile(doc, path, prompts));
            EXPECT_EQ(doc.Caret.Par, c.Par);
            EXPECT_EQ(doc.Caret.Offset, c.Offset);
            EXPECT_EQ(doc.CommonCharFormat[csSize], c.Par == 0 ? 20 : 32);
        }
    }
    Options.LoadSave.Flags = saved;
}

// A document with a window opens at the default zoom of the options (a
// percent, or -n for zoom mode n), else at its own, with its pages made
// sound; a headless one keeps the zoom the file gives.
TEST(OpeningDriver, TheDefaultZoomAndSoundPagesForADocumentWithAWindow) {
    const struct {
        Integer DefZoom;
        bool Window;
        Integer Percent;
        Byte Mode;
    } cases[] = {
        {150, true, 150, 0},
        {0, true, 120, 0},
        {150, false, 120, 0},
        {-2, true, UndefinedAttr, 2},
    };
    const Integer saved = Options.View.DefZoom;
    const std::string rtf = "{\\rtf1\\ansi\\viewscale120\\paperw100 text\\par}";
    const std::string path = WriteSandboxFile("zoom.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.DefZoom) + (c.Window ? " window" : " headless"));
        Options.View.DefZoom = c.DefZoom;
        TDoc doc{!c.Window};
        TRecordedPrompts prompts;
        ASSERT_TRUE(LoadFile(doc, path, prompts));
        // A zoom mode fits the window, whatever its size is.
        if (c.Percent != UndefinedAttr) {
            EXPECT_EQ(doc.ZoomPercent, c.Percent);
        }
        EXPECT_EQ(doc.ZoomMode, c.Mode);
        if (c.Window) {
            EXPECT_EQ(doc.Sections[0]->PageParams.PageWidth, 1440);
        }
    }
    Options.View.DefZoom = saved;
}

// Mirrored margins and different odd and even pages hold for the whole
// document: every section follows the first; no later section keeps a
// negative margin.
TEST(OpeningDriver, LaterSectionsFollowTheFirstInDocumentWideSettings) {
    const std::string rtf =
        "{\\rtf1\\ansi\\margmirror\\facingp\\sectd one\\sect\\sectd\\margtsxn-720\\margbsxn-100 two\\sect"
        "\\sectd three\\par}";
    const std::string path = WriteSandboxFile("sections.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    TDoc doc{true};
    TRecordedPrompts prompts;
    ASSERT_TRUE(LoadFile(doc, path, prompts));
    ASSERT_EQ(doc.Sections.Count(), 3);
    for (Integer i = 0; i < doc.Sections.Count(); ++i) {
        SCOPED_TRACE(i);
        const TPageParams& p = doc.Sections[i]->PageParams;
        EXPECT_EQ(p.MirrorMargins, 1);
        EXPECT_EQ(p.DifferentOddEven, 1);
        EXPECT_GE(p.TopMargin, 0);
        EXPECT_GE(p.BottomMargin, 0);
    }
}

namespace {

// The main text as UTF-16, paragraphs separated by "|".
WideString MainTextW(const TDoc& doc) {
    WideString out;
    for (Integer i = 0; i < doc.StoryCounts[stMain]; ++i) {
        if (i > 0) out += u'|';
        const TPar* par = doc.Par(i);
        Integer length = par->Codes.Size();
        if (length > 0 && par->Codes.Data()[length - 1] == ccParEnd) --length;
        out += doc.GetTextW(TTextPart{i, 0, length}, 0);
    }
    return out;
}

}  // namespace

// The loading modes a caller asks for hold on the document while it is
// read, and every state flag the load set is gone when it ends, however it
// ended: read, refused after a question, refused silently, cancelled.
TEST(OpeningDriver, LoadingModesHoldWhileReadingAndEndWithTheLoad) {
    const std::string rtf = "{\\rtf1\\ansi text\\par}";
    const std::string rtfPath = WriteSandboxFile("modes.rtf", std::vector<Byte>(rtf.begin(), rtf.end()));
    const std::string binary("bin\x01\x02 data", 10);
    const std::string binaryPath = WriteSandboxFile("modes.bin", std::vector<Byte>(binary.begin(), binary.end()));
    const struct {
        const char* Name;
        std::string Path;
        Integer Format;
        bool Silent;
        bool Read;
        std::size_t Questions;
    } cases[] = {
        {"read", rtfPath, fiRtf, true, true, 0},
        {"control bytes, No to reading them as text", binaryPath, fiDetect, false, false, 1},
        {"not the format asked for, No to detecting", rtfPath, fiDoc, false, false, 1},
        {"not the format asked for, silent: refused unasked", rtfPath, fiDoc, true, false, 0},
        {"a missing file, Cancel", rtfPath + ".gone", fiDetect, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc{true};
        const Integer depth = doc.StateFlagDepth();
        TRecordedPrompts prompts;
        std::vector<bool> loadingWhenAsked;
        const auto asked = [&](const AnsiString& text) {
            prompts.Shown.push_back(text);
            loadingWhenAsked.push_back(doc.Flag(sfLoading) && doc.Flag(sfSilentFormatCheck) == c.Silent);
            return false;
        };
        prompts.Prompts.YesNo = [&](const AnsiString& text, Byte) { return asked(text); };
        prompts.Prompts.RetryOrCancel = asked;
        TDocOpeningOptions options;
        options.FileName = c.Path;
        options.Format = c.Format;
        options.SilentFormatCheck = c.Silent;
        EXPECT_EQ(doc.Load(options, prompts.Prompts), c.Read);
        EXPECT_EQ(prompts.Shown.size(), c.Questions);
        for (const bool loading : loadingWhenAsked) EXPECT_TRUE(loading);
        EXPECT_EQ(doc.StateFlagDepth(), depth);
        for (const Byte flag : {sfLoading, sfSilentFormatCheck, sfSkipText, sfUtf16Input}) EXPECT_FALSE(doc.Flag(flag));
    }
}

// Plain text from memory is UTF-16 when the caller says so (the paste of
// Unicode text), else 8-bit, where the first zero byte ends it; a load that
// skips the text reads none, of a Write file neither.
TEST(OpeningDriver, PlainTextFromMemoryIsReadAsTheCallerSays) {
    const WideString text = u"Gr\u00FC\u00DFe\r\n\u03C0 = 3.14\u2014ok";
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(WideChar));
    const struct {
        const char* Name;
        bool Utf16;
        bool Skip;
        const char16_t* Expected;
    } cases[] = {
        {"UTF-16", true, false, u"Gr\u00FC\u00DFe|\u03C0 = 3.14\u2014ok"},
        {"8-bit", false, false, u"G"},
        {"skip text", true, true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc{true};
        TDocOpeningOptions options;
        options.Source = dsMemory;
        options.Format = fiText;
        options.Data = reinterpret_cast<const Byte*>(bytes.data());
        options.DataSize = static_cast<Cardinal>(bytes.size());
        options.Utf16Text = c.Utf16;
        options.SkipText = c.Skip;
        TRecordedPrompts prompts;
        ASSERT_TRUE(doc.Load(options, prompts.Prompts));
        EXPECT_EQ(MainTextW(doc), WideString(c.Expected));
        EXPECT_FALSE(doc.Flag(sfUtf16Input));
        EXPECT_FALSE(doc.Flag(sfSkipText));
    }
    TWriFile wri;
    wri.Text = "Written\r\n";
    const std::string path = WriteSandboxFile("skip.wri", wri.Build());
    TDoc doc{true};
    TDocOpeningOptions options;
    options.FileName = path;
    options.SkipText = true;
    TRecordedPrompts prompts;
    ASSERT_TRUE(doc.Load(options, prompts.Prompts));
    EXPECT_EQ(options.Format, fiWrite);
    EXPECT_EQ(MainTextW(doc), u"");
}

// A pasted fragment brings no writing target; the Rizuda Zida keeps the
// caret its file stores whatever the option says.
TEST(OpeningDriver, AFragmentTakesNoWritingTargetAndTheRizudaZidaKeepsItsCaret) {
    const std::string rtf =
        "{\\rtf1\\ansi{\\info\\dskparnr1\\dskcharnr3\\wrttargtype1\\wrttarg500\\wrttargrelto20}"
        "one\\par two words\\par}";
    const struct {
        const char* Name;
        bool Fragment;
        bool ClipBank;
        TWritingTarget Target;
        Integer Par, Offset;
    } cases[] = {
        {"a document", false, false, {1, 500, 20}, 0, 0},
        {"a pasted fragment", true, false, {}, 0, 0},
        {"the Rizuda Zida", false, true, {1, 500, 20}, 1, 3},
    };
    const Word saved = Options.LoadSave.Flags;
    Options.LoadSave.Flags = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc{true};
        doc.SetFlag(sfRizudaZida, c.ClipBank);
        TDocOpeningOptions options;
        options.Source = dsMemory;
        options.Format = fiRtf;
        options.Data = reinterpret_cast<const Byte*>(rtf.data());
        options.DataSize = static_cast<Cardinal>(rtf.size());
        options.Fragment = c.Fragment;
        TRecordedPrompts prompts;
        ASSERT_TRUE(doc.Load(options, prompts.Prompts));
        EXPECT_EQ(doc.WritingTarget, c.Target);
        EXPECT_EQ(doc.Caret.Par, c.Par);
        EXPECT_EQ(doc.Caret.Offset, c.Offset);
    }
    Options.LoadSave.Flags = saved;
}

// The writing target is stored by every writer whose format has a place
// for it and read back: with every save but a copy, and with the copies
// that keep the document's state (a backup, the Rizuda Zida's save).
TEST(OpeningDriver, TheWritingTargetTravelsThroughEveryFormatThatStoresIt) {
    const TWritingTarget target{2, 1200, 30};
    const struct {
        const char* Name;
        Byte Options;
        Byte Flag;  // 0: none
        bool Kept;
    } saves[] = {
        {"a save", 0, 0, true},
        {"a copy", soCopy, 0, false},
        {"a backup", soCopy, sfWritingBackup, true},
        {"the Rizuda Zida", soCopy, sfRizudaZida, true},
    };
    for (const Integer format : {fiRtf, fiDoc, fiDocx}) {
        for (const auto& save : saves) {
            SCOPED_TRACE(std::to_string(format) + " " + save.Name);
            TDoc doc{true};
            doc.InitNewDocument();
            doc.WritingTarget = target;
            TMemory memory;
            TDocSavingOptions request;
            request.Target = svMemory;
            request.Memory = &memory;
            request.Format = format;
            request.Options = save.Options;
            doc.GetMainTextRange(request.Range);
            doc.SetFlag(save.Flag, save.Flag != 0);
            ASSERT_EQ(doc.WriteDocument(request), 0);
            doc.SetFlag(save.Flag, false);
            const std::string path = SandboxFile("target.bin");
            TSafeFileStream::WriteFile(path, memory.Data(), static_cast<std::size_t>(memory.Size()));
            TDoc read{true};
            TRecordedPrompts prompts;
            ASSERT_TRUE(LoadFile(read, path, prompts, format));
            EXPECT_EQ(read.WritingTarget, save.Kept ? target : TWritingTarget{});
        }
    }
}
