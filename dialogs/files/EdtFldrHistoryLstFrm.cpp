// The folder-history editor.

#include "dialogs/files/EdtFldrHistoryLstFrm.h"

#include <algorithm>
#include <memory>

#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/FileList.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/gui/FileDialog.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Edits a working copy of a folder list in a dialog and writes it back only on OK. The constructor
// copies the names into folders_ and sorts them without regard to case; AddFolder and DelBtnClick
// change that vector and then call Show, which refills the list box from it. A row number in the
// box is therefore also an index into folders_, and both removal and selection depend on this.
constexpr int ListWidth = 470;
constexpr int ListHeight = 186;
constexpr int Margin = 8;
constexpr int SideButtonWidth = 90;
constexpr Integer EditorHelpTopic = 37400;

// The sort and the search for an insertion place must use this same order, or new folders would
// land in the wrong position.
bool Before(const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; }

}  // namespace

TEdtFldrHistoryLstFrm::TEdtFldrHistoryLstFrm(const TFileList& list)
    : TStdDlgForm(Margin * 3 + ListWidth + SideButtonWidth, Margin * 2 + ListHeight + 38), folders_(list.Names) {
    SetCaption("Edit Folder History List");
    SetHelpTopic(EditorHelpTopic);
    std::sort(folders_.begin(), folders_.end(), Before);
    // Left edge of the button column in design units: 8 * 2 + 470 = 486, one margin past the list
    // box.
    const int side = ScaleByDpi(Margin * 2 + ListWidth);
    LstBx.SetParent(this);
    LstBx.SetBounds(ScaleByDpi(Margin), ScaleByDpi(Margin), ScaleByDpi(ListWidth), ScaleByDpi(ListHeight));
    AddBtn.SetParent(this);
    AddBtn.SetCaption("&Add...");
    AddBtn.SetBounds(side, ScaleByDpi(Margin), ScaleByDpi(SideButtonWidth), ScaleByDpi(23));
    AddBtn.OnClick = [this](TButton&) { AddBtnClick(); };
    DelBtn.SetParent(this);
    DelBtn.SetCaption("&Remove");
    DelBtn.SetBounds(side, ScaleByDpi(Margin + 29), ScaleByDpi(SideButtonWidth), ScaleByDpi(23));
    DelBtn.OnClick = [this](TButton&) { DelBtnClick(); };
    LockChkBx.SetParent(this);
    LockChkBx.SetCaption("&Locked");
    LockChkBx.SetBounds(side, ScaleByDpi(Margin + 64), ScaleByDpi(SideButtonWidth), ScaleByDpi(20));
    LockChkBx.SetChecked(list.Locked);
    Show(0);
    Buttons->CreateButtons();
}

// The requested row is clamped to the list: after the last of five folders is removed, 4 becomes
// 3. An empty list selects nothing, -1.
void TEdtFldrHistoryLstFrm::Show(int selected) {
    LstBx.Clear();
    for (const AnsiString& folder : folders_) LstBx.AddItem(folder);
    const int count = static_cast<int>(folders_.size());
    LstBx.SetItemIndex(count == 0 ? -1 : std::clamp(selected, 0, count - 1));
    // The keys would die with the focus on a disabled button: it goes to
    // the list.
    if (count == 0 && DelBtn.Focused()) LstBx.SetFocus();
    DelBtn.SetEnabled(count > 0);
}

// An empty name is ignored. The delimiter is added before the comparison, so a folder typed
// without it still matches the stored one. Names that differ only in case count as the same
// folder, and the present entry is then selected.
void TEdtFldrHistoryLstFrm::AddFolder(AnsiString folder) {
    if (folder.empty()) return;
    if (folder.back() != '/' && folder.back() != '\\') folder += PathDelim;
    auto at = std::find_if(folders_.begin(), folders_.end(), [&](const AnsiString& f) { return SameText(f, folder); });
    // Inserting may move the vector's storage, so the iterator is taken anew from insert before
    // its position is computed.
    if (at == folders_.end()) at = folders_.insert(std::upper_bound(folders_.begin(), folders_.end(), folder, Before), folder);
    Show(static_cast<int>(at - folders_.begin()));
}

void TEdtFldrHistoryLstFrm::AddBtnClick() {
    TFileDialog picker(TFileDialogKind::fdFolder);
    picker.Title = "Choose a folder to add to the history list:";
    picker.InitialDir = GetCurrentFolder();
    if (picker.Execute()) AddFolder(picker.FileName);
}

void TEdtFldrHistoryLstFrm::DelBtnClick() {
    const int selected = LstBx.ItemIndex();
    if (selected < 0 || selected >= static_cast<int>(folders_.size())) return;
    folders_.erase(folders_.begin() + selected);
    // After the erase the same index names the following folder.
    Show(selected);
}

bool EditFolderHistoryList(TFileList& list) {
    auto form = std::make_unique<TEdtFldrHistoryLstFrm>(list);
    if (form->ShowModal() != 1) return false;
    list.Names = form->Folders();
    list.Locked = form->LockChkBx.Checked();
    return true;
}
