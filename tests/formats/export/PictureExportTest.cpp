// Picture export: every stored kind written as every writable kind and
// read back by the picture factory (and described by `file` where it is
// installed) at its size, stored bytes copied where the kinds agree, the
// dialog's numbered name series, and Save Pictures with one dialog.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "formats/export/PictureExport.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "pictures/Metafile.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "shell/files/ExOpenDialog.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"
#include "tests/formats/export/RtfTestSupport.h"

namespace {

using qrv::test::TSaveDoc;
using namespace qrv::test;

// Returns what `file -b` prints for the path. Where the tool is not installed the result is empty,
// since the shell's complaint goes to /dev/null, and callers then skip their check. The path is
// set between single quotes for the shell, so it must hold none itself.
std::string FileDescription(const std::string& path) {
    std::string out;
    if (FILE* pipe = ::popen(("file -b '" + path + "' 2>/dev/null").c_str(), "r")) {
        char chunk[512];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        ::pclose(pipe);
    }
    return out;
}

// Removing a folder that does not exist is no error, so this serves the first case as well as
// later ones. Without it, files of one case would count as names in use for the next.
void EmptyFolder(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

bool FolderIsEmpty(const std::string& folder) { return std::filesystem::is_empty(folder); }

// Each third column has one colour and the others alternate with x + y: row 0 starts 0xFF0000,
// 0x00FF00, 0x000080, row 1 starts 0xFF0000, 0x000080, 0x00FF00. Neighbouring rows therefore
// differ, and the three colours fit into a GIF palette without loss.
unsigned Stripes(int x, int y) { return x % 3 == 0 ? 0xFF0000u : (x + y) % 2 ? 0x00FF00u : 0x000080u; }

// The options of the dialog's series, put back after each test.
class PictureExport : public ::testing::Test {
protected:
    // The dialog's file name and the queued answers are global, so leftovers of another test would
    // change what the next dialog returns. The save test also calls this between its cases, to
    // have the series at number 1 again.
    void SetUp() override {
        saved_ = Options.Internal;
        Options.Internal.SavePictDlgFilter = 1;
        Options.Internal.SavePictIndex = 1;
        Options.Internal.SavePictDigits = 3;
        Options.Internal.SavePictTemplate = "Picture%s.%s";
        GetMainDialogs().SavePictDlg.FileName.clear();
        ClearModalAnswers();
    }
    void TearDown() override {
        Options.Internal = saved_;
        GetMainDialogs().SavePictDlg.FileName.clear();
    }
    // A non-void function cannot use ASSERT_NE, so a picture that fails to load is reported here
    // and still returned as null. Callers have to test the pointer before they use it.
    TShape* AddPicture(TSaveDoc& d, const std::string& name, const std::vector<Byte>& bytes) {
        TShape* shape = d.doc->CreateShapeFromFile(WriteSandboxFile(name, bytes), pkDetect, cfSilent);
        EXPECT_NE(shape, nullptr) << name;
        return shape;
    }
    decltype(Options.Internal) saved_;
};

TEST_F(PictureExport, EveryKindReadsBackAtItsSize) {
    TSaveDoc d;
    auto emfBitmap = MakeBitmap(6, 4, Stripes);
    // The sizes are in twips, 1440 to the inch: 1440 x 960 is 96 x 64 pixels at 96 pixels per
    // inch, and 2160 x 720 below is 144 x 48. Width and height differ, so swapped sides would be
    // noticed.
    const std::vector<Byte> emf = BitmapToMetafile(*emfBitmap, 1440, 960);
    const std::vector<Byte> wmf = BitmapToWinMetafile(*emfBitmap, 2160, 720);
    const struct {
        const char* name;
        std::vector<Byte> bytes;
        Byte stored;
    } sources[] = {
        {"source.png", PngBytes(8, 6, Stripes), dgPng},
        {"source.jpg", JpegBytes(16, 8, Stripes), dgJpeg},
        {"source.emf", emf, dgMetafile},
        {"source.wmf", wmf, dgMetafile},
    };
    // Indexed by the export kind, so the order has to follow the px constants. The search is
    // case-sensitive: the lower-case "metafile" expected for a WMF does not match an "Enhanced
    // Metafile".
    const char* described[PictureExportKindCount] = {"PC bitmap", "Enhanced Metafile", "metafile",
                                                          "JPEG image data", "GIF image data", "PNG image data",
                                                          "TIFF image data"};
    for (const auto& source : sources) {
        TShape* shape = AddPicture(d, source.name, source.bytes);
        ASSERT_NE(shape, nullptr);
        // EMF and WMF sources share one stored kind. Checking it here makes sure that the size
        // rules chosen below by source.stored apply to the picture really held.
        ASSERT_EQ(shape->Graphic->Kind, source.stored);
        // The expected size is what the import gave the shape, not a literal, so this test
        // compares the file written with the picture as the document shows it.
        const Integer width = shape->Props->Width, height = shape->Props->Height;
        for (Integer kind = 0; kind < PictureExportKindCount; ++kind) {
            SCOPED_TRACE(std::string(source.name) + " as " + PictureExportExtension(kind));
            // A picture unloaded to save memory is loaded for the export.
            shape->Graphic->SetUnloaded(true);
            const std::string out = SandboxFile(std::string("out.") + PictureExportExtension(kind));
            ExportPicture(*d.doc, *shape, out, kind);
            // A second document reads the file, so that nothing but the file itself can carry the
            // picture over.
            TSaveDoc reader;
            TShape* read = reader.doc->CreateShapeFromFile(out, pkDetect, cfSilent);
            ASSERT_NE(read, nullptr);
            const bool metafileOut = kind == pxEmf || kind == pxWmf;
            // Metafiles record their size in units of their own, an EMF frame for instance in
            // hundredths of a millimetre, so converting there and back may be off by a little. Two
            // twips either way are accepted.
            if (metafileOut) {
                EXPECT_EQ(read->Graphic->Kind, dgMetafile);
                EXPECT_NEAR(read->Props->Width, width, 2);
                EXPECT_NEAR(read->Props->Height, height, 2);
            } else if (source.stored == dgMetafile) {
                // A pixel file read back counts 15 twips to the pixel. A width of 1440 drawn at 96
                // pixels per inch gives 96 pixels and again 1440 twips; at 120 pixels per inch it
                // gives 120 pixels and 1800 twips, so the original width cannot be expected here.
                EXPECT_EQ(read->Props->Width, TwipsToPixels(width) * 15) << "drawn at its size in screen pixels";
                EXPECT_EQ(read->Props->Height, TwipsToPixels(height) * 15);
            } else {
                // From pixels to pixels the count of columns and rows stays the same, so the size
                // must match exactly, even for JPEG, which loses colour detail but no pixels.
                EXPECT_EQ(read->Props->Width, width);
                EXPECT_EQ(read->Props->Height, height);
            }
            const std::string description = FileDescription(out);
            if (!description.empty()) {
                EXPECT_NE(description.find(described[kind]), std::string::npos) << description;
            }
        }
    }
}

// Equal bytes are a stricter demand than equal pixels: a JPEG that was decoded and compressed
// again would hardly come out the same. EMF and WMF are both held as dgMetafile, so the last two
// cases also need the export to tell the two formats apart.
TEST_F(PictureExport, StoredBytesAreCopiedWhereTheKindsAgree) {
    TSaveDoc d;
    auto bitmap = MakeBitmap(6, 4, Stripes);
    const struct {
        const char* name;
        std::vector<Byte> bytes;
        Integer kind;
    } cases[] = {
        {"same.jpg", JpegBytes(16, 8, Stripes), pxJpeg},
        {"same.png", PngBytes(5, 5, Stripes), pxPng},
        {"same.emf", BitmapToMetafile(*bitmap, 1440, 1440), pxEmf},
        {"same.wmf", BitmapToWinMetafile(*bitmap, 1440, 1440), pxWmf},
    };
    for (const auto& c : cases) {
        TShape* shape = AddPicture(d, c.name, c.bytes);
        ASSERT_NE(shape, nullptr);
        // The prefix keeps the output apart from the source file that AddPicture wrote under the
        // plain name.
        const std::string out = SandboxFile(std::string("copy_") + c.name);
        ExportPicture(*d.doc, *shape, out, c.kind);
        EXPECT_EQ(ReadFileBytes(out), c.bytes) << c.name;
    }
}

// Lossless kinds keep every pixel; a JPEG picture saved as PNG is decoded
// and encoded again.
TEST_F(PictureExport, LosslessKindsKeepThePixels) {
    TSaveDoc d;
    TShape* png = AddPicture(d, "pixels.png", PngBytes(9, 7, Stripes));
    ASSERT_NE(png, nullptr);
    for (const Integer kind : {pxBmp, pxGif, pxPng, pxEmf, pxWmf}) {
        SCOPED_TRACE(PictureExportExtension(kind));
        const std::string out = SandboxFile(std::string("pixels_out.") + PictureExportExtension(kind));
        ExportPicture(*d.doc, *png, out, kind);
        // For the two metafile kinds the loop thus shows only that the export ends without an
        // exception.
        if (kind == pxEmf || kind == pxWmf) continue;  // no metafile renderer to read them with
        TSaveDoc reader;
        TShape* read = reader.doc->CreateShapeFromFile(out, pkDetect, cfSilent);
        ASSERT_NE(read, nullptr);
        auto bitmap = read->Graphic->GetBitmap();
        ASSERT_TRUE(bitmap);
        // The bounds repeat the 9 x 7 pixels of the source above and have to change with it.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) ASSERT_EQ(PixelAt(*bitmap, x, y), Stripes(x, y)) << x << "," << y;
    }
    TShape* jpeg = AddPicture(d, "photo.jpg", JpegBytes(16, 8, Stripes));
    ASSERT_NE(jpeg, nullptr);
    const std::string out = SandboxFile("photo.png");
    ExportPicture(*d.doc, *jpeg, out, pxPng);
    const std::string description = FileDescription(out);
    if (!description.empty()) {
        EXPECT_NE(description.find("PNG image data, 16 x 8"), std::string::npos) << description;
    }
    // AddPicture left the source in the sandbox as photo.jpg. Equal bytes would mean that the JPEG
    // data had merely been copied under a PNG name.
    EXPECT_NE(ReadFileBytes(out), ReadFileBytes(SandboxFile("photo.jpg")));
}

// At 96 pixels per inch, ten inches are 14400 twips or 960 pixels and read back as 960 * 15 =
// 14400. Fifty inches would be 4800 pixels, so the limit applies and the file reads back as 4000 *
// 15 = 60000 twips.
TEST_F(PictureExport, MetafilesAreDrawnAtTheirScreenSizeUpTo4000Pixels) {
    TSaveDoc d;
    auto bitmap = MakeBitmap(2, 2, Stripes);
    const struct {
        const char* name;
        Integer inches;
        Integer pixels;
    } cases[] = {
        {"ten inches", 10, TwipsToPixels(14400)},
        {"fifty inches", 50, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TShape* shape = AddPicture(d, "wide.emf", BitmapToMetafile(*bitmap, c.inches * 1440, 1440));
        ASSERT_NE(shape, nullptr);
        const std::string out = SandboxFile("wide.bmp");
        ExportPicture(*d.doc, *shape, out, pxBmp);
        TSaveDoc reader;
        TShape* read = reader.doc->CreateShapeFromFile(out, pkDetect, cfSilent);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Props->Width, c.pixels * 15);
    }
    // The literal 960 holds only at 96 pixels per inch; at other screen densities the check is
    // left out.
    if (TwipsToPixels(1440) == 96) {
        EXPECT_EQ(TwipsToPixels(14400), 960);
    }
}

TEST_F(PictureExport, KindsThatCannotBeWrittenRaise) {
    TSaveDoc d;
    TShape* shape = AddPicture(d, "any.png", PngBytes(3, 3, Stripes));
    ASSERT_NE(shape, nullptr);
    const std::string out = SandboxFile("any.xyz");
    // Kinds run from 0 to PictureExportKindCount - 1, so this is the first number out of range.
    // The failed export must not leave a file behind either.
    EXPECT_THROW(ExportPicture(*d.doc, *shape, out, PictureExportKindCount), Exception);
    EXPECT_FALSE(FileExists(out));
    // The kind comes from the extension in either letter case, long forms such as JPEG and TIFF
    // included. An unknown extension gives -1, and so does a dot in a folder name: in "dir.png/x"
    // the file itself has no extension.
    EXPECT_EQ(PictureExportKindOfFile("a/B.JPEG"), pxJpeg);
    EXPECT_EQ(PictureExportKindOfFile("x.TIFF"), pxTiff);
    EXPECT_EQ(PictureExportKindOfFile("x.xyz"), -1);
    EXPECT_EQ(PictureExportKindOfFile("dir.png/x"), -1);
}

TEST(PictureNameSeries, NamesAndChosenNames) {
    const struct {
        const char* name;
        const char* chosen;  // nullptr: no name chosen
        // Decides what a name without a number does. With several pictures "Map" starts a series
        // of its own at 1, so Map002 follows and the old index 5 is dropped; with one picture the
        // old series goes on from 5 to Picture006.
        bool onePicture;
        const char* templ;
        // The index is the number of the current name, the digits are its least width. A chosen
        // number brings its own width: "Holiday07" goes on with two digits as 08, and "P9" with
        // one, growing to P10.
        Integer index, digits;
        std::vector<std::string> next;  // the names after the chosen one
    } cases[] = {
        {"the default series", nullptr, true, "Picture%s.%s", 1, 3, {"Picture002.png", "Picture003.png"}},
        {"a number continues", "Holiday07", false, "Picture%s.%s", 1, 3, {"Holiday08.png", "Holiday09.png"}},
        {"a name without number, several pictures", "Map", false, "Picture%s.%s", 5, 3, {"Map002.png", "Map003.png"}},
        {"a name without number, one picture", "Map", true, "Picture%s.%s", 5, 3, {"Picture006.png"}},
        {"percent signs stay text", "50%s off", false, "Picture%s.%s", 1, 3, {"50%s off002.png"}},
        {"a number past 32 bits is a name", "Scan99999999999", false, "Picture%s.%s", 1, 3,
         {"Scan99999999999002.png"}},
        {"the last number wraps to 1", "Pic2147483647", false, "Picture%s.%s", 1, 3, {"Pic0000000001.png"}},
        {"widths grow past the digits", "P9", false, "Picture%s.%s", 1, 3, {"P10.png", "P11.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPictureNameSeries series{c.templ, c.index, c.digits};
        // Without a chosen name the series must still stand at its first name. Name does not step
        // the number by itself, or the first name after Advance would not be 002.
        if (c.chosen != nullptr) series.TakeChosenName(c.chosen, c.onePicture);
        else EXPECT_EQ(series.Name("png"), "Picture001.png");
        std::vector<std::string> names;
        for (std::size_t k = 0; k < c.next.size(); ++k) {
            // Advance comes first because the current name belongs to the first picture. After
            // 2147483647, the largest 32-bit number, it goes to 1 and keeps the ten digits.
            series.Advance();
            names.push_back(series.Name("png"));
        }
        EXPECT_EQ(names, c.next);
    }
    // Templates from the settings that could never name a new file.
    const std::pair<const char*, const char*> templates[] = {
        {"Shot%s.%s", "Shot001.png"}, {"Shot.png", "Picture001.png"}, {"%s%s%s", "Picture001.png"}, {"", "Picture001.png"}};
    // This test runs without the fixture, so it has to save and restore the settings itself.
    const auto saved = Options.Internal;
    for (const auto& [templ, name] : templates) {
        Options.Internal.SavePictTemplate = templ;
        Options.Internal.SavePictIndex = 1;
        Options.Internal.SavePictDigits = 3;
        // "Shot%s.%s" has one place for the number and one for the extension and is used as it
        // stands. A template with no place or with three is replaced by the default one.
        EXPECT_EQ(TPictureNameSeries::FromOptions().Name("png"), name) << templ;
    }
    Options.Internal = saved;
}

// A document of three inline pictures, all selected.
TSaveDoc& ThreePictures(TSaveDoc& d) {
    d.NewPar();
    d.Text("Pictures: ");
    for (int k = 0; k < 3; ++k) {
        // The pictures are 4, 5 and 6 pixels wide, so a file read back tells which of the three it
        // holds.
        const std::string file = WriteSandboxFile("in" + std::to_string(k) + ".png", PngBytes(4 + k, 3, Stripes));
        TShape* shape = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
        d.Char(tcShape, shape->Handle(), ccShape).Text(" ");
    }
    d.End();
    d.doc->Par(0)->NormalizeContent();
    // The size of Codes includes the paragraph mark that End appended, so the selection covers
    // text, pictures and mark.
    d.doc->Selection->SetSingleRange(0, 0, 0, d.doc->Par(0)->Codes.Size());
    return d;
}

// One dialog answer is queued for three pictures, so the other two names have to come from the
// series. With Holiday08 and Holiday10 taken, Holiday07 is followed by 09 and 11.
TEST_F(PictureExport, SavePicturesAsksOnceAndNumbersTheRest) {
    const std::string folder = SandboxFile("shots");
    const struct {
        const char* name;
        const char* chosen;
        std::vector<std::string> existing;
        std::vector<std::string> written;
    } cases[] = {
        {"a numbered name continues", "Holiday07.png", {}, {"Holiday07.png", "Holiday08.png", "Holiday09.png"}},
        {"names in use are skipped", "Holiday07.png", {"Holiday08.png", "Holiday10.png"},
         {"Holiday07.png", "Holiday09.png", "Holiday11.png"}},
        {"a plain name starts a series", "Map.gif", {}, {"Map.gif", "Map002.gif", "Map003.gif"}},
        {"the name's extension picks the kind", "Scan1.bmp", {}, {"Scan1.bmp", "Scan2.bmp", "Scan3.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // each case from the default series
        EmptyFolder(folder);
        // Four bytes that are no picture: if the export wrote over a name in use, the comparison
        // at the end of the case would fail.
        for (const std::string& name : c.existing) TSafeFileStream::WriteFile(folder + "/" + name, "mine", 4);
        TSaveDoc d;
        ThreePictures(d);
        QueueFileDialogAnswer(folder + "/" + c.chosen);
        d.doc->SavePictures();
        for (std::size_t k = 0; k < c.written.size(); ++k) {
            const std::string path = folder + "/" + c.written[k];
            ASSERT_TRUE(FileExists(path)) << path;
            TSaveDoc reader;
            TShape* read = reader.doc->CreateShapeFromFile(path, pkDetect, cfSilent);
            ASSERT_NE(read, nullptr) << path;
            // Picture k is 4 + k pixels wide at 15 twips each, so the files must give 60, 75 and
            // 90.
            EXPECT_EQ(read->Props->Width, static_cast<Integer>(4 + k) * 15) << "the pictures in text order";
        }
        for (const std::string& name : c.existing) EXPECT_EQ(ReadFileBytes(folder + "/" + name), std::vector<Byte>({'m', 'i', 'n', 'e'}));
    }
    // Cancelling the dialog writes nothing.
    EmptyFolder(folder);
    TSaveDoc d;
    ThreePictures(d);
    QueueFileDialogAnswer("");
    d.doc->SavePictures();
    EXPECT_TRUE(FolderIsEmpty(folder));
}

TEST_F(PictureExport, AddToClipLibraryWritesALonePictureAsAPictureClip) {
    const std::string library = SandboxFile("Clip Library/");
    // The fixture looks after Options.Internal only, so the clip library settings are saved and
    // put back within this test.
    const AnsiString savedFolder = Options.ClipLib.Folder;
    Options.ClipLib.Folder = SandboxFile("Clip Library");
    // No folder of this name is made in the library, so the command has to cope with a remembered
    // folder that does not exist.
    Options.ClipLib.AddGraphicClipRecentFolder = "Gone";
    TSaveDoc d;
    d.NewPar();
    const std::string file = WriteSandboxFile("dot.png", PngBytes(5, 4, Stripes));
    TShape* shape = d.doc->CreateShapeFromFile(file, pkDetect, cfSilent);
    ASSERT_NE(shape, nullptr);
    d.Char(tcShape, shape->Handle(), ccShape);
    d.End();
    d.doc->Par(0)->NormalizeContent();
    // One less than the size leaves out the paragraph mark. The selection then holds the picture
    // alone, which is what makes it a picture clip.
    d.doc->Selection->SetSingleRange(0, 0, 0, d.doc->Par(0)->Codes.Size() - 1);
    // Outside the library: refused with a message, the dialog again.
    QueueFileDialogAnswer(SandboxFile("elsewhere/Dot.png"));
    QueueModalAnswer(1);  // "Clips must be saved to the ... folder ..."
    // Dialog answers are used in the order queued: the first path is refused, this one is taken
    // when the dialog opens again.
    QueueFileDialogAnswer(library + "Images/Symbols/Dot");
    CreateFolderPath(library + "Images/Symbols");
    d.doc->AddToClipLibrary();
    // The queued answer is gone only if a message box took it, which shows that the refusal was
    // announced.
    EXPECT_FALSE(HasModalAnswer()) << "the refusal showed no message";
    EXPECT_FALSE(FileExists(SandboxFile("elsewhere/Dot.png")));
    // The name without extension takes that of the kind chosen before.
    const std::string clip = library + "Images/Symbols/Dot.png";
    ASSERT_TRUE(FileExists(clip));
    TSaveDoc reader;
    TShape* read = reader.doc->CreateShapeFromFile(clip, pkDetect, cfSilent);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Props->Width, 5 * 15);
    // The recent clip is kept as a full path, the recent folder relative to the library.
    EXPECT_EQ(Options.ClipLib.RecentClip, clip);
    EXPECT_EQ(Options.ClipLib.AddGraphicClipRecentFolder, "Images/Symbols");
    Options.ClipLib.Folder = savedFolder;
    Options.ClipLib.RecentClip.clear();
    Options.ClipLib.AddGraphicClipRecentFolder = "Images";
}

}  // namespace
