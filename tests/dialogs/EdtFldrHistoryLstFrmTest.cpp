// The folder-history editor: the folders sorted, adding and removing them,
// and what OK and Cancel leave in the folder list.

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/files/EdtFldrHistoryLstFrm.h"
#include "foundation/settings/FileList.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TestHooks.h"

namespace {

using TNames = std::vector<AnsiString>;

TFileList History(const TNames& names, bool locked) {
    TFileList list(TFileList::fkFolders);
    list.Names = names;
    list.Locked = locked;
    return list;
}

TEST(EdtFldrHistoryLstFrm, TheFoldersAreSortedAndAddedAndRemovedInPlace) {
    const TFileList list = History({"/work/zeta/", "/home/alpha/", "/Home/Beta/"}, true);
    TEdtFldrHistoryLstFrm form(list);
    EXPECT_EQ(form.Caption(), "Edit Folder History List");
    EXPECT_EQ(form.Folders(), (TNames{"/home/alpha/", "/Home/Beta/", "/work/zeta/"}));
    ASSERT_EQ(form.LstBx.Count(), 3);
    EXPECT_EQ(form.LstBx.Item(1), "/Home/Beta/");
    EXPECT_EQ(form.LstBx.ItemIndex(), 0);
    EXPECT_TRUE(form.LockChkBx.Checked());
    EXPECT_TRUE(form.DelBtn.Enabled());

    // A folder picked without a trailing delimiter gets one, goes in its
    // sorted place and is selected; one already listed is only selected.
    form.AddFolder("/home/gamma");
    EXPECT_EQ(form.Folders(), (TNames{"/home/alpha/", "/Home/Beta/", "/home/gamma/", "/work/zeta/"}));
    EXPECT_EQ(form.LstBx.ItemIndex(), 2);
    form.AddFolder("/HOME/ALPHA/");
    EXPECT_EQ(form.Folders().size(), 4u);
    EXPECT_EQ(form.LstBx.ItemIndex(), 0);
    // "&Add..." asks the folder picker.
    QueueFileDialogAnswer("/srv/shared");
    form.AddBtnClick();
    EXPECT_EQ(form.Folders()[3], "/srv/shared/");
    EXPECT_EQ(form.LstBx.ItemIndex(), 3);
    QueueFileDialogAnswer("");
    form.AddBtnClick();
    EXPECT_EQ(form.Folders().size(), 5u) << "a cancelled picker adds nothing";

    // Removing selects the folder that took the place, or the new last
    // one; the button goes off with the last folder.
    form.LstBx.SetItemIndex(1);
    form.DelBtnClick();
    EXPECT_EQ(form.LstBx.Item(form.LstBx.ItemIndex()), "/home/gamma/");
    form.LstBx.SetItemIndex(3);
    form.DelBtnClick();
    EXPECT_EQ(form.LstBx.ItemIndex(), 2);
    EXPECT_EQ(form.LstBx.Item(2), "/srv/shared/");
    while (form.LstBx.Count() > 0) form.DelBtnClick();
    EXPECT_EQ(form.LstBx.ItemIndex(), -1);
    EXPECT_FALSE(form.DelBtn.Enabled());
}

TEST(EdtFldrHistoryLstFrm, OkReplacesTheListAndCancelLeavesIt) {
    TFileList list = History({"/b/", "/a/"}, false);
    QueueModalAnswer(2);
    EXPECT_FALSE(EditFolderHistoryList(list));
    EXPECT_EQ(list.Names, (TNames{"/b/", "/a/"}));

    // OK: the history is alphabetical afterwards and takes the locked box.
    OnNextModalForm([](HWND wnd) {
        auto* form = dynamic_cast<TEdtFldrHistoryLstFrm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(form, nullptr);
        form->AddFolder("/c");
        form->LockChkBx.SetChecked(true);
    });
    QueueModalAnswer(1);
    EXPECT_TRUE(EditFolderHistoryList(list));
    EXPECT_EQ(list.Names, (TNames{"/a/", "/b/", "/c/"}));
    EXPECT_TRUE(list.Locked);
}

}  // namespace
