// Apply Document Template on a document in its window: the template's page
// settings and styles (a clashing style replaced, its paragraphs restyled)
// arrive as one undoable step; with the preview on, choosing one template
// after another and then Cancel leaves the document as it was with no redo
// step behind.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "dialogs/styles/ApplyDocTemplateFrm.h"
#include "document/model/Section.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleList.h"
#include "tests/shell/DocWindowFixture.h"

using namespace qrv::test;

namespace {

// Each test starts with two real template files on disk and an open document whose second
// paragraph uses a style that both templates also define. The tests switch the preview bit in the
// global Options, so the flags are saved before and put back after.
class ApplyTemplateWindowTest : public DocWindowFixture {
protected:
    void SetUp() override {
        DocWindowFixture::SetUp();
        savedFlags_ = Options.Internal.Flags;
        ASSERT_TRUE(GetDocDispatcher().EnsureTemplatesFolder());
        folder_ = GetDocDispatcher().GetTemplatesFolder();
        // Two templates: landscape-wide pages with an italic "Quote", and
        // narrow margins with a bold one.
        Write("Wide.rtf", "\\paperw15840\\paperh12240", "\\i");
        Write("Narrow.rtf", "\\margl360\\margr360", "\\b");
        // The document's own Quote carries no formatting, so italic found in "beta" can only have
        // come from a template.
        Open("{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Quote;}}"
             "\\pard\\plain\\s0 alpha\\par\\pard\\plain\\s1 beta\\par}");
    }
    void TearDown() override {
        Options.Internal.Flags = savedFlags_;
        for (const char* name : {"Wide.rtf", "Narrow.rtf"}) std::remove((folder_ + name).c_str());
        DocWindowFixture::TearDown();
    }
    // Builds a minimal template from two RTF fragments: page goes in as document settings, quote
    // into the definition of style 1. The name is appended straight to folder_, so that path must
    // end in a separator.
    void Write(const char* name, const char* page, const char* quote) {
        std::ofstream(folder_ + name, std::ios::binary)
            << "{\\rtf1\\ansi" << page << "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0" << quote
            << " Quote;}}\\pard\\plain\\s0 x\\par}";
    }
    // Finds the list position by the text the dialog shows, which holds whatever order the sources
    // come in. A miss records a failure but does not stop the test, which goes on with -1.
    int Row(TApplyTemplateForm& form, const std::string& name) {
        for (std::size_t i = 0; i < form.Sources().size(); ++i)
            if (form.Sources()[i].Text == "Template \"" + name + "\"") return int(i);
        ADD_FAILURE() << name << " is not listed";
        return -1;
    }
    // Reads one slot of the character format inside "beta", so a replaced style is seen through
    // the text that uses it.
    Integer QuoteSlot(int slot) {
        TCharFormat f;
        doc_->GetCharFormatAtPos(1, 1, f);
        return f[slot];
    }
    Integer savedFlags_ = 0;
    std::string folder_;
};

TEST_F(ApplyTemplateWindowTest, OkAppliesTheTemplateAsOneStepThatOneUndoTakesBack) {
    Options.Internal.Flags &= ~ifTemplatePreview;
    const TPageParams before = doc_->Sections[0]->PageParams;
    {
        TApplyTemplateForm form(*doc_);
        EXPECT_FALSE(form.PreviewInEffect()) << "without the preview nothing is applied on opening";
        form.DocLstBx.SetItemIndex(Row(form, "Wide.rtf"));
        form.Buttons->Buttons[0]->Click();
        EXPECT_TRUE(form.PreviewInEffect());
    }
    // The form is destroyed by now, so these values are what the dialog left behind after OK.
    EXPECT_EQ(doc_->Sections[0]->PageParams.PageWidth, 15840);
    EXPECT_EQ(QuoteSlot(csItalic), 1) << "the template's Quote restyles its paragraph";
    doc_->Undo(true);
    EXPECT_EQ(doc_->Sections[0]->PageParams, before);
    EXPECT_NE(QuoteSlot(csItalic), 1);
}

TEST_F(ApplyTemplateWindowTest, PreviewsOfSeveralTemplatesThenCancelLeaveTheDocumentAsItWas) {
    Options.Internal.Flags |= ifTemplatePreview;
    const TPageParams before = doc_->Sections[0]->PageParams;
    const bool couldUndo = doc_->CanUndo();
    {
        TApplyTemplateForm form(*doc_);
        EXPECT_TRUE(form.PreviewInEffect()) << "the first source is previewed at once";
        // Wide is chosen again after Narrow, so the width of 15840 and the italic checked below
        // belong to the latest choice.
        for (const char* name : {"Wide.rtf", "Narrow.rtf", "Wide.rtf"}) {
            form.DocLstBx.SetItemIndex(Row(form, name));
            form.ControlChange();
        }
        EXPECT_EQ(doc_->Sections[0]->PageParams.PageWidth, 15840);
        EXPECT_EQ(QuoteSlot(csItalic), 1);
        form.Buttons->Buttons[1]->Click();
        EXPECT_FALSE(form.PreviewInEffect());
    }
    EXPECT_EQ(doc_->Sections[0]->PageParams, before);
    EXPECT_NE(QuoteSlot(csItalic), 1);
    EXPECT_FALSE(doc_->CanRedo()) << "no redo step is left behind";
    // If nothing could be undone before the dialog, an undo step left by the previews would show
    // here.
    EXPECT_EQ(doc_->CanUndo(), couldUndo);
}

}  // namespace
