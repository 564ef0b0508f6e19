// The Style dialog's tree: a style dragged onto another takes it as its
// base, and the drops that would make a base chain loop are refused; a
// style's derived styles fold away under it and stay folded.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dialogs/styles/EditStyleListFrm.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"

namespace {

void PumpStyleListMessages() {
    MSG msg;
    while (PeekMessageW(msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
}

// Normal <- Heading 1 <- Heading 2, Normal <- Quote.
void AddFourStyles(TFormatStyleListInfo& info) {
    const struct {
        const char* Name;
        Integer Base;
    } specs[] = {{"Normal", -1}, {"Heading 1", 0}, {"Heading 2", 1}, {"Quote", 0}};
    for (const auto& s : specs) {
        auto style = std::make_unique<TStyle>(info.NewStyles.get());
        style->StoredName = style->DisplayName = s.Name;
        style->BaseStyle = s.Base;
        style->BuiltInId = s.Base < 0 ? 0 : -1;
        info.NewStyles->Add(std::move(style));
    }
}

std::vector<Integer> ShownStyles(const TEditStyleListForm& form) {
    std::vector<Integer> shown;
    for (const TEditStyleListForm::TRow& row : form.Rows()) shown.push_back(row.Style);
    return shown;
}

TEST(EditStyleListFrm, AStyleDraggedOntoAnotherTakesItAsItsBase) {
    const Integer savedFlags = Options.Internal.Flags;
    Options.Internal.Flags &= ~ifStyleFlatList;
    TDoc doc(true);
    TFormatStyleListInfo info;
    info.NewStyles = std::make_unique<TStyleList>(&doc);
    AddFourStyles(info);
    info.Style = -1;
    {
        TEditStyleListForm form(info);
        // Rows: Normal, Heading 1, Heading 2, Quote.
        ASSERT_EQ(form.Rows().size(), 4u);
        EXPECT_EQ(form.Rows()[2].Style, 2);
        EXPECT_EQ(form.Rows()[2].Depth, 2);

        EXPECT_FALSE(form.CanDropStyle(1, 1)) << "not onto itself";
        EXPECT_FALSE(form.CanDropStyle(1, 0)) << "not onto its base already";
        EXPECT_FALSE(form.CanDropStyle(1, 2)) << "not onto a style derived from it";
        EXPECT_FALSE(form.CanDropStyle(0, 2)) << "not onto a style derived from it at any depth";
        EXPECT_TRUE(form.CanDropStyle(2, 3));

        // Drag "Heading 2" (row 2) onto "Quote" (row 3) with the mouse.
        form.SetBounds(0, 0, form.Width(), form.Height());
        form.Show();
        PumpStyleListMessages();
        TStyleTreeBox& box = form.StyleLstBx;
        const int h = box.ItemHeight;
        InjectMouseDown(box.Handle(), 0, 20, 2 * h + h / 2);
        PumpStyleListMessages();
        InjectMouseMove(box.Handle(), 20, 2 * h + h / 2 + 4);
        InjectMouseMove(box.Handle(), 20, 3 * h + h / 2);
        PumpStyleListMessages();
        EXPECT_TRUE(box.Dragging());
        InjectMouseUp(box.Handle(), 0, 20, 3 * h + h / 2);
        PumpStyleListMessages();
        EXPECT_FALSE(box.Dragging());
        EXPECT_EQ(form.Edit.Styles()[2]->BaseStyle, 3);
        EXPECT_EQ(form.Current, 2);
        // Rows now: Normal, Heading 1, Quote, Heading 2 under Quote.
        ASSERT_EQ(form.Rows().size(), 4u);
        EXPECT_EQ(form.Rows()[3].Style, 2);
        EXPECT_EQ(form.Rows()[3].Depth, 2);
        EXPECT_EQ(info.ChangedStyles, std::vector<Integer>{2});

        // A refused drop changes nothing: "Normal" onto "Heading 1".
        InjectMouseDown(box.Handle(), 0, 20, h / 2);
        InjectMouseMove(box.Handle(), 20, h / 2 + 6);
        InjectMouseMove(box.Handle(), 20, h + h / 2);
        InjectMouseUp(box.Handle(), 0, 20, h + h / 2);
        PumpStyleListMessages();
        EXPECT_EQ(form.Edit.Styles()[0]->BaseStyle, -1);
        EXPECT_EQ(form.Edit.Styles()[1]->BaseStyle, 0);

        // The flat list does not drag.
        EXPECT_TRUE(box.DragEnabled);
        Options.Internal.Flags |= ifStyleFlatList;
        form.RebuildTree();
        EXPECT_FALSE(box.DragEnabled);
        EXPECT_FALSE(form.CanDropStyle(2, 1));
        form.Hide();
    }
    Options.Internal.Flags = savedFlags;
}

// A click on a row's folding box hides the styles based on it and makes it
// current when the current one went; the fold lasts through rebuilds (a
// drop, an edit) until Right or a click unfolds it; Left folds, or on a
// folded row goes to its base; a style made current shows again.
TEST(EditStyleListFrm, DerivedStylesFoldAwayUnderTheirBaseAndStayFolded) {
    const Integer savedFlags = Options.Internal.Flags;
    Options.Internal.Flags &= ~ifStyleFlatList;
    TDoc doc(true);
    TFormatStyleListInfo info;
    info.NewStyles = std::make_unique<TStyleList>(&doc);
    AddFourStyles(info);
    info.Style = 2;
    {
        TEditStyleListForm form(info);
        form.SetBounds(0, 0, form.Width(), form.Height());
        form.Show();
        PumpStyleListMessages();
        ASSERT_EQ(ShownStyles(form), (std::vector<Integer>{0, 1, 2, 3}));
        EXPECT_TRUE(form.Rows()[0].HasChildren);
        EXPECT_TRUE(form.Rows()[1].HasChildren);
        EXPECT_FALSE(form.Rows()[2].HasChildren);
        EXPECT_EQ(form.FoldBoxSpan(2).first, form.FoldBoxSpan(2).second) << "no box without derived styles";

        TStyleTreeBox& box = form.StyleLstBx;
        const int h = box.ItemHeight;
        const auto [left, right] = form.FoldBoxSpan(1);
        ASSERT_LT(left, right);
        InjectMouseDown(box.Handle(), 0, (left + right) / 2, h + h / 2);
        InjectMouseUp(box.Handle(), 0, (left + right) / 2, h + h / 2);
        PumpStyleListMessages();
        EXPECT_FALSE(box.Dragging());
        EXPECT_EQ(ShownStyles(form), (std::vector<Integer>{0, 1, 3}));
        EXPECT_TRUE(form.Rows()[1].Collapsed);
        EXPECT_EQ(form.Current, 1) << "the folded style takes over from the hidden one";
        EXPECT_EQ(box.ItemIndex(), 1);

        form.RebuildTree();
        EXPECT_EQ(ShownStyles(form), (std::vector<Integer>{0, 1, 3})) << "still folded";

        InjectKey(VK_RIGHT, 0, box.Handle());
        PumpStyleListMessages();
        EXPECT_EQ(ShownStyles(form), (std::vector<Integer>{0, 1, 2, 3}));

        InjectKey(VK_LEFT, 0, box.Handle());
        PumpStyleListMessages();
        EXPECT_EQ(ShownStyles(form), (std::vector<Integer>{0, 1, 3}));
        InjectKey(VK_LEFT, 0, box.Handle());
        PumpStyleListMessages();
        EXPECT_EQ(form.Current, 0) << "Left on a folded row goes to its base";
        InjectKey(VK_LEFT, 0, box.Handle());
        PumpStyleListMessages();
        EXPECT_EQ(ShownStyles(form), (std::vector<Integer>{0}));

        form.Current = 2;
        form.RebuildTree();
        EXPECT_EQ(ShownStyles(form), (std::vector<Integer>{0, 1, 2, 3})) << "the current style shows";
        EXPECT_EQ(box.ItemIndex(), 2);

        // The flat list shows every style whatever is folded.
        form.SetCollapsed(1, true);
        Options.Internal.Flags |= ifStyleFlatList;
        form.RebuildTree();
        EXPECT_EQ(form.Rows().size(), 4u);
        form.Hide();
    }
    Options.Internal.Flags = savedFlags;
}

// The styles shown in bold in the tree: the current style's base, its
// base's base, up to the root; a base chain that loops (a damaged list)
// still ends.
TEST(EditStyleListFrm, TheBasesOfTheCurrentStyleAreTheOnesEmphasised) {
    TDoc doc(true);
    TFormatStyleListInfo info;
    info.NewStyles = std::make_unique<TStyleList>(&doc);
    AddFourStyles(info);
    info.Style = 2;
    TEditStyleListForm form(info);
    struct TCase {
        Integer Current;
        std::vector<bool> Emphasised;  // Normal, Heading 1, Heading 2, Quote
    };
    const TCase cases[] = {
        {2, {true, true, false, false}},
        {3, {true, false, false, false}},
        {0, {false, false, false, false}},
        {-1, {false, false, false, false}},
    };
    for (const TCase& c : cases) {
        form.Current = c.Current;
        for (Integer style = 0; style < 4; ++style)
            EXPECT_EQ(form.IsBaseOfCurrent(style), c.Emphasised[size_t(style)])
                << "current " << c.Current << ", style " << style;
    }
    // Heading 1 and Heading 2 based on each other.
    info.NewStyles->Get(1)->BaseStyle = 2;
    form.Current = 2;
    EXPECT_TRUE(form.IsBaseOfCurrent(1));
    EXPECT_FALSE(form.IsBaseOfCurrent(0));
}

}  // namespace

// The description under the list is drawn in the system code page: the
// no-break space before "pt" is one byte, not the two of its UTF-8 form
// (which showed as "Â ").
TEST(EditStyleListFrm, TheDescriptionShowsItsNoBreakSpaceAsOneCharacter) {
    TDoc doc(true);
    TFormatStyleListInfo info;
    info.NewStyles = std::make_unique<TStyleList>(&doc);
    auto style = std::make_unique<TStyle>(info.NewStyles.get());
    style->StoredName = style->DisplayName = "Quote";
    style->BaseStyle = -1;
    style->CharFormat = UndefinedCharFormat;
    style->ParFormat = UndefinedParFormat;
    style->CharFormat[csSize] = 21;
    info.NewStyles->Add(std::move(style));
    info.Style = 0;
    TEditStyleListForm form(info);
    const AnsiString& shown = form.DescStrLbl.Caption();
    EXPECT_NE(shown.find("10.5\xA0pt"), AnsiString::npos) << shown;
    EXPECT_EQ(shown.find("\xC2"), AnsiString::npos) << shown;
}
