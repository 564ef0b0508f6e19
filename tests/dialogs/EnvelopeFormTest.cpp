// The Envelopes dialog: the size list and its "custom" entry, the checks
// before envelopes are made, envelopes for several chosen addresses added
// after the document's text and taken back by one undo, and the omitted
// return address.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/envelopes/EnvelopeForm.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/graphics/ToolbarImage.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "platform/gui/WinControl.h"
#include "tests/common/GoldenPicture.h"
#include "tests/common/Sandbox.h"
#include "tests/document/model/TextTestSupport.h"
#include "tests/platform/gui/InjectedKeys.h"

using namespace qrv::test;

namespace {

class EnvelopeForm : public testing::Test {
protected:
    void SetUp() override {
        InitDocumentUnit();
        CreateSharedManagers();
        saved_ = Options;
        // A new user's setting: text is kept readable on the page (which
        // the test platform's system colours make black, as the text).
        Options.SmartColors = true;
        TEnvelopeOptions& e = Options.Internal.Envelopes;
        e.Width = 9360;
        e.Height = 5220;
        e.DeliveryLeft = 4000;
        e.DeliveryTop = 5000;
        e.ReturnLeft = 1000;
        e.ReturnTop = 1000;
        e.OmitRetAddr = false;
        e.RetAddr = "Bob Jones||1 Hill";
        doc = std::make_unique<TDoc>(false);
        doc->InitNewDocument();
    }
    void TearDown() override {
        doc.reset();
        Options = saved_;
        ClearModalAnswers();
        FreeSharedManagers();
        FinalizeDocumentUnit();
    }
    std::unique_ptr<TEnvelopeForm> Form() {
        TEnvelopeDialogContext context;
        context.Document = doc.get();
        return std::make_unique<TEnvelopeForm>(context);
    }
    // A paragraph's characters (ASCII here) without its marks and codes.
    std::string Text(Integer par) const {
        std::string text;
        for (char c : ContentOf(*doc, par))
            if (static_cast<unsigned char>(c) >= 0x20) text += c;
        return text;
    }
    // The texts of the paragraphs in the envelope styles (36 and 37).
    std::vector<std::string> EnvelopeTexts() {
        std::vector<std::string> texts;
        for (Integer p = 0; p < doc->StoryCounts[stMain]; ++p) {
            const Integer style = static_cast<Integer>(doc->Par(p)->Format[psStyle]);
            const Integer id = style >= 0 && style < doc->Styles->Count() ? doc->Styles->Get(style)->BuiltInId : -1;
            if (id != 36 && id != 37) continue;
            texts.push_back(Text(p));
        }
        return texts;
    }

    std::unique_ptr<TDoc> doc;
    TOptions saved_;
};

TEST_F(EnvelopeForm, TheSizeListFollowsTheSizeAndSetsIt) {
    auto form = Form();
    // 6 3/4 is the list's sixth envelope; "custom" is not listed.
    const int named = form->SizeCmbBx.Count();
    EXPECT_EQ(named, 22);
    EXPECT_EQ(form->SizeCmbBx.Item(form->SizeCmbBx.ItemIndex()).find("6 3/4"), 0u)
        << form->SizeCmbBx.Item(form->SizeCmbBx.ItemIndex());
    // "#10 Envelope": its larger side first.
    int ten = -1;
    for (int i = 0; i < named; ++i)
        if (form->SizeCmbBx.Item(i).rfind("#10", 0) == 0) ten = i;
    ASSERT_GE(ten, 0);
    form->SizeCmbBx.SetItemIndex(ten);
    form->ControlChange(form->SizeCmbBx);
    EXPECT_EQ(Options.Internal.Envelopes.Width, 13680);
    EXPECT_EQ(Options.Internal.Envelopes.Height, 5940);
    // Within 20 twips it is still #10; 10000 x 5000 is "custom", which goes
    // again when a named size is chosen.
    Options.Internal.Envelopes.Width = 13690;
    Options.Internal.Envelopes.Height = 5950;
    form->RefreshControls();
    EXPECT_EQ(form->SizeCmbBx.ItemIndex(), ten);
    Options.Internal.Envelopes.Width = 10000;
    Options.Internal.Envelopes.Height = 5000;
    form->RefreshControls();
    EXPECT_EQ(form->SizeCmbBx.Count(), named + 1);
    EXPECT_EQ(form->SizeCmbBx.Item(form->SizeCmbBx.ItemIndex()), "custom");
    form->SizeCmbBx.SetItemIndex(ten);
    form->ControlChange(form->SizeCmbBx);
    EXPECT_EQ(form->SizeCmbBx.Count(), named);
}

TEST_F(EnvelopeForm, NothingIsMadeWithoutTheAddressesItNeeds) {
    struct TCase {
        const char* Name;
        bool Multiple;
        const char* Delivery;
        const char* Return;
        bool Omit;
        bool Valid;
    };
    const TCase cases[] = {
        {"no delivery address", false, "", "Bob", false, false},
        {"no return address", false, "Ann", "", false, false},
        {"no return address, omitted", false, "Ann", "", true, true},
        {"no chosen addresses", true, "", "Bob", false, false},
        {"both addresses", false, "Ann\r\nRoad 1", "Bob", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.Internal.Envelopes.OmitRetAddr = c.Omit;
        auto form = Form();
        if (c.Multiple) {
            form->MultipleRad.Select();
            form->ControlChange(form->MultipleRad);
        }
        form->DelivAddrMemo.SetWideText(Utf8ToWide(c.Delivery));
        form->RetAddrMemo.SetWideText(Utf8ToWide(c.Return));
        // The information box that refuses answers OK.
        if (!c.Valid) QueueModalAnswer(1);
        EXPECT_EQ(form->ValidateInputs(), c.Valid);
        EXPECT_FALSE(HasModalAnswer());
    }
}

TEST_F(EnvelopeForm, EnvelopesForChosenAddressesFollowTheTextAndOneUndoTakesThemBack) {
    SetStoryText(*doc, {"Dear reader,"});
    const Integer sections = doc->Sections.Count();
    auto form = Form();
    form->MultipleRad.Select();
    form->ControlChange(form->MultipleRad);
    form->Chosen = {{"Ann", "Ann Lee\r\n1 Road"}, {"Cy", "Cy Roe"}, {"Di", "Di Fox\r\nTown"}};
    ASSERT_TRUE(form->ValidateInputs());
    ASSERT_TRUE(form->AddToDocument());
    doc->UpdateSectionRanges();
    EXPECT_EQ(doc->Sections.Count(), sections + 3);
    EXPECT_EQ(EnvelopeTexts(), (std::vector<std::string>{"Bob Jones", "1 Hill", "Ann Lee", "1 Road", "Bob Jones",
                                                         "1 Hill", "Cy Roe", "Bob Jones", "1 Hill", "Di Fox", "Town"}));
    EXPECT_EQ(Text(0), "Dear reader,");
    doc->Undo(true);
    doc->UpdateSectionRanges();
    EXPECT_EQ(doc->Sections.Count(), sections);
    EXPECT_TRUE(EnvelopeTexts().empty());
}

TEST_F(EnvelopeForm, AnOmittedReturnAddressLeavesItOut) {
    Options.Internal.Envelopes.OmitRetAddr = true;
    auto form = Form();
    EXPECT_FALSE(form->RetAddrMemo.Enabled());
    form->DelivAddrMemo.SetWideText(u"Ann Lee");
    // No book holds the address: the offer to keep it is declined.
    QueueModalAnswer(MessageDlgButtonResult(1));
    ASSERT_TRUE(form->AddToDocument());
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(EnvelopeTexts(), (std::vector<std::string>{"Ann Lee"}));
}

}  // namespace

namespace {

// Pixels of a part of a picture unlike the paper (its colour at the
// corner given).
int InkIn(TBitmap& picture, const RECT& part, POINT paper) {
    const COLORREF blank = GoldenPixelAt(picture, paper.x, paper.y);
    int ink = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) ink += GoldenPixelAt(picture, x, y) != blank;
    return ink;
}

// The large preview paints the envelope as printed: the return address at
// the top left, the delivery address right of the middle and below it;
// an omitted return address is not drawn.
TEST_F(EnvelopeForm, TheLargePreviewShowsTheAddressesWhereTheEnvelopePutsThem) {
    for (const bool omit : {false, true}) {
        Options.Internal.Envelopes.OmitRetAddr = omit;
        auto form = Form();
        form->DelivAddrMemo.SetWideText(u"Ann Lee\r\n1 Main Street");
        std::unique_ptr<TBitmap> picture = form->LargePreviewPicture();
        ASSERT_NE(picture, nullptr);
        // 6.5 x 3.625 inches at 96 pixels an inch, 10 pixels in.
        const int w = 624, h = 348, x = 10, y = 10;
        ASSERT_GE(picture->Width(), x + w);
        const RECT returnPart{x, y, x + w * 4 / 10, y + h * 4 / 10};
        const RECT deliveryPart{x + w * 4 / 10, y + h * 45 / 100, x + w, y + h * 9 / 10};
        const POINT paper{x + 2, y + 2};
        EXPECT_GT(InkIn(*picture, deliveryPart, paper), 100) << "the delivery address";
        if (omit) EXPECT_EQ(InkIn(*picture, returnPart, paper), 0) << "no return address";
        else EXPECT_GT(InkIn(*picture, returnPart, paper), 100) << "the return address";
    }
    // Without a delivery address there is no preview (the reason is told).
    auto form = Form();
    QueueModalAnswer(1);
    EXPECT_EQ(form->LargePreviewPicture(), nullptr);
    EXPECT_FALSE(HasModalAnswer());
}

}  // namespace

namespace {

// The three select buttons show the address book of the toolbar strip and
// the Preview button its preview picture, each square with its hint and
// no caption; the face drawn is the picture, greyed while the button is
// off (an omitted return address).
TEST_F(EnvelopeForm, TheSelectAndPreviewButtonsShowTheirToolbarPictures) {
    Options.Internal.Envelopes.OmitRetAddr = true;
    auto form = Form();
    struct TCase {
        TButton& Button;
        Integer Picture;
        const char* Hint;
    };
    const TCase cases[] = {
        {form->PickDelivBtn, 1000000017, "Select delivery address"},
        {form->PickListBtn, 1000000017, "Select delivery addresses"},
        {form->PickRetBtn, 1000000017, "Select return address"},
        {form->PreviewBtn, 1000000024, "Preview"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Hint);
        EXPECT_EQ(c.Button.Hint, c.Hint);
        EXPECT_TRUE(c.Button.Caption().empty());
        EXPECT_EQ(c.Button.Width(), c.Button.Height());
        TBitmap* shown = c.Button.Picture();
        ASSERT_NE(shown, nullptr);
        TBitmap strip;
        ASSERT_TRUE(GetToolbarImage(c.Picture, shown->Width(), strip));
        EXPECT_EQ(CountPictureDifferences(*shown, strip), 0);
        EXPECT_LT(shown->Width(), c.Button.Width());
        // The face: the picture in the middle, its dark strokes grey when off.
        TBitmap face;
        face.SetPixelFormat(TPixelFormat::pf32bit);
        face.SetSize(c.Button.Width(), c.Button.Height());
        c.Button.Paint(face.Canvas().Handle());
        const int left = (face.Width() - strip.Width()) / 2, top = (face.Height() - strip.Height()) / 2;
        int dark = 0, same = 0;
        for (int y = 0; y < strip.Height(); ++y)
            for (int x = 0; x < strip.Width(); ++x) {
                const COLORREF want = GoldenPixelAt(strip, x, y), got = GoldenPixelAt(face, left + x, top + y);
                dark += GetRValue(got) < 100;
                same += want == got;
            }
        if (c.Button.Enabled()) {
            EXPECT_EQ(same, strip.Width() * strip.Height()) << "the face is the picture";
            EXPECT_GT(dark, 10);
        } else {
            EXPECT_EQ(dark, 0) << "a button that is off shows its picture greyed";
        }
    }
    EXPECT_FALSE(form->PickRetBtn.Enabled());
}

// With no picture to be had the buttons still read as buttons.
TEST_F(EnvelopeForm, WithoutTheToolbarPicturesTheButtonsShowDots) {
    const TToolbarImageService installed = ToolbarImageService;
    ToolbarImageService = nullptr;
    auto form = Form();
    ToolbarImageService = installed;
    EXPECT_EQ(form->PickDelivBtn.Picture(), nullptr);
    EXPECT_EQ(form->PickDelivBtn.Caption(), "...");
}

// A person at the keyboard: Alt+D reaches the delivery address, Tab its
// select button and Space presses it; with no address book yet that is
// the offer to make one, which is declined; Esc closes the dialog.
TEST_F(EnvelopeForm, TabFromTheAddressReachesItsSelectButtonAndSpacePressesIt) {
    Options.Internal.Envelopes.AddrBookFolder = SandboxFile("NoBooks");
    std::filesystem::create_directories(SandboxFile("NoBooks"));
    std::string focusedHint = "(not a button)";
    OnNextModalForm([&](HWND) {
        Press({{'D', 0, {VK_MENU}}, {VK_TAB}});
        if (auto* button = dynamic_cast<TButton*>(TWinControl::FromHandle(GetFocus()))) focusedHint = button->Hint;
        Press({{VK_SPACE, U' '}});
        Press({{VK_ESCAPE, 0x1B}});
    });
    // The offer comes while the keys are pressed, before the dialog runs
    // its own loop.
    QueueModalAnswer(IDNO);
    QueueModalAnswer(0);
    TEnvelopeDialogContext context;
    context.Document = doc.get();
    ShowEnvelopesDialog(context);
    EXPECT_EQ(focusedHint, "Select delivery address") << "where Tab from the address went";
    EXPECT_FALSE(HasModalAnswer()) << "Space did not press the button";
}

}  // namespace
