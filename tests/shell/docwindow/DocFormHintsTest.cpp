// The document window's hints over a laid-out document: each kind of link
// shows its address, its own tooltip, or the sentence of the bookmark it
// leads to; with the Ctrl+click option the hint says how to follow it;
// nothing shows while text is selected; the gap above a page tells what a
// double click there does.

#include <gtest/gtest.h>

#include <string>

#include "commands/CommandManager.h"
#include "foundation/app/App.h"
#include "foundation/text/CodePages.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

// One link a paragraph, each paragraph starting with its own word.
const char* const LinksRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24"
    "\\pard Plain {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt linked words}} here.\\par"
    "\\pard Part {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\" \\\\l \"intro\"}{\\fldrslt linked words}} "
    "here.\\par"
    "\\pard Tipped {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\" \\\\o \"Our own site\"}{\\fldrslt linked "
    "words}} here.\\par"
    "\\pard Missing {\\field{\\*\\fldinst HYPERLINK \\\\l \"nowhere\"}{\\fldrslt linked words}} here.\\par"
    "\\pard Inside {\\field{\\*\\fldinst HYPERLINK \\\\l \"mark\"}{\\fldrslt linked words}} here.\\par"
    "\\pard Text before. {\\*\\bkmkstart mark}The marked sentence.{\\*\\bkmkend mark} After it.\\par"
    "}";

class DocFormHintsTest : public qrv::test::DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        Options.Edit.Flags = 0x2095BF & ~efCtrlClickFollowsLinks;
        GetCommandManager().MouseMode = mmEditing;
        Open(LinksRtf);
    }
    // The client point on the link of the paragraph starting with the word.
    POINT OnLink(const std::string& word) {
        const Integer par = ParStarting(word);
        TLine* line = LineOf(par);
        for (Integer i = 0; i < doc_->GetParLength(par); ++i) {
            const POINT at{EdgeX(line, i) + 2, MidY(line)};
            TDocHitInfo info;
            form_->HitTestAt(at, info, 0);
            if (info.Hyperlink != nullptr) return ToClient(at);
        }
        ADD_FAILURE() << "no link in the paragraph " << word;
        return POINT{0, 0};
    }
    // The hint the window gives at the client point; "(none)" for none.
    std::string HintAt(POINT client) {
        THintInfo info;
        info.CursorPos = client;
        if (!form_->CMHintShow(info)) return "(none)";
        return WideToUtf8(info.HintStr);
    }
};

TEST_F(DocFormHintsTest, ALinkShowsItsAddressItsTooltipOrTheSentenceOfItsBookmark) {
    const struct {
        const char* Paragraph;
        const char* Hint;
    } cases[] = {
        {"Plain", "http://example.com/"},
        {"Part", "http://example.com/#intro"},
        {"Tipped", "Our own site"},
        {"Missing", "#nowhere"},
        {"Inside", "The marked sentence. After it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Paragraph);
        EXPECT_EQ(HintAt(OnLink(c.Paragraph)), c.Hint);
    }
    // Off the link, no hint.
    const Integer plain = ParStarting("Plain");
    EXPECT_EQ(HintAt(ToClient(POINT{EdgeX(LineOf(plain), 1), MidY(LineOf(plain))})), "(none)");
}

TEST_F(DocFormHintsTest, TheCtrlClickOptionIsToldAndASelectionHidesTheHint) {
    const POINT link = OnLink("Plain");
    Options.Edit.Flags |= efCtrlClickFollowsLinks;
    EXPECT_EQ(HintAt(link), "http://example.com/\r\rUse Ctrl+Click to follow hyperlink");
    Options.Edit.Flags &= ~efCtrlClickFollowsLinks;
    const Integer plain = ParStarting("Plain");
    doc_->Select(plain, 0, plain, 3, 0);
    EXPECT_EQ(HintAt(link), "(none)");
}

TEST_F(DocFormHintsTest, TheGapAboveAPageTellsWhatADoubleClickDoes) {
    const RECT page = doc_->Pages[0]->PixelRect;
    const POINT gap = ToClient(POINT{(page.left + page.right) / 2, page.top - 2});
    EXPECT_EQ(HintAt(gap), "Double-click to hide white space");
    Options.View.Flags |= HideWhiteSpaceFlag;
    EXPECT_EQ(HintAt(gap), "Double-click to show white space");
    Options.View.Flags &= ~HideWhiteSpaceFlag;
}

}  // namespace
