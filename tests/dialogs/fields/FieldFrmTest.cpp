// The Field dialog: the instruction text each field kind gives with the
// options chosen, the number list's default numbering for page numbers and
// page references, OK needing a bookmark for a page reference, and the
// chosen row offered again.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/fields/FieldFrm.h"
#include "document/model/Document.h"
#include "document/structure/Field.h"
#include "foundation/forms/DlgButton.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// A document with the style "heading 1" and, unless bare, a bookmark
// "Intro".
std::unique_ptr<TDoc> FieldDocument(bool bare = false) {
    const std::string file = SandboxFile("fields.rtf");
    std::ofstream(file, std::ios::binary)
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
        << (bare ? "\\pard\\plain Intro text\\par}" : "{\\*\\bkmkstart Intro}Intro{\\*\\bkmkend Intro} text\\par}");
    auto doc = std::make_unique<TDoc>(true);
    TRecordedPrompts prompts;
    EXPECT_TRUE(LoadFile(*doc, file, prompts));
    return doc;
}

int RowOf(const char* text) {
    for (std::size_t i = 0; i < TFieldForm::Choices().size(); ++i)
        if (std::string(TFieldForm::Choices()[i].Text) == text) return static_cast<int>(i);
    return -1;
}

TEST(FieldFrm, EachFieldKindGivesItsInstruction) {
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    const AnsiString datePicture = formats.Format(formats.DefaultDateFormat);
    const AnsiString timePicture = formats.Format(formats.DefaultTimeFormat);
    struct Case {
        const char* Row;
        std::function<void(TFieldForm&)> Options;
        std::string Instruction;
        Byte Type;
    };
    const auto none = [](TFieldForm&) {};
    const auto pick = [](TListBox TFieldForm::*list, int row) {
        return [list, row](TFieldForm& f) { (f.*list).SetItemIndex(row); };
    };
    const Case cases[] = {
        {"Document Title", none, "\\* MERGEFORMAT", ftTITLE},
        {"Document Subject", pick(&TFieldForm::CaseLstBx, 1), "\\* Upper \\* MERGEFORMAT", ftSUBJECT},
        {"Document Comments", pick(&TFieldForm::CaseLstBx, 2), "\\* Lower \\* MERGEFORMAT", ftCOMMENTS},
        {"Document Keywords", pick(&TFieldForm::CaseLstBx, 3), "\\* FirstCap \\* MERGEFORMAT", ftKEYWORDS},
        {"Document Author", pick(&TFieldForm::CaseLstBx, 4), "\\* Caps \\* MERGEFORMAT", ftAUTHOR},
        {"Last Saved By", none, "\\* MERGEFORMAT", ftLASTSAVEDBY},
        {"Document Filename", none, "\\* MERGEFORMAT", ftFILENAME},
        {"Document Filename (including path)", none, "\\p \\* MERGEFORMAT", ftFILENAME},
        {"Document File Size (in bytes)", none, "\\* Arabic \\* MERGEFORMAT", ftFILESIZE},
        {"Document File Size (in kilobytes)", pick(&TFieldForm::NumFmtLstBx, 1),
         "\\k \\* alphabetic \\* MERGEFORMAT", ftFILESIZE},
        {"Creation Date", none, "\\@ \"" + datePicture + "\" \\* MERGEFORMAT", ftCREATEDATE},
        {"Last Save Date", none, "\\@ \"" + datePicture + "\" \\* MERGEFORMAT", ftSAVEDATE},
        {"Print Date", none, "\\@ \"" + datePicture + "\" \\* MERGEFORMAT", ftPRINTDATE},
        {"Current Date", pick(&TFieldForm::CaseLstBx, 1), "\\@ \"" + datePicture + "\" \\* Upper \\* MERGEFORMAT",
         ftDATE},
        {"Current Time", none, "\\@ \"" + timePicture + "\" \\* MERGEFORMAT", ftTIME},
        {"Page Count", pick(&TFieldForm::NumFmtLstBx, 4), "\\* ROMAN \\* MERGEFORMAT", ftNUMPAGES},
        {"Word Count", pick(&TFieldForm::NumFmtLstBx, 2), "\\* ALPHABETIC \\* MERGEFORMAT", ftNUMWORDS},
        {"Character Count", pick(&TFieldForm::NumFmtLstBx, 3), "\\* roman \\* MERGEFORMAT", ftNUMCHARS},
        {"Current Page Number", none, "\\* MERGEFORMAT", ftPAGE},
        {"Current Page Number", pick(&TFieldForm::NumFmtLstBx, 3), "\\* roman \\* MERGEFORMAT", ftPAGE},
        {"Number of Current Section", none, "\\* Arabic \\* MERGEFORMAT", ftSECTION},
        {"Section Page Count", none, "\\* Arabic \\* MERGEFORMAT", ftSECTIONPAGES},
        {"Page Reference", none, "\"Intro\" \\* MERGEFORMAT", ftPAGEREF},
        {"Page Reference",
         [](TFieldForm& f) {
             f.HyperlinkChkBx.SetChecked(true);
             f.RelPosChkBx.SetChecked(true);
             f.NumFmtLstBx.SetItemIndex(0);
         },
         "\"Intro\" \\h \\p \\* Arabic \\* MERGEFORMAT", ftPAGEREF},
        {"Style Reference (without numbering)", none, "\"heading 1\" \\* MERGEFORMAT", ftSTYLEREF},
        {"Style Reference (numbering only)", [](TFieldForm& f) { f.SearchFromBottomRadBtn.Select(); },
         "\\n \"heading 1\" \\l \\* MERGEFORMAT", ftSTYLEREF},
    };
    std::unique_ptr<TDoc> doc = FieldDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Row) + " -> " + c.Instruction);
        TFieldForm form(*doc, formats);
        const int row = RowOf(c.Row);
        ASSERT_GE(row, 0);
        form.ChooseRow(row);
        c.Options(form);
        EXPECT_EQ(form.Instruction(), c.Instruction);
        EXPECT_EQ(TFieldForm::Choices()[static_cast<std::size_t>(row)].Type, c.Type);
        EXPECT_TRUE(form.Buttons->Buttons[0]->Enabled());
    }
}

TEST(FieldFrm, TheListsFollowTheRowChosen) {
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    std::unique_ptr<TDoc> doc = FieldDocument();
    TFieldForm form(*doc, formats);
    form.ChooseRow(RowOf("Current Page Number"));
    ASSERT_EQ(form.NumFmtLstBx.Count(), 6);
    EXPECT_EQ(form.NumFmtLstBx.ItemIndex(), 5) << "Use Default Numbering";
    EXPECT_TRUE(form.CaseLstBx.Visible());
    EXPECT_FALSE(form.StyleLstBx.Visible());
    form.ChooseRow(RowOf("Page Count"));
    EXPECT_EQ(form.NumFmtLstBx.Count(), 5);
    EXPECT_EQ(form.NumFmtLstBx.ItemIndex(), 0);
    form.ChooseRow(RowOf("Page Reference"));
    EXPECT_FALSE(form.CaseLstBx.Visible());
    EXPECT_TRUE(form.BookmarkLstBx.Visible());
    EXPECT_TRUE(form.HyperlinkChkBx.Visible());
    EXPECT_EQ(form.DescLbl.Caption(), "Number of the page containing the bookmark specified below.");

    std::unique_ptr<TDoc> bare = FieldDocument(true);
    TFieldForm noBookmarks(*bare, formats);
    noBookmarks.ChooseRow(RowOf("Page Reference"));
    EXPECT_FALSE(noBookmarks.Buttons->Buttons[0]->Enabled()) << "a page reference needs a bookmark";
    noBookmarks.ChooseRow(RowOf("Page Count"));
    EXPECT_TRUE(noBookmarks.Buttons->Buttons[0]->Enabled());
}

TEST(FieldFrm, OkGivesTheKindAndInstructionAndRemembersTheRow) {
    ClearModalAnswers();
    const TLangDateTimeFormatInfo formats(1033, AnsiString(), -1, -1, -1);
    std::unique_ptr<TDoc> doc = FieldDocument();
    Byte kind = 0;
    AnsiString instruction;
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFieldForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->ChooseRow(RowOf("Word Count"));
    });
    QueueModalAnswer(2);
    EXPECT_FALSE(ExecuteFieldDialog(*doc, formats, kind, instruction));
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TFieldForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->ChooseRow(RowOf("Page Count"));
    });
    QueueModalAnswer(1);
    ASSERT_TRUE(ExecuteFieldDialog(*doc, formats, kind, instruction));
    EXPECT_EQ(kind, ftNUMPAGES);
    EXPECT_EQ(instruction, "\\* Arabic \\* MERGEFORMAT");
    TFieldForm again(*doc, formats);
    EXPECT_EQ(again.Row(), RowOf("Page Count"));
}

}  // namespace
