// The envelope job: where the feed method lays an envelope on the sheet,
// envelopes printed by a sandbox printer on its own envelope paper turned
// and placed that way (read back from the PDF it wrote), copies with and
// without collation, and the question after a document's print job about
// the envelopes attached to it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layout/printing/DocPrint.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/app/CommandLine.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "tests/document/layout/PrintTestSupport.h"

namespace qrv::test {
namespace {

class EnvelopePrintTest : public PrintDocFixture {
protected:
    void SetUp() override {
        PrintDocFixture::SetUp();
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
        setenv("QRV_PRINTERS", "Office", 1);
        saved_ = Options;
        TEnvelopeOptions& e = Options.Internal.Envelopes;
        e.Width = 9360;
        e.Height = 5220;
        e.DeliveryLeft = 4000;
        e.DeliveryTop = 5000;
        e.ReturnLeft = 1000;
        e.ReturnTop = 1000;
        e.FeedMethod = 5;
        e.FeedFace = false;
    }
    void TearDown() override {
        Options = saved_;
        ClearModalAnswers();
        PrintDocFixture::TearDown();
    }
    // A one-page letter with an envelope for each delivery address after
    // it.
    TDoc& LetterWithEnvelopes(const std::vector<std::string>& deliveries) {
        TDoc& doc = LoadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\pard Letter text\\par}");
        for (const std::string& delivery : deliveries) {
            TDocRange main;
            doc.GetMainTextRange(main);
            doc.SetCaretAt(main.End.Par, main.End.Offset, -1, 0);
            AnsiString address = delivery, ret = "Bob Jones\r\n9 Hill";
            Byte scratch = 0;
            doc.PerformOperation(otAddEnvelope, {&address, &ret, &scratch});
        }
        doc.PaginateAll();
        return doc;
    }
    static TPrintChoices OnPrinter(const std::string& printer) {
        TPrintChoices choices;
        choices.PrinterName = printer;
        return choices;
    }

    TOptions saved_;
};

TEST(EnvelopePlacement, TheFeedMethodLaysTheEnvelopeOnTheSheet) {
    struct TCase {
        Byte Method;
        bool FaceUp;
        POINT At;
    };
    // A sheet of 1000 x 601 pixels, an envelope of 400 x 200: the
    // remainders 600 and 401 halve towards zero.
    const TCase cases[] = {
        {0, false, {0, 0}},   {0, true, {0, 0}},     {1, false, {300, 0}}, {1, true, {300, 0}},
        {2, false, {600, 0}}, {2, true, {600, 0}},   {3, true, {0, 401}},  {3, false, {0, 0}},
        {4, false, {0, 200}}, {4, true, {0, 200}},   {5, false, {0, 401}}, {5, true, {0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.Method) + (c.FaceUp ? " face up" : " face down"));
        const POINT at = EnvelopePlacement(c.Method, c.FaceUp, SIZE{1000, 601}, SIZE{400, 200});
        EXPECT_EQ(at.x, c.At.x);
        EXPECT_EQ(at.y, c.At.y);
    }
}

TEST_F(EnvelopePrintTest, EnvelopesLieOnThePrintersEnvelopePaperWhereTheFeedMethodPutsThem) {
    TDoc& doc = LetterWithEnvelopes({"Ann Smith\r\n1 Main Street"});
    ASSERT_EQ(doc.Pages.Count(), 2);
    struct TCase {
        Byte Method;
        bool FaceUp;
        double Width, Height;  // the sheet, points
        double Down;           // the envelope's distance from the sheet's top
    };
    // The envelope, 468 x 261 points, goes on the printer's smallest paper
    // that holds it: Envelope DL, 110 x 220 mm (311.8 x 623.6 points),
    // portrait for methods 0 to 2, landscape for 3 to 5.
    const TCase cases[] = {
        {3, false, 623.6, 311.8, 0}, {4, false, 623.6, 311.8, 25.4}, {5, false, 623.6, 311.8, 50.8},
        {5, true, 623.6, 311.8, 0},  {3, true, 623.6, 311.8, 50.8},  {0, false, 311.8, 623.6, 0},
    };
    std::size_t printed = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.Method) + (c.FaceUp ? " face up" : " face down"));
        Options.Internal.Envelopes.FeedMethod = c.Method;
        Options.Internal.Envelopes.FeedFace = c.FaceUp;
        ASSERT_EQ(PrintEnvelopePages(doc, 1, 1, OnPrinter("Office")), TPrintResult::Printed);
        const std::vector<std::string> files = SpooledFiles("Office");
        ASSERT_EQ(files.size(), ++printed);
        const std::vector<TPdfPage> pages = ReadPdfWords(files.back());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].Width, c.Width, 1);
        EXPECT_NEAR(pages[0].Height, c.Height, 1);
        // The return address at a tenth of the envelope's sides, the
        // delivery address at 40 % of its width and about half its height.
        const TPdfWord* sender = pages[0].Find("Bob");
        const TPdfWord* delivery = pages[0].Find("Ann");
        ASSERT_NE(sender, nullptr);
        ASSERT_NE(delivery, nullptr);
        EXPECT_NEAR(sender->Left, 46.8, 3);
        EXPECT_NEAR(delivery->Left, 187.2, 3);
        EXPECT_GT(sender->Top, 26.1 + c.Down - 3);
        EXPECT_LT(sender->Top, 26.1 + c.Down + 15);
        EXPECT_NEAR(delivery->Top - sender->Top, 130.5 - 26.1, 15);
    }
    // The document is as it was.
    EXPECT_FALSE(doc.Printing);
    EXPECT_EQ(doc.ZoomPercent, 100);
    EXPECT_FALSE(IsPrintingInProgress());
}

TEST_F(EnvelopePrintTest, ToAFileEachEnvelopeHasASheetOfItsOwnSizeAndCopiesFollowTheCollation) {
    TDoc& doc = LetterWithEnvelopes({"Ann Smith", "Cid Brown"});
    ASSERT_EQ(doc.Pages.Count(), 3);
    struct TCase {
        bool Collate;
        std::vector<std::string> Order;
    };
    const TCase cases[] = {{true, {"Ann", "Cid", "Ann", "Cid"}}, {false, {"Ann", "Ann", "Cid", "Cid"}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Collate ? "collated" : "not collated");
        TPrintChoices choices;
        choices.OutputFile = SandboxFile(c.Collate ? "collated.pdf" : "uncollated.pdf");
        choices.Copies = 2;
        choices.Collate = c.Collate;
        ASSERT_EQ(PrintEnvelopePages(doc, 1, 2, choices), TPrintResult::Printed);
        const std::vector<TPdfPage> pages = ReadPdfWords(choices.OutputFile);
        std::vector<std::string> order;
        for (const TPdfPage& page : pages) {
            EXPECT_NEAR(page.Width, 468, 1);
            EXPECT_NEAR(page.Height, 261, 1);
            order.push_back(page.Find("Ann") != nullptr ? "Ann" : page.Find("Cid") != nullptr ? "Cid" : "?");
        }
        EXPECT_EQ(order, c.Order);
    }
}

TEST_F(EnvelopePrintTest, APrintedDocumentAsksAboutItsEnvelopesWhichItLeftOut) {
    TDoc& doc = LetterWithEnvelopes({"Ann Smith"});
    doc.Deselect(slNoUIUpdate);
    doc.SetCaretAt(0, 0, -1, 0);
    SetCommandLineParams("/usr/bin/zqv", {"-PrintTo", "doc.rtf", "Office"});
    QueueModalAnswer(7);  // No: the envelopes stay unprinted.
    PrintDocument(doc);
    SetCommandLineParams("/usr/bin/zqv", {});
    EXPECT_FALSE(HasModalAnswer()) << "no question about the envelopes";
    const std::vector<std::string> files = SpooledFiles("Office");
    ASSERT_EQ(files.size(), 1u);
    const std::vector<TPdfPage> pages = ReadPdfWords(files[0]);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].Find("Letter"), nullptr);
    EXPECT_EQ(doc.Caret.Par, 0);
    EXPECT_FALSE(doc.HasSelection());

    // A document without envelopes prints without the question.
    TDoc& plain = LoadRtf("{\\rtf1\\ansi\\pard Only text\\par}");
    SetCommandLineParams("/usr/bin/zqv", {"-PrintTo", "plain.rtf", "Office"});
    PrintDocument(plain);
    SetCommandLineParams("/usr/bin/zqv", {});
    EXPECT_EQ(SpooledFiles("Office").size(), 2u);
}

}  // namespace
}  // namespace qrv::test
