// The crafted files of ../shared/crafted, each once a crash, an overflow or
// a stall of its decoder: every one is read through its decoder and either
// refused with the decoder's error or loaded, without reading or writing
// outside its memory (the sanitizer build checks that) and without sizing
// a picture its few bytes cannot describe.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "formats/export/XML.h"
#include "pictures/GIF.h"
#include "pictures/PCX.h"
#include "pictures/PNG.h"
#include "pictures/Targa.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/document/model/PictureTestSupport.h"

namespace qrv::test {
namespace {

namespace fs = std::filesystem;

const std::string kCrafted = QRV_CRAFTED_DIR;

template <class Picture>
void LoadPicture(Picture& picture, const std::string& path) {
    const std::vector<Byte> bytes = qrv::test::ReadFileBytes(path);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
    stream.SetPosition(0);
    picture.LoadFromStream(stream);
}

// Reads the file; true when it loaded, false when it was refused with the
// decoder's own error. Anything else fails the test.
using Reader = std::function<bool(const std::string&)>;

template <class Picture>
Reader PictureReader() {
    return [](const std::string& path) {
        Picture picture;
        try {
            LoadPicture(picture, path);
        } catch (const EAbort&) {
            EXPECT_EQ(picture.Width(), 0) << "a refused picture keeps no memory";
            return false;
        }
        return true;
    };
}

TEST(CraftedFiles, EachIsRefusedOrLoadsSafely) {
    if (!fs::is_directory(kCrafted)) GTEST_SKIP() << "crafted files not present";
    const struct {
        const char* file;
        Reader read;
        bool loads;
    } cases[] = {
        // 17 GB of plane rows for a 1-pixel-wide picture.
        {"huge-line-bytes.pcx", PictureReader<TPCXImage>(), false},
        // Pictures near 1 GiB from a few hundred bytes.
        {"short-data-huge-picture.pcx", PictureReader<TPCXImage>(), false},
        {"short-data-huge-picture.png", PictureReader<TPNGImage>(), false},
        {"short-data-huge-picture.tga", PictureReader<TTargaImage>(), false},
        {"short-data-huge-picture.gif",
         [](const std::string& path) {
             TGIFImage gif;
             try {
                 LoadPicture(gif, path);
             } catch (const EAbort&) {
                 EXPECT_EQ(gif.FrameCount(), 0);
                 return false;
             }
             return true;
         },
         false},
        // Rows of 537 MB and 268 MB whose 32-bit size once overflowed.
        {"wide-row-overflow.png", PictureReader<TPNGImage>(), false},
        {"wide-row-overflow-2.png", PictureReader<TPNGImage>(), false},
        // A comment extension without its fixed part: a GIF without frames.
        {"empty-comment-extension.gif",
         [](const std::string& path) {
             TGIFImage gif;
             LoadPicture(gif, path);
             EXPECT_EQ(gif.FrameCount(), 0);
             return true;
         },
         true},
        // Thousands of nested elements, never closed: once a stack overflow,
        // now read as far as the file goes, every element inside the one
        // before it.
        {"deep-nesting.xml",
         [](const std::string& path) {
             CreateXmlPools();
             TObjectList<TXML> trees;
             const TXML* node = LoadXmlFile(path, trees);
             Integer depth = 0;
             while (node->Count() == 1) node = node->Child(0), ++depth;
             EXPECT_EQ(depth, 2499);
             trees.Clear();
             FreeXmlPools();
             return depth > 0;
         },
         true},
    };
    std::set<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        covered.insert(c.file);
        const std::string path = kCrafted + "/" + c.file;
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(c.read(path), c.loads);
    }
    for (const auto& entry : fs::directory_iterator(kCrafted)) {
        const std::string name = entry.path().filename().string();
        if (name == "README.md") continue;
        EXPECT_EQ(covered.count(name), 1u) << name << " is read by no case";
    }
}

}  // namespace
}  // namespace qrv::test
