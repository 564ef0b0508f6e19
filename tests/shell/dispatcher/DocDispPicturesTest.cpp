/*
 * Opens generated picture files through the dispatcher and checks the document that comes out:
 * untitled, unmodified, nothing to undo, its first paragraph starting with the centred picture.
 * The tests work on the dispatcher that GetDocDispatcher hands out, so documents left open by one
 * would be counted by the next. Message boxes take their answers from a queue that has to be
 * filled before the call that shows the box.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/TestHooks.h"
#include "shell/dispatcher/DocDisp.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/PictureTestSupport.h"

using qrv::test::BmpBytes;
using qrv::test::PngBytes;
using qrv::test::SandboxFile;
using qrv::test::WriteSandboxFile;

namespace {

unsigned Stripes(int x, int) { return x % 2 == 0 ? 0xFF0000u : 0x0000FFu; }

struct TPictureOpenFixture : ::testing::Test {
    void SetUp() override {
        ClearModalAnswers();
        Options.General.Flags = 0x24;
        // The name check below expects ".rtf", the extension that goes with this format.
        Options.General.DefDocTemplates.DefDocFmt = 0;
    }
    void TearDown() override {
        d.CloseAll();
        // An answer still queued means an expected message box never came up; the clearing that
        // follows keeps it from answering a box in the next test.
        EXPECT_FALSE(HasModalAnswer());
        ClearModalAnswers();
    }
    TDocDispatcher& d = GetDocDispatcher();
};

TEST_F(TPictureOpenFixture, APictureFileOpensAsANewDocumentHoldingTheCentredPicture) {
    const struct {
        const char* Name;
        std::vector<Byte> Bytes;
    } cases[] = {{"photo.png", PngBytes(6, 4, Stripes)}, {"scan.BMP", BmpBytes(5, 3, Stripes)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Closes the document of the previous round; otherwise the count would be 2 and Docs[0]
        // the wrong document.
        d.CloseAll();
        const std::string path = WriteSandboxFile(c.Name, c.Bytes);
        ASSERT_TRUE(d.OpenFile(path));
        ASSERT_EQ(d.Docs.Count(), 1);
        TDoc* doc = d.Docs[0];
        EXPECT_EQ(d.ActiveDoc, doc);
        ASSERT_EQ(doc->Shapes.Count(), 1);
        const TPar* par = doc->Par(0);
        ASSERT_GE(par->Codes.Size(), 1);
        EXPECT_EQ(par->Codes.Data()[0], ccShape);
        EXPECT_EQ(par->Format[psAlignment], 1);
        EXPECT_FALSE(doc->Modified);
        EXPECT_FALSE(doc->CanUndo());
        EXPECT_TRUE(doc->Flag(sfUntitled));
        // Named after the picture, in the folder of new documents, with the
        // extension of the document's format.
        const std::string expected = GetDefaultDocFolder(Options) + StripFileExt(c.Name) + ".rtf";
        EXPECT_EQ(doc->FileName, expected);
        // The picture file is not a document: the recent list stays.
        EXPECT_FALSE(d.FindDocByFileName(path, false));
    }
}

TEST_F(TPictureOpenFixture, ASecondPictureOfTheSameNameKeepsTheAutomaticName) {
    ::mkdir(SandboxFile("other").c_str(), 0700);
    const std::string first = WriteSandboxFile("photo.png", PngBytes(4, 4, Stripes));
    // Both files would give "photo.rtf" in the folder of new documents, although they lie in
    // different folders, so the second has to fall back to another name.
    const std::string second = WriteSandboxFile("other/photo.png", PngBytes(3, 3, Stripes));
    ASSERT_TRUE(d.OpenFile(first));
    ASSERT_TRUE(d.OpenFile(second));
    ASSERT_EQ(d.Docs.Count(), 2);
    EXPECT_NE(d.Docs[0]->FileName, d.Docs[1]->FileName);
    EXPECT_EQ(d.Docs[1]->FileName.find("photo"), AnsiString::npos) << d.Docs[1]->FileName;
}

TEST_F(TPictureOpenFixture, APictureThatCannotBeReadLeavesNoDocument) {
    // Five bytes of plain text under a .png name: the extension says picture, the content cannot
    // be decoded.
    const std::string damaged = WriteSandboxFile("broken.png", std::vector<Byte>{'n', 'o', 't', ' ', 'a'});
    QueueModalAnswer(mrOK);
    EXPECT_FALSE(d.OpenFile(damaged));
    EXPECT_EQ(d.Docs.Count(), 0);
    EXPECT_EQ(d.ActiveDoc, nullptr);
}

}  // namespace
