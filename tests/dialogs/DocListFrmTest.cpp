// The document list: its size between its limits, the rows in order with
// the active document's selected, and what OK, a double click and Cancel
// hand back.

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/windows/DocListFrm.h"
#include "document/model/Document.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/TestHooks.h"

namespace {

TEST(DocListFrm, TheListGrowsWithItsRowsWithinItsLimits) {
    const RECT area{0, 0, 1000, 900};
    // The expected limits go through the same scaling as design pixels do, so the table does not
    // depend on the screen's DPI being 96.
    const Integer minWidth = ScaleByDpi(300), minHeight = ScaleByDpi(250), margin = ScaleByDpi(10);
    const struct TCase {
        const char* Name;
        Integer Widest, RowsHeight;
        Integer Width, Height;
    } cases[] = {
        {"short captions, few rows: the minimums", 50, 40, minWidth, minHeight},
        {"a long caption with the margin and the scroll bar", 500, 40, 500 + margin + 17, minHeight},
        {"a caption wider than the screen: four fifths of it", 2000, 40, 800, minHeight},
        {"many rows with the margin", 50, 400, minWidth, 400 + margin},
        {"more rows than fit: two thirds of the screen", 50, 5000, minWidth, 600},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The 17 is the scroll bar's width and counts only towards the list's width. Taking the
        // margin as 10, a caption of 50 needs 77 and is raised to the minimum, while 2000 needs
        // 2027 and is cut to 800, four fifths of 1000. Rows of 5000 are cut to 600, two thirds of
        // 900.
        const SIZE size = DocListSize(c.Widest, c.RowsHeight, 17, area);
        EXPECT_EQ(size.cx, c.Width);
        EXPECT_EQ(size.cy, c.Height);
    }
}

TEST(DocListFrm, TheActiveDocumentIsSelectedAndOkHandsBackTheChosenOne) {
    TDoc first(true), second(true), third(true);
    const std::vector<TDocListRow> rows = {{"one.rtf", &first}, {"two.rtf", &second}, {"three.rtf", &third}};
    {
        TDocListForm form("Activate Window", rows, &second, 35000);
        ASSERT_EQ(form.List.Count(), 3);
        EXPECT_EQ(form.List.Item(2), "three.rtf");
        EXPECT_EQ(form.List.ItemIndex(), 1);
        EXPECT_EQ(form.Chosen(), &second);
        EXPECT_EQ(form.Caption(), "Activate Window");
    }
    TDocListForm notListed("View Side by Side With ...", {rows[0], rows[2]}, &second, 0);
    EXPECT_EQ(notListed.Chosen(), &first) << "the first row when the active one is left out";

    // The answer is queued before the call because the dialog runs modally inside it; 1 stands for
    // OK and 2 for Cancel.
    QueueModalAnswer(1);
    EXPECT_EQ(ChooseDocument("Activate Window", rows, &third, 0), &third);
    QueueModalAnswer(2);
    EXPECT_EQ(ChooseDocument("Activate Window", rows, &third, 0), nullptr) << "cancelled";
    QueueModalAnswer(1);
    EXPECT_EQ(ChooseDocument("View Side by Side With ...", {}, &first, 0), nullptr) << "nothing listed";
    // Home in the list chooses the first row.
    OnNextModalForm([](HWND) {
        // The key has to be processed inside the hook, so that the selection has moved from the
        // third row to the first before the queued OK is taken.
        InjectKey(VK_HOME);
        ProcessQueuedMessages();
    });
    QueueModalAnswer(1);
    EXPECT_EQ(ChooseDocument("Activate Window", rows, &third, 0), &first);
    // A double click on a row accepts it.
    TDocListForm clicked("Activate Window", rows, &third, 0);
    clicked.Show();
    // The height of one row plus 2 falls just inside the second row: with rows of 16 pixels, y is
    // 18. The list opened on the third document, so getting the second one proves that the double
    // click moved the selection as well as accepting it.
    InjectDoubleClick(clicked.List.Handle(), 0, 5, clicked.List.ItemHeight + 2);
    ProcessQueuedMessages();
    EXPECT_EQ(clicked.ModalResult, 1);
    EXPECT_EQ(clicked.Chosen(), &second);
}

}  // namespace
