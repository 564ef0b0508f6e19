// The Style dialog's tree: a style dragged onto another takes it as its
// base, and the drops that would make a base chain loop are refused.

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

TEST(EditStyleListFrm, AStyleDraggedOntoAnotherTakesItAsItsBase) {
    const Integer savedFlags = Options.Internal.Flags;
    Options.Internal.Flags &= ~ifStyleFlatList;
    TDoc doc(true);
    TFormatStyleListInfo info;
    info.NewStyles = std::make_unique<TStyleList>(&doc);
    // Normal <- Heading 1 <- Heading 2, Normal <- Quote.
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
